; Tactic success rate against a target in an abnormal status: the rate starts
; from a bonus instead of 0. The game's branch for such a target is pointed
; here (displacement at 0x005AF8E0) when the bonus rule is chosen.
;   out: EBX = the bonus; goes on in the aptitude block at 0x005AF8E6, after
;        its first instruction
; Parameter slot: slot_bonus, 4 bytes at offset 1 (the applier writes its low
; byte; the block holds 10).
bits 32
org 0x008EA000

TacticsRateAbnormal:
    db 0xBB                     ; mov ebx, imm32
slot_bonus:
    dd 10
    db 0xE9, 0xDC, 0x58, 0xCC, 0xFF  ; jmp 0x005AF8E6
    times 16-($-$$) db 0xCC

%if slot_bonus - $$ != 1
%error "slot_bonus must sit at offset 1"
%endif
%if ($-$$) != 16
%error "TacticsRateAbnormal must be 16 bytes long"
%endif
