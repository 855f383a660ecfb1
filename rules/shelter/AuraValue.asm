; The aura engine: the value of an aura (0x00912400).
;
; AuraValueOf: [esp+4] the aura i (0 the base aura, 1-6 the extra auras),
;   [esp+8] the giving general g, [esp+12] the troop category c of the
;   receiving unit (all removed). With the aura's column of the tables at
;   0x00912340: v = max(0, attribute - threshold) x multiplier / 100 +
;   minimum, at most the maximum (an attribute number above 4, an aura that
;   is off, counts as an attribute below the threshold), and EAX = v x
;   (100 + p) / 100, p the larger of 50 (g has skill 248) or 0 and the
;   category bonus (AuraCategoryBonus): the larger of the rule's two
;   products, v being never negative. Whether g gives an extra aura at all
;   is asked by the range (AuraRangeOf). EBX, ESI, EDI and EBP are kept; the
;   attribute getter and the skill test may leave their argument (ESP is
;   restored from EBP).
bits 32
org 0x00912400
%include "GameRoutines.inc"
%include "AuraEngine.inc"

AuraValue:
AuraValueOf:
    push ebx
    push esi
    push edi
    push ebp
    mov ebp, esp                        ; [ebp+20] i, [ebp+24] g, [ebp+28] c
    mov edi, [ebp+20]
    add edi, AURA_ATTRIBUTES            ; the aura's column
    mov esi, [ebp+24]
    movzx eax, byte [edi]
    cmp al, 4
    ja value_below
    push eax
    mov ecx, esi
    call GAME_GENERAL_ATTRIBUTE
    sub al, [edi+AURA_THRESHOLD]
    jae value_above
value_below:
    xor eax, eax
value_above:
    movzx eax, al
    movzx ecx, byte [edi+AURA_MULTIPLIER]
    push ecx
    call BASE_PERCENTAGE
    movzx ecx, byte [edi+AURA_MINIMUM]
    add eax, ecx
    movzx ecx, byte [edi+AURA_MAXIMUM]
    push ecx
    call BASE_MINIMUM
    xchg eax, ebx                       ; EBX v
    push 248
    mov ecx, esi
    call GAME_GENERAL_HAS_SKILL
    neg eax
    sbb edi, edi
    and edi, 50                         ; 50 with skill 248
    push dword [ebp+28]
    push esi
    call AURA_CATEGORY_BONUS
    push edi
    call BASE_MAXIMUM
    push eax
    mov eax, ebx
    call BASE_PERCENTAGE
    add eax, ebx                        ; v x (100 + p) / 100
    mov esp, ebp
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret 12

    times 128-($-$$) db 0xCC
%if ($-$$) != 128
%error "AuraValue must be 128 bytes long"
%endif
