; Merit gain by a percentage: the merit a general gains, times the percentage,
; divided by 100 (signed, truncating toward zero).
;   entered by the jump at 0x004A6D62 that replaces the game's
;       mov eax, [esp+0Ch] / push esi
;   in:  [esp+0Ch] the merit gain (the game's own operand at that place)
;   out: EAX = gain * percentage / 100, ESI pushed as the game's code does;
;        ECX and EDX are not kept; goes on at 0x004A6D67
; Parameter slot: slot_percent, 4 bytes at offset 6 (100 in the block).
bits 32
org 0x008A9E20

GeneralMeritGain:
    mov eax, [esp+0Ch]
    db 0x69, 0xC0               ; imul eax, eax, imm32
slot_percent:
    dd 100
    mov ecx, 100
    cdq
    idiv ecx
    push esi
    jmp 0x004A6D67

%if slot_percent - $$ != 6
%error "slot_percent must sit at offset 6"
%endif
    times 28-($-$$) db 0xCC
%if ($-$$) != 28
%error "GeneralMeritGain must be 28 bytes long"
%endif
