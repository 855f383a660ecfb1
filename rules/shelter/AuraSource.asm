; The aura engine: the source of an aura (0x00912558).
;
; AuraSourceOf: [esp+4] the aura i, [esp+8] the receiving unit (both
;   removed). Over the 1000 unit slots from slot 0 upward (the game's lookup
;   0x00490E70 on the game root), every unit whose aura i reaches the
;   receiving unit (AuraUnitGives) gives its leader as a candidate; the
;   comparison (AuraCompare, for the receiving unit's troop category:
;   BaseTroopCategory of its weapon type +0xA8) decides between him and the
;   best so far: the smaller rank key wins, equal keys go to the larger
;   value, and on equal key and value the one found first stays. EAX the
;   winner or 0, EDX his value of aura i (AuraValueOf; 0 without a winner).
;   EBX, ESI, EDI and EBP are kept; the unit lookup is called with ESP kept
;   in EBP.
bits 32
org 0x00912558
%include "GameRoutines.inc"
%include "AuraEngine.inc"
AuraSource:
AuraSourceOf:
    push ebx
    push esi
    push edi
    push ebp
    mov ebp, esp                        ; [ebp+20] i, [ebp+24] the receiving unit
    mov eax, [ebp+24]
    push dword [eax+0xA8]
    call BASE_TROOP_CATEGORY
    push eax                            ; [ebp-4] the category
    xor esi, esi                        ; the best leader: none
    xor ebx, ebx                        ; the slot
source_unit:
    push ebx
    mov ecx, GAME_ROOT
    call GAME_UNIT_BY_NUMBER
    lea esp, [ebp-4]
    test eax, eax
    jz source_next
    push dword [ebp+24]
    push eax
    push dword [ebp+20]
    call AURA_UNIT_GIVES
    test eax, eax
    jz source_next
    xchg eax, edi                       ; EDI the candidate
    test esi, esi
    jz source_take
    push dword [ebp-4]
    push esi
    push edi
    push dword [ebp+20]
    call AURA_COMPARE
    test eax, eax
    jz source_next
source_take:
    mov esi, edi
source_next:
    inc ebx
    cmp ebx, 1000
    jb source_unit
    xor edx, edx                        ; no winner: value 0
    test esi, esi
    jz source_done
    push dword [ebp-4]
    push esi
    push dword [ebp+20]
    call AURA_VALUE_OF
    xchg eax, edx
source_done:
    xchg eax, esi
    mov esp, ebp
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret 8

    times 168-($-$$) db 0xCC
%if ($-$$) != 168
%error "AuraSource must be 168 bytes long"
%endif
