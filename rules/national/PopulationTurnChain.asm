; The population turn chain: the game's call of 0x00590490, the growth routine, the technique points, then the migration entry (which goes back to 0x00590CB7).
; Bytes: E8 C3 F4 C7 FF E8 76 FD FF FF E8 39 FF FF FF E9 54 06 00 00 CC CC CC CC.
; The growth routine, the technique points and the migration keep every
; register, so the game's code after the hooked call finds what 0x00590490
; gave back.
bits 32
org 0x00910FC8

PopulationTurnChain:
    call 0x00590490
    call 0x00910D48
    call 0x00910F10
    jmp 0x00911630
    times 24-($-$$) db 0xCC
%if ($-$$) != 24
%error "PopulationTurnChain must be 24 bytes long"
%endif
