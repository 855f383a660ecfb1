; Address of the map cell of a packed coordinate.
;   in:  ECX packed coordinate: low 16 bits x (signed), high 16 bits y (signed)
;   out: EAX = 0x06FB0E68 + 20 * (x * 200 + y); ECX is not kept
bits 32
org 0x008E8840

%include "GameRoutines.inc"

BaseCellAddress:
    movsx eax, cx
    imul eax, eax, 200
    sar ecx, 16
    add eax, ecx
    lea eax, [eax+eax*4]
    lea eax, [eax*4+GAME_MAP_CELLS]
    ret

    times 32-($-$$) db 0xCC
%if ($-$$) != 32
%error "BaseCellAddress must be 32 bytes long"
%endif
