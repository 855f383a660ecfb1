; Adjustments of the game's code in the act-again state ("the test": the
; act-again test, 1 for a unit in the states 3 and 7).
;   offset 0, from 0x005A3A34: EDI becomes 0 when the test answers 1 for the
;     unit in ESI; then the replaced "movzx edx, ax / cmp edi, edx"; on at
;     0x005A3A39 with the flags of that comparison.
;   offset 32, from the jump at 0x005A4E65: EAX becomes 0 when the test
;     answers 1 for the unit in EBX; on at 0x005A4E6A.
;   offset 64, called from 0x005A3135: EAX = 1 - the test for the unit in
;     ESI.
;   offset 80, called from 0x005A3252 and 0x005A441D: EAX = the game's unit
;     test 0x004952C0 (called with the game's registers) OR the test for the
;     unit in ESI.
; Every register but the results is kept (EDX at offset 0 and ECX at 80
; as the replaced code leaves them).
bits 32
org 0x008EAD00

%include "GameRoutines.inc"
%include "ActAgain.inc"

ActAgainCompare:
    push eax
    push ecx
    mov ecx, esi
    call ACT_AGAIN_TEST
    dec eax                     ; 0 in the state, else all ones
    and edi, eax
    pop ecx
    pop eax
    movzx edx, ax
    cmp edi, edx
    jmp 0x005A3A39
    times 32-($-$$) db 0xCC

ActAgainCellValue:
    push ecx
    push eax
    mov ecx, ebx
    call ACT_AGAIN_TEST
    dec eax
    and [esp], eax
    pop eax
    pop ecx
    jmp 0x005A4E6A
    times 64-($-$$) db 0xCC

ActAgainNotInState:
    push ecx
    mov ecx, esi
    call ACT_AGAIN_TEST
    pop ecx
    xor eax, 1
    ret
    times 80-($-$$) db 0xCC

ActAgainUnitTest:
    call GAME_UNIT_TEST
    push ecx
    push eax
    mov ecx, esi
    call ACT_AGAIN_TEST
    pop ecx
    or eax, ecx
    pop ecx
    ret
    times 104-($-$$) db 0xCC

%if ActAgainCellValue - $$ != 32
%error "ActAgainCellValue must sit at offset 32"
%endif
%if ActAgainNotInState - $$ != 64
%error "ActAgainNotInState must sit at offset 64"
%endif
%if ActAgainUnitTest - $$ != 80
%error "ActAgainUnitTest must sit at offset 80"
%endif
%if ($-$$) != 104
%error "ActAgainAdjust must be 104 bytes long"
%endif
