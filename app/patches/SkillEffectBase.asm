; Effect collection for the generals of a base (0x0090A198), called by the
; politics page's cost refresh.
;   in:  ECX the object; [esp+4] the flag array, [esp+8] the count n,
;        [esp+12] the first effect number f (all removed)
;   out: b := the base number that the game's routine 0x00491770 gives for
;        the object; when b is 0..86, the collection into 4-byte entries
;        (SkillEffectDwords, 0x0090A208: the flag of effect e at the array
;        + 4 (e - f)) is run for every general 0..1098 that the game's lookup
;        finds, the validity test 0x0047A630 accepts, whose +0x98 is b and
;        whose +0xA0 is at most 3 (signed); EBX, ESI, EDI and EBP are kept
; Its caller, the action-point refresh, reads the flags 4 bytes apart.
; ESP is restored from EBP after the calls whose stack form is unknown.
bits 32
org 0x0090A198
%include "GameRoutines.inc"

SkillEffectBase:
    push ebp
    mov ebp, esp                        ; [ebp+8] the array, [ebp+12] n, [ebp+16] f
    push esi
    push edi
    push ebx
    call GAME_OBJECT_BASE_NUMBER        ; ECX the object
    lea esp, [ebp-12]
    cmp eax, 86
    ja .done                            ; unsigned: no base
    mov ebx, eax
    xor esi, esi
.next:
    push esi
    mov ecx, GAME_ROOT
    call GAME_GENERAL_BY_NUMBER
    test eax, eax
    jz .skip
    mov edi, eax
    push edi
    call GAME_IS_VALID
    lea esp, [ebp-12]
    test eax, eax
    jz .skip
    cmp [edi+0x98], ebx
    jne .skip
    cmp dword [edi+0xA0], 3
    jg .skip
    push dword [ebp+16]
    push dword [ebp+12]
    push dword [ebp+8]
    mov ecx, edi
    call 0x0090A208                     ; SkillEffectDwords
.skip:
    inc esi
    cmp esi, GAME_GENERAL_COUNT - 1     ; generals 0-1098
    jb .next
.done:
    pop ebx
    pop edi
    pop esi
    pop ebp
    ret 12

    times 112-($-$$) db 0xCC
%if ($-$$) != 112
%error "SkillEffectBase must be 112 bytes long"
%endif
