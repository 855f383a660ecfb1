; Distance in cells between two map positions on the game's hexagonal grid
; of offset columns.
;   in:  [esp+4] first position, [esp+8] second position (both removed);
;        of each, byte 0 is the column x and byte 2 the row y (unsigned;
;        bytes 1 and 3 are not read)
;   out: EAX the distance: each row is doubled and shifted by the parity of
;        its column, r = 2y + (x AND 1), so that odd columns sit half a row
;        lower; with dx = |x1 - x2| and dr = |r1 - r2| the distance is
;        dx + max(0, (dr - dx) / 2) (dr - dx is always even).
;        ECX and EDX are not kept; EBX, ESI, EDI and EBP are.
bits 32
%include "GameRoutines.inc"
org 0x008E8970

BaseHexDistance:
    push ebx
    movzx eax, byte [esp+8]     ; x1
    movzx ecx, byte [esp+10]    ; y1
    add ecx, ecx
    mov edx, eax
    and edx, 1
    add ecx, edx                ; r1
    movzx edx, byte [esp+12]    ; x2
    movzx ebx, byte [esp+14]    ; y2
    add ebx, ebx
    sub eax, edx                ; x1 - x2
    and edx, 1
    add ebx, edx                ; r2
    sub ecx, ebx                ; r1 - r2
    cdq
    xor eax, edx
    sub eax, edx                ; dx
    mov edx, ecx
    sar edx, 31
    xor ecx, edx
    sub ecx, edx                ; dr
    sub ecx, eax
    jle .done                   ; dr <= dx: the columns decide
    shr ecx, 1
    add eax, ecx
.done:
    pop ebx
    ret 8

    times 104-($-$$) db 0xCC
%if ($-$$) != 104
%error "BaseHexDistance must be 104 bytes long"
%endif
