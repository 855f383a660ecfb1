; Action-point engine: what each of the 20 commands costs a corps, its checks
; and charges in the game's command code, and the cost variables through
; which the game reads the costs.
;
; Command order (index 0-19): 开发, 吸收合并, 征兵, 生产, 巡查, 商人, 研究,
; 训练, 出征输送, 移动, 召唤, 探索, 登用, 褒赏, 授予没收, 外交, 计略, 研究能力,
; 武将培养, 撤除.
;
; Layout (one stretch of cave space, 0x008EB030 to 0x008EB5B7):
;   0x008EB030  data: base costs, the game's cost variables, the effect index
;               and the skill percentage of each command (160 bytes)
;   0x008EB0D0  Surcharge, 0x008EB100 CommandCost
;   0x008EB160  ActorCost
;   0x008EB1E0  Refresh, CountCities; 0x008EB280 and 0x008EB298 the two
;               entries from the game's code that refresh the cost variables
;   0x008EB2B0  the 27 command stubs (checks and charges)
;   0x008EB548  fourteen getters of cost variables
; Parameter slots: the base costs (1 byte each from offset 0), slot_city_limit
; (4 bytes at 0x008EB0E8, 6 in the block), slot_surcharge (1 byte at
; 0x008EB0F7, 10 in the block), refresh_slot (5 bytes at 0x008EB2A4,
; E9 00 00 00 00 in the block: a jump to the next instruction, or a call put
; there by the delegated-corps rule), slot_effects (5 bytes in the refresh:
; add esp, 12 and two nops in the block, dropping the effect collection's
; arguments and leaving every flag 0; the call of SKILL_EFFECTS_OF_BASE put
; there when the apply wrote the extended skill code's effect layer, whose
; routine removes them itself).
;
; Means used for the forms of the game's routines:
; - The count of the cities a corps rules directly is met with known data:
;   the corps is a legion record, its number its place in that table, and the
;   cities counted are those whose legion (+0x38) is that number.
; - The force of an object: its number from the virtual +0x40, the record
;   from GAME_FORCE_BY_NUMBER; the virtual +0x58 (the object's effect test)
;   and GAME_FORCE_BY_NUMBER have no known removal: ESP is kept in EBP around
;   them. GAME_TECH_TEST removes its argument (the game's habit, exact bytes).
; - SKILL_EFFECTS_OF_BASE is our own routine (ret 12); without it no skill of
;   the game carries the effects 318-331, so every flag stays 0.
bits 32
org 0x008EB030

%include "GameRoutines.inc"
%include "PoliticCorpsCities.inc"

%define FLAG_LIST      RUN_SELECTION_LIST
%define FIRST_EFFECT   318
%define EFFECT_COUNT   14
%define COMMANDS       20
%define TECH_DISCOUNT  34                   ; the game's count asked of the force

; Pads with CC up to the game address %1 (an entry that hooks jump to).
%macro entry_at 1
%if ($-$$) > (%1 - 0x008EB030)
%error "code runs past an entry at %1"
%endif
    times (%1 - 0x008EB030) - ($-$$) db 0xCC
%endmacro

; ---------------------------------------------------------------------------
; Data
; ---------------------------------------------------------------------------
PoliticActionPoints:
base_costs:
    db 20, 10, 20, 20, 20, 20, 50, 20, 10, 20, 20, 20, 20, 5, 10, 30, 30, 20, 20, 10
    db 0xCC, 0xCC, 0xCC, 0xCC
cost_variables:
    dd 0x0084C124, 0x0084CD70, 0x0084C5D4, 0x0084C634, 0x0084C8E0
    dd 0x0084C8A0, 0x0084CD98, 0x0084C5F4, 0x0084CE9C, 0x0084C8C0
    dd 0x0084CD50, 0x0084CD30, 0x0084C614, 0x0084BD64, 0x0084CCEC
    dd 0x0084C148, 0x0084C34C, 0x0084CCCC, 0x0084CE0C, 0x0084C32C
effect_index:                               ; effect FIRST_EFFECT + index
    db 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 9, 10, 11, 11, 12, 13, 5, 5, 0
    db 0xCC, 0xCC, 0xCC, 0xCC
percentages:                                ; while the command's effect is present
    times 24 db 0
    times 8 db 0xCC
%if ($-$$) != 160
%error "the data must be 160 bytes long"
%endif

; ---------------------------------------------------------------------------
; Surcharge: ECX the corps; EAX = (its directly ruled cities - the limit,
; bounded to 0..255) x the surcharge percentage. ECX, EDX not kept.
; ---------------------------------------------------------------------------
Surcharge:
    call CountCities
    jmp short .limit
.refresh_for_ebp:                           ; Refresh for the object in EBP

    mov ecx, ebp
    jmp Refresh
    times 23-($-Surcharge) db 0xCC
.limit:
    db 0x2D                                 ; sub eax, imm32
slot_city_limit:
    dd 6
    call BASE_CLAMP_BYTE
    jmp short .percent
    times 37-($-Surcharge) db 0xCC
.percent:
    db 0x6B, 0xC0                           ; imul eax, eax, imm8
slot_surcharge:
    db 10
    ret
%if slot_city_limit - $$ != 0xB8
%error "slot_city_limit must sit at 0x008EB0E8"
%endif
%if slot_surcharge - $$ != 0xC7
%error "slot_surcharge must sit at 0x008EB0F7"
%endif

; ---------------------------------------------------------------------------
; CommandCost: ECX the object (a corps), [esp+4] the command index (removed).
; EAX = c bounded to 0..255, where c := base cost; c := c + c x surcharge /
; 100; when the object's force is found, c := c - c x (20 x the force's count
; TECH_DISCOUNT) / 100. EBX, ESI, EDI, EBP kept; ECX, EDX not.
; ---------------------------------------------------------------------------
    entry_at 0x008EB100
CommandCost:
    push ebp
    mov ebp, esp
    push ebx
    push esi
    mov esi, ecx
    mov eax, [ebp+8]
    movzx ebx, byte [base_costs+eax]
    call Surcharge                          ; ECX the object
    push eax
    mov eax, ebx
    call BASE_PERCENTAGE
    add ebx, eax
    mov ecx, esi
    mov eax, [esi]
    call [eax+GAME_VT_OWNER]
    push eax
    mov ecx, GAME_ROOT
    call GAME_FORCE_BY_NUMBER
    lea esp, [ebp-8]
    test eax, eax
    jz .bound
    push TECH_DISCOUNT
    mov ecx, eax
    call GAME_TECH_TEST
    imul eax, eax, 20
    push eax
    mov eax, ebx
    call BASE_PERCENTAGE
    sub ebx, eax
.bound:
    mov eax, ebx
    call BASE_CLAMP_BYTE
    pop esi
    pop ebx
    pop ebp
    ret 4

; ---------------------------------------------------------------------------
; ActorCost: [esp+4] the actor, [esp+8] the command index (both removed).
; EAX = 0 without an actor or without a force; else the command cost of the
; actor, x the command's percentage / 100 while the actor's effect test
; (virtual +0x58) holds effect FIRST_EFFECT + its effect index; bounded to
; 0..255. Keeps every register but EAX.
; ---------------------------------------------------------------------------
    entry_at 0x008EB160
ActorCost:
    push ebp
    mov ebp, esp
    push ebx
    push esi
    push edi
    push ecx
    push edx
    xor ebx, ebx
    mov esi, [ebp+8]
    test esi, esi
    jz .done
    mov eax, [esi]
    mov ecx, esi
    call [eax+GAME_VT_OWNER]
    push eax
    mov ecx, GAME_ROOT
    call GAME_FORCE_BY_NUMBER
    lea esp, [ebp-20]
    test eax, eax
    jz .done
    mov edi, [ebp+12]
    push edi
    mov ecx, esi
    call CommandCost
    mov ebx, eax
    movzx eax, byte [effect_index+edi]
    add eax, FIRST_EFFECT
    push eax
    mov ecx, esi
    mov eax, [esi]
    call [eax+GAME_VT_QUERY]
    lea esp, [ebp-20]
    test eax, eax
    jz .done
    movzx eax, byte [percentages+edi]
    push eax
    mov eax, ebx
    call BASE_PERCENTAGE
    call BASE_CLAMP_BYTE
    mov ebx, eax
.done:
    mov eax, ebx
    pop edx
    pop ecx
    pop edi
    pop esi
    pop ebx
    pop ebp
    ret 8

; ---------------------------------------------------------------------------
; Refresh: ECX the object (a corps; nothing when 0). Writes every command's
; cost for the object into the game's cost variable (4 bytes): the command
; cost, x the command's percentage / 100 while the flag of its effect is set
; (not for command 19), bounded to 0..255. The flags: the list at FLAG_LIST,
; cleared, then filled by SKILL_EFFECTS_OF_BASE (through slot_effects) for
; the effects FIRST_EFFECT .. FIRST_EFFECT + 13, the flag of effect index k
; being the byte at FLAG_LIST + 4 k. EBX, ESI, EDI, EBP kept.
; ---------------------------------------------------------------------------
    entry_at 0x008EB1E0
Refresh:
    test ecx, ecx
    jz refresh_none
    push esi
    push edi
    mov esi, ecx
    mov edi, FLAG_LIST
    xor eax, eax
    push EFFECT_COUNT
    pop ecx
    rep stosd
    push FIRST_EFFECT
    push EFFECT_COUNT
    push FLAG_LIST
    mov ecx, esi
slot_effects:                               ; or: call SKILL_EFFECTS_OF_BASE
    add esp, 12
    nop
    nop
%if $ - slot_effects != 5
%error "slot_effects must hold a 5-byte call"
%endif
    xor edi, edi
refresh_next:
    push edi
    mov ecx, esi
    call CommandCost
    cmp edi, 19
    je refresh_store
    movzx ecx, byte [effect_index+edi]
    cmp byte [FLAG_LIST+4*ecx], 0
    je refresh_store
    movzx ecx, byte [percentages+edi]
    push ecx
    call BASE_PERCENTAGE
    call BASE_CLAMP_BYTE
refresh_store:
    mov ecx, [cost_variables+4*edi]
    mov [ecx], eax
    inc edi
    cmp edi, COMMANDS
    jb refresh_next
    pop edi
    pop esi
refresh_none:
    ret

; CountCities: ECX the corps; EAX the number of cities it rules directly
; (PoliticCorpsCities.inc). ECX, EDX not kept.
CountCities:
    COUNT_CORPS_CITIES
    ret

; From the game's turn code (jump at 0x00575471 over mov ecx, 0x09771590):
; refresh for ESI, every register kept.
    entry_at 0x008EB280
RefreshFromTurn:
    pushad
    mov ecx, esi
    call Refresh
    popad
    mov ecx, GAME_COMMAND_OBJECT
    jmp 0x00575476

; From the game's command menu (jump at 0x005DD9BC over call 0x00491770):
; the replaced call, refresh for EBP, the slot; EAX the replaced call's result.
    entry_at 0x008EB298
RefreshFromMenu:
    call GAME_OBJECT_BASE_NUMBER
    push eax
    call Surcharge.refresh_for_ebp
    nop
refresh_slot:
    db 0xE9, 0x00, 0x00, 0x00, 0x00
    pop eax
    jmp 0x005DD9C1
%if refresh_slot - $$ != 0x274
%error "refresh_slot must sit at 0x008EB2A4"
%endif

; ---------------------------------------------------------------------------
; Command stubs, entered by jumps from the game's command code.
; ---------------------------------------------------------------------------

; check index, actor, points, go on, refusal: refuses when the corps' action
; points (the byte at +0x2C of the register `points`) are below the cost.
%macro check 5
    push %1
    push %2
    call ActorCost
    cmp byte [%3+LEGION_ACTION_POINTS], al
    jb %5
    jmp %4
%endmacro

; charge index, actor, go on: the cost into the game's slot [esp+8], then the
; replaced mov ecx, GAME_COMMAND_OBJECT.
%macro charge 3
    push %1
    push %2
    call ActorCost
    mov [esp+8], eax
    mov ecx, GAME_COMMAND_OBJECT
    jmp %3
%endmacro

; pass index, actor, go on: the cost pushed for the game's next call.
%macro pass 3
    push %1
    push %2
    call ActorCost
    push eax
    jmp %3
%endmacro

    entry_at 0x008EB2B0
    pass 0, ebp, 0x005BC15A
    entry_at 0x008EB2C8
    charge 0, ecx, 0x005BC4C1
    entry_at 0x008EB2E0
    pass 1, ebp, 0x005D7256
    entry_at 0x008EB2F8
    charge 1, edx, 0x005D7586
    entry_at 0x008EB310
    check 2, esi, edi, 0x005C390C, 0x005C3A0C
    entry_at 0x008EB328
    charge 2, edx, 0x005C3CA6
    entry_at 0x008EB340
    check 3, ebp, esi, 0x005C72B5, 0x005C7480
    entry_at 0x008EB358
    charge 3, ecx, 0x005C67B3
    entry_at 0x008EB370
    charge 3, ecx, 0x005C7125
    entry_at 0x008EB388
    check 4, esi, edi, 0x005CBC5C, 0x005CBD4E
    entry_at 0x008EB3A0
    charge 4, eax, 0x005CBF95
    entry_at 0x008EB3B8
    check 5, esi, edi, 0x005CAAF0, 0x005CABD5
    entry_at 0x008EB3D0
    charge 5, eax, 0x005CAD1B
    entry_at 0x008EB3E8
    check 6, edi, esi, 0x005D8AAD, 0x005D8BE4
    entry_at 0x008EB400
    charge 6, eax, 0x005D8F68
    entry_at 0x008EB418
    check 9, esi, edi, 0x005CB530, 0x005CB625
    entry_at 0x008EB430
    charge 9, ecx, 0x005CB863
    entry_at 0x008EB448
    check 10, esi, edi, 0x005D6679, 0x005D673B
    entry_at 0x008EB460
    charge 10, eax, 0x005D6458
    entry_at 0x008EB478
    check 13, esi, edi, 0x005B5C89, 0x005B5CE7
    entry_at 0x008EB490
    ; command 13 charges the cost for each of the ESI items given
    push 13
    push eax
    call ActorCost
    imul eax, esi
    mov [esp+8], eax
    mov ecx, GAME_COMMAND_OBJECT
    jmp 0x005B5F82
    entry_at 0x008EB4B0
    check 14, esi, edi, 0x005CF506, 0x005CF577
    entry_at 0x008EB4C8
    charge 14, eax, 0x005CF991
    entry_at 0x008EB4E0
    check 17, esi, edi, 0x005CEAD1, 0x005CEB35
    entry_at 0x008EB4F8
    charge 17, eax, 0x005CECF1
    entry_at 0x008EB510
    ; command 19 is checked on the object in ECX itself; ECX := ESI after it
    push 19
    call CommandCost
    mov ecx, esi
    cmp byte [esi+LEGION_ACTION_POINTS], al
    jb 0x005BEA1D
    jmp 0x005BEA2D
    entry_at 0x008EB528
    ; command 19's charge: the negated cost of the object in EAX into [esp+4]
    push 19
    mov ecx, eax
    call CommandCost
    neg eax
    mov [esp+4], eax
    mov ecx, GAME_WAR_OBJECT
    jmp 0x005BEB7D

; ---------------------------------------------------------------------------
; Getters of the cost variables (the game's getter slots point here), for
; commands 0, 1, 2, 3, 4, 5, 7, 9, 10, 13, 14, 6, 17, 19.
; ---------------------------------------------------------------------------
%macro getter 1
    mov eax, [%1]
    ret
    db 0xCC, 0xCC
%endmacro
    entry_at 0x008EB548
getters:
    getter 0x0084C124
    getter 0x0084CD70
    getter 0x0084C5D4
    getter 0x0084C634
    getter 0x0084C8E0
    getter 0x0084C8A0
    getter 0x0084C5F4
    getter 0x0084C8C0
    getter 0x0084CD50
    getter 0x0084BD64
    getter 0x0084CCEC
    getter 0x0084CD98
    getter 0x0084CCCC
    getter 0x0084C32C

%if ($-$$) != 0x588
%error "PoliticActionPoints must be 1416 bytes long"
%endif
