; Migration from gates and ports into their cities, reached from the
; population turn chain through the entry at 0x00911630 (no argument; keeps
; every register). For each base number 42..86 with a base: its city (the
; base's city number, GAME_BASE_CITY, looked up in the registry); a gate or
; port without a city base is passed over, and so is one whose city is
; besieged (GAME_BASE_BESIEGED). Then, for the city populations and again
; for the village populations: when the gate's or port's population is at
; least the city's population x share / 100, r = random(bound) + 1 and the
; gate's or port's population x r / 100 goes to the city (adder of that
; population); what the city took is taken from the gate or port. A bound
; of 0 moves nobody (no draw from an empty range).
; The siege test is called with the stack pointer kept in EBP (its removal
; is unknown); ESP is restored at the next base.
; At 0x00911630: the entry (a jump straight on, or the call of the routine
; written by the page), then the jump back into the game at 0x00590CB7.
%include "GameRoutines.inc"
%include "PopulationRecords.inc"
bits 32
org 0x00911548

; One population: share and bound slots (the bound's default), its getter
; and adder; goes on at the last argument when nothing moves.
%macro migrate 6                ; share slot, bound slot, its default, getter, adder, next
    db 0x6A                     ; push share
%1:
    db 20
    mov ecx, edi
    call %4                     ; the city's population (share stays pushed)
    call BASE_PERCENTAGE        ; x share / 100
    push eax
    mov ecx, esi
    call %4                     ; the gate's or port's population
    pop ecx
    cmp eax, ecx
    nop
    db 0x6A                     ; push bound (the flags stay)
%2:
    db %3
    pop ecx
    jl %6
    jecxz %6                    ; a bound of 0: no migration
    push eax                    ; the gate's or port's population
    push ecx
    call GAME_RANDOM
    pop ecx
    inc eax                     ; r
    push eax
    mov eax, [esp+4]
    call BASE_PERCENTAGE        ; population x r / 100, r removed
    pop ecx
    push eax
    mov ecx, edi
    call %5                     ; to the city
    neg eax
    push eax
    mov ecx, esi
    call %5                     ; from the gate or port
%endmacro

PopulationMigration:
    pushad
    mov ebp, esp
    push POPULATION_GATE_FIRST - 1
    pop ebx
    jmp short .next
.end:
    popad
    ret
.next:
    mov esp, ebp
    inc ebx
    cmp ebx, POPULATION_BASES
    jae .end
    push ebx
    mov ecx, GAME_ROOT
    call GAME_BASE_BY_NUMBER
    test eax, eax
    jz .next
    mov esi, eax                ; the gate or port
    mov ecx, eax
    call GAME_BASE_CITY
    push eax
    mov ecx, GAME_ROOT
    call GAME_BASE_BY_NUMBER
    test eax, eax
    jz .next
    mov edi, eax                ; its city
    push edi
    mov ecx, GAME_WAR_OBJECT
    call GAME_BASE_BESIEGED
    test eax, eax
    jnz .next
    migrate slot_city_share, slot_city_bound, 2, POPULATION_CITY_GETTER, POPULATION_CITY_ADDER, ..@village
..@village:
    times 0x99-($-$$) nop
    migrate slot_village_share, slot_village_bound, 10, POPULATION_VILLAGE_GETTER, POPULATION_VILLAGE_ADDER, ..@again
..@again:
    jmp PopulationMigration.next

%if ($-$$) > 0xE8
%error "the migration routine must end before its entry at 0x00911630"
%endif
    times 0xE8-($-$$) db 0xCC
migration_entry:
    db 0xE9, 0x00, 0x00, 0x00, 0x00 ; straight on (the page writes a call here)
    jmp 0x00590CB7
    times 6 db 0xCC

%if slot_city_share - $$ != 0x4B
%error "slot_city_share must sit at 0x00911593"
%endif
%if slot_city_bound - $$ != 0x65
%error "slot_city_bound must sit at 0x009115AD"
%endif
%if slot_village_share - $$ != 0x9A
%error "slot_village_share must sit at 0x009115E2"
%endif
%if slot_village_bound - $$ != 0xB4
%error "slot_village_bound must sit at 0x009115FC"
%endif
%if migration_entry - $$ != 0xE8
%error "migration_entry must sit at 0x00911630"
%endif
%if ($-$$) != 248
%error "PopulationMigration must be 248 bytes long"
%endif
