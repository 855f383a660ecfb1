; Critical rate: the morale term and the bound to 0..100. Called (no
; arguments) from 0x005AE8BA, after the critical-rate code.
;   in:  ESI = the acting unit, EBX = the rate so far
;   out: EAX = EDX = EBX + max(0, min(255, morale - threshold)) * pct / 100,
;        bounded to 0..100; EBX holds the sum before the bound. Morale is the
;        answer of the unit's virtual routine at offset 54h (unit in ECX, no
;        argument). Base routines: 0x008E8898 (EAX bounded to 0..255),
;        0x008E8828 (percentage), 0x008E8930 (clamp).
; Parameter slots (one byte each): slot_threshold (offset 9, 0-120), slot_pct
; (offset 16). The block holds the form's defaults 80 and 0.
bits 32
org 0x008EAE48

%include "GameRoutines.inc"

TacticsCritMorale:
    mov eax, [esi]
    mov ecx, esi
    call [eax+0x54]
    db 0x83, 0xE8               ; sub eax, imm8
slot_threshold:
    db 80
    call BASE_CLAMP_BYTE
    db 0x6A                     ; push imm8
slot_pct:
    db 0
    call BASE_PERCENTAGE
    add ebx, eax
    jmp strict near .next
.next:
    mov eax, ebx
    push 0
    push 100
    call BASE_CLAMP_RANGE
    mov edx, eax
    ret
    times 48-($-$$) db 0xCC

%if slot_threshold - $$ != 9
%error "slot_threshold must sit at offset 9"
%endif
%if slot_pct - $$ != 16
%error "slot_pct must sit at offset 16"
%endif
%if ($-$$) != 48
%error "TacticsCritMorale must be 48 bytes long"
%endif
