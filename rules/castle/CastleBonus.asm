; Durability bonus of a stone building: while the game computes a
; stronghold's durability (in EDI), a stronghold that passes the game's
; technique test with the number pushed before the hooked call (21, written
; at 0x0047A810) gains the bonus in slot_stone; then the game's own test with
; 26 follows, as the replaced call made it.
;   entered by the jump at 0x0047A813 that replaces the game's call of
;       GAME_TECH_TEST (ECX the stronghold, [esp] the pushed number)
;   in:  ESI the stronghold, EDI the durability so far
;   out: EDI + bonus when the test holds; EAX the answer of the test with 26;
;        goes on at 0x0047A818, where the game adds the reinforced-wall bonus
; Parameter slot: slot_stone, 4 bytes at offset 11 (2000 in the block).
bits 32
org 0x008A99D0
%include "GameRoutines.inc"

CastleBonus:
    call GAME_TECH_TEST
    test eax, eax
    jz short slot_stone + 4
    db 0x81, 0xC7               ; add edi, imm32
slot_stone:
    dd 2000
    push 1Ah
    db 0x8B, 0xCE               ; mov ecx, esi
    call GAME_TECH_TEST
    jmp 0x0047A818

%if slot_stone - $$ != 11
%error "slot_stone must sit at offset 11"
%endif
    times 32-($-$$) db 0xCC
%if ($-$$) != 32
%error "CastleBonus must be 32 bytes long"
%endif
