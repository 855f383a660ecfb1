; Bit test: whether bit n of ECX is set.
;   in:  ECX bits, [esp+4] n (removed)
;   out: EAX = 1 when n is 0..31 and bit n of ECX is set, else 0
;        (n above 31 or negative gives 0); ECX is kept
bits 32
org 0x008E8900

BaseBitTest:
    mov edx, [esp+4]
    xor eax, eax
    cmp edx, 31
    ja .done                    ; unsigned: negative n is outside too
    bt ecx, edx
    setc al
.done:
    ret 4

    times 48-($-$$) db 0xCC
%if ($-$$) != 48
%error "BaseBitTest must be 48 bytes long"
%endif
