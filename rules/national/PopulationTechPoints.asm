; Technique points from the populations, no arguments, plain return; keeps
; every register (the turn chain calls it after the game's call of
; 0x00590490, whose EAX the game's code then uses). For each base number
; 0-86 with a base (registry lookup):
;   city part: a = (city population >> 2) x 1 / 100,
;       points = a x (5 x q(0x127) + city coefficient) / 100;
;   village part: b = (village population >> 4) x 1 / 100,
;       points += b x (2 x q(0x128) + village coefficient) / 100;
;   (q(n): the base's query's answer for n; every division signed,
;   truncating toward zero, the second one by the percentage routine);
;   the owner: the base's +0x40 routine gives a number, GAME_FORCE_BY_NUMBER
;   its force; when GAME_IS_VALID accepts it, GAME_TECH_POINTS on
;   GAME_WAR_OBJECT with (force, points, force).
; Parameter slots: the coefficients, 8-bit immediates of the two additions.
; The stack pointer is kept in EBP and restored for every base, so it holds
; whoever removes the arguments of the query, 0x00490AA0 and 0x004B6580.
%include "GameRoutines.inc"
%include "PopulationRecords.inc"
bits 32
org 0x00910F10

; EAX = EAX / 100, signed (x 1 / 100 of the percentage routine).
%macro hundredth 0
    cdq
    push 100
    pop ecx
    idiv ecx
%endmacro

PopulationTechPoints:
    pushad
    mov ebp, esp
    xor ebx, ebx
..@next:
    push ebx
    mov ecx, GAME_ROOT
    call GAME_BASE_BY_NUMBER
    test eax, eax
    jz near ..@skip
    xchg eax, esi
    mov ecx, esi
    mov eax, [esi]
    push 0x127
    call [eax+GAME_VT_QUERY]
    lea edi, [eax+eax*4]
    mov ecx, esi
    call POPULATION_CITY_GETTER
    sar eax, 2
    hundredth
    times 0x3D-($-$$) nop
    db 0x83, 0xC7               ; add edi, city coefficient
slot_city_ratio:
    db 5
    push edi
    call BASE_PERCENTAGE
    xchg eax, edi               ; the points
    mov ecx, esi
    call POPULATION_VILLAGE_GETTER
    sar eax, 4
    hundredth
    mov esp, ebp
    push eax                    ; b
    mov ecx, esi
    mov eax, [esi]
    push 0x128
    call [eax+GAME_VT_QUERY]
    lea esp, [ebp-4]
    add eax, eax
    times 0x6C-($-$$) nop
    db 0x83, 0xC0               ; add eax, village coefficient
slot_village_ratio:
    db 2
    xchg eax, [esp]
    call BASE_PERCENTAGE
    add edi, eax
    mov ecx, esi
    mov eax, [esi]
    call [eax+GAME_VT_OWNER]
    push eax
    mov ecx, GAME_ROOT
    call GAME_FORCE_BY_NUMBER
    push eax
    xchg eax, esi               ; the force
    call GAME_IS_VALID
    test eax, eax
    jz ..@skip
    push esi
    push edi
    push esi
    mov ecx, GAME_WAR_OBJECT
    call GAME_TECH_POINTS
..@skip:
    mov esp, ebp
    inc ebx
    cmp ebx, POPULATION_BASES
    jb ..@next
    popad
    ret

    times 184-($-$$) db 0xCC
%if slot_city_ratio - $$ != 0x3F || slot_village_ratio - $$ != 0x6E
%error "the coefficients must sit at 0x00910F4F and 0x00910F7E"
%endif
%if ($-$$) != 184
%error "PopulationTechPoints must be 184 bytes long"
%endif
