; Whether a packed coordinate lies on the map.
;   in:  ECX pointer to a packed coordinate (two signed 16-bit halves)
;   out: EAX = 1 when both halves lie in 0..199, else 0; ECX is kept
bits 32
org 0x008E8948

BaseCoordInRange:
    xor eax, eax
    cmp word [ecx], 199
    ja .done                    ; unsigned: negative halves are outside too
    cmp word [ecx+2], 199
    ja .done
    inc eax
.done:
    ret

    times 40-($-$$) db 0xCC
%if ($-$$) != 40
%error "BaseCoordInRange must be 40 bytes long"
%endif
