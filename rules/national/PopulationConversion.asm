; Conversion between the two populations of a base, run by the growth
; routine for each base after its growth, with ESI the base and EDI the
; record of the base's city (as the growth routine sets them). Both entries
; take no argument and keep every register.
;   PopulationConversion (0x00910CA8), city to village: d = threshold -
;       effective safety; nothing when d < 0; else r = random((min(d, 20)
;       >> 2) + 1) + 1 and city population x r / 100 goes to the village
;       population (village-population adder); what the village took is
;       taken from the city population.
;   village_to_city (0x00910CF0): nothing when the effective safety is below
;       the threshold, nor when the city record's byte +0x7C is 0 (the
;       divisor below); else d = effective safety - threshold, r as above,
;       and village population x r / 100 x factor / byte +0x7C goes to the
;       city population; what the city took is taken from the village.
; The effective safety is the growth routine's part at 0x00910AA0 (ESI the
; base, EDI its city's record; EAX the city record's safety, lowered by 10
; and bounded to 0..100 for a gate or port; keeps EBX, ESI, EDI, EBP).
%include "GameRoutines.inc"
%include "PopulationRecords.inc"
%define POPULATION_SAFETY 0x00910AA0
%define CITY_RECORD_DIVISOR 0x7C
bits 32
org 0x00910CA8

PopulationConversion:
    pushad
    call POPULATION_SAFETY
    neg eax
    db 0x83, 0xC0               ; add eax, threshold
slot_city_threshold:
    db 80
    jl .done
    push 20
    call BASE_MINIMUM
    shr eax, 2
    inc eax
    push eax
    call GAME_RANDOM
    pop ecx
    inc eax                     ; r
    push eax
    mov ecx, esi
    call POPULATION_CITY_GETTER
    call BASE_PERCENTAGE        ; city population x r / 100, r removed
    push eax
    mov ecx, esi
    call POPULATION_VILLAGE_ADDER
    neg eax
    push eax
    mov ecx, esi
    call POPULATION_CITY_ADDER
.done:
    popad
    ret

%if ($-$$) > 0x48
%error "the city-to-village conversion must end before 0x00910CF0"
%endif
    times 0x48-($-$$) db 0xCC

village_to_city:
    pushad
    call POPULATION_SAFETY
    db 0x83, 0xF8               ; cmp eax, threshold
slot_village_threshold:
    db 80
    jl ..@v2c_done
    db 0x83, 0xE8               ; sub eax, threshold
slot_village_threshold2:
    db 80
    movzx ecx, byte [edi+CITY_RECORD_DIVISOR]
    jecxz ..@v2c_done                 ; no division by zero
    push 20
    call BASE_MINIMUM
    shr eax, 2
    inc eax
    push eax
    call GAME_RANDOM
    pop ecx
    inc eax                     ; r
    push eax
    mov ecx, esi
    call POPULATION_VILLAGE_GETTER
    call BASE_PERCENTAGE        ; village population x r / 100, r removed
    db 0x6B, 0xC0               ; imul eax, eax, factor
slot_factor:
    db 10
    movzx ecx, byte [edi+CITY_RECORD_DIVISOR]
    cdq
    idiv ecx
    push eax
    mov ecx, esi
    call POPULATION_CITY_ADDER
    neg eax
    push eax
    mov ecx, esi
    call POPULATION_VILLAGE_ADDER
..@v2c_done:
    popad
    ret

%if slot_city_threshold - $$ != 0x0A
%error "slot_city_threshold must sit at 0x00910CB2"
%endif
%if village_to_city - $$ != 0x48
%error "village_to_city must sit at 0x00910CF0"
%endif
%if slot_village_threshold - $$ != 0x50
%error "slot_village_threshold must sit at 0x00910CF8"
%endif
%if slot_village_threshold2 - $$ != 0x55
%error "slot_village_threshold2 must sit at 0x00910CFD"
%endif
%if slot_factor - $$ != 0x7E
%error "slot_factor must sit at 0x00910D26"
%endif
%if ($-$$) > 160
%error "PopulationConversion must fit in 160 bytes"
%endif
    times 160-($-$$) db 0xCC
