; Effect test of a general, in place of the game's routine at 0x004890F0.
;   in:  ECX the general, [esp+4] the effect number e (removed: the exact
;        callers at 0x0048A271 push it and go on without adjusting ESP)
;   out: EAX 1 when e is below 65000 and among the effect numbers of the
;        general's skill (+0xE8) in the combination table, else 0; EBX, ESI,
;        EDI and EBP are kept
; At 0x004890FB (offset 11) a jump to the next instruction stands, which the
; treasure skill option turns into a jump to the treasure effect test. There
; ECX is the general, EAX the effect number and [esp+4] the argument; the
; treasure test goes on at 0x00489100 (offset 16) with them when no treasure
; of his has the effect.
bits 32
org 0x004890F0
%include "GameRoutines.inc"

SkillEffectTest:
    mov eax, [esp+4]
    cmp eax, 65000
    jae .no
.treasure:
    db 0xE9, 0x00, 0x00, 0x00, 0x00     ; jmp 0x00489100
.own:
    push eax
    push dword [ecx+0xE8]
    call 0x0090A060                     ; SkillEffectLookup
    neg eax
    sbb eax, eax
    neg eax
    ret 4
.no:
    xor eax, eax
    ret 4

%if SkillEffectTest.treasure - $$ != 11
%error "the treasure jump must sit at 0x004890FB"
%endif
%if SkillEffectTest.own - $$ != 16
%error "the own test must go on at 0x00489100"
%endif
    times 48-($-$$) db 0xCC
%if ($-$$) != 48
%error "SkillEffectTest must be 48 bytes long"
%endif
