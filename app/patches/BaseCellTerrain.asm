; Terrain of the map cell of a packed coordinate: bits 0-4 of the cell's
; second 4-byte word.
;   in:  ECX packed coordinate (see BaseCellAddress)
;   out: EAX terrain 0..31; ECX is not kept
bits 32
%include "GameRoutines.inc"
org 0x008E8870

BaseCellTerrain:
    call BASE_CELL_ADDRESS
    mov eax, [eax+4]
    and eax, 0x1F
    ret

    times 16-($-$$) db 0xCC
%if ($-$$) != 16
%error "BaseCellTerrain must be 16 bytes long"
%endif
