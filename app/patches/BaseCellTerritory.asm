; Bits 5-11 of the second 4-byte word of the map cell of a packed coordinate
; (the number of the base whose territory the cell belongs to).
;   in:  ECX packed coordinate (see BaseCellAddress)
;   out: EAX 0..127; ECX is not kept
bits 32
%include "GameRoutines.inc"
org 0x008E8880

BaseCellTerritory:
    call BASE_CELL_ADDRESS
    mov eax, [eax+4]
    and eax, 0xFE0
    sar eax, 5
    ret

    times 24-($-$$) db 0xCC
%if ($-$$) != 24
%error "BaseCellTerritory must be 24 bytes long"
%endif
