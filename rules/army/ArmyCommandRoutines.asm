; The command of a unit: one byte of its record (offset 0A6h), kept between 0
; and the command limit. A transport (its 4-byte kind at offset 8 is 1) has
; no command. Three routines on the unit in ECX; stack arguments are removed
; by the routine; EBX, ESI, EDI and EBP are kept, ECX is kept, EDX is not.
;
;   ArmyCommandSet (0x00911B30): [esp+4] a value; stores it, clamped to
;       0..limit, in byte 0A6h; a transport is left alone.
;   ArmyCommandGet (0x00911B50): EAX = 0 for a transport, else byte 0A6h
;       clamped to 0..limit.
;   ArmyCommandChange (0x00911B70): [esp+4] a signed amount; adds it to the
;       command (through get and set) and returns in EAX the change actually
;       made (0 for a transport). Same form as the game's morale change at
;       GAME_UNIT_MORALE_CHANGE, whose calls it replaces.
;
; Parameter slots: slot_limit_set (offset 0Fh) and slot_limit_get (offset
; 32h), 1 byte each, the command limit as the signed 8-bit operand of a push
; (100 in the block). The clamp is BASE_CLAMP_RANGE (lower bound pushed
; first, upper bound second).
bits 32
%include "GameRoutines.inc"
org 0x00911B30

ArmyCommandSet:
    cmp dword [ecx+8], 1
    je ..@setDone
    mov eax, [esp+4]
    push ecx
    xor edx, edx
    push edx                    ; lower bound 0
    db 0x6A                     ; push imm8: the upper bound
slot_limit_set:
    db 100
    call BASE_CLAMP_RANGE
    pop ecx
    mov [ecx+0A6h], al
..@setDone:
    ret 4

    times 20h-($-$$) db 0xCC
ArmyCommandGet:
    xor eax, eax
    cmp dword [ecx+8], 1
    je ..@getDone
    movzx eax, byte [ecx+0A6h]
    push byte 0                 ; lower bound 0
    db 0x6A                     ; push imm8: the upper bound
slot_limit_get:
    db 100
    call BASE_CLAMP_RANGE
..@getDone:
    ret

    times 40h-($-$$) db 0xCC
ArmyCommandChange:
    push esi
    push edi
    mov esi, ecx
    call ArmyCommandGet
    mov edi, eax                ; the command before
    add eax, [esp+0Ch]
    push eax
    mov ecx, esi
    call ArmyCommandSet
    mov ecx, esi
    call ArmyCommandGet
    sub eax, edi                ; the change actually made
    mov ecx, esi
    pop edi
    pop esi
    ret 4

%if slot_limit_set - $$ != 0Fh
%error "slot_limit_set must sit at offset 0Fh"
%endif
%if slot_limit_get - $$ != 32h
%error "slot_limit_get must sit at offset 32h"
%endif
%if ArmyCommandGet - $$ != 20h || ArmyCommandChange - $$ != 40h
%error "the entries must sit at 0x00911B50 and 0x00911B70"
%endif
    times 104-($-$$) db 0xCC
%if ($-$$) != 104
%error "ArmyCommandRoutines must be 104 bytes long"
%endif
