; Percentage: EAX * n / 100, signed, truncating toward zero.
;   in:  EAX value, [esp+4] n (removed by the routine)
;   out: EAX result; ECX and EDX are not kept
bits 32
org 0x008E8828

BasePercentage:
    mov ecx, [esp+4]
    imul eax, ecx
    mov ecx, 100
    cdq
    idiv ecx
    ret 4

    times 24-($-$$) db 0xCC
%if ($-$$) != 24
%error "BasePercentage must be 24 bytes long"
%endif
