; Effect collection for three general pointers (0x0090A160).
;   in:  ECX the address of three consecutive general pointers (null: none);
;        [esp+4] the flag array, [esp+8] the count n, [esp+12] the first
;        effect number f (all removed)
;   out: the byte collection (SkillEffectBytes, 0x0090A0C8) run for each
;        pointer that is not null; EBX, ESI, EDI and EBP are kept
bits 32
org 0x0090A160
%include "GameRoutines.inc"

SkillEffectPointers:
    push esi
    push edi
    mov esi, ecx
    xor edi, edi
.next:
    mov ecx, [esi+edi*4]
    test ecx, ecx
    jz .skip
    push dword [esp+20]                 ; f
    push dword [esp+20]                 ; n
    push dword [esp+20]                 ; the array
    call 0x0090A0C8                     ; SkillEffectBytes
.skip:
    inc edi
    cmp edi, 3
    jb .next
    pop edi
    pop esi
    ret 12

    times 56-($-$$) db 0xCC
%if ($-$$) != 56
%error "SkillEffectPointers must be 56 bytes long"
%endif
