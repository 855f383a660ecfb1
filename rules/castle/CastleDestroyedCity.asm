; Share of resources that a destroyed city keeps, written over the game's
; code: the conquering unit's charm (AL) times the percentage in
; slot_percent, through the base percentage routine; the two jumps without
; distance fill the rest of the replaced code.
;   in:  AL the charm
;   out: EAX = charm * percentage / 100
; Parameter slot: slot_percent, 1 byte at offset 4 (10 in the block).
bits 32
org 0x004B32B8
%include "GameRoutines.inc"

CastleDestroyedCity:
    movzx eax, al
    db 0x6A                     ; push imm8
slot_percent:
    db 10
    call BASE_PERCENTAGE
    jmp strict near .filler
.filler:
    jmp strict near .end
.end:

%if slot_percent - $$ != 4
%error "slot_percent must sit at offset 4"
%endif
%if ($-$$) != 20
%error "CastleDestroyedCity must be 20 bytes long"
%endif
