; Food of a unit in the field, with the cavalry factor.
;   entered by the jump at 0x005EFCCB that replaces the game's call of its
;   consumption routine GAME_UNIT_CONSUMPTION (its arguments are on the stack)
;   out: EAX = consumption * (1.0, plus the horse rate at 0x008E8290 when
;        the unit's weapon kind, the game's value at [esp+6Ch], is 4),
;        rounded; goes on at 0x005EFCD0
bits 32
%include "GameRoutines.inc"
org 0x008EAA08

ArmyFieldConsumption:
    call GAME_UNIT_CONSUMPTION
    fld dword [FLOAT_ONE]
    cmp dword [esp+6Ch], 4
    jne .factor
    fadd dword [0x008E8290]
.factor:
    push eax
    fimul dword [esp]
    pop eax
    call GAME_FLOAT_TO_INT
    jmp 0x005EFCD0

    times 40-($-$$) db 0xCC
%if ($-$$) != 40
%error "ArmyFieldConsumption must be 40 bytes long"
%endif
