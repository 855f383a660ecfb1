; The growth routine, no arguments, plain return; keeps every register (the
; turn chain calls it right after the game's call of 0x00590490, whose EAX
; the game's code then uses).
; Returns at once unless GAME_REGISTRY_VALUE answers non-zero. Then for each
; base number 0-86 with a base (registry lookup) and a city record (a city's
; own, numbers 0-41; a gate's or port's that of GAME_BASE_CITY, 0-41), with
; ESI the base and EDI that record:
;   city population p: g = sqrt(p) x the global ratio (float at 0x00910ED4)
;       x curve(p, upper, lower of the base's kind: 0x00910EE4, 0x00910ED8)
;       x s x m, rounded by the processor, with m = mayor term + city
;       development term and s = effective safety - the city baseline
;       (slot_city_baseline), bounded to 0..20; then the big-city, harvest
;       (k = 0), tech and city building bonuses; added with the city adder;
;   village population: the same with the bounds 0x00910EFC / 0x00910EF0,
;       the village development term, the village baseline
;       (slot_village_baseline), s bounded to 0..40, harvest k = 1, the
;       village building bonus, plus the seasonal bonus; the village adder;
;   the change notice (GAME_NOTICE_OBJECT) with the sum of the changes that
;       took effect, 5, the base, 0; then the city-to-village and the
;       village-to-city conversion (ESI, EDI as above).
; A base of a kind other than 0-2 is passed over. A population below 0
; counts as 0. The routines it calls: the population getters and adders, the
; development terms (0x00910A60, 0x00910A80), effective safety (0x00910AA0),
; mayor term (0x00910AC0), growth curve (0x00910AF8: x, upper, lower, all
; removed; EAX the float's bits), the big-city, tech and building bonuses
; ([esp+4] the value, removed), the harvest bonus ([esp+4] the value,
; [esp+8] k, both removed), the seasonal bonus (no argument), the two
; conversions (no argument). Game routines whose removal is unknown are
; followed by resetting ESP from EBP; no value stays on the FPU stack across
; a call.
%include "GameRoutines.inc"
%include "PopulationRecords.inc"
bits 32
org 0x00910D48

%define CITY_DEVELOPMENT   0x00910A60
%define VILLAGE_DEVELOPMENT 0x00910A80
%define EFFECTIVE_SAFETY   0x00910AA0
%define MAYOR_TERM         0x00910AC0
%define GROWTH_CURVE       0x00910AF8
%define BIG_CITY_BONUS     0x00910B40
%define HARVEST_BONUS      0x00910B68
%define TECH_BONUS         0x00910B98
%define CITY_BUILDINGS     0x00910BB8
%define VILLAGE_BUILDINGS  0x00910C00
%define SEASONAL_BONUS     0x00910C48
%define CITY_TO_VILLAGE    0x00910CA8
%define VILLAGE_TO_CITY    0x00910CF0
%define GLOBAL_RATIO       0x00910ED4
%define BOUNDS             0x00910ED8  ; lower city; +0x0C upper city; +0x18, +0x24 village

; Locals below EBP.
%define TOTAL   ebp-4
%define SCRATCH ebp-8
%define MAYOR   ebp-12
%define SAFETY  ebp-16
%define FACTOR  ebp-20
%define CURVE   ebp-24
%define KIND    ebp-28
%define SEASON  ebp-32
%define LOCALS  32

PopulationGrowth:
    pushad
    mov ebp, esp
    sub esp, LOCALS
    mov ecx, GAME_ROOT
    call GAME_REGISTRY_VALUE
    test eax, eax
    jz ..@end
    or ebx, -1
..@skip:
    inc ebx
    cmp ebx, POPULATION_BASES
    jb ..@next
..@end:
    mov esp, ebp
    popad
    ret
..@next:
    lea esp, [ebp-LOCALS]
    push ebx
    mov ecx, GAME_ROOT
    call GAME_BASE_BY_NUMBER
    test eax, eax
    jz ..@skip
    xchg eax, esi
    mov eax, [esi+8]
    cmp eax, 2
    ja ..@skip
    shl eax, 2
    mov [KIND], eax
    mov eax, ebx
    cmp ebx, POPULATION_GATE_FIRST
    jb ..@city
    mov ecx, esi
    call GAME_BASE_CITY
    lea esp, [ebp-LOCALS]
    cmp eax, POPULATION_GATE_FIRST
    jae ..@skip
..@city:
    imul edi, eax, POPULATION_CITY_SIZE
    add edi, POPULATION_CITY_RECORDS
    call MAYOR_TERM
    mov [MAYOR], eax
    call EFFECTIVE_SAFETY
    mov [SAFETY], eax
    call SEASONAL_BONUS
    mov [SEASON], eax

    ; the city population
    call CITY_DEVELOPMENT
    add eax, [MAYOR]
    mov [FACTOR], eax
    mov eax, [SAFETY]
    times 0x93-($-$$) nop
    db 0x83, 0xE8               ; sub eax, the city baseline
slot_city_baseline:
    db 80
    push 0
    push 20
    call BASE_CLAMP_RANGE
    mov ecx, POPULATION_CITY_GETTER
    xor edx, edx
    call growth_term
    xor ecx, ecx
    mov edx, CITY_BUILDINGS
    call bonuses
    push eax
    mov ecx, esi
    call POPULATION_CITY_ADDER
    mov [TOTAL], eax

    call VILLAGE_DEVELOPMENT
    add eax, [MAYOR]
    mov [FACTOR], eax
    mov eax, [SAFETY]
    jmp short ..@village

; EAX s (bounded), ECX the getter, EDX 0 (city) or 0x18 (village): EAX the
; whole number of sqrt(p) x ratio x curve(p, upper, lower) x s x m.
growth_term:
    imul eax, [FACTOR]
    mov [FACTOR], eax
    add edx, [KIND]
    push edx
    xchg eax, ecx
    mov ecx, esi
    call eax
    pop edx
    test eax, eax
    jge .counted
    xor eax, eax
.counted:
    mov [SCRATCH], eax
    push dword [BOUNDS+edx]
    push dword [BOUNDS+0x0C+edx]
    push eax
    call GROWTH_CURVE
    mov [CURVE], eax
    fild dword [SCRATCH]
    fsqrt
    fmul dword [GLOBAL_RATIO]
    fmul dword [CURVE]
    fimul dword [FACTOR]
    fistp dword [SCRATCH]
    mov eax, [SCRATCH]
    ret

    times 0x11A-($-$$) nop
    ; the village population
..@village:
    db 0x83, 0xE8               ; sub eax, the village baseline
slot_village_baseline:
    db 60
    push 0
    push 40
    call BASE_CLAMP_RANGE
    mov ecx, POPULATION_VILLAGE_GETTER
    push 0x18
    pop edx
    call growth_term
    push 1
    pop ecx
    mov edx, VILLAGE_BUILDINGS
    call bonuses
    add eax, [SEASON]
    push eax
    mov ecx, esi
    call POPULATION_VILLAGE_ADDER
    add [TOTAL], eax

    mov ecx, GAME_NOTICE_OBJECT
    push 0
    push esi
    push 5
    push dword [TOTAL]
    call GAME_CHANGE_NOTICE
    call CITY_TO_VILLAGE
    call VILLAGE_TO_CITY
    jmp ..@skip

; EAX g, ECX k, EDX the building bonus: EAX after the big-city, harvest,
; tech and building bonuses.
bonuses:
    push edx
    push ecx
    push eax
    call BIG_CITY_BONUS
    push eax
    call HARVEST_BONUS          ; value and k removed
    push eax
    call TECH_BONUS
    pop edx
    push eax
    call edx
    ret

    times 396-($-$$) db 0xCC
%if slot_city_baseline - $$ != 0x95 || slot_village_baseline - $$ != 0x11C
%error "the baselines must sit at 0x00910DDD and 0x00910E64"
%endif
%if ($-$$) != 396
%error "PopulationGrowth must be 396 bytes long"
%endif
