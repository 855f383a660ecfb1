; A unit's terrain byte, in place of the game's routine at 0x0056DD00.
;   in:  ECX an object whose 16-bit number at +8 is an army unit's number,
;        [esp+4] a map cell record (removed)
;   out: EAX the byte of the 32-byte movement record at GAME_MOVE_COSTS for
;        the cell's terrain kind (bits 0-4 of its word at +4), times 4 when
;        any of bits 23-25 of the cell's first word is set. The record is the
;        number that the game's routine GAME_UNIT_TERRAIN_RECORD (terrain 7 or
;        8, water) or GAME_UNIT_TERRAIN_RECORD2 (any other) gives, asked on
;        the army unit record GAME_UNIT_RECORDS + 244 x the unit's number
;        (ECX, no argument; the stack pointer kept in EBX).
;        ECX and EDX are not kept; EBX, ESI, EDI and EBP are.
; The game's routine is called by the game with the cell record on the stack
; (the route step keeps it in ESI from its BASE_CELL_ADDRESS call on) and, as
; the game's routines on an object do, removes it.
;
; Other writes land inside this routine and find the game's own instructions
; there: at +0x1F the water test of ESI against 7 and 8 (the navy rules widen
; it to 6-8), at +0x29 and +0x30 the two 5-byte calls of the record routines
; (the supply hooks jump from there and come back at +0x2E and +0x35).
bits 32
%include "GameRoutines.inc"
org BASE_UNIT_TERRAIN_BYTE

%define CELL_TERRAIN_WORD  4
%define CELL_TERRAIN_MASK  0x1F
%define CELL_DOUBLE_FLAGS  0x03800000
%define MOVE_RECORD_SHIFT  5                ; 32-byte records

BaseUnitTerrainByte:
    push ebx
    push esi
    push edi
    mov edi, [esp+16]                       ; the cell record
    movzx eax, word [ecx+8]
    imul eax, eax, GAME_UNIT_RECORD_SIZE
    lea ecx, [eax+GAME_UNIT_RECORDS]        ; the unit's record
    mov esi, [edi+CELL_TERRAIN_WORD]
    and esi, CELL_TERRAIN_MASK              ; the terrain kind
    mov ebx, esp
water_test:
    cmp esi, 7
    je water_record
    cmp esi, 8
    jne land_record
water_record:
    call GAME_UNIT_TERRAIN_RECORD
    jmp short record
land_record:
    call GAME_UNIT_TERRAIN_RECORD2
record:
    mov esp, ebx
    shl eax, MOVE_RECORD_SHIFT
    movzx eax, byte [nosplit eax+esi+GAME_MOVE_COSTS]
    test dword [edi], CELL_DOUBLE_FLAGS
    jz .done
    shl eax, 2
.done:
    pop edi
    pop esi
    pop ebx
    ret 4

    times 96-($-$$) db 0xCC
%if water_test - $$ != 0x1F || water_record - $$ != 0x29 || land_record - $$ != 0x30
%error "the water test and the two record calls must sit at +0x1F, +0x29 and +0x30"
%endif
%if ($-$$) != 96
%error "BaseUnitTerrainByte must be 96 bytes long"
%endif
