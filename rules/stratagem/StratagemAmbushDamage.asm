; Scales the damage of an ambush, [edi+0Ch], by a percentage (BASE_PERCENTAGE),
; then ends the game's routine (pop edi, pop esi, ret).
; Parameter slot: slot_percent, 4 bytes at offset 4 (built in: 100).
bits 32
org 0x008EA168
%include "GameRoutines.inc"

StratagemAmbushDamage:
    mov eax, [edi+0Ch]
    db 0x68                     ; push imm32
slot_percent:
    dd 100
    call BASE_PERCENTAGE
    mov [edi+0Ch], eax
    pop edi
    pop esi
    ret
    times 24-($-$$) db 0xCC

%if slot_percent - $$ != 4
%error "slot_percent must sit at offset 4"
%endif
%if ($-$$) != 24
%error "StratagemAmbushDamage must be 24 bytes long"
%endif
