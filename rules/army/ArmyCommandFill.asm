; Command when a unit sets out and its recovery per turn: two routines that
; raise a combat unit's command through ArmyCommandChange (0x00911B70, ECX
; the unit, [esp+4] the amount; it clamps to 0..the limit and leaves a
; transport alone).
;
; ArmyCommandSetOut (0x00911B98), entered by the jump at 0x005DB535 in place
; of the game's "pop edi; pop ebp; pop ebx; mov eax, esi", which it then
; runs before it goes on at 0x005DB53A. The game's routine there returns ESI,
; the unit that set out. Command rises by
;     a x (base + office + skilled) / 100 + m x f / 100
; a: the unit's attribute number slot_setout_attribute (BASE_OBJECT_BYTE_C4,
;    the bytes +0xC4..+0xC8 of its record); m: its morale, the byte +0x1A;
; office: when the query (function table +0x58) of the unit's base answers
;    non-zero for 0x29 (the base: GAME_BASE_BY_NUMBER of GAME_UNIT_HOME_BASE,
;    which gives 0 for the numbers of no base); skilled: when the unit's own
;    query answers non-zero for 0x10; each division truncates.
; ArmyCommandRecovery (0x00911C10), entered by the jump at 0x0059A2F0 in
; place of the game's call of 0x004843A0, which it makes first with the
; game's registers and stack; then command rises by a x slot_recover / 100
; with a the attribute number slot_recover_attribute; every register is
; kept but for the call's ECX and EDX; goes on at 0x0059A2F5 with the call's
; EAX. The game's per-turn code of a unit holds the unit in ESI (its code at
; 0x0059A2C4 copies ESI to ECX for the unit's update, 0x2C bytes before).
;
; Both do nothing unless ESI is the start of a unit record (ArmyUnitGuard at
; 0x008E9CC0, which also leaves the caller's stack pointer in EBP). The
; queries are called with the stack pointer kept in EBP, since who removes
; their argument is unknown. The set-out routine uses EBX, EDI and EBP
; freely: the game's code it replaces pops all three.
;
; Parameter slots, 1 byte each: slot_base (offset 07h, the low byte of a
; 4-byte operand whose other bytes stay 0), slot_office (2Fh), slot_skilled
; (3Fh), slot_setout_attribute (43h), slot_morale (59h), slot_recover (87h),
; slot_recover_attribute (8Bh).
bits 32
org 0x00911B98

%include "GameRoutines.inc"

%define ARMY_COMMAND_CHANGE     0x00911B70
%define ARMY_UNIT_GUARD         0x008E9CC0
%define UNIT_MORALE             0x1A
%define QUERY_OFFICE            0x29
%define QUERY_SKILLED           0x10

ArmyCommandSetOut:
    call ARMY_UNIT_GUARD        ; EBP: the stack pointer here
    nop
    db 0xBF                     ; mov edi, imm32: the percentage
slot_base:
    dd 20
    jnc ..@out
    mov ecx, esi
    call GAME_UNIT_HOME_BASE
    push eax
    mov ecx, GAME_ROOT
    call GAME_BASE_BY_NUMBER
    xchg eax, ecx
    jecxz ..@skilled              ; no base
    push QUERY_OFFICE
    mov eax, [ecx]
    call [eax+GAME_VT_QUERY]
    test eax, eax
    jz ..@skilled
    db 0x83, 0xC7               ; add edi, imm8
slot_office:
    db 10
..@skilled:
    push QUERY_SKILLED
    mov ecx, esi
    mov eax, [esi]
    call [eax+GAME_VT_QUERY]
    test eax, eax
    jz ..@attribute
    db 0x83, 0xC7               ; add edi, imm8
slot_skilled:
    db 20
..@attribute:
    mov esp, ebp
    db 0x6A                     ; push imm8: the attribute's number
slot_setout_attribute:
    db 3
    mov ecx, esi
    call BASE_OBJECT_BYTE_C4
    push edi
    call BASE_PERCENTAGE        ; a x percentage / 100
    xchg eax, edi
    movzx eax, byte [esi+UNIT_MORALE]
    nop
    nop
    db 0x6A                     ; push imm8: the morale factor
slot_morale:
    db 15
    call BASE_PERCENTAGE        ; m x f / 100
    add eax, edi
    push eax
    mov ecx, esi
    call ARMY_COMMAND_CHANGE
..@out:
    pop edi                     ; the game's code this routine replaces
    pop ebp
    pop ebx
    mov eax, esi
    jmp 0x005DB53A

    times 78h-($-$$) db 0xCC
ArmyCommandRecovery:
    call GAME_TOWER_VALUE       ; the game's call, as the game made it
    pushad
    call ARMY_UNIT_GUARD
    jnc ..@skip
    nop
    db 0x6A                     ; push imm8: the recovery coefficient
slot_recover:
    db 10
    mov ecx, esi
    db 0x6A                     ; push imm8: the attribute's number
slot_recover_attribute:
    db 3
    call BASE_OBJECT_BYTE_C4
    call BASE_PERCENTAGE        ; a x coefficient / 100
    push eax
    mov ecx, esi
    call ARMY_COMMAND_CHANGE
..@skip:
    popad
    jmp 0x0059A2F5

%if slot_base - $$ != 07h || slot_office - $$ != 2Fh || slot_skilled - $$ != 3Fh
%error "the set-out percentages must sit at offsets 07h, 2Fh and 3Fh"
%endif
%if slot_setout_attribute - $$ != 43h || slot_morale - $$ != 59h
%error "the set-out attribute and morale factor must sit at offsets 43h and 59h"
%endif
%if ArmyCommandRecovery - $$ != 78h || slot_recover - $$ != 87h || slot_recover_attribute - $$ != 8Bh
%error "the recovery must begin at offset 78h with its slots at 87h and 8Bh"
%endif
    times 168-($-$$) db 0xCC
%if ($-$$) != 168
%error "ArmyCommandFill must be 168 bytes long"
%endif
