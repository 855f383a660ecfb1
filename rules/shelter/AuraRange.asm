; The aura engine, first part (0x00912388): the troop-category bonus
; percentages and the range of the auras a unit's leader gives.
;
; 0x00912388: six bytes, the bonus percentage of troop categories 1-6 (20
;   each), read by the category bonus (AuraCategoryBonus).
; 0x00912390 AuraRangeOf: [esp+4] the aura i, [esp+8] a unit (both removed).
;   EAX the range of aura i around the unit, or -1, and EDX its leader (0
;   without one or when he gives no aura i): -1 then, or, for an extra aura,
;   when the leader's attribute of the aura (its number in the table, 0-4)
;   is below the aura's threshold (AuraRangeLeader); else by the leader's
;   base attribute (its number the operand at 0x009123BD; a number above 4,
;   as while the base aura is off, counts as below every tier): below tier 1
;   (0x009123C5) -1, from tier 1 the range operand (0x009123C9), +1 from
;   tier 2 (0x009123CF), +1 from tier 3 (0x009123D5), compared as unsigned
;   bytes; a leader with skill 247 gets +1 more, or the range operand at
;   0x009123F0 when he had -1. EBX, ESI, EDI and EBP are kept.
; The attribute getter and the skill test are called with ESP kept in EBP.
bits 32
org 0x00912388
%include "GameRoutines.inc"
%include "AuraEngine.inc"

AuraRange:
category_bonus:
    db 20, 20, 20, 20, 20, 20
    db 0xCC, 0xCC

AuraRangeOf:
    push ebx
    push esi
    push ebp
    mov ebp, esp                        ; [ebp+16] i, [ebp+20] the unit
    or ebx, -1                          ; no range yet
    push dword [ebp+20]
    push dword [ebp+16]
    call AURA_RANGE_LEADER
    mov esi, eax
    test eax, eax
    jz range_done
    movzx eax, byte [slot_base_attribute]
    cmp eax, 4
    ja range_have
    times 42-($-AuraRangeOf) nop
    mov ecx, esi
    db 0x6A                             ; push the base attribute
slot_base_attribute:
    db 0
    nop
    call GAME_GENERAL_ATTRIBUTE
    db 0x3C                             ; cmp al, tier 1
slot_tier1:
    db 90
    jb range_have
    db 0xBB                             ; mov ebx, range
slot_range:
    dd 1
    nop
    db 0x3C                             ; cmp al, tier 2
slot_tier2:
    db 96
    jb range_have
    inc ebx
    nop
    db 0x3C                             ; cmp al, tier 3
slot_tier3:
    db 100
    jb range_have
    inc ebx
range_have:
    push 247
    mov ecx, esi
    call GAME_GENERAL_HAS_SKILL
    mov esp, ebp
    test eax, eax
    jz range_done
    inc ebx
    jnz range_done
    nop
    db 0xBB                             ; mov ebx, range for skill 247
slot_range_skill:
    dd 1
range_done:
    mov eax, ebx
    mov edx, esi
    pop ebp
    pop esi
    pop ebx
    ret 8

%if slot_base_attribute-$$ != 0x35 || slot_tier1-$$ != 0x3D || slot_range-$$ != 0x41
%error "AuraRange: a slot left its place"
%endif
%if slot_tier2-$$ != 0x47 || slot_tier3-$$ != 0x4D || slot_range_skill-$$ != 0x68
%error "AuraRange: a slot left its place"
%endif
%if AuraRangeOf-$$ != 8
%error "AuraRangeOf must sit at 0x00912390"
%endif
    times 120-($-$$) db 0xCC
%if ($-$$) != 120
%error "AuraRange must be 120 bytes long"
%endif
