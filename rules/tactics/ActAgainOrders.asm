; The value the game takes from the unit's +2Ch, 4 in the act-again state.
;   offset 0, from 0x005AD9D3, in place of "mov ebp, eax / mov eax,
;     [ebx+2Ch]": EBP := EAX; EAX := 4 when the act-again test answers 1 for
;     the unit in EBX, else its +2Ch; on at 0x005AD9D8. ECX and EDX kept.
; The second piece of this cave (offset 24, entered from 0x005ACD42) is not
; written: which answer chooses between the value the game routine
; 0x00495520 gives and the unit's +30h is not known. Its bytes stay CC.
bits 32
org 0x008EAD68

%include "GameRoutines.inc"
%include "ActAgain.inc"

ActAgainOrderValue:
    push eax
    push ecx
    mov ecx, ebx
    call ACT_AGAIN_TEST
    pop ecx
    pop ebp                     ; EBP := the game's EAX
    shl eax, 2                  ; 4 in the state, else 0
    jnz ..@back
    mov eax, [ebx+0x2C]
..@back:
    jmp 0x005AD9D8
    times 56-($-$$) db 0xCC

%if ($-$$) != 56
%error "ActAgainOrders must be 56 bytes long"
%endif
