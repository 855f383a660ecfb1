; Effect look-up of the extended skill code: whether a skill lists an effect.
;   in:  [esp+4] the skill number s, [esp+8] the effect number e (both
;        removed)
;   out: EAX non-zero when s is 0..999 and e is among the effect numbers of
;        s's record in the combination table (up to twelve 16-bit words at
;        GAME_SKILL_TABLE + 30 s, the list ending at the first 0xFFFF; e is
;        compared whole, so e 0xFFFF or above never counts), else 0;
;        EBX, ESI, EDI and EBP are kept, ECX and EDX are not
; Called by the effect test that replaces the game's (0x004890F0).
bits 32
org 0x0090A060
%include "GameRoutines.inc"

SkillEffectLookup:
    mov edx, [esp+4]
    xor eax, eax
    cmp edx, 1000
    jae .done                           ; unsigned: -1 (no skill) too
    imul edx, edx, GAME_SKILL_RECORD_SIZE
    push 12
    pop ecx
.next:
    mov ax, [edx+GAME_SKILL_TABLE]      ; the upper half of EAX stays 0
    inc ax
    jz .done                            ; 0xFFFF ends the list; EAX is 0
    dec ax
    cmp eax, [esp+8]
    je .hit                             ; ECX, the words left, is not 0
    inc edx
    inc edx
    loop .next
.hit:
    xchg eax, ecx                       ; 0 after the twelfth word
.done:
    ret 8

    times 48-($-$$) db 0xCC
%if ($-$$) != 48
%error "SkillEffectLookup must be 48 bytes long"
%endif
