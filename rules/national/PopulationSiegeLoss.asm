; Siege loss: at 0x00599B70 with EDI the base. Nothing unless the base is
; besieged (GAME_BASE_BESIEGED) and out of food: the food of its record
; (the 32-bit value right before the city population, city record +0x48,
; gate or port record +0x2C) not above 0; nothing for a base without a
; record, nor when the percentage N is 0 (no draw from an empty range).
; Else h = query(base, 0x118), p = random(N) + 1, loss = city population
; x p / 100, halved (arithmetic shift) when h is set; the city-population
; adder takes it and the change notice reports the change that took effect
; (kind 5, the base). In every case then every register as at the hook,
; the replaced mov eax, [esp+0x10] / inc eax, and on at 0x00599B75.
;   entered by the jump at 0x00599B70 that replaces mov eax, [esp+0x10] /
;   inc eax
; The food is read from the base's record rather than through the game's
; food routine 0x00486DF0, which is called in a way that is unknown.
; The siege test, the query and the notice are called with the stack
; pointer kept in EBX (their removal is unknown); ESP is restored before
; the registers.
%include "GameRoutines.inc"
%include "PopulationRecords.inc"
bits 32
org 0x009111C8

PopulationSiegeLoss:
    pushad
    mov ebx, esp
    push edi
    mov ecx, GAME_WAR_OBJECT
    call GAME_BASE_BESIEGED
    xchg eax, ecx
    jecxz ..@done
    push 0x118
    mov ecx, edi
    mov eax, [edi]
    call [eax+GAME_VT_QUERY]
    xchg eax, ebp               ; h
    mov ecx, edi
    call POPULATION_RECORD      ; EDI: slot 0 of the base's record, or 0
    test edi, edi
    db 0x6A                     ; push N (the flags stay)
slot_percent:
    db 5
    jz ..@done
    cmp dword [edi-4], 0        ; the food
    jg ..@done
    pop ecx
    jecxz ..@done               ; N = 0: no loss
    push ecx
    call GAME_RANDOM
    inc eax                     ; p (the argument stays until the end)
    push eax
    mov eax, [edi]              ; the city population
    call BASE_PERCENTAGE
    test ebp, ebp
    jz ..@whole
    sar eax, 1
..@whole:
    neg eax
    push eax
    mov ecx, [ebx]              ; the base (EDI as saved)
    call POPULATION_CITY_ADDER
    push 0
    push ecx                    ; the base (the adder keeps ECX)
    push 5
    push eax
    mov ecx, GAME_NOTICE_OBJECT
    call GAME_CHANGE_NOTICE
..@done:
    mov esp, ebx
    popad
    mov eax, [esp+0x10]
    inc eax
    jmp 0x00599B75

%if slot_percent - $$ != 0x28
%error "slot_percent must sit at 0x009111F0"
%endif
%if ($-$$) > 112
%error "PopulationSiegeLoss must fit in 112 bytes"
%endif
    times 112-($-$$) db 0xCC
