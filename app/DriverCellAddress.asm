; Address of a map cell's record, for the navy rules' caves.
;   in:  ECX -> two signed 16-bit map coordinates x (at +0) and y (at +2)
;   out: EAX = 0x06FB0E68 + (x * 200 + y) * 20, the 20-byte record of cell (x, y);
;        ECX is not kept
bits 32
org 0x008A9F74

%include "GameRoutines.inc"

DriverCellAddress:
    movsx eax, word [ecx]
    movsx ecx, word [ecx+2]
    imul eax, eax, 200
    add eax, ecx
    lea eax, [eax+eax*4]
    lea eax, [eax*4+GAME_MAP_CELLS]
    ret

    times 28-($-$$) db 0xCC
%if ($-$$) != 28
%error "DriverCellAddress must be 28 bytes long"
%endif
