; Whether calm lifts a troop status: drops one stack word, tests bit n of the
; mask for the status n in ECX (BASE_BIT_TEST) and goes back to the game at
; 0x005A3E74 with the flags of the answer.
; Parameter slot: slot_mask, 4 bytes at offset 5 (built in: 3Eh, statuses 1-5).
bits 32
org 0x0090DAA8
%include "GameRoutines.inc"

StratagemCalmStatus:
    add esp, 4
    push ecx
    db 0xB9                     ; mov ecx, imm32
slot_mask:
    dd 0x3E
    call BASE_BIT_TEST
    test eax, eax
    jmp 0x005A3E74
    times 24-($-$$) db 0xCC

%if slot_mask - $$ != 5
%error "slot_mask must sit at offset 5"
%endif
%if ($-$$) != 24
%error "StratagemCalmStatus must be 24 bytes long"
%endif
