; Visit every map position at one distance from a centre.
;   in:  [esp+4] the centre (packed: column x in the low 16 bits, row y in the
;        high 16 bits), [esp+8] the distance d, [esp+12] the visitor (all
;        three removed)
;   out: the visitor is called once for each position (x, y) with both halves
;        in 0..199 whose BASE_HEX_DISTANCE from the centre is d, column by
;        column from the lowest x, row by row from the lowest y, with ECX the
;        position (packed the same way). Nothing is given back.
;        The routine neither reads nor changes EBP: it belongs to the visitor
;        (a list pointer, a frame). The visitor may change EAX, ECX and EDX and
;        keeps EBX, ESI and EDI. ECX and EDX are not kept; EBX, ESI, EDI and
;        EBP are (as the visitor leaves EBP).
; Every position at distance d lies within d columns and d rows of the
; centre, so the square centre +- d, cut to the map, is scanned; the work
; stays bounded by the map whatever d is.
bits 32
%include "GameRoutines.inc"
org BASE_RING_VISIT

%define CENTRE_X  word [esp+16]
%define CENTRE_Y  word [esp+18]
%define DISTANCE  dword [esp+20]
%define VISITOR   dword [esp+24]

BaseRingVisit:
    push ebx
    push esi
    push edi
    movsx esi, CENTRE_X
    sub esi, DISTANCE           ; first column: x - d, at least 0
    jns .column
    xor esi, esi
.column:
    movsx eax, CENTRE_X
    add eax, DISTANCE
    cmp esi, eax
    jg .done                    ; beyond x + d
    cmp esi, GAME_MAP_SIZE - 1
    jg .done                    ; beyond the map
    movsx edi, CENTRE_Y
    sub edi, DISTANCE           ; first row: y - d, at least 0
    jns .row
    xor edi, edi
.row:
    movsx eax, CENTRE_Y
    add eax, DISTANCE
    cmp edi, eax
    jg .next_column
    cmp edi, GAME_MAP_SIZE - 1
    jg .next_column
    mov ebx, edi
    shl ebx, 16
    or ebx, esi                 ; the position (x, y)
    push ebx
    push dword [esp+20]         ; the centre
    call BASE_HEX_DISTANCE
    cmp eax, DISTANCE
    jne .next_row
    mov ecx, ebx
    call VISITOR
.next_row:
    inc edi
    jmp .row
.next_column:
    inc esi
    jmp .column
.done:
    pop edi
    pop esi
    pop ebx
    ret 12

    times 128-($-$$) db 0xCC
%if ($-$$) != 128
%error "BaseRingVisit must be 128 bytes long"
%endif
