; Address of the map cell of the packed coordinate that ECX points to.
;   in:  ECX pointer to a packed coordinate (see BaseCellAddress)
;   out: EAX cell address; ECX is not kept
bits 32
%include "GameRoutines.inc"
org 0x008E8860

BaseCellAddressAt:
    mov ecx, [ecx]
    call BASE_CELL_ADDRESS
    ret

    times 16-($-$$) db 0xCC
%if ($-$$) != 16
%error "BaseCellAddressAt must be 16 bytes long"
%endif
