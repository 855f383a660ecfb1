; Replaces the game's routine at 0x0056DC70 that gives the level of a troop
; count: index = (min(count, 16000) + 1600) >> 11, at most 7, into the table
; 04 0C 10 18 20 2C 34 34 carried at the end of the block.
;   in:  [esp+4] troop count (removed)
;   out: EAX table byte, zero-extended
; Every count from 12736 on reaches index 7, so the bound is taken there;
; a negative count is taken as 0, so the index never leaves the table.
bits 32
org 0x0056DC70

BaseTroopLevel:
    mov eax, [esp+4]
    test eax, eax
    jns .notNegative
    xor eax, eax
.notNegative:
    cmp eax, 12736              ; (12736 + 1600) >> 11 = 7
    jl .inRange
    mov eax, 12736
.inRange:
    add eax, 1600
    shr eax, 11
    movzx eax, byte [eax+level_table]
    ret 4

level_table:
%if level_table - $$ != 40
%error "level_table must start at offset 40"
%endif
    db 0x04, 0x0C, 0x10, 0x18, 0x20, 0x2C, 0x34, 0x34

    times 48-($-$$) db 0xCC
%if ($-$$) != 48
%error "BaseTroopLevel must be 48 bytes long"
%endif
