; Field levies: at 0x0057FCEA in place of the game's call of 0x00599B90,
; which it makes first (the game's registers and stack as at that call);
; ESI a unit. With the cell at unit +0x3C and b the base whose territory
; holds it (BASE_CELL_TERRITORY): nothing unless b < 87, the registry has a
; base for b and the unit's test GAME_UNIT_ACCEPTS against that base is
; non-zero. Then
;   villagers: when the base answers query 0x10F with 0, the cell's terrain
;       has its bit set in mask_capture and the unit answers query 0x10E:
;       the unit's home base (GAME_UNIT_HOME_BASE below 87, then the
;       registry); n = the capture amount; when n is not 0 the villager
;       transfer moves n villagers from the base to the home base;
;   levy: when the base answers query 0x10D with 0, the terrain has its bit
;       set in mask_levy and the unit answers query 0x10C: the first levy
;       amount goes to the unit through GAME_UNIT_GOLD, the result reported
;       by the change notice with kind 3, then the second through
;       GAME_UNIT_FOOD, reported with kind 4 (the unit the notice's object).
; Then every register as at the hook but EAX, which keeps the game's
; call's result, and on at 0x0057FCEF.
;   entered by the jump at 0x0057FCEA that replaces call 0x00599B90
; The field-levy routines take the base in EDI, the unit in ESI and the
; home base in EBP. The routines whose removal is unknown are called
; with the stack pointer kept in EBX; ESP is restored before the registers.
%include "GameRoutines.inc"
%include "PopulationRecords.inc"
%define LEVY_CAPTURE_AMOUNT  0x00911320
%define LEVY_TRANSFER        0x00911368
%define LEVY_FIRST_AMOUNT    0x009113B8
%define LEVY_SECOND_AMOUNT   0x009113E8
%define UNIT_POSITION        0x3C
bits 32
org 0x00911418

; Query %2 of the object in %1; EAX the answer.
%macro query 2
    push %2
    mov ecx, %1
    mov eax, [%1]
    call [eax+GAME_VT_QUERY]
%endmacro

PopulationFieldLevy:
    call GAME_LEVY_STEP
    pushad                      ; EAX: the game's call's result
    mov ebx, esp
    mov ecx, [esi+UNIT_POSITION]
    call BASE_CELL_TERRITORY
    cmp eax, POPULATION_BASES
    jae ..@done
    push eax
    mov ecx, GAME_ROOT
    call GAME_BASE_BY_NUMBER
    test eax, eax
    jz ..@done
    xchg eax, edi               ; the base
    push edi
    mov ecx, esi
    call GAME_UNIT_ACCEPTS
    test eax, eax
    jz ..@done
    ; villagers
    query edi, 0x10F
    test eax, eax
    jnz ..@levy
    mov ecx, [mask_capture]
    call ..@terrain
    jz ..@levy
    query esi, 0x10E
    test eax, eax
    jz ..@levy
    mov ecx, esi
    call GAME_UNIT_HOME_BASE
    cmp eax, POPULATION_BASES
    jae ..@levy
    push eax
    mov ecx, GAME_ROOT
    call GAME_BASE_BY_NUMBER
    test eax, eax
    jz ..@levy
    xchg eax, ebp               ; the home base
    call LEVY_CAPTURE_AMOUNT
    test eax, eax
    jz ..@levy
    push eax
    call LEVY_TRANSFER
..@levy:
    query edi, 0x10D
    test eax, eax
    jnz ..@done
    mov ecx, [mask_levy]
    call ..@terrain
    jz ..@done
    query esi, 0x10C
    test eax, eax
    jz ..@done
    call LEVY_FIRST_AMOUNT
    push eax
    push esi
    mov ecx, GAME_WAR_OBJECT
    call GAME_UNIT_GOLD
    push 3
    call ..@notice
    call LEVY_SECOND_AMOUNT
    push eax
    push esi
    mov ecx, GAME_WAR_OBJECT
    call GAME_UNIT_FOOD
    push 4
    call ..@notice
..@done:
    mov esp, ebx
    popad
    jmp 0x0057FCEF

; ECX a mask: ZF clear when the terrain of the unit's cell has its bit set.
..@terrain:
    push ecx
    mov ecx, [esi+UNIT_POSITION]
    call BASE_CELL_TERRAIN
    pop ecx
    push eax
    call BASE_BIT_TEST
    test eax, eax
    ret

; The change notice of EAX with the kind pushed before the call, for the
; unit.
..@notice:
    pop edx                     ; the return address
    pop ecx                     ; the kind
    push 0
    push esi
    push ecx
    push eax
    push edx
    mov ecx, GAME_NOTICE_OBJECT
    jmp GAME_CHANGE_NOTICE

%if ($-$$) > 0x124
%error "the field-levy code must end before its masks"
%endif
    times 0x124-($-$$) db 0xCC
mask_capture:
    dd 0x00000403               ; terrain kinds 0, 1 and 10
mask_levy:
    dd 0x00000403
    times 4 db 0xCC
%if mask_capture - $$ != 0x124
%error "mask_capture must sit at 0x0091153C"
%endif
%if ($-$$) != 304
%error "PopulationFieldLevy must be 304 bytes long"
%endif
