; The troop statuses' moves and changes of every turn: three routines in one
; block of 408 bytes, written as two pieces (120 bytes at 0x00912B68, 288 at
; 0x00912BE0).
;
; 0x00912B68, forced return (ESI the unit; keeps every register but EAX, ECX
;   and EDX): the base of the unit's home base number (GAME_UNIT_HOME_BASE on
;   the unit, then GAME_BASE_BY_NUMBER on GAME_ROOT); when there is one, on
;   GAME_MOVE_ORDER_OBJECT: GAME_MOVE_ORDER_UNIT with the unit,
;   GAME_MOVE_ORDER_BASE with the base, then GAME_MOVE_ORDER_GO.
; 0x00912BA8, forced attack (ESI the unit; the same registers kept): saves
;   the unit's 32-bit fields +0x2C, +0x30, +0x34 and +0x24, sets +0x24 (its
;   status number) to 0 and +0x2C to 5, calls GAME_FORCED_ATTACK on
;   GAME_MOVE_ORDER_OBJECT with the unit, and restores the four fields.
; 0x00912BE0, the per-turn routine, entered by the game's jump at 0x00599B9E
;   with the status number in EAX and the unit in ESI:
;   - EBX := the status's chief-effect mask;
;   - unless GAME_UNIT_TEST on the unit answers non-zero: mask bits 0-2
;     exactly bit 0, or bit 1 after the forced return, or bit 2 after the
;     forced attack: GAME_UNIT_ORDER on the unit with 1;
;   - GAME_IS_VALID of the unit answers 0: back to the game at 0x00599CE9;
;   - else for soldiers (+0x18, 16 bits), morale (+0x1A, 8 bits), gold
;     (+0x1C) and food (+0x20), k = 0 to 3: the change is BASE_PERCENTAGE of
;     the value with the status's signed per-turn byte k; it goes to the game
;     (soldiers: GAME_UNIT_SOLDIERS with the unit and the change, then
;     GAME_UNIT_SOLDIERS_DONE on the unit; morale: GAME_UNIT_MORALE_CHANGE on
;     the unit; gold and food: GAME_UNIT_GOLD and GAME_UNIT_FOOD), and the
;     result of the routine the change went to is reported with the kind
;     k + 1 and the unit (GAME_CHANGE_REPORT on GAME_NOTICE_OBJECT);
;     then EBX := 1 and back to the game at 0x00599C21.
;   ESI, EDI and EBP are given back as found, and ESP.
; Every game routine whose removal of its arguments is unknown is called
; with the stack pointer kept in EBP.
bits 32
%include "GameRoutines.inc"
org 0x00912B68

; Chief-effect masks (4 bytes) and per-turn changes (4 signed bytes:
; soldiers, morale, gold, food) of the statuses, by status number.
STATUS_MASKS   equ 0x009128E8
STATUS_CHANGES equ 0x00912908

%define UNIT_SOLDIERS  0x18
%define UNIT_MORALE    0x1A
%define UNIT_GOLD      0x1C
%define UNIT_FOOD      0x20
%define UNIT_STATUS    0x24
%define FORCED_ATTACK_STATE 5

%macro place 1
%if ($ - $$) > (%1 - 0x00912B68)
%error "a routine runs past its place"
%endif
    times (%1 - 0x00912B68) - ($ - $$) db 0xCC
%endmacro

StatusForcedReturn:
    push ebp
    mov ebp, esp
    mov ecx, esi
    call GAME_UNIT_HOME_BASE
    push eax
    mov ecx, GAME_ROOT
    call GAME_BASE_BY_NUMBER
    test eax, eax
    jz .done
    push eax                    ; the base, [ebp-4]
    push esi
    mov ecx, GAME_MOVE_ORDER_OBJECT
    call GAME_MOVE_ORDER_UNIT
    lea esp, [ebp-4]            ; the base is the next call's argument
    mov ecx, GAME_MOVE_ORDER_OBJECT
    call GAME_MOVE_ORDER_BASE
    mov ecx, GAME_MOVE_ORDER_OBJECT
    call GAME_MOVE_ORDER_GO
