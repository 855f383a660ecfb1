; Tax income of a base from its populations, and the coefficient tables.
;   0x009107F0: ECX a base; EAX the square root of its city population times
;       the coefficient of its kind (the floats at slot_city_rates: city,
;       gate, port), rounded by the processor, raised by 50 % (percentage
;       routine) when the base's query answers for 0x119; 0 for a base without
;       a population (no record, none left, or no base at all).
;   0x00910840: the same with the village population, the floats at
;       slot_village_rates and the query 0x11A.
;   income_of_object: [esp+4] one of the two routines, [esp+8] a game object;
;       EBP the income of the object's base (GAME_OBJECT_BASE), EAX, ECX and
;       EDX not kept; removes both arguments. The income stubs call it.
; The routines keep EBX, ESI, EDI, EBP. The query is called with the stack
; pointer kept in EBP (its removal is unknown).
%include "GameRoutines.inc"
%include "PopulationRecords.inc"
bits 32
org 0x009107F0

PopulationCityIncome:
    push ebx
    mov ebx, 0x119
    mov eax, POPULATION_CITY_GETTER
    mov edx, slot_city_rates
; EAX the getter, EDX the rates, EBX the query number (saved below the
; return address), ECX the base.
income:
    push esi
    push ebp
    mov esi, ecx
    push edx
    call eax
    pop edx
    test eax, eax
    jle ..@none                 ; the getters know only the kinds 0-2
    push eax
    fild dword [esp]
    fsqrt
    mov ecx, [esi+8]
    fmul dword [edx+ecx*4]
    fistp dword [esp]
    mov ebp, esp
    mov ecx, esi
    mov eax, [esi]
    push ebx
    call [eax+GAME_VT_QUERY]
    mov esp, ebp
    jmp short income_tail

    times 0x40-($-$$) db 0xCC
slot_city_rates:
    dd 1.0, 1.0, 1.0
    times 4 db 0xCC

PopulationVillageIncome:
%if PopulationVillageIncome - $$ != 0x50
%error "the village income must start at 0x00910840"
%endif
    push ebx
    mov ebx, 0x11A
    mov eax, POPULATION_VILLAGE_GETTER
    mov edx, slot_village_rates
    jmp short income

income_tail:
    test eax, eax
    pop eax
    jz ..@done
    push 150
    call BASE_PERCENTAGE
    jmp short ..@done
..@none:
    xor eax, eax
..@done:
    pop ebp
    pop esi
    pop ebx
    ret

income_of_object:
%if income_of_object - $$ != POPULATION_INCOME_OF_OBJECT - 0x009107F0
%error "income_of_object must sit at POPULATION_INCOME_OF_OBJECT"
%endif
    mov ecx, [esp+8]
    call GAME_OBJECT_BASE
    xchg eax, ecx
    call [esp+4]
    xchg eax, ebp
    ret 8

    times 0x90-($-$$) db 0xCC
slot_village_rates:
    dd 5.0, 5.0, 5.0
    times 4 db 0xCC
%if slot_city_rates - $$ != 0x40 || slot_village_rates - $$ != 0x90
%error "the rates must sit at 0x00910830 and 0x00910880"
%endif
%if ($-$$) != 160
%error "PopulationTaxIncome must be 160 bytes long"
%endif
