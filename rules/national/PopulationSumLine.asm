; Sum line: one more figure, the base's total population, in a text panel.
; Entered by the jump that replaces the game's call of GAME_SUM_LINE at
; 0x0063303C (ESI the base):
;   1. the displaced call, with the game's registers and stack as they were,
;      and its three arguments dropped;
;   2. GAME_SUM_LINE again with EAX = 0xB2A and the arguments city +
;      village population of the base, 7, and the game's buffer at ESP +
;      0x10 (as the stack stands after step 1);
;   3. back at 0x00633041, where the game's own code removes those three
;      arguments.
; Keeps EBX, ESI, EDI, EBP.
%include "GameRoutines.inc"
%include "PopulationRecords.inc"
bits 32
org 0x00910648

PopulationSumLine:
    call GAME_SUM_LINE
    add esp, 12
    lea edx, [esp+0x10]
    push edx
    push 7
    mov ecx, esi
    call POPULATION_CITY_GETTER
    push eax
    mov ecx, esi
    call POPULATION_VILLAGE_GETTER
    add [esp], eax
    mov eax, 0xB2A
    call GAME_SUM_LINE
    jmp 0x00633041

%if ($-$$) > 56
%error "PopulationSumLine must fit in 56 bytes"
%endif
    times 56-($-$$) db 0xCC
