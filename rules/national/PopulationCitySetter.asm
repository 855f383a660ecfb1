; City-population setter: ECX a base, EAX the new value. Stores the value
; bounded to [100, the city-population limit of the base's kind] (the
; lower bound first, so a limit below 100 is stored as the limit) in the
; base's record and returns it in EAX; for a base without a record it stores
; nothing and returns the value passed. Keeps EBX, ESI, EDI, EBP.
; Parameter slots: the three limits, 32-bit operands of the pushes at
; slot_limit_city, slot_limit_gate and slot_limit_port.
%include "GameRoutines.inc"
%include "PopulationRecords.inc"
bits 32
org POPULATION_CITY_SETTER

PopulationCitySetter:
    push edi
    push esi
    mov esi, eax
    push ecx
    call POPULATION_RECORD
    pop ecx
    mov eax, esi
    test edi, edi
    jz ..@none
    mov edx, [ecx+8]
    cmp edx, 1
    je ..@gate
    ja ..@port
    jmp short ..@city
    times 0x36-($-$$) db 0xCC
..@city:
    push 100
    db 0x68
slot_limit_city:
    dd 1500000
    call BASE_CLAMP_RANGE
    jmp short ..@store
    times 0x61-($-$$) db 0xCC
..@gate:
    push 100
    db 0x68
slot_limit_gate:
    dd 100000
    call BASE_CLAMP_RANGE
    jmp short ..@store
    times 0x8C-($-$$) db 0xCC
..@port:
    push 100
    db 0x68
slot_limit_port:
    dd 500000
    call BASE_CLAMP_RANGE
..@store:
    mov [edi], eax
..@none:
    pop esi
    pop edi
    ret

%if slot_limit_city - $$ != 0x39 || slot_limit_gate - $$ != 0x64 || slot_limit_port - $$ != 0x8F
%error "the limits must sit at offsets 39h, 64h and 8Fh"
%endif
%if ($-$$) > 160
%error "PopulationCitySetter must fit in 160 bytes"
%endif
    times 160-($-$$) db 0xCC
