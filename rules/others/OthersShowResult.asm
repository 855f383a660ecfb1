; Shown random result: three entries, each replacing a call of the game that
; gives a success rate in EAX. The entry makes the game's call, then hands its
; rate to the draw routine at offset 0 and goes back behind the replaced call
; with EAX = 100 when the game's next chance test with that rate succeeds,
; else 0.
;   draw (offset 0): in EAX the rate; keeps the random seed word, so the
;     game's own later draw gives the same answer; returns 0 or 100 in EAX.
;     EBX, ESI, EDI, EBP kept; ECX and EDX as the chance test leaves them.
;   entries at offsets 32, 48, 64: hooks at 0x0057AF8C, 0x0057AB72 and
;     0x0058B0D7 replace calls of 0x005AF850, 0x005AE980 and 0x0058AD60.
bits 32
org 0x008EAFC0

%include "GameRoutines.inc"

OthersShowResult:
    push dword [GAME_RANDOM_SEED]
    push eax
    call GAME_CHANCE
    add esp, 4
    neg eax                     ; any success counts as one
    sbb eax, eax
    and eax, 100
    pop dword [GAME_RANDOM_SEED]
    ret
    times 32-($-$$) db 0xCC

OthersShowResultFirst:
    call GAME_SHOWN_RATE_A
    call OthersShowResult
    jmp 0x0057AF91
    times 48-($-$$) db 0xCC

OthersShowResultSecond:
    call GAME_SHOWN_RATE_B
    call OthersShowResult
    jmp 0x0057AB77
    times 64-($-$$) db 0xCC

OthersShowResultThird:
    call GAME_SHOWN_RATE_C
    call OthersShowResult
    jmp 0x0058B0DC
    times 80-($-$$) db 0xCC

%if OthersShowResultFirst - $$ != 32 || OthersShowResultSecond - $$ != 48 || OthersShowResultThird - $$ != 64
%error "the entries must sit at offsets 32, 48 and 64"
%endif
%if ($-$$) != 80
%error "OthersShowResult must be 80 bytes long"
%endif
