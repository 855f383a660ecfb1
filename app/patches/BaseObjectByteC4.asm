; The byte at offset 0xC4 + n of an object, for n 0..4; 0 for any other n.
;   in:  ECX object, [esp+4] n (removed)
;   out: EAX byte, zero-extended; EBX and ECX are kept
bits 32
org 0x008E89D8

BaseObjectByteC4:
    push ebx
    mov ebx, [esp+8]
    cmp ebx, 4
    ja .outside                 ; unsigned: negative n is outside too
    movzx eax, byte [ecx+ebx+0xC4]
    jmp .done
.outside:
    xor eax, eax
.done:
    pop ebx
    ret 4

    times 32-($-$$) db 0xCC
%if ($-$$) != 32
%error "BaseObjectByteC4 must be 32 bytes long"
%endif
