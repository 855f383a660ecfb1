; Repeated actions: makes the game's call that the hook at 0x005746C0
; replaced; a non-zero answer lets the unit act again (back to 0x005746A0),
; otherwise the game goes on at 0x005746C5.
bits 32
org 0x008EB670

%include "GameRoutines.inc"

AIActAgain:
    call GAME_FORCED_ATTACK
    test eax, eax
    jnz near 0x005746A0
    jmp 0x005746C5
    times 24-($-$$) db 0xCC

%if ($-$$) != 24
%error "AIActAgain must be 24 bytes long"
%endif
