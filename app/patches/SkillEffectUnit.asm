; Effect collection for the three generals of a unit (0x0090A120).
;   in:  ECX the object (a unit: its generals' numbers at +0x0C, +0x10,
;        +0x14); [esp+4] the flag array, [esp+8] the count n, [esp+12] the
;        first effect number f (all removed)
;   out: the byte collection (SkillEffectBytes, 0x0090A0C8) run for each of
;        the three numbers that is a general (0..1099) whom the game's
;        lookup finds; EBX, ESI, EDI and EBP are kept
bits 32
org 0x0090A120
%include "GameRoutines.inc"

SkillEffectUnit:
    push esi
    push edi
    mov esi, ecx
    push 0x0C
    pop edi
.next:
    mov eax, [esi+edi]
    cmp eax, GAME_GENERAL_COUNT
    jae .skip
    push eax
    mov ecx, GAME_ROOT
    call GAME_GENERAL_BY_NUMBER
    test eax, eax
    jz .skip
    push dword [esp+20]                 ; f
    push dword [esp+20]                 ; n
    push dword [esp+20]                 ; the array
    mov ecx, eax
    call 0x0090A0C8                     ; SkillEffectBytes
.skip:
    add edi, 4
    cmp edi, 0x14
    jbe .next
    pop edi
    pop esi
    ret 12

    times 64-($-$$) db 0xCC
%if ($-$$) != 64
%error "SkillEffectUnit must be 64 bytes long"
%endif
