; Research duration: EDI = EDI * factor / 40 (signed), then the replaced
; load of ECX with the economy object.
;   entered by the jump at 0x005D7ED9
;   in:  EDI the research duration
;   out: EDI scaled; ECX = 0x0780B3CC; EAX and EDX are not kept; goes on at
;        0x005D7EDE
; Parameter slot: slot_factor, 1 byte at offset 2 (40 in the block:
; the percentage scaled to the divisor 40).
bits 32
org 0x008A9A9C

%include "GameRoutines.inc"

PoliticResearch:
    db 0x6B, 0xC7               ; imul eax, edi, imm8
slot_factor:
    db 40
    mov ecx, 40
    cdq
    idiv ecx
    db 0x8B, 0xF8               ; mov edi, eax
    mov ecx, GAME_ECONOMY_OBJECT
    jmp 0x005D7EDE

%if slot_factor - $$ != 2
%error "slot_factor must sit at offset 2"
%endif
    times 24-($-$$) db 0xCC
%if ($-$$) != 24
%error "PoliticResearch must be 24 bytes long"
%endif
