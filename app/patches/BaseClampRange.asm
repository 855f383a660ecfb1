; Clamp of EAX between a lower and an upper bound.
;   in:  EAX value, [esp+4] upper bound, [esp+8] lower bound (both removed)
;   out: EAX = max(value, lower), then min(that, upper); signed
bits 32
org 0x008E8930

BaseClampRange:
    cmp eax, [esp+8]
    jge .notBelow
    mov eax, [esp+8]
.notBelow:
    cmp eax, [esp+4]
    jle .done
    mov eax, [esp+4]
.done:
    ret 8

    times 24-($-$$) db 0xCC
%if ($-$$) != 24
%error "BaseClampRange must be 24 bytes long"
%endif
