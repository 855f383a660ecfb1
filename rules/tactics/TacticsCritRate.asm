; Critical rate of tactics and normal attacks: base, aptitude level and one
; attribute, written over the game's own code at 0x005AE814.
;   in:  ESI = the acting unit
;   out: EBX = base + L * per_level + max(0, attr - threshold) * pct / 100,
;        attr being the unit's byte at offset X, L its aptitude level (game
;        routine 0x00496D70, unit in ECX); ECX = ESI; the game's code goes on
;        at 0x005AE83B
; The threshold (0-250) is compared unsigned: the subtraction works on the
; attribute byte alone and a borrow means "not above".
; Parameter slots (one byte each): slot_attr (offset 3, low byte of the
; load's displacement), slot_threshold (9), slot_pct (15), slot_base (23, the
; displacement of a LEA), slot_per_level (33, 8-bit immediate of a multiply).
; The block holds the form's defaults: 武 (C5), 60, 5, 1, 1.
bits 32
org 0x005AE814

%include "GameRoutines.inc"

TacticsCritRate:
    db 0x0F, 0xB6, 0x86         ; movzx eax, byte [esi+disp32]
slot_attr:
    dd 0xC5
    nop
    db 0x2C                     ; sub al, imm8
slot_threshold:
    db 60
    ja .above
    xor eax, eax
.above:
    db 0x6A                     ; push imm8
slot_pct:
    db 5
    call BASE_PERCENTAGE
    db 0x8D, 0x58               ; lea ebx, [eax+disp8]
slot_base:
    db 1
    mov ecx, esi
    call GAME_UNIT_APTITUDE_LEVEL
    db 0x6B, 0xC0               ; imul eax, eax, imm8
slot_per_level:
    db 1
    add ebx, eax
    nop
    db 0x8B, 0xCE               ; mov ecx, esi (the game's own instruction)

%if slot_attr - $$ != 3
%error "slot_attr must sit at offset 3"
%endif
%if slot_threshold - $$ != 9
%error "slot_threshold must sit at offset 9"
%endif
%if slot_pct - $$ != 15
%error "slot_pct must sit at offset 15"
%endif
%if slot_base - $$ != 23
%error "slot_base must sit at offset 23"
%endif
%if slot_per_level - $$ != 33
%error "slot_per_level must sit at offset 33"
%endif
%if ($-$$) != 39
%error "TacticsCritRate must be 39 bytes long"
%endif
