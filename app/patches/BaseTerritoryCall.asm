; The game's relation test of an army unit against the base whose territory
; it stands in.
;   in:  ECX the unit
;   out: t = the territory of the cell under the unit (bits 5-11 of the cell
;        of the packed position at +0x3C); EAX = 0 when t is above 86, when
;        GAME_BASE_BY_NUMBER (on GAME_ROOT) gives no base for t, or when the
;        game's validity test GAME_IS_VALID rejects that base; else the
;        answer of GAME_UNIT_RELATION called on the unit with the base.
;        ECX and EDX are not kept; EBX, ESI, EDI and EBP are.
; The stack pointer is kept in EBP, so the routine holds whoever removes the
; relation test's argument.
bits 32
%include "GameRoutines.inc"
org 0x008E8A20

BaseTerritoryCall:
    push ebp
    mov ebp, esp
    push ecx                    ; the unit, at [ebp-4]
    mov ecx, [ecx+0x3C]
    call BASE_CELL_TERRITORY    ; 0..127
    cmp al, 86
    ja .zero
    push eax
    mov ecx, GAME_ROOT
    call GAME_BASE_BY_NUMBER
    test eax, eax
    jz .out
    push eax                    ; the base twice: for the relation test and
    push eax                    ; for the validity test, whose argument the
    call GAME_IS_VALID          ; caller removes (here: the frame's end)
    test eax, eax
    jz .out
    mov ecx, [ebp-4]
    call GAME_UNIT_RELATION     ; [esp+4] is the base, whichever copy is left
    jmp .out
.zero:
    xor eax, eax
.out:
    leave
    ret

    times 56-($-$$) db 0xCC
%if ($-$$) != 56
%error "BaseTerritoryCall must be 56 bytes long"
%endif
