; Entries of the act-again state, called from the game's code in place of
; its load of the value at 0x008A5A70 (the hooks at 0x005ADA79, 0x00579CFD
; and 0x00576C66 keep the game's "add esp, 8" before the call).
;   The value at 0x008A5A70 not 0: EAX that value, nothing else done.
;   Else EAX the answer of the state routine for the unit:
;   ActAgainEntryStep (offset 0):   the state step for the unit in EBX;
;   ActAgainEntryLookup (offset 24): the state step for the unit numbered by
;     the 16-bit value at [esi+8] (the game's unit lookup on the root object);
;   ActAgainEntryTest (offset 64):  the state test for that unit.
;   Without such a unit EAX is 0, the value the game loaded.
; Every register but EAX is kept.
bits 32
org 0x008EABC0

%include "GameRoutines.inc"
%include "ActAgain.inc"

ActAgainEntryStep:
    mov eax, [GAME_ACT_AGAIN_GATE]
    test eax, eax
    jnz ..@step_out
    push ecx
    mov ecx, ebx
    call ACT_AGAIN_STATE_STEP
    pop ecx
..@step_out:
    ret
    times 24-($-$$) db 0xCC

ActAgainEntryLookup:
    mov eax, [GAME_ACT_AGAIN_GATE]
    test eax, eax
    jnz ..@lookup_out
    push ecx
    push edx
    movzx eax, word [esi+0x08]
    push eax
    mov ecx, GAME_ROOT
    call GAME_UNIT_BY_NUMBER    ; removes its argument
    mov ecx, eax
    jecxz ..@lookup_none
    call ACT_AGAIN_STATE_STEP
..@lookup_none:
    pop edx
    pop ecx
..@lookup_out:
    ret
    times 64-($-$$) db 0xCC

ActAgainEntryTest:
    mov eax, [GAME_ACT_AGAIN_GATE]
    test eax, eax
    jnz ..@test_out
    push ecx
    push edx
    movzx eax, word [esi+0x08]
    push eax
    mov ecx, GAME_ROOT
    call GAME_UNIT_BY_NUMBER    ; removes its argument
    mov ecx, eax
    jecxz ..@test_none
    call ACT_AGAIN_STATE_TEST
..@test_none:
    pop edx
    pop ecx
..@test_out:
    ret
    times 104-($-$$) db 0xCC

%if ActAgainEntryLookup - $$ != 24
%error "ActAgainEntryLookup must sit at offset 24"
%endif
%if ActAgainEntryTest - $$ != 64
%error "ActAgainEntryTest must sit at offset 64"
%endif
%if ($-$$) != 104
%error "ActAgainEntry must be 104 bytes long"
%endif
