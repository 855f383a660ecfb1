; Harvest bonus of the growth (0x00910B68).
;   in:  [esp+4] the value, [esp+8] k (0 city population, 1 village
;        population; both removed); EDI the record of the base's city, as
;        the growth routine holds it
;   out: EAX the value x (100 + harvest ratio k) / 100 (signed, truncating)
;        while the city has a harvest, else the value; every other register
;        is kept
; "A harvest" is the city's harvest state, bit 2 of its state word +0x9C
; (the city record in the game's memory), read directly in place of the
; game's harvest test 0x004952E0, whose object is unknown.
bits 32
org 0x00910B68

CITY_STATE   equ 0x9C
CITY_HARVEST equ 4

PopulationHarvest:
    mov eax, [esp+4]
    test byte [edi+CITY_STATE], CITY_HARVEST
    jz .done
    push edx
    push ecx
    mov ecx, [esp+16]                   ; k
    movzx ecx, byte [ecx+slot_harvest_ratios]
    add ecx, 100
    imul ecx
    push 100
    pop ecx
    idiv ecx
    pop ecx
    pop edx
.done:
    ret 8

    times 44-($-$$) db 0xCC
slot_harvest_ratios:                    ; city population, village population
    db 5, 25
%if slot_harvest_ratios - $$ != 44
%error "slot_harvest_ratios must sit at offset 44"
%endif
    times 48-($-$$) db 0xCC
%if ($-$$) != 48
%error "PopulationHarvest must be 48 bytes long"
%endif
