; Minimum of EAX and the argument (signed).
;   in:  EAX, [esp+4] n (removed)
;   out: EAX = min(EAX, n)
bits 32
org 0x008E8AF0

BaseMinimum:
    cmp eax, [esp+4]
    jle .done
    mov eax, [esp+4]
.done:
    ret 4

    times 16-($-$$) db 0xCC
%if ($-$$) != 16
%error "BaseMinimum must be 16 bytes long"
%endif
