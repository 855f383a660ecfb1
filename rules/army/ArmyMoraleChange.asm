; A unit's turns since it set out (one byte of its record, offset 0A7h), and
; the change of its morale with the game's report of it: four routines on the
; unit in ECX, stack arguments removed by the routine (the game's habit, and
; the form of the command routines at 0x00911B30 beside them).
;
;   ArmyTurnsSet (0x00911C40): [esp+4] a value; stores it, clamped to 0..255
;       (BASE_CLAMP_BYTE), in byte 0A7h; EAX the value stored.
;   ArmyTurnsGet (0x00911C58): EAX = byte 0A7h.
;   ArmyTurnsIncrement (0x00911C70): byte 0A7h + 1, through the set (so 255
;       stays 255); EAX the value stored.
;   ArmyMoraleChange (0x00911C88): [esp+4] a signed amount; changes the
;       unit's morale (the game's energy) by it through
;       GAME_UNIT_MORALE_CHANGE, then reports the change made: that routine's
;       result, the kind 2 (a morale change) and the unit to
;       GAME_CHANGE_REPORT on GAME_NOTICE_OBJECT, as the troop statuses'
;       per-turn routine reports its morale change (StatusPerTurn.asm).
;       EAX the change made.
;
; EBX, ESI, EDI and EBP are kept; the turn routines keep ECX too. Who removes
; the report's arguments is unknown: it is called with the stack pointer kept
; in EBP. The turn routines lie 18h bytes apart, as the morale change
; lies 48h bytes into the block.
;
; Means (docs/game-routines.md): 1 (the unit in ECX, the amount on the stack,
; removed by the routine; GAME_UNIT_MORALE_CHANGE removes its argument), 2
; (ESP kept in EBP around the report).
bits 32
%include "GameRoutines.inc"
org 0x00911C40

%define UNIT_TURNS  0A7h
%define CHANGE_KIND_MORALE 2

ArmyTurnsSet:
    mov eax, [esp+4]
    call BASE_CLAMP_BYTE
    mov [ecx+UNIT_TURNS], al
    ret 4

    times 18h-($-$$) db 0xCC
ArmyTurnsGet:
    movzx eax, byte [ecx+UNIT_TURNS]
    ret

    times 30h-($-$$) db 0xCC
ArmyTurnsIncrement:
    movzx eax, byte [ecx+UNIT_TURNS]
    inc eax
    push eax
    call ArmyTurnsSet
    ret

; The end of the morale change (below): its result, its frame.
    times 40h-($-$$) db 0xCC
..@changeDone:
    mov eax, [ebp-8]            ; the change made
    leave
    ret 4

    times 48h-($-$$) db 0xCC
ArmyMoraleChange:
    push ebp
    mov ebp, esp
    push ecx                    ; [ebp-4] the unit
    push dword [ebp+8]
    call GAME_UNIT_MORALE_CHANGE
    push eax                    ; [ebp-8] the change made
    push dword [ebp-4]
    push byte CHANGE_KIND_MORALE
    push eax
    mov ecx, GAME_NOTICE_OBJECT
    call GAME_CHANGE_REPORT
    jmp short ..@changeDone

%if ArmyTurnsGet - $$ != 18h || ArmyTurnsIncrement - $$ != 30h || ArmyMoraleChange - $$ != 48h
%error "the entries must sit at 0x00911C58, 0x00911C70 and 0x00911C88"
%endif
    times 104-($-$$) db 0xCC
%if ($-$$) != 104
%error "ArmyMoraleChange must be 104 bytes long"
%endif
