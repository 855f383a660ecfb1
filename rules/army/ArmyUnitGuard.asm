; Whether ESI holds an army unit: the start of one of the game's unit records
; (GAME_UNIT_RECORD_COUNT records of GAME_UNIT_RECORD_SIZE bytes from
; GAME_UNIT_RECORDS). The set-out and recovery routines of command
; (ArmyCommandFill) ask it before they touch the unit, so that a register that
; holds something else leaves the game as it is.
;   in:  ESI
;   out: CF set when ESI is the start of a unit record, clear otherwise;
;        EBP = the caller's stack pointer before the call (the set-out
;        routine keeps ESP in it around the unit's queries);
;        EAX, ECX and EDX are not kept; EBX, ESI and EDI are.
; The routine lies in free cave space: nothing known of the game uses an address from
; 0x008E8BC8 to 0x008E9FFF; the set-out routine has no room for it within
; its 120 bytes.
bits 32
org 0x008E9CC0

%include "GameRoutines.inc"

ArmyUnitGuard:
    lea ebp, [esp+4]
    lea eax, [esi-GAME_UNIT_RECORDS]
    cmp eax, GAME_UNIT_RECORD_COUNT*GAME_UNIT_RECORD_SIZE
    jae .done                   ; CF clear: outside the records
    cdq                         ; EDX = 0
    mov ecx, GAME_UNIT_RECORD_SIZE
    div ecx
    cmp edx, 1                  ; CF set: a record's start
.done:
    ret

    times 32-($-$$) db 0xCC
%if ($-$$) != 32
%error "ArmyUnitGuard must be 32 bytes long"
%endif
