; Critical damage against units. Entered by a jump from 0x005B038A.
;   in:  [esp+38h] = the damage as a float; [ebp] = non-zero for a critical hit
;   out: EAX = the damage as an integer (game routine 0x00707A74 on the FPU
;        top), times pct / 100 (base routine 0x008E8828) for a critical hit;
;        goes on at 0x005B03A1
; Parameter slot: slot_pct, 4 bytes at offset 17 (the block holds 115, the
; form's default 15 + 100). slot_aura (offset 21) is a jump to the next
; instruction that the aura page may turn into a call (it adds to ECX and
; keeps EAX).
bits 32
org 0x008EA180

%include "GameRoutines.inc"

TacticsCritDamageUnits:
    fld dword [esp+0x38]
    call GAME_FLOAT_TO_INT
    mov ecx, [ebp]
    test ecx, ecx
    je ..@done
    db 0xB9                     ; mov ecx, imm32
slot_pct:
    dd 115
slot_aura:
    jmp strict near ..@aura_done
..@aura_done:
    jmp strict near ..@pushed
..@pushed:
    push ecx
    call BASE_PERCENTAGE
..@done:
    jmp 0x005B03A1
    times 48-($-$$) db 0xCC

%if slot_pct - $$ != 17
%error "slot_pct must sit at offset 17"
%endif
%if slot_aura - $$ != 21
%error "slot_aura must sit at offset 21"
%endif
%if ($-$$) != 48
%error "TacticsCritDamageUnits must be 48 bytes long"
%endif
