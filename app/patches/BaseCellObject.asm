; Army unit standing on a map cell.
;   in:  ECX packed map position (see BaseCellAddress)
;   out: EAX = the game's unit lookup (GAME_UNIT_BY_NUMBER on GAME_ROOT) of
;        the cell's 16-bit number at +8 (unsigned) when the cell's kind, the
;        low two bits of its first byte, is 1; else 0.
;        ECX and EDX are not kept; EBX, ESI, EDI and EBP are.
; The lookup's stack pointer is kept in EBP, so the routine holds whoever
; removes the lookup's argument.
bits 32
%include "GameRoutines.inc"
org 0x008E8A90

BaseCellObject:
    call BASE_CELL_ADDRESS
    mov cl, [eax]
    and cl, 3
    cmp cl, 1
    jne .none
    movzx eax, word [eax+8]
    push ebp
    mov ebp, esp
    push eax
    mov ecx, GAME_ROOT
    call GAME_UNIT_BY_NUMBER
    mov esp, ebp
    pop ebp
    ret
.none:
    xor eax, eax
    ret

    times 40-($-$$) db 0xCC
%if ($-$$) != 40
%error "BaseCellObject must be 40 bytes long"
%endif
