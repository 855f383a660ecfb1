; Ring list: the positions around a centre, the farthest ring first.
;   in:  [esp+4] the list (4 bytes per position), [esp+8] a count n,
;        [esp+12] the centre (packed position) (all three removed)
;   out: for d = n, n - 1, ..., 1 the positions of the map at distance d from
;        the centre (BASE_RING_VISIT) are appended to the list; EAX how many
;        were listed (0 when n is not positive).
;        ECX and EDX are not kept; EBX, ESI, EDI and EBP are.
; The positions are found from the map's own bounds and BASE_HEX_DISTANCE,
; not by the game's ring routine GAME_MAP_RING, so the game's map object
; holds nothing this routine depends on.
bits 32
%include "GameRoutines.inc"
org BASE_COLLECT_RING

BaseCollectRing:
    push ebp
    push ebx
    mov ebp, [esp+12]           ; where the next position goes
    mov ebx, [esp+16]           ; d := n
.ring:
    test ebx, ebx
    jle .done
    push .append
    push ebx
    push dword [esp+28]         ; the centre
    call BASE_RING_VISIT
    dec ebx
    jmp .ring
.done:
    mov eax, ebp
    sub eax, [esp+12]
    shr eax, 2                  ; positions listed
    pop ebx
    pop ebp
    ret 12

; Visitor: appends the position in ECX at EBP.
.append:
    mov [ebp], ecx
    add ebp, 4
    ret

    times 56-($-$$) db 0xCC
%if ($-$$) != 56
%error "BaseCollectRing must be 56 bytes long"
%endif
