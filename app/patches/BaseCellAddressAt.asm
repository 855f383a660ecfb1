; Address of the map cell of the packed coordinate that ECX points to.
;   in:  ECX pointer to a packed coordinate (see BaseCellAddress)
;   out: EAX cell address; ECX is not kept
bits 32
org 0x008E8860

BaseCellAddressAt:
    mov ecx, [ecx]
    call 0x008E8840             ; BaseCellAddress
    ret

    times 16-($-$$) db 0xCC
%if ($-$$) != 16
%error "BaseCellAddressAt must be 16 bytes long"
%endif
