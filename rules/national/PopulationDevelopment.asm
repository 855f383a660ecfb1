; Development terms of the growth (ESI the base, EDI the record of its city;
; EAX the term; keeps EBX, ESI, EDI, EBP; no argument):
;   0x00910A60: the city record's byte +0x7E x the coefficient of the base's
;       kind (bytes at slot_city_develop: city, gate, port) / 100;
;   0x00910A80: the byte +0x7F x the coefficient at slot_village_develop / 100.
; The base's kind (+8) is 0-2 for every base the growth passes.
%include "GameRoutines.inc"
bits 32
org 0x00910A60

PopulationCityDevelopment:
    movzx eax, byte [edi+0x7E]
    mov ecx, slot_city_develop
    jmp short develop

    times 0x18-($-$$) db 0xCC
slot_city_develop:
    db 100, 0, 20
    times 0x20-($-$$) db 0xCC

PopulationVillageDevelopment:
    movzx eax, byte [edi+0x7F]
    mov ecx, slot_village_develop
develop:
    mov edx, [esi+8]
    movzx ecx, byte [ecx+edx]
    push ecx
    call BASE_PERCENTAGE
    ret

    times 0x38-($-$$) db 0xCC
slot_village_develop:
    db 100, 0, 20
    times 0x40-($-$$) db 0xCC
%if slot_city_develop - $$ != 0x18 || PopulationVillageDevelopment - $$ != 0x20 || slot_village_develop - $$ != 0x38
%error "the tables must sit at 0x00910A78 and 0x00910A98, the second entry at 0x00910A80"
%endif
%if ($-$$) != 64
%error "PopulationDevelopment must be 64 bytes long"
%endif
