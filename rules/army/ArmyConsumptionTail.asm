; New tail of the game's consumption routine (it begins at 0x005F6470):
; the troop count in ECX is multiplied by the soldier rate (the float at
; 0x008E8288) and rounded to an integer before the routine's own
; multiplication by ESI and its return.
;   in:  ECX troops, ESI the routine's factor, the saved ESI on the stack,
;        then the return address and the routine's two arguments
;   out: EAX = round(troops * rate) * factor; the two arguments removed
bits 32
%include "GameRoutines.inc"
org 0x005F6483

ArmyConsumptionTail:
    push ecx
    fild dword [esp]
    fmul dword [0x008E8288]
    pop ecx
    call GAME_FLOAT_TO_INT
    imul eax, esi
    pop esi
    ret 8

    times 24-($-$$) db 0xCC
%if ($-$$) != 24
%error "ArmyConsumptionTail must be 24 bytes long"
%endif
