; Local search: the base of the searching object's district.
;   entered by the jump at 0x005D1E09 that replaces the game's call of
;   GAME_OBJECT_BASE
;   in:  [esp+10h] the object whose district (+0x98) is searched
;   out: EAX = GAME_BASE_BY_NUMBER of that district; goes on at 0x005D1E0E
bits 32
org 0x008EB688

%include "GameRoutines.inc"

PoliticLocalSearch:
    mov eax, [esp+10h]
    mov eax, [eax+98h]
    push eax
    mov ecx, GAME_ROOT
    call GAME_BASE_BY_NUMBER
    jmp 0x005D1E0E

    times 32-($-$$) db 0xCC
%if ($-$$) != 32
%error "PoliticLocalSearch must be 32 bytes long"
%endif
