; Training-ground bonus: EAX = ESI * B / 100, B being 100 + the bonus in
; percent.
;   entered by the jump at 0x005C4046
;   in:  ESI the training value
;   out: EAX = ESI * B / 100 (signed); ECX and EDX are not kept; goes on at
;        0x005C404B
; Parameter slot: slot_percent, 4 bytes at offset 2 (150 in the block).
bits 32
org 0x008A9DD4

PoliticTrainingPlus:
    db 0x69, 0xC6               ; imul eax, esi, imm32
slot_percent:
    dd 150
    mov ecx, 100
    cdq
    idiv ecx
    jmp 0x005C404B

%if slot_percent - $$ != 2
%error "slot_percent must sit at offset 2"
%endif
    times 20-($-$$) db 0xCC
%if ($-$$) != 20
%error "PoliticTrainingPlus must be 20 bytes long"
%endif
