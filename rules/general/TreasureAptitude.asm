; Aptitude reads of a general (his six 4-byte aptitudes from +0xB0 of his
; record), without and with his treasures.
;
; TreasureAptitudePlain, 0x008EA370, called at six places of the game
; (0x0049DCF1, 0x004A6DF8, 0x004A6E79, 0x004A6EEA, 0x0069A1FA, 0x0069D777)
; in place of the game's aptitude read:
;   in:  ECX the general, [esp+4] the aptitude n (removed)
;   out: EAX the stored 4-byte aptitude n; nothing else changes
;   Its 14 bytes are the game's own read (8B 84 81 B0 00 00 00: the general
;   in ECX, n in EAX, as at 0x00488D4D) between the load of the argument and
;   the return.
;
; TreasureAptitudeRead, 0x008EA380, called at 0x00488D4D after push eax (n)
; and push ecx (the general), in place of the game's own read there:
;   in:  [esp+4] the general, [esp+8] the aptitude n (both removed)
;   out: EAX the low byte of the stored aptitude n, plus 1 when a discovered
;        treasure that the general owns has bit n of its aptitude bits set
;        (the base bit test); every other register and the flags are kept,
;        since it stands where the game had a plain load
bits 32
org 0x008EA370
%include "GameRoutines.inc"
%include "TreasureRecords.inc"

TreasureAptitudePlain:
    mov eax, [esp+4]
    mov eax, [ecx+eax*4+0xB0]
    ret 4
%if ($-$$) != 14
%error "the plain read must be 14 bytes of code"
%endif
    times 16-($-$$) db 0xCC

TreasureAptitudeRead:
%if TreasureAptitudeRead - $$ != 16
%error "TreasureAptitudeRead must sit at 0x008EA380"
%endif
    pushfd
    push ecx
    push edx
    push ebx
    push esi
    push edi
    mov esi, [esp+28]                   ; the general
    mov edi, [esp+32]                   ; n
    movzx ebx, byte [esi+edi*4+0xB0]
    GENERAL_NUMBER esi, .done                ; his number
    cmp eax, GAME_GENERAL_COUNT
    jae .done
    mov esi, GAME_TREASURE_RECORDS
.next:
    cmp dword [esi+TREASURE_STATE], TREASURE_DISCOVERED
    jne .skip
    cmp [esi+TREASURE_OWNER], eax
    jne .skip
    movzx ecx, byte [esi+TREASURE_APTITUDES]
    push eax
    push edi
    call BASE_BIT_TEST
    test eax, eax
    pop eax
    jz .skip
    inc ebx
    jmp .done
.skip:
    add esi, GAME_TREASURE_RECORD_SIZE
    cmp esi, GAME_TREASURE_RECORDS + GAME_TREASURE_RECORD_SIZE * GAME_TREASURE_COUNT
    jb .next
.done:
    mov eax, ebx
    pop edi
    pop esi
    pop ebx
    pop edx
    pop ecx
    popfd
    ret 8

    times 128-($-$$) db 0xCC
%if ($-$$) != 128
%error "TreasureAptitude must be 128 bytes long"
%endif
