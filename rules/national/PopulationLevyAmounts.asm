; Levy amounts of the field levies: EDI the base; no stack argument; keep
; EBX, ESI, EDI, EBP.
;   PopulationLevyAmounts (0x009113B8): random(100) x (1 when the chance
;       test with 50 succeeds, else 0) + city population / 10000.
;   levy_second (0x009113E8): random(400) x the same + village population
;       / 10000.
; The chance test's answer counts only as success or failure.
%include "GameRoutines.inc"
%include "PopulationRecords.inc"
bits 32
org 0x009113B8

; The amount with random bound %1 and the population of getter %2.
%macro amount 2
    push %1
    call GAME_RANDOM
    mov [esp], eax              ; the draw, in place of its argument
    push 50
    call GAME_CHANCE
    pop ecx
    test eax, eax
    jnz %%keep
    mov [esp], eax              ; failure: 0
%%keep:
    mov ecx, edi
    call %2
    cdq
    mov ecx, 10000
    idiv ecx
    pop ecx
    add eax, ecx
    ret
%endmacro

PopulationLevyAmounts:
    amount 100, POPULATION_CITY_GETTER
%if ($-$$) > 0x30
%error "the first levy amount must end before 0x009113E8"
%endif
    times 0x30-($-$$) db 0xCC
levy_second:
    amount 400, POPULATION_VILLAGE_GETTER
%if levy_second - $$ != 0x30
%error "levy_second must sit at 0x009113E8"
%endif
%if ($-$$) > 96
%error "PopulationLevyAmounts must fit in 96 bytes"
%endif
    times 96-($-$$) db 0xCC
