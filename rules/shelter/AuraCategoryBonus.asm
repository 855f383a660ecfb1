; The aura engine: the troop-category bonus and the rank key (0x00912480).
;
; 0x00912480 AuraCategoryBonus: [esp+4] a general g, [esp+8] a troop
;   category c (both removed). EAX the bonus percentage of c (0x00912388 +
;   c - 1) when c is 1-6, g has skill 248 + c and g leads a unit
;   (BaseObjectFromPointer); else 0.
; 0x009124C8 AuraRankKey: [esp+4] a general g (removed). EAX 0 when the
;   game's rank test 0x00488C00 (ECX = g) answers non-zero; else 1 + byte
;   +0x36 of the record the game's lookup 0x00490C10 (ECX the game root,
;   [esp+4] g's +0xA4) gives, or 11 when it gives none. Its end lies in the
;   room after the category bonus.
; Both keep EBX, ESI, EDI and EBP; the game's routines are called with ESP
; kept in EBP.
bits 32
org 0x00912480
%include "GameRoutines.inc"
%include "AuraEngine.inc"

AuraCategoryBonus:
    push ebp
    mov ebp, esp                        ; [ebp+8] g, [ebp+12] c
    xor eax, eax
    mov edx, [ebp+12]
    dec edx
    cmp edx, 5
    ja bonus_done
    add dl, 249                         ; skill 248 + c (c - 1 is 0-5)
    push edx
    mov ecx, [ebp+8]
    call GAME_GENERAL_HAS_SKILL
    mov esp, ebp
    test eax, eax
    jz bonus_done
    lea ecx, [ebp+8]                    ; the pointer to g
    call BASE_UNIT_OF_GENERAL
    test eax, eax
    jz bonus_done
    mov eax, [ebp+12]
    movzx eax, byte [eax+AURA_CATEGORY_BONUSES-1]
bonus_done:
    pop ebp
    ret 8

; The rank key's end: EAX from EDX (0, or its key from the record).
key_record:
    jz key_done                         ; no record: 11
    movzx edx, byte [eax+0x36]
    inc edx
key_done:
    xchg eax, edx
    pop ebp
    ret 4

    times 0x48-($-$$) db 0xCC
AuraRankKey:
%if AuraRankKey-$$ != 0x48
%error "AuraRankKey must sit at 0x009124C8 (AURA_RANK_KEY)"
%endif
    push ebp
    mov ebp, esp                        ; [ebp+8] g
    mov ecx, [ebp+8]
    call GAME_GENERAL_RANK_TEST
    mov esp, ebp
    xor edx, edx                        ; key 0
    test eax, eax
    jnz key_done
    mov eax, [ebp+8]
    push dword [eax+0xA4]
    mov ecx, GAME_ROOT
    call GAME_RANK_RECORD
    mov esp, ebp
    push 11
    pop edx
    test eax, eax
    jmp short key_record

    times 120-($-$$) db 0xCC
%if ($-$$) != 120
%error "AuraCategoryBonus must be 120 bytes long"
%endif
