; Treasure effect test (0x008EA258), entered from the effect test of the
; extended skill code by the jump at 0x004890FB that the treasure skill
; option writes.
;   in:  ECX the general, EAX the effect number e (below 65000), [esp] the
;        effect test's return address, [esp+4] e (the effect test's argument)
;   out: when a discovered treasure (state 1) that the general owns has a
;        skill (below 1000) whose combination record lists e (the effect
;        look-up 0x0090A060), EAX 1 and the effect test returns (ret 4);
;        otherwise the effect test goes on at 0x00489100 with ECX and EAX
;        as they came. EBX, ESI, EDI and EBP are kept.
bits 32
org 0x008EA258
%include "GameRoutines.inc"
%include "TreasureRecords.inc"

TreasureEffectTest:
    push ecx
    push eax
    push ebx
    push esi
    push edi
    GENERAL_NUMBER ecx, .own                ; his number
    mov edi, eax
    mov esi, GAME_TREASURE_RECORDS
.next:
    cmp dword [esi+TREASURE_STATE], TREASURE_DISCOVERED
    jne .skip
    cmp [esi+TREASURE_OWNER], edi
    jne .skip
    movzx eax, word [esi+TREASURE_SKILL]
    push dword [esp+12]                 ; e
    push eax                            ; the treasure's skill
    call 0x0090A060                     ; SkillEffectLookup
    test eax, eax
    jz .skip
    pop edi                             ; it has: the effect test returns 1
    pop esi
    pop ebx
    add esp, 8
    push 1
    pop eax
    ret 4
.skip:
    add esi, GAME_TREASURE_RECORD_SIZE
    cmp esi, GAME_TREASURE_RECORDS + GAME_TREASURE_RECORD_SIZE * GAME_TREASURE_COUNT
    jb .next
.own:
    pop edi
    pop esi
    pop ebx
    pop eax
    pop ecx
; Back into the effect test, whose jump at 0x004890FB is the only way here.
reached_from_other_block:
    jmp 0x00489100
reached_from_other_block_end:

    times 104-($-$$) db 0xCC
%if ($-$$) != 104
%error "TreasureEffectTest must be 104 bytes long"
%endif
