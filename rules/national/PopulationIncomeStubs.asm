; Income stubs entered from the game's income code in place of its reads of
; the city record's 16-bit fields +0x7E and +0x80 (hooks at 0x0049E5C5 and
; 0x0049E845): each does the displaced push ebp, then sets EBP to the city-
; or village-population income of the object's base (the object in EBX,
; resp. ESI) and goes on after the hook. Every other register is kept.
%include "GameRoutines.inc"
bits 32
org 0x00910890

%include "PopulationRecords.inc"

PopulationCityIncomeStub:
    push ebp
    push eax
    push ecx
    push edx
    push ebx
    push POPULATION_CITY_INCOME
    call POPULATION_INCOME_OF_OBJECT
    pop edx
    pop ecx
    pop eax
    jmp 0x0049E5CA

    times 0x18-($-$$) db 0xCC
PopulationVillageIncomeStub:
    push ebp
    push eax
    push ecx
    push edx
    push esi
    push POPULATION_VILLAGE_INCOME
    call POPULATION_INCOME_OF_OBJECT
    pop edx
    pop ecx
    pop eax
    jmp 0x0049E84D

    times 0x30-($-$$) db 0xCC
%if PopulationVillageIncomeStub - $$ != 0x18
%error "the second stub must start at 0x009108A8"
%endif
%if ($-$$) != 48
%error "PopulationIncomeStubs must be 48 bytes long"
%endif
