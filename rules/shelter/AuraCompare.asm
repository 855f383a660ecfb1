; The aura engine: which of two candidate generals gives an aura
; (0x009124F8).
;
; AuraCompare: [esp+4] the aura i, [esp+8] a general g, [esp+12] a general
;   h, [esp+16] the troop category c of the receiving unit (all removed).
;   EAX 1 when g goes before h: his rank key (AuraRankKey) is smaller, or
;   the keys are equal and his value of aura i for category c (AuraValueOf)
;   is larger; else 0, so that on equal key and value h stays. EBX, ESI,
;   EDI and EBP are kept.
bits 32
org 0x009124F8
%include "GameRoutines.inc"
%include "AuraEngine.inc"

AuraCompare:
    push ebx
    push esi
    push edi
    push ebp
    mov ebp, esp                        ; [ebp+20] i, [ebp+24] g, [ebp+28] h, [ebp+32] c
    xor esi, esi                        ; the answer: h stays
    push dword [ebp+24]
    call AURA_RANK_KEY
    xchg eax, ebx                       ; EBX g's key
    push dword [ebp+28]
    call AURA_RANK_KEY
    cmp ebx, eax
    jb compare_before
    ja compare_done
    mov edi, [ebp+24]                   ; equal keys: the larger value
    call compare_value
    xchg eax, ebx                       ; EBX g's value
    mov edi, [ebp+28]
    call compare_value
    cmp ebx, eax
    jle compare_done
compare_before:
    inc esi
compare_done:
    xchg eax, esi
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret 16

; EAX the value of aura i for the general in EDI and category c.
compare_value:
    push dword [ebp+32]
    push edi
    push dword [ebp+20]
    call AURA_VALUE_OF
    ret

    times 96-($-$$) db 0xCC
%if ($-$$) != 96
%error "AuraCompare must be 96 bytes long"
%endif
