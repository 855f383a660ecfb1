; Length of the NUL-terminated text at ECX.
;   in:  ECX text
;   out: EAX length; EBX and ECX are kept
bits 32
org 0x008E8B88

BaseTextLength:
    push ebx
    xor ebx, ebx
    xor eax, eax
.next:
    mov al, [ecx+ebx]
    test al, al
    jz .done
    inc ebx
    jmp .next
.done:
    db 0x8B, 0xC3               ; mov eax, ebx (in the load form)
    pop ebx
    ret

    times 24-($-$$) db 0xCC
%if ($-$$) != 24
%error "BaseTextLength must be 24 bytes long"
%endif
