; Seasonal bonus of the village growth (ESI the base, EDI the record of its
; city; EAX the bonus; no argument; keeps EBX, ESI, EDI, EBP): the code c of
; the city is the game's byte at 0x0058BBD4 + GAME_CITY_CODE(the city
; record); for c 0-4, when the base's query answers for 0x11B + c, the bonus
; is (low_c + random(high_c + 1)) x the city record's byte +0x7C, with the
; pairs (low, high) at slot_season; otherwise (and for c above 4) 0.
; The stack pointer is kept in EBX and restored at the end, so it holds
; whoever removes the arguments of GAME_CITY_CODE and the query.
%include "GameRoutines.inc"
bits 32
org 0x00910C48

PopulationSeason:
    push ebx
    push ebp
    mov ebx, esp
    push edi
    mov ecx, GAME_ROOT
    call GAME_CITY_CODE
    movzx ebp, byte [GAME_CITY_CODES+eax]
    cmp ebp, 4
    ja .none
    lea eax, [ebp+0x11B]
    push eax
    mov ecx, esi
    mov eax, [esi]
    call [eax+GAME_VT_QUERY]
    test eax, eax
    jz .none
    lea ebp, [slot_season+ebp*2]
    movzx eax, byte [ebp+1]     ; high
    inc eax
    push eax
    call GAME_RANDOM
    movzx edx, byte [ebp]       ; low
    add eax, edx
    movzx edx, byte [edi+0x7C]
    mul edx
    jmp short .done
.none:
    xor eax, eax
.done:
    mov esp, ebx
    pop ebp
    pop ebx
    ret

    times 0x54-($-$$) db 0xCC
slot_season:
    db 10, 40, 10, 40, 10, 40, 10, 40, 5, 20
    times 96-($-$$) db 0xCC
%if slot_season - $$ != 0x54
%error "the pairs must sit at 0x00910C9C"
%endif
%if ($-$$) != 96
%error "PopulationSeason must be 96 bytes long"
%endif
