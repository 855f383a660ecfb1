; First 4-byte word of the object record of a kind-2 map cell.
;   in:  ECX packed map position (see BaseCellAddress)
;   out: EAX = the 4-byte word at GAME_CELL_OBJECTS + 128 * (the cell's
;        16-bit number at +8, unsigned) when the cell's kind, the low two
;        bits of its first byte, is 2; else 0.
;        ECX and EDX are not kept; EBX, ESI, EDI and EBP are.
bits 32
%include "GameRoutines.inc"
org 0x008E8AB8

BaseCellWord:
    call BASE_CELL_ADDRESS
    mov cl, [eax]
    and cl, 3
    cmp cl, 2
    jne .none
    movzx eax, word [eax+8]
    shl eax, 7                  ; * GAME_CELL_OBJECT_SIZE
    mov eax, [eax+GAME_CELL_OBJECTS]
    ret
.none:
    xor eax, eax
    ret

    times 40-($-$$) db 0xCC
%if ($-$$) != 40
%error "BaseCellWord must be 40 bytes long"
%endif
