; Charge bonus of a horse unit per cell moved before its attack. Entered by
; a jump from 0x005B0226 in place of the game's "add esp, 4 / test eax, eax".
;   in:  EAX = the game's answer that the hook tests (0: no bonus); EBX = the
;        attacking unit (+3Ch its packed map position; function table at
;        [ebx]); [esp+3Ch] = the float damage factor (ESP as at the hook)
;   out: the two replaced instructions; with EAX 0 on at 0x005B0255, every
;        other register as the game left it. Otherwise the cells moved are
;        counted: from the unit's position, the link at +0Ch of the cell
;        record (base routine 0x008E8840) is followed until it links to
;        itself. The factor is multiplied by (cells * [0x008E81D0] + 1.0)
;        when the unit's tech test (offset 60h of its function table) with
;        the tech at slot_tech answers non-zero, and then by
;        (cells * [0x008E81D4] + 1.0) when its query (offset 58h) of 0D8h
;        does; on at 0x005B022D with EBX, ESI, EDI and EBP kept.
; Parameter slots: slot_tech (offset 39), the immediate of a push (14, 骑射,
; in the block); slot_skip (offset 46), the distance of the jump over the
; first bonus when the tech test answers 0 (19h in the block; 00 makes the
; bonus apply with or without the tech).
; The 1.0 is loaded with fld1, the value the base patches keep at 0x008E8020;
; with the frame that makes the block independent of who removes the
; arguments of the two queries it leaves room for the jump to 0x005B0255.
; The count stands in the frame ([ebp]); the walk keeps the position in EDX,
; which the map cell routine leaves alone.
bits 32
org 0x008EA4E8

%include "GameRoutines.inc"

%define CHARGE_FACTOR_TECH      0x008E81D0
%define CHARGE_FACTOR_QUERY     0x008E81D4
%define CHARGE_QUERY            0xD8
%define FACTOR                  ebp+0x40    ; [esp+3Ch] at the hook

CavalryCharge:
    add esp, 4
    test eax, eax
    jz ..@none
    push ebp
    push -1                     ; the cells moved; the walk's last pass counts too
    mov ebp, esp
    mov ecx, [ebx+0x3C]
..@walk:
    inc dword [ebp]
    mov edx, ecx
    call BASE_CELL_ADDRESS
    mov ecx, [eax+0x0C]
    cmp ecx, edx
    jne ..@walk
    mov ecx, ebx
    mov eax, [ebx]
    nop
    nop
    db 0x6A                     ; push imm8
slot_tech:
    db 14
    call [eax+GAME_VT_TECH_TEST]
    test eax, eax
    db 0x74                     ; jz short
slot_skip:
    db ..@query - (slot_skip + 1)
    fild dword [ebp]
    fmul dword [CHARGE_FACTOR_TECH]
    fld1
    faddp st1
    fmul dword [FACTOR]
    fstp dword [FACTOR]
    times 72-($-$$) nop
..@query:
    mov ecx, ebx
    mov eax, [ebx]
    push dword CHARGE_QUERY
    call [eax+GAME_VT_QUERY]
    test eax, eax
    jz ..@done
    fild dword [ebp]
    fmul dword [CHARGE_FACTOR_QUERY]
    fld1
    faddp st1
    fmul dword [FACTOR]
    fstp dword [FACTOR]
..@done:
    leave                       ; ESP back to the frame, the count into EBP
    pop ebp
    jmp 0x005B022D
..@none:
    jmp 0x005B0255
    times 120-($-$$) db 0xCC

%if slot_tech - $$ != 39
%error "slot_tech must sit at offset 39"
%endif
%if slot_skip - $$ != 46
%error "slot_skip must sit at offset 46"
%endif
%if ..@query - (slot_skip + 1) != 0x19
%error "the jump over the first bonus must be 19h long"
%endif
%if ($-$$) != 120
%error "CavalryCharge must be 120 bytes long"
%endif
