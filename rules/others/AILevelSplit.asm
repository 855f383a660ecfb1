; The person word at +0x10C keeps the game's meaning in its low two bits (the
; AI level lives above them): loads it into EDI without the level, as the
; game's code at 0x005EF93F did, and goes on at 0x005EF945.
bits 32
org 0x008AA640

AILevelSplit:
    mov edi, [edi + 0x10C]
    and edi, 3
    jmp 0x005EF945
    times 16-($-$$) db 0xCC

%if ($-$$) != 16
%error "AILevelSplit must be 16 bytes long"
%endif
