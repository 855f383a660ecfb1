; City-population adder: ECX a base, [esp+4] the change (removed). Sets
; the population to current + change through the setter and returns the
; change that took effect (new - old). Keeps ECX, EBX, ESI, EDI, EBP.
%include "GameRoutines.inc"
%include "PopulationRecords.inc"
bits 32
org POPULATION_CITY_ADDER

PopulationCityAdder:
    push esi
    push edi
    mov esi, ecx
    call POPULATION_CITY_GETTER
    mov edi, eax
    add eax, [esp+12]
    mov ecx, esi
    call POPULATION_CITY_SETTER
    sub eax, edi
    mov ecx, esi
    pop edi
    pop esi
    ret 4

%if ($-$$) > 40
%error "PopulationCityAdder must fit in 40 bytes"
%endif
    times 40-($-$$) db 0xCC
