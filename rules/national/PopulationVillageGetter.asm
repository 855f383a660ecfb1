; Village-population getter: ECX a base; EAX its village population (slot 9
; of its record), 0 as for the city-population getter. Keeps EBX, ESI, EDI,
; EBP; no stack argument.
%include "GameRoutines.inc"
%include "PopulationRecords.inc"
bits 32
org POPULATION_VILLAGE_GETTER

PopulationVillageGetter:
    push edi
    call POPULATION_RECORD
    xor eax, eax
    test edi, edi
    jz .none
    mov eax, [edi+POPULATION_VILLAGE_SLOT]
.none:
    pop edi
    ret

%if ($-$$) > 120
%error "PopulationVillageGetter must fit in 120 bytes"
%endif
    times 120-($-$$) db 0xCC
