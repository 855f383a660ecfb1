; Market and farm correction, entered by jumps from the game's market test
; (0x0049E64B, going on at 0x0049E650) and farm test (0x0049E8DC, going on
; at 0x0049E8E1). EBX holds the facility's value; the object whose base is
; asked is at [esp+0x20]. Every register but EBX is kept.
;   market: p = the base's city population / the market unit (signed),
;       bounded to [lower, upper] (the lower bound first); EBX = EBX x p / 100;
;       then EBX rises by 20 % of itself when the base's query answers for
;       0x120. A unit of 0 leaves out the scaling (no division by zero).
;   farm: the same with the village population, the farm unit and limits,
;       and the query 0x121.
; Parameter slots: the units (32-bit operands of mov ecx), the lower limits
; (8-bit operands of push) and the upper limits (32-bit operands of push).
%include "GameRoutines.inc"
%include "PopulationRecords.inc"
bits 32
org 0x009108C0

%macro correction 6 ; getter, unit, lower, upper, query number - 0x100, default unit
    pushad
    mov ecx, [esp+0x40]
    call GAME_OBJECT_BASE
    push eax                    ; the base, for the query
    xchg eax, ecx
    call %1
    db 0xB9                     ; mov ecx, unit
%2: dd %6
    jecxz %%join                ; unit 0: no scaling
    cdq
    db 0x6A                     ; push lower
%3: db 10
    db 0x68                     ; push upper
%4: dd 150
    idiv ecx
    call BASE_CLAMP_RANGE       ; leaves ECX (the unit, not 0) as it is
%%join:
    push %5
    call finish
    mov [esp+0x10], ebx         ; EBX as popad restores it
    popad
%endmacro

PopulationMarket:
    correction POPULATION_CITY_GETTER, slot_market_unit, slot_market_lower, slot_market_upper, 0x20, 1000
    jmp 0x0049E650

; EAX the percentage (ECX not 0) or ECX 0 for none; [esp+4] the query
; number - 0x100; [esp+8] the base; removes both. EBX scaled and raised.
; EBP not kept (the caller's popad restores it).
finish:
    jecxz ..@bonus
    push eax
    mov eax, ebx
    call BASE_PERCENTAGE
    mov ebx, eax
..@bonus:
    pop edx
    pop eax
    pop ecx
    push edx
    inc ah                      ; 0x20 -> 0x120, 0x21 -> 0x121
    mov ebp, esp                ; the query's removal is unknown
    push eax
    jmp short finish_query

    times 0x50-($-$$) db 0xCC
PopulationFarm:
    correction POPULATION_VILLAGE_GETTER, slot_farm_unit, slot_farm_lower, slot_farm_upper, 0x21, 4000
    jmp 0x0049E8E1

finish_query:
    mov eax, [ecx]
    call [eax+GAME_VT_QUERY]
    mov esp, ebp
    test eax, eax
    jz ..@done
    mov eax, ebx
    push 20
    call BASE_PERCENTAGE
    add ebx, eax
..@done:
    ret

    times 0xA0-($-$$) db 0xCC
%if slot_market_unit - $$ != 0x12 || slot_market_lower - $$ != 0x1A || slot_market_upper - $$ != 0x1C
%error "the market parameters must sit at 0x009108D2, 0x009108DA and 0x009108DC"
%endif
%if PopulationFarm - $$ != 0x50 || slot_farm_unit - $$ != 0x62 || slot_farm_lower - $$ != 0x6A || slot_farm_upper - $$ != 0x6C
%error "the farm must start at 0x00910910, its parameters at 0x00910922, 0x0091092A and 0x0091092C"
%endif
%if ($-$$) != 160
%error "PopulationMarketFarm must be 160 bytes long"
%endif
