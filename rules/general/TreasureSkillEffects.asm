; Treasure skill effects (0x008EA2C0), entered by the treasure skill option
; in place of the return sequences of the extended skill code's effect
; collections (0x0090A111: mov ebp, 1; 0x0090A252: mov ebp, 4; then a jump
; here).
;   in:  ESI the general, EBP the stride (1 or 4); on the stack the
;        collection's saved EBP, EBX, EDI, ESI, its return address, then its
;        arguments: the flag array, the count n, the first effect number f
;   out: for each discovered treasure (state 1) that the general owns whose
;        skill is below 1000, every effect number e of that skill's
;        combination record (up to twelve words, ending at the first
;        0xFFFF) with f <= e < f + n (signed) sets the byte at
;        array + (e - f) * stride to 1; then the collection's return
;        sequence: pop ebp / pop ebx / pop edi / pop esi / ret 12
bits 32
org 0x008EA2C0
%include "GameRoutines.inc"
%include "TreasureRecords.inc"

TreasureSkillEffects:
    GENERAL_NUMBER esi, .end                ; his number
    mov ebx, GAME_TREASURE_RECORDS
.treasure:
    cmp dword [ebx+TREASURE_STATE], TREASURE_DISCOVERED
    jne .nextTreasure
    cmp [ebx+TREASURE_OWNER], eax
    jne .nextTreasure
    movzx edi, word [ebx+TREASURE_SKILL]
    cmp edi, 1000
    jae .nextTreasure
    imul edi, edi, GAME_SKILL_RECORD_SIZE
    add edi, GAME_SKILL_TABLE
    xor ecx, ecx
.effect:
    movzx edx, word [edi+ecx*2]
    cmp dx, 0xFFFF
    je .nextTreasure
    sub edx, [esp+28]                   ; e - f
    js .nextEffect
    cmp edx, [esp+24]
    jge .nextEffect
    imul edx, ebp
    add edx, [esp+20]
    mov byte [edx], 1
.nextEffect:
    inc ecx
    cmp ecx, 12
    jb .effect
.nextTreasure:
    add ebx, GAME_TREASURE_RECORD_SIZE
    cmp ebx, GAME_TREASURE_RECORDS + GAME_TREASURE_RECORD_SIZE * GAME_TREASURE_COUNT
    jb .treasure
.end:
    pop ebp
    pop ebx
    pop edi
    pop esi
    ret 12

    times 120-($-$$) db 0xCC
%if ($-$$) != 120
%error "TreasureSkillEffects must be 120 bytes long"
%endif
