; Counter status of the spear's level-3 tech. Called from 0x005864BA, where
; the hook puts "mov ecx, esp / call" in place of the game's load of the
; tactic number ("mov eax, [esp+528h]").
;   in:  ECX = the game's stack pointer at the hook ([ecx+528h] the tactic
;        number), ESI = the unit that used the tactic, EBX = the unit it
;        was used against
;   out: EAX = the tactic number, in every case; every other register kept.
;        When the tactic number is at most 31 and marked in tactic_table,
;        EBX has weapon type 1 (spear) and its tech 2 (its tech test, offset
;        60h of its function table), and the chance test passes with the
;        probability, ESI gets the status from EBX (status routine on the
;        war object: ESI, EBX, status, turns, 1).
; Parameter slots: slot_probability (offset 46), slot_turns (offset 62) and
; slot_status (offset 64), each the immediate of a push; tactic_table, 32
; bytes at offset 84 (9, 10 and 11 marked). The block holds the form's
; values: 50 %, 3 turns, status 6.
bits 32
org 0x008EB5B8

%include "GameRoutines.inc"

SpearTech3Counter:
    mov eax, [ecx+0x528]
    pushad                      ; EAX, the tactic number, comes back with popad
    mov edi, esp                ; the called routines' stack removal is unknown
    cmp eax, 31
    ja ..@done
    cmp byte [eax+tactic_table], 0
    je ..@done
    cmp dword [ebx+0xA8], 1
    jne ..@done
    mov ecx, ebx
    push 2
    mov eax, [ecx]
    call [eax+GAME_VT_TECH_TEST]
    test eax, eax
    jz ..@done
    db 0x6A                     ; push imm8
slot_probability:
    db 50
    call GAME_CHANCE
    test eax, eax
    jz ..@done
    mov esp, edi
    push 1
    nop
    db 0x6A                     ; push imm8
slot_turns:
    db 3
    db 0x6A                     ; push imm8
slot_status:
    db 6
    push ebx
    push esi
    mov ecx, GAME_WAR_OBJECT
    call GAME_PUT_STATUS
..@done:
    mov esp, edi
    popad
    ret
    times 84-($-$$) db 0xCC
tactic_table:
    times 9 db 0
    db 1, 1, 1
    times 20 db 0
    times 120-($-$$) db 0xCC

%if slot_probability - $$ != 46
%error "slot_probability must sit at offset 46"
%endif
%if slot_turns - $$ != 62
%error "slot_turns must sit at offset 62"
%endif
%if slot_status - $$ != 64
%error "slot_status must sit at offset 64"
%endif
%if tactic_table - $$ != 84
%error "tactic_table must sit at offset 84"
%endif
%if ($-$$) != 120
%error "SpearTech3Counter must be 120 bytes long"
%endif
