; Troop-category flag of a skill (0x0090A260), called by the game at
; 0x005F6E6E.
;   in:  [esp+4] the skill number n, [esp+8] the troop kind k (both removed,
;        the game's habit)
;   out: EAX the flag byte 24 + (c - 1) of n's record in the combination
;        table for the category c of k (BaseTroopCategory) when c is 1..6
;        and n is 0..999, else 0; EBX, ESI, EDI and EBP are kept
bits 32
org 0x0090A260
%include "GameRoutines.inc"

SkillTroopFlag:
    push dword [esp+8]
    call BASE_TROOP_CATEGORY            ; removes k
    dec eax                             ; c - 1
    cmp eax, 5
    ja .none                            ; unsigned: c 0 and -1 too
    mov ecx, [esp+4]
    cmp ecx, 1000
    jae .none
    imul ecx, ecx, GAME_SKILL_RECORD_SIZE
    movzx eax, byte [ecx+eax+GAME_SKILL_TABLE+24]
    ret 8
.none:
    xor eax, eax
    ret 8

    times 48-($-$$) db 0xCC
%if ($-$$) != 48
%error "SkillTroopFlag must be 48 bytes long"
%endif
