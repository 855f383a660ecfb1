; Conquest loss: at the game's instruction at 0x004B33E9, where the stack
; holds at [esp+0x20] the pointer to the general leading the conquering unit
; and ESI is the conquered object. unit = the unit of that general
; (BASE_UNIT_OF_GENERAL on the stack slot); nothing when there is none or
; the unit answers query 0x12A. d = query(unit, 0x129); keep = charisma x
; share / 100 + base share (charisma: the general's attribute 4); loss =
; (100 - keep) x (d + 1) bounded to 0..100; the base of the conquered
; object (nothing without one) loses city population x loss / 100 (city-
; population adder), and the change notice reports the change that took
; effect (kind 5, the conquered object). Then every register as at the
; hook, the replaced mov eax, [0x073FB4F0], and on at 0x004B33EE.
;   entered by the jump at 0x004B33E9 that replaces mov eax, [0x073FB4F0]
; The queries, the attribute routine and the notice are called with the
; stack pointer kept in EBP (their removal is unknown); ESP is restored
; before the registers.
%include "GameRoutines.inc"
%include "PopulationRecords.inc"
bits 32
org 0x009110A8

PopulationConquestLoss:
    pushad
    mov ebp, esp
    lea ecx, [ebp+0x40]         ; the general pointer, 0x20 above the hook's stack top
    call BASE_UNIT_OF_GENERAL
    test eax, eax
    jz ..@done
    xchg eax, edi               ; the unit
    push 0x12A
    mov ecx, edi
    mov eax, [edi]
    call [eax+GAME_VT_QUERY]
    test eax, eax
    jnz ..@done
    push 0x129
    mov ecx, edi
    mov eax, [edi]
    call [eax+GAME_VT_QUERY]
    xchg eax, ebx               ; d
    mov ecx, [ebp+0x40]
    push 4                      ; 魅
    call GAME_GENERAL_ATTRIBUTE
    movzx eax, al
    db 0x6A                     ; push charisma share
slot_charisma:
    db 30
    call BASE_PERCENTAGE
    db 0x83, 0xC0               ; add eax, base share
slot_base:
    db 50
    neg eax
    add eax, 100                ; 100 - keep
    inc ebx
    imul eax, ebx
    push 0
    push 100
    call BASE_CLAMP_RANGE
    xchg eax, ebx               ; the loss in percent
    mov ecx, esi
    call GAME_OBJECT_BASE
    test eax, eax
    jz ..@done
    xchg eax, edi               ; the base
    mov ecx, edi
    call POPULATION_CITY_GETTER
    push ebx
    call BASE_PERCENTAGE
    neg eax
    push eax
    mov ecx, edi
    call POPULATION_CITY_ADDER
    mov ecx, GAME_NOTICE_OBJECT
    push 0
    push esi
    push 5
    push eax
    call GAME_CHANGE_NOTICE
..@done:
    mov esp, ebp
    popad
    mov eax, [0x073FB4F0]
    jmp 0x004B33EE

%if slot_charisma - $$ != 0x3B
%error "slot_charisma must sit at 0x009110E3"
%endif
%if slot_base - $$ != 0x43
%error "slot_base must sit at 0x009110EB"
%endif
%if ($-$$) > 152
%error "PopulationConquestLoss must fit in 152 bytes"
%endif
    times 152-($-$$) db 0xCC
