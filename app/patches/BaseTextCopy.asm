; Copies the NUL-terminated text at ECX to a destination, without the NUL.
;   in:  ECX text, [esp+4] destination (removed)
;   out: EAX length of the text; EBX and ECX are kept, EDX is not
bits 32
org 0x008E8BA0

BaseTextCopy:
    mov edx, [esp+4]
    xor eax, eax
    push ebx
.next:
    mov bl, [ecx+eax]
    test bl, bl
    jz .done
    mov [edx+eax], bl
    inc eax
    jmp .next
.done:
    pop ebx
    ret 4

    times 40-($-$$) db 0xCC
%if ($-$$) != 40
%error "BaseTextCopy must be 40 bytes long"
%endif