.done:
    mov esp, ebp
    pop ebp
    ret

    place 0x00912BA8
StatusForcedAttack:
    push ebp
    push dword [esi+0x2C]
    push dword [esi+0x30]
    push dword [esi+0x34]
    push dword [esi+UNIT_STATUS]
    mov ebp, esp
    mov dword [esi+UNIT_STATUS], 0
    mov dword [esi+0x2C], FORCED_ATTACK_STATE
    push esi
    mov ecx, GAME_MOVE_ORDER_OBJECT
    call GAME_FORCED_ATTACK
    mov esp, ebp
    pop dword [esi+UNIT_STATUS]
    pop dword [esi+0x34]
    pop dword [esi+0x30]
    pop dword [esi+0x2C]
    pop ebp
    ret

    place 0x00912BE0
StatusPerTurn:
    push ebp
    push edi
    mov ebp, esp
    mov edi, eax                            ; the status number
    mov ebx, [STATUS_MASKS + eax*4]
    mov ecx, esi
    call GAME_UNIT_TEST
    mov esp, ebp
    test eax, eax
    jnz .changes
    mov eax, ebx
    and eax, 7
    cmp eax, 1
    je .order                               ; bit 0 alone
    test bl, 2
    jz .attack
    call StatusForcedReturn
    jmp short .order
.attack:
    test bl, 4
    jz .changes
    call StatusForcedAttack
.order:
    push 1
    mov ecx, esi
    call GAME_UNIT_ORDER
    mov esp, ebp
.changes:
    push esi
    call GAME_IS_VALID
    mov esp, ebp
    test eax, eax
    jz .invalid
    lea edi, [STATUS_CHANGES + edi*4]      ; the status's four changes
    xor ebx, ebx                            ; k
    ; Soldiers.
    movzx eax, word [esi+UNIT_SOLDIERS]
    call .change
    push eax
    push esi
    mov ecx, GAME_WAR_OBJECT
    call GAME_UNIT_SOLDIERS
    mov esp, ebp
    push eax                                ; reported below
    mov ecx, esi
    call GAME_UNIT_SOLDIERS_DONE
    lea esp, [ebp-4]
    pop eax
    call .report
    ; Morale.
    movzx eax, byte [esi+UNIT_MORALE]
    call .change
    push eax
    mov ecx, esi
    call GAME_UNIT_MORALE_CHANGE
    mov esp, ebp
    call .report
    ; Gold.
    mov eax, [esi+UNIT_GOLD]
    call .change
    push eax
    push esi
    mov ecx, GAME_WAR_OBJECT
    call GAME_UNIT_GOLD
    mov esp, ebp
    call .report
    ; Food.
    mov eax, [esi+UNIT_FOOD]
    call .change
    push eax
    push esi
    mov ecx, GAME_WAR_OBJECT
    call GAME_UNIT_FOOD
    mov esp, ebp
    call .report
    mov ebx, 1
    pop edi
    pop ebp
    jmp 0x00599C21
.invalid:
    pop edi
    pop ebp
    jmp 0x00599CE9

; EAX := the change of the value in EAX by the status's percentage of kind
; EBX.
.change:
    movsx ecx, byte [edi+ebx]
    push ecx
    call BASE_PERCENTAGE
    ret

; Reports the result in EAX for kind EBX + 1 of the unit; EBX := the next
; kind.
.report:
    inc ebx
    push esi
    push ebx
    push eax
    mov ecx, GAME_NOTICE_OBJECT
    call GAME_CHANGE_REPORT
    lea esp, [ebp-4]
    ret

    place 0x00912D00
%if ($-$$) != 408
%error "StatusPerTurn must be 408 bytes long"
%endif
