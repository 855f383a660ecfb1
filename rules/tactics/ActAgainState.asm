; The act-again state of an army unit (its byte +0A4h): step, test and
; reset. The state is changed only while the unit's +08h is 0.
;   ActAgainStateStep (offset 0): ECX = the unit. +08h not 0: EAX 0, nothing
;     changed. Else by the state: 1 or 2 become 8, 3 becomes 7 (EAX 1);
;     any other state becomes 0 (EAX 0).
;   ActAgainStateTest (offset 56): ECX = the unit. EAX 1 when +08h is 0,
;     +2Ch is not negative and the state is 7 or 8, else 0.
;   ActAgainStateReset (offset 96), called from 0x00599B99: ESI = the unit.
;     The byte +08h not 0: EBX that byte. Else +0F0h is copied to +0CCh, the
;     bytes +0A4h and +0A5h become 0 and EBX is 1.
; Each keeps every register but its result (EAX, EBX) and leaves ECX as it
; came.
bits 32
org 0x008EAB40

%include "GameRoutines.inc"
%include "ActAgain.inc"

ActAgainStateStep:
    xor eax, eax
    cmp dword [ecx+0x08], eax
    jne ..@keep
    mov al, [ecx+0xA4]
    cmp al, 3
    je ..@granted
    dec eax
    cmp eax, 1                  ; 1 or 2
    ja ..@clear
    mov byte [ecx+0xA4], 8
    jmp short ..@moved
..@granted:
    mov byte [ecx+0xA4], 7
..@moved:
    mov eax, 1
    ret
..@clear:
    mov byte [ecx+0xA4], 0
    xor eax, eax
..@keep:
    ret
    times 56-($-$$) db 0xCC

ActAgainStateTest:
    xor eax, eax
    cmp dword [ecx+0x08], eax
    jne ..@no
    cmp dword [ecx+0x2C], eax
    jl ..@no
    mov al, [ecx+0xA4]
    sub al, 7
    cmp al, 1                   ; 7 or 8
    setbe al
..@no:
    ret
    times 96-($-$$) db 0xCC

ActAgainStateReset:
    movzx ebx, byte [esi+0x08]
    test ebx, ebx
    jnz ..@busy
    push eax
    mov eax, [esi+0xF0]
    mov [esi+0xCC], eax
    pop eax
    and word [esi+0xA4], 0
    inc ebx
..@busy:
    ret
    times 128-($-$$) db 0xCC

%if ActAgainStateStep - $$ != ACT_AGAIN_STATE_STEP - 0x008EAB40
%error "ActAgainStateStep must sit at offset 0"
%endif
%if ActAgainStateTest - $$ != ACT_AGAIN_STATE_TEST - 0x008EAB40
%error "ActAgainStateTest must sit at offset 56"
%endif
%if ActAgainStateReset - $$ != ACT_AGAIN_STATE_RESET - 0x008EAB40
%error "ActAgainStateReset must sit at offset 96"
%endif
%if ($-$$) != 128
%error "ActAgainState must be 128 bytes long"
%endif
