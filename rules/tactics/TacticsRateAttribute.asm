; Tactic success rate: the attribute bonus and the lower and upper limit.
; Entered by a jump from 0x005AFAD3 (mov eax, ebx; jmp here).
;   in:  EAX = EBX = the success rate so far; [esp+24h] = the target object,
;        [esp+1Ch] = the attacking unit
;   out: EAX = the rate, clamped to lower..upper (base routine 0x008E8930,
;        lower bound pushed first); goes on at 0x005AFADF
; When the target is a unit (its class table is GAME_UNIT_CLASS), the rate first
; becomes d * p / 100 + EBX (base routine 0x008E8828, signed, truncating),
; d being the attacker's attribute byte minus the target's (both at offset X
; of the record), p the percentage for a higher attacker (d > 0) or for a
; lower or equal one.
; Parameter slots (one byte each): slot_attr_attacker (offset 19) and
; slot_attr_target (offset 26), the low byte of each load's displacement X;
; slot_lower_pct (35); slot_higher_pct (39); slot_min (62); slot_max (64).
bits 32
org 0x008EA010

%include "GameRoutines.inc"

TacticsRateAttribute:
    mov edx, [esp+0x24]         ; the target
    cmp dword [edx], GAME_UNIT_CLASS
    jne ..@clamp
    mov ecx, [esp+0x1C]         ; the attacker
    db 0x0F, 0xB6, 0x81         ; movzx eax, byte [ecx+disp32]
slot_attr_attacker:
    dd 0xC4
    db 0x0F, 0xB6, 0x92         ; movzx edx, byte [edx+disp32]
slot_attr_target:
    dd 0xC4
    sub eax, edx
    jg ..@higher
    db 0x6A                     ; push imm8
slot_lower_pct:
    db 0
    jmp short ..@percent
..@higher:
    db 0x6A                     ; push imm8
slot_higher_pct:
    db 0
..@percent:
    call BASE_PERCENTAGE
    add eax, ebx
    jmp short ..@clamp
    times 61-($-$$) db 0xCC
..@clamp:
    db 0x6A                     ; push imm8: the lower bound
slot_min:
    db 0
    db 0x6A                     ; push imm8: the upper bound
slot_max:
    db 100
    call BASE_CLAMP_RANGE
    jmp 0x005AFADF
    times 80-($-$$) db 0xCC

%if slot_attr_attacker - $$ != 19
%error "slot_attr_attacker must sit at offset 19"
%endif
%if slot_attr_target - $$ != 26
%error "slot_attr_target must sit at offset 26"
%endif
%if slot_lower_pct - $$ != 35
%error "slot_lower_pct must sit at offset 35"
%endif
%if slot_higher_pct - $$ != 39
%error "slot_higher_pct must sit at offset 39"
%endif
%if slot_min - $$ != 62
%error "slot_min must sit at offset 62"
%endif
%if slot_max - $$ != 64
%error "slot_max must sit at offset 64"
%endif
%if ($-$$) != 80
%error "TacticsRateAttribute must be 80 bytes long"
%endif
