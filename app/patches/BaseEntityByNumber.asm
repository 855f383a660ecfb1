; Entity by number, through the game's two look-up routines on its main
; object at 0x07201958 (object in ECX, the number on the stack, removed by
; the routine, result in EAX).
;   in:  [esp+4] n (removed)
;   out: EAX = 0x00490D00(n) for n up to 86 (signed),
;              0x00490E70(n - 87) for larger n
bits 32
org 0x008E8B00

%include "GameRoutines.inc"

BaseEntityByNumber:
    mov eax, [esp+4]
    mov ecx, GAME_ROOT
    cmp eax, 86
    jg .object
    push eax
    call GAME_BASE_BY_NUMBER
    ret 4
.object:
    sub eax, 87
    push eax
    call GAME_UNIT_BY_NUMBER
    ret 4

    times 40-($-$$) db 0xCC
%if ($-$$) != 40
%error "BaseEntityByNumber must be 40 bytes long"
%endif
