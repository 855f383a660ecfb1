; Where the game's code runs the act-again check and test (entered by jumps
; from the hooks; each does what the bytes it replaced did).
;   offset 0, from 0x0057AE31, and offset 24, from 0x00579F07: the game's
;     call of its unit lookup 0x00490E70 (its argument and ECX as the game
;     set them), then the act-again check for the unit it gives (none for
;     0); every register as the lookup left it; on at 0x0057AE36 and
;     0x00579F0C.
;   offset 48, from 0x005A8E7C: the act-again check for the unit at
;     [esp+14h] (none for 0), every register kept; then the replaced
;     "mov edx, [esi+8] / push 0", on at 0x005A8E81.
;   offset 72, from 0x00496B87: the unit of the general whose pointer is at
;     [esp+4Ch] (base routine 0x008E88C8); when the act-again test answers 1
;     for it, its +0CCh gets its byte +0A5h. Every register kept, then the
;     replaced "pop ebx / add esp, 40h / ret".
bits 32
org 0x008EAC90

%include "GameRoutines.inc"
%include "ActAgain.inc"

ActAgainAfterLookupA:
    call GAME_UNIT_BY_NUMBER
    pushad
    mov ecx, eax
    jecxz ..@a_none
    call ACT_AGAIN_CHECK
..@a_none:
    popad
    jmp 0x0057AE36
    times 24-($-$$) db 0xCC

ActAgainAfterLookupB:
    call GAME_UNIT_BY_NUMBER
    pushad
    mov ecx, eax
    jecxz ..@b_none
    call ACT_AGAIN_CHECK
..@b_none:
    popad
    jmp 0x00579F0C
    times 48-($-$$) db 0xCC

ActAgainAtStack:
    pushad
    mov ecx, [esp+0x20+0x14]
    jecxz ..@c_none
    call ACT_AGAIN_CHECK
..@c_none:
    popad
    mov edx, [esi+0x08]
    push 0
    jmp 0x005A8E81
    times 72-($-$$) db 0xCC

ActAgainKeepValue:
    pushad
    lea ecx, [esp+0x20+0x4C]
    call BASE_UNIT_OF_GENERAL
    xchg eax, ecx
    call ACT_AGAIN_TEST         ; leaves ECX at the unit + 60h when it answers 1
    dec eax
    jnz ..@d_out
    movzx eax, byte [ecx+0xA5-0x60]
    mov [ecx+0xCC-0x60], eax
..@d_out:
    popad
    pop ebx
    add esp, 0x40
    ret
    times 112-($-$$) db 0xCC

%if ActAgainAfterLookupB - $$ != 24
%error "ActAgainAfterLookupB must sit at offset 24"
%endif
%if ActAgainAtStack - $$ != 48
%error "ActAgainAtStack must sit at offset 48"
%endif
%if ActAgainKeepValue - $$ != 72
%error "ActAgainKeepValue must sit at offset 72"
%endif
%if ($-$$) != 112
%error "ActAgainStubs must be 112 bytes long"
%endif
