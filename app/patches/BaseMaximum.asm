; Maximum of EAX and the argument (signed).
;   in:  EAX, [esp+4] n (removed)
;   out: EAX = max(EAX, n)
bits 32
org 0x008E8AE0

BaseMaximum:
    cmp eax, [esp+4]
    jge .done
    mov eax, [esp+4]
.done:
    ret 4

    times 16-($-$$) db 0xCC
%if ($-$$) != 16
%error "BaseMaximum must be 16 bytes long"
%endif
