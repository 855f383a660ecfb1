; City-population getter, and the record finder that every population
; routine uses.
;   PopulationCityGetter (0x00910030): ECX a base; EAX its city population
;       (slot 0 of its record), 0 when the base has no number 0-86 in the
;       game's base registry or its number is outside the range of its kind.
;       Keeps EBX, ESI, EDI, EBP; no stack argument.
;   population_record (inside the block): ECX a base; EDI the address of
;       slot 0 of its record (city record +0x4C, gate or port record +0x30;
;       slot 9 lies 0x24 further), or 0. Keeps EBX, ESI, EBP.
; The base's number is found by asking the registry's lookup by number
; (GAME_BASE_BY_NUMBER on GAME_ROOT, which removes its argument) for 0-86 and
; comparing with the base. Kind at base +8: 0 city (0-41), 1 gate (42-51),
; 2 port (52-86).
%include "GameRoutines.inc"
%include "PopulationRecords.inc"
bits 32
org 0x00910030

PopulationCityGetter:
    push edi
    call population_record
    xor eax, eax
    test edi, edi
    jz .none
    mov eax, [edi]
.none:
    pop edi
    ret

population_record:
%if population_record - $$ != POPULATION_RECORD - 0x00910030
%error "population_record must sit at POPULATION_RECORD"
%endif
    push ebx
    push esi
    mov esi, ecx
    xor ebx, ebx
.next:
    push ebx
    mov ecx, GAME_ROOT
    call GAME_BASE_BY_NUMBER
    cmp eax, esi
    je .found
    inc ebx
    cmp ebx, POPULATION_BASES
    jb .next
    xor edi, edi
    jmp short .done
.found:
    xor edi, edi
    mov eax, [esi+8]
    test eax, eax
    jnz .gate
    cmp ebx, POPULATION_GATE_FIRST
    jae .done
    imul edi, ebx, POPULATION_CITY_SIZE
    add edi, POPULATION_CITY_RECORDS + POPULATION_CITY_SLOTS
    jmp short .done
.gate:
    ; the port table follows the gate table: both are indexed by number - 42
    lea edx, [ebx-POPULATION_GATE_FIRST]
    cmp eax, 1
    jne .port
    cmp edx, POPULATION_GATES
    jae .done
    jmp short .record
.port:
    cmp eax, 2
    jne .done
    lea eax, [edx-POPULATION_GATES]
    cmp eax, POPULATION_PORTS
    jae .done
.record:
    imul edi, edx, POPULATION_BASE_SIZE
    add edi, POPULATION_GATE_RECORDS + POPULATION_BASE_SLOTS
.done:
    mov ecx, esi
    pop esi
    pop ebx
    ret

%if ($-$$) > 120
%error "PopulationCityGetter must fit in 120 bytes"
%endif
    times 120-($-$$) db 0xCC
