; EAX * 100 / ECX (the product unsigned, the division signed); called in place
; of the game's own instructions at 0x005097C3 and 0x005097EB. EBX and EDX are
; not kept.
bits 32
org 0x008A9CA8

OthersPercentOf:
    xor ebx, ebx
    mov bl, 100
    cdq
    mul ebx
    idiv ecx
    ret
    times 12-($-$$) db 0xCC

%if ($-$$) != 12
%error "OthersPercentOf must be 12 bytes long"
%endif
