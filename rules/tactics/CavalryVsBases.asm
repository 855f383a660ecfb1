; Cavalry against bases and facilities. Entered by a jump from 0x005B0586,
; after the game's store of the durability damage (EAX) to [ebp+10h].
;   in:  EBX = the attacking unit (weapon type, 32-bit at +0A8h: 4 horse);
;        [ebp+0Ch] = the troop damage, [ebp+10h] = the durability damage
;   out: for a horse unit both damages times their percentage (base routine
;        0x008E8828); then the two instructions the hook replaced
;        (ECX := [esp+18h]; push ECX) and on at 0x005B058B. EAX, EDX, EBX,
;        ESI, EDI and EBP are kept.
; Parameter slots: slot_troops (offset 13) and slot_durability (offset 26),
; each the immediate of a push, 100 in the block.
bits 32
org 0x008EA820

%include "GameRoutines.inc"

CavalryVsBases:
    push eax
    push edx
    cmp dword [ebx+0xA8], 4
    jne ..@done
    push ecx
    db 0x6A                     ; push imm8
slot_troops:
    db 100
    mov eax, [ebp+0x0C]
    call BASE_PERCENTAGE
    mov [ebp+0x0C], eax
    db 0x6A                     ; push imm8
slot_durability:
    db 100
    mov eax, [ebp+0x10]
    call BASE_PERCENTAGE
    mov [ebp+0x10], eax
    pop ecx
..@done:
    pop edx
    pop eax
    mov ecx, [esp+0x18]
    push ecx
    jmp 0x005B058B
    times 56-($-$$) db 0xCC

%if slot_troops - $$ != 13
%error "slot_troops must sit at offset 13"
%endif
%if slot_durability - $$ != 26
%error "slot_durability must sit at offset 26"
%endif
%if ($-$$) != 56
%error "CavalryVsBases must be 56 bytes long"
%endif
