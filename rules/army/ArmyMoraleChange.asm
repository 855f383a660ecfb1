; The change of a unit's morale with the game's report of it, after the
; game's turn routines at 0x00911C40, which are not built (ArmyTurnRoutines in
; docs/blocks-left-out.md): a file 00911C40 of the game's own bytes, turn
; routines and morale change, takes this block's place whole.
;
;   ArmyMoraleChange (0x00911C88): the unit in ECX, [esp+4] a signed amount,
;       removed by the routine; changes the unit's morale (the game's energy)
;       by it through GAME_UNIT_MORALE_CHANGE, then reports the change made:
;       that routine's result, the kind 2 (a morale change) and the unit to
;       GAME_CHANGE_REPORT on GAME_NOTICE_OBJECT, as the troop statuses'
;       per-turn routine reports its morale change (StatusPerTurn.asm).
;
; EBX, ESI, EDI, EBP and ESP are kept; EAX, ECX and EDX are not (EAX holds
; what the report leaves). Who removes the report's arguments is unknown: it
; is called with the stack pointer kept in EBP. The 32 bytes up to the
; season effects at 0x00911CA8 hold no more than this.
;
; Means (docs/game-routines.md): 1 (the unit in ECX, the amount on the stack,
; removed by the routine; GAME_UNIT_MORALE_CHANGE removes its argument), 2
; (ESP kept in EBP around the report).
bits 32
%include "GameRoutines.inc"
org 0x00911C88

%define CHANGE_KIND_MORALE 2

ArmyMoraleChange:
    push ebp
    mov ebp, esp
    push ecx                    ; [ebp-4] the unit: the report's last argument
    push dword [ebp+8]
    call GAME_UNIT_MORALE_CHANGE
    push byte CHANGE_KIND_MORALE
    push eax                    ; the change made
    mov ecx, GAME_NOTICE_OBJECT
    call GAME_CHANGE_REPORT
    leave
    ret 4

    times 32-($-$$) db 0xCC
%if ($-$$) != 32
%error "ArmyMoraleChange must be 32 bytes long"
%endif
