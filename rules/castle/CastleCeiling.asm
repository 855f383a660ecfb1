; Ceiling of a stronghold's durability: the end of the game's durability
; routine, with the 16-bit result in AX bounded to 24000 (unsigned).
;   entered by the jump at 0x0047A825 that replaces the routine's end
;   in:  AX the durability; the routine's saved EDI and ESI, then its return
;        address, on the stack
;   out: AX at most 24000; pops EDI and ESI and returns as the routine did
bits 32
org 0x008A9BE0

CastleCeiling:
    cmp ax, 5DC0h
    jbe short .done
    mov ax, 5DC0h
.done:
    pop edi
    pop esi
    ret

    times 16-($-$$) db 0xCC
%if ($-$$) != 16
%error "CastleCeiling must be 16 bytes long"
%endif
