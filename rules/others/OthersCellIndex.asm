; Fixed correction of a map cell's object index, entered by the jump that ends
; the 20-byte lead-in at 0x0057EB88. The lead-in holds the game's own first
; three instructions (ECX := the cell record, EAX := its word at +4, the store
; of SI); this block stands in for the fourth, the game's 5-byte test of bit
; 0x40000 of that word (test eax, 0x40000), and goes back to 0x0057EB9C with
; its flags, where the game's code goes on after those 20 bytes.
;
; Before that test: when the cell's kind bit 0x02 (its first byte) is set and
; the first 4-byte word of the object record GAME_CELL_OBJECTS + 128 x (the
; cell's 16-bit index at +8) is 0, the bit is cleared and the index set to
; 0xFFFF (no object). Every register is given back as found.
bits 32
%include "GameRoutines.inc"
org 0x008AA124

%define CELL_OBJECT_BIT  0x02
%define CELL_INDEX       8
%define NO_OBJECT        0xFFFF

OthersCellIndex:
    test byte [ecx], CELL_OBJECT_BIT
    jz .game_test
    push edx
    movzx edx, word [ecx+CELL_INDEX]
    shl edx, 7                              ; x 128
    cmp dword [edx+GAME_CELL_OBJECTS], 0
    jne .kept
    and byte [ecx], ~CELL_OBJECT_BIT & 0xFF
    mov word [ecx+CELL_INDEX], NO_OBJECT
.kept:
    pop edx
.game_test:
    test eax, 0x40000
    jmp 0x0057EB9C

    times 48-($-$$) db 0xCC
%if ($-$$) != 48
%error "OthersCellIndex must be 48 bytes long"
%endif
