; Best treasure bonus of a general for one ability: the largest bonus byte
; for that ability among the discovered treasures he owns.
;   in:  ECX the general, [esp+4] the ability index k (0..4: 统 武 智 政 魅;
;        removed)
;   out: EAX the largest bonus byte (+0x30 + k of a treasure record), 0 when
;        he owns no discovered treasure or k is 5 or more; EBX, ESI, EDI and
;        EBP are kept, ECX and EDX are not
bits 32
org 0x008EA1E0
%include "GameRoutines.inc"
%include "TreasureRecords.inc"

TreasureBestBonus:
    push ebx
    push esi
    push edi
    xor ebx, ebx
    mov edi, [esp+16]                   ; k
    cmp edi, 5
    jae .done
    GENERAL_NUMBER ecx, .done                ; his number
    mov esi, GAME_TREASURE_RECORDS
.next:
    cmp dword [esi+TREASURE_STATE], TREASURE_DISCOVERED
    jne .skip
    cmp [esi+TREASURE_OWNER], eax
    jne .skip
    movzx edx, byte [esi+edi+TREASURE_BONUSES]
    cmp edx, ebx
    jbe .skip
    mov ebx, edx
.skip:
    add esi, GAME_TREASURE_RECORD_SIZE
    cmp esi, GAME_TREASURE_RECORDS + GAME_TREASURE_RECORD_SIZE * GAME_TREASURE_COUNT
    jb .next
.done:
    mov eax, ebx
    pop edi
    pop esi
    pop ebx
    ret 4

    times 80-($-$$) db 0xCC
%if ($-$$) != 80
%error "TreasureBestBonus must be 80 bytes long"
%endif
