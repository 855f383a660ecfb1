; Attacks and stratagems on cells that cannot be entered: stands in for the
; game's table load at 0x00483D6F (mov esi, [edx*4 + 0x008A5DF8]), entered by
; a jump from there after the hook has pushed EAX, and going back to
; 0x00483D75, where the hook pops EAX again.
;
; It sets the game's target mode to 1 through GAME_TARGET_MODE, performs the
; table load, and sets the mode back to the value the 32-bit word at
; 0x008A5E44 held before. ECX and EDX are given back as found; ESI holds the
; loaded value.
;
; GAME_TARGET_MODE takes its one stack argument at [esp+4] and leaves it to
; the caller: the game's jump at 0x004839D9, nine bytes into the routine,
; leads to the position-store cave at 0x009146E8, which stores EAX and ends
; the routine with a plain C3.
bits 32
%include "GameRoutines.inc"
org 0x008EA600

%define TARGET_TABLE  0x008A5DF8
%define TARGET_MODE   0x008A5E44

NavyTargetMode:
    push ecx
    push edx
    push dword [TARGET_MODE]    ; the mode before
    push 1
    call GAME_TARGET_MODE
    pop ecx                     ; its argument
    mov edx, [esp+4]
    mov esi, [nosplit TARGET_TABLE + edx*4]
    call GAME_TARGET_MODE       ; with the mode before
    pop ecx                     ; its argument
    pop edx
    pop ecx
    jmp 0x00483D75

    times 40-($-$$) db 0xCC
%if ($-$$) != 40
%error "NavyTargetMode must be 40 bytes long"
%endif
