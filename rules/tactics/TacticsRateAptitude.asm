; Tactic success rate: the aptitude bonus and the base rate, written over the
; game's own code at 0x005AF8E4.
;   in:  ESI = the acting unit, EBP = the tactic number (0-31)
;   out: EBX = step * max(0, L - threshold) + the tactic's base rate, L being
;        the unit's aptitude level (game routine 0x00496D70, unit in ECX);
;        the game's code goes on at 0x005AF903
; Parameter slots: slot_threshold (offset 11, the level from which the bonus
; counts, 8-bit immediate of a subtraction) and slot_step (offset 18, the bonus
; per level, 8-bit immediate of an addition). Reads the 32-byte base-rate
; table at 0x008E8000. The block at 0x008EA000 enters at offset 2 with EBX
; already set.
bits 32
org 0x005AF8E4

TacticsRateAptitude:
    db 0x31, 0xDB               ; xor ebx, ebx
entry_with_ebx:
    db 0x8B, 0xCE               ; mov ecx, esi
    db 0xE8, 0x83, 0x74, 0xEE, 0xFF  ; call 0x00496D70 (aptitude level)
    db 0x83, 0xE8               ; sub eax, threshold
slot_threshold:
    db 0x01
    db 0x7F, 0x02               ; jg .count
    db 0xEB, 0x06               ; jmp .rate
    db 0x83, 0xC3               ; .count: add ebx, step
slot_step:
    db 0x05
    db 0x48                     ; dec eax
    db 0x7F, 0xFA               ; jg .count
    db 0x0F, 0xB6, 0x85, 0x00, 0x80, 0x8E, 0x00  ; .rate: movzx eax, byte [ebp+0x008E8000]
    db 0x01, 0xC3               ; add ebx, eax

%if entry_with_ebx - $$ != 2
%error "entry_with_ebx must sit at offset 2"
%endif
%if slot_threshold - $$ != 11
%error "slot_threshold must sit at offset 11"
%endif
%if slot_step - $$ != 18
%error "slot_step must sit at offset 18"
%endif
%if ($-$$) != 31
%error "TacticsRateAptitude must be 31 bytes long"
%endif
