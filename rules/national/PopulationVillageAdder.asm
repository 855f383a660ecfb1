; Village-population adder: ECX a base, [esp+4] the change (removed). Sets
; the population to current + change through the setter and returns the
; change that took effect (new - old). Keeps ECX, EBX, ESI, EDI, EBP.
%include "GameRoutines.inc"
%include "PopulationRecords.inc"
bits 32
org POPULATION_VILLAGE_ADDER

PopulationVillageAdder:
    push esi
    push edi
    mov esi, ecx
    call POPULATION_VILLAGE_GETTER
    mov edi, eax
    add eax, [esp+12]
    mov ecx, esi
    call POPULATION_VILLAGE_SETTER
    sub eax, edi
    mov ecx, esi
    pop edi
    pop esi
    ret 4

%if ($-$$) > 40
%error "PopulationVillageAdder must fit in 40 bytes"
%endif
    times 40-($-$$) db 0xCC
