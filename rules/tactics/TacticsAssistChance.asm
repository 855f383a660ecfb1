; Assist chance: the probability in percent that the army unit in ECX assists
; the army unit given as the one stack argument; written in place of the
; game's routine at 0x00585510 and called as the game calls it: the unit in ECX, the
; argument removed by the routine (ret 4), the result in EAX.
;
;   a := GAME_UNIT_LEADER of the unit in ECX, b := that of the argument;
;   v := GAME_PERSON_RELATION (ECX GAME_ROOT) of b;
;   then a's person tests against v, in this order:
;     GAME_PERSON_TEST_1 or GAME_PERSON_TEST_2 non-zero: the answer x ZJ;
;     else GAME_PERSON_TEST_3 non-zero: the answer x QM;
;     else GAME_PERSON_TEST_4 non-zero: 0 at once;
;     else GAME_PERSON_TEST_5 non-zero: the answer x YZ;
;     else 0;
;   then 50 more when GAME_GENERAL_HAS_SKILL of a answers non-zero for 0x31;
;   a jump to the next instruction, and the result.
; ZJ, QM and YZ are the 8-bit immediates of three multiplications at offsets
; 80 (slot_zj, 50 as built), 75 (slot_qm, 30) and 113 (slot_yz, 20).
; Every game routine with a stack argument is called with the stack pointer
; kept in EBP (who removes the arguments is unknown). ECX and EDX are not
; kept; EBX, ESI, EDI and EBP are.
bits 32
%include "GameRoutines.inc"
org GAME_ASSIST_CHANCE

%define SKILL_ASSIST 0x31
%define SKILL_BONUS  50

TacticsAssistChance:
    push esi
    push edi
    push ebp
    mov ebp, esp                ; [ebp+16] the other unit
    call GAME_UNIT_LEADER       ; a, from the unit in ECX
    mov esi, eax
    mov ecx, [ebp+16]
    call GAME_UNIT_LEADER       ; b
    push eax
    mov ecx, GAME_ROOT
    call GAME_PERSON_RELATION
    mov esp, ebp
    mov edi, eax                ; v
    mov eax, GAME_PERSON_TEST_1
    call ask
    jnz assist_zj
    mov eax, GAME_PERSON_TEST_2
    call ask
    jnz assist_zj
    mov eax, GAME_PERSON_TEST_3
    call ask
    jnz assist_qm
    jmp short test_4
assist_qm:
    db 0x6B, 0xC0               ; imul eax, eax, QM
slot_qm:
    db 30
    jmp short bonus
assist_zj:
    db 0x6B, 0xC0               ; imul eax, eax, ZJ
slot_zj:
    db 50
    jmp short bonus
test_4:
    mov eax, GAME_PERSON_TEST_4
    call ask
    jnz none
    mov eax, GAME_PERSON_TEST_5
    call ask
    jnz assist_yz
    xor eax, eax
    jmp short bonus
assist_yz:
    db 0x6B, 0xC0               ; imul eax, eax, YZ
slot_yz:
    db 20
bonus:
    xchg eax, edi               ; the chance so far, kept in EDI
    push SKILL_ASSIST
    mov ecx, esi
    call GAME_GENERAL_HAS_SKILL
    mov esp, ebp
    test eax, eax
    jz no_skill
    add edi, SKILL_BONUS
no_skill:
    xchg eax, edi
    jmp near next
next:
done:
    pop ebp
    pop edi
    pop esi
    ret 4
none:
    xor eax, eax
    jmp short done

; Asks the person test at EAX on a with v (ESP kept in EBP); the answer in
; EAX, the flags of its test against 0.
ask:
    push edi
    mov ecx, esi
    call eax
    lea esp, [ebp-4]
    test eax, eax
    ret

    times 160-($-$$) db 0xCC
%if slot_qm - $$ != 75 || slot_zj - $$ != 80 || slot_yz - $$ != 113
%error "QM, ZJ and YZ must sit at offsets 75, 80 and 113"
%endif
%if ($-$$) != 160
%error "TacticsAssistChance must be 160 bytes long"
%endif
