; Extra aura 5, assist attack (0x00912738), entered by the jump at
; 0x0058721A in place of the game's call of 0x00585510.
;   in:  the game's registers and stack for that call; ESI the unit
;   out: the game's call made as it was, then its result in EAX raised by
;        the value of aura 5 for the unit, when a source gives it; every
;        other register as the call left it; on at 0x0058721F
bits 32
org 0x00912738
%include "GameRoutines.inc"
%include "AuraEngine.inc"

AuraAssist:
    call GAME_ASSIST_CHANCE             ; the replaced call
    pushad
    push esi
    push 5
    call AURA_SOURCE_OF
    test eax, eax
    jz .done
    add [esp+28], edx                   ; EAX in the saved registers
.done:
    popad
    jmp 0x0058721F

    times 56-($-$$) db 0xCC
%if ($-$$) != 56
%error "AuraAssist must be 56 bytes long"
%endif
