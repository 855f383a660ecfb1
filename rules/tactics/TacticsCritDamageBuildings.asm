; Critical damage against buildings. Entered by a jump from 0x005B0507.
;   in:  12 bytes of arguments on the stack (removed here); EAX = non-zero for
;        a critical hit; the damage as a float on the FPU top
;   out: for a critical hit the damage becomes an integer (game routine
;        0x00707A74), times pct / 100 (base routine 0x008E8828), stored at
;        [ebp+10h] and loaded back onto the FPU as a float; otherwise nothing
;        changes. Goes on at 0x005B0514.
; Parameter slot: slot_pct, 4 bytes at offset 13 (the block holds 115).
; slot_aura (offset 17) is a jump to the next instruction that the aura page
; may turn into a call.
bits 32
org 0x008EA1B0

%include "GameRoutines.inc"

TacticsCritDamageBuildings:
    add esp, 12
    test eax, eax
    je ..@done
    call GAME_FLOAT_TO_INT
    db 0xB9                     ; mov ecx, imm32
slot_pct:
    dd 115
slot_aura:
    jmp strict near ..@pushed
..@pushed:
    push ecx
    call BASE_PERCENTAGE
    mov [ebp+0x10], eax
    fild dword [ebp+0x10]
..@done:
    jmp 0x005B0514
    times 48-($-$$) db 0xCC

%if slot_pct - $$ != 13
%error "slot_pct must sit at offset 13"
%endif
%if slot_aura - $$ != 17
%error "slot_aura must sit at offset 17"
%endif
%if ($-$$) != 48
%error "TacticsCritDamageBuildings must be 48 bytes long"
%endif
