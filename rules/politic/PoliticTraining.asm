; Training effect: the game's training value times T / 100.
;   entered by the jump at 0x005C401F
;   in:  EAX the game's training value
;   out: EAX = EAX * T / 100 (signed), ESI = EAX + 3; ECX and EDX are not
;        kept; goes on at 0x005C4024
; Parameter slot: slot_percent, 4 bytes at offset 2 (100 in the block).
bits 32
org 0x008A9DB8

PoliticTraining:
    db 0x69, 0xC0               ; imul eax, eax, imm32
slot_percent:
    dd 100
    mov ecx, 100
    cdq
    idiv ecx
    db 0x8B, 0xF0               ; mov esi, eax
    add esi, 3
    jmp 0x005C4024

%if slot_percent - $$ != 2
%error "slot_percent must sit at offset 2"
%endif
    times 28-($-$$) db 0xCC
%if ($-$$) != 28
%error "PoliticTraining must be 28 bytes long"
%endif
