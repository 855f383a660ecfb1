; The aura engine: the source of an aura (0x00912400).
;
; AuraSourceOf: [esp+4] the aura i, [esp+8] the receiving unit (both
;   removed). Over the 1000 unit slots from slot 0 upward (the game's lookup
;   0x00490E70 on the game root), every unit whose auras reach the receiving
;   unit (AuraUnitGives) gives its leader as a candidate when he gives aura
;   i (AuraValueOf, for the receiving unit's troop category: BaseTroopCategory
;   of its weapon type +0xA8); the smaller rank key (AuraRankKey) wins, equal
;   keys go to the larger value, and on equal key and value the one found
;   first stays. EAX the winner or 0, EDX his value. EBX, ESI, EDI and EBP
;   are kept.
bits 32
org 0x00912400
%include "GameRoutines.inc"
%include "AuraEngine.inc"
AuraSource:
AuraSourceOf:
    push ebx
    push esi
    push edi
    push ebp
    mov ebp, esp                        ; [ebp+20] i, [ebp+24] the receiving unit
    xor eax, eax
    push eax                            ; [ebp-4] the best leader: none
    push -1                             ; [ebp-8] his key: above every key
    push eax                            ; [ebp-12] his value
    mov eax, [ebp+24]
    push dword [eax+0xA8]
    call BASE_TROOP_CATEGORY
    push eax                            ; [ebp-16] the category
    xor ebx, ebx
source_unit:
    lea esp, [ebp-16]
    push ebx
    mov ecx, GAME_ROOT
    call GAME_UNIT_BY_NUMBER
    test eax, eax
    jz source_next
    push dword [ebp+24]
    push eax
    call AURA_UNIT_GIVES
    test eax, eax
    jz source_next
    xchg eax, esi                       ; the leader
    push dword [ebp-16]
    push esi
    push dword [ebp+20]
    call AURA_VALUE_OF
    test eax, eax
    js source_next
    xchg eax, edi                       ; his value
    push esi
    call AURA_RANK_KEY
    cmp eax, [ebp-8]
    jb source_take
    ja source_next
    cmp edi, [ebp-12]
    jle source_next
source_take:
    mov [ebp-4], esi
    mov [ebp-8], eax
    mov [ebp-12], edi
source_next:
    inc ebx
    cmp ebx, 1000
    jb source_unit
    lea esp, [ebp-12]
    pop edx                             ; his value
    pop eax                             ; his key
    pop eax                             ; the best leader
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret 8

    times 128-($-$$) db 0xCC
%if ($-$$) != 128
%error "AuraSource must be 128 bytes long"
%endif
