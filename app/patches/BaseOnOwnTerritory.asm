; Whether an army unit stands in the territory of its leader's base.
;   in:  ECX the unit
;   out: EAX = 1 when the territory of the cell under the unit (the base
;        number in bits 5-11 of the cell of the packed position at +0x3C)
;        equals the 32-bit base number at +0x98 of the general that
;        GAME_UNIT_LEADER (on the unit, no argument) gives; 0 otherwise, and
;        0 when the unit has no leader.
;        ECX and EDX are not kept; EBX, ESI, EDI and EBP are.
bits 32
%include "GameRoutines.inc"
org 0x008E89F8

BaseOnOwnTerritory:
    push esi
    push edi
    mov esi, ecx
    mov ecx, [esi+0x3C]
    call BASE_CELL_TERRITORY
    mov edi, eax
    mov ecx, esi
    call GAME_UNIT_LEADER
    test eax, eax
    jz .out
    cmp [eax+0x98], edi
    sete al
    movzx eax, al
.out:
    pop edi
    pop esi
    ret

%if ($-$$) > 40
%error "BaseOnOwnTerritory must fit in 40 bytes"
%endif
    times 40-($-$$) db 0xCC
%if ($-$$) != 40
%error "BaseOnOwnTerritory must be 40 bytes long"
%endif
