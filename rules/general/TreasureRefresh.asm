; Refresh of one general (0x008EA230), called by the treasure owner setter
; for the general who loses a treasure and the one who gets it.
;   in:  EAX the general's number (no stack argument)
;   out: when the game's lookup 0x00490B00 finds the general and the
;        validity test 0x0047A630 accepts him, the game's recomputation
;        0x0048A2D0 has run with ECX = the general; EAX, ECX and EDX are not
;        kept, EBX, ESI, EDI and EBP are
; The recomputation's stack form is unknown: ESP is kept in ESI around it
; (and around the validity test, whose argument the caller removes).
bits 32
org 0x008EA230
%include "GameRoutines.inc"

TreasureRefresh:
    push esi
    mov esi, esp
    push eax
    mov ecx, GAME_ROOT
    call GAME_GENERAL_BY_NUMBER         ; removes the number
    test eax, eax
    jz .done
    push eax                            ; the general, kept for the recomputation
    push eax
    call GAME_IS_VALID
    test eax, eax
    jz .done
    pop ecx                             ; the validity test's argument: the general
    call GAME_GENERAL_REFRESH
.done:
    mov esp, esi
    pop esi
    ret

    times 40-($-$$) db 0xCC
%if ($-$$) != 40
%error "TreasureRefresh must be 40 bytes long"
%endif
