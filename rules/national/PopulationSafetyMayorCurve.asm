; Three routines of the growth (ESI the base, EDI the record of its city;
; each keeps EBX, ESI, EDI, EBP):
;   0x00910AA0 effective safety: EAX = the city record's safety byte +0x85;
;       for a gate or port (kind at base +8 not 0) lowered by 10 and bounded
;       to 0..100 (clamp routine).
;   0x00910AC0 mayor term: the mayor's number (GAME_BASE_MAYOR), his record
;       (GAME_GENERAL_BY_NUMBER); 0 when GAME_IS_VALID rejects it, else his
;       attribute (GAME_GENERAL_ATTRIBUTE, index the push operand at
;       slot_mayor_attribute, byte result) >> 1. The attribute routine is
;       called with the stack pointer kept in EBX.
;   0x00910AF8 growth curve: [esp+4] x, [esp+8] upper bound A, [esp+12] lower
;       bound B, all removed; EAX the bits of a 4-byte float: 1.0 (FLOAT_ONE)
;       for B <= x <= A, B / (x + ((B - x) >> 4)) for x < B, A / (2x) for
;       x > A. A divisor of 0 gives 1.0 (the curve has no effect).
%include "GameRoutines.inc"
bits 32
org 0x00910AA0

PopulationSafety:
    movzx eax, byte [edi+0x85]
    cmp dword [esi+8], 0
    je .done
    sub eax, 10
    push 0
    push 100
    call BASE_CLAMP_RANGE
.done:
    ret

    times 0x20-($-$$) db 0xCC
PopulationMayorTerm:
    mov ecx, esi
    call GAME_BASE_MAYOR
    push eax
    mov ecx, GAME_ROOT
    call GAME_GENERAL_BY_NUMBER
    push eax                    ; the person, kept
    push eax
    call GAME_IS_VALID
    pop ecx
    pop ecx
    test eax, eax
    jz ..@zero
    push ebx
    mov ebx, esp
    db 0x6A                     ; push the attribute index
slot_mayor_attribute:
    db 3
    call GAME_GENERAL_ATTRIBUTE
    mov esp, ebx
    pop ebx
    movzx eax, al
    sar eax, 1
    ret
..@zero:
    xor eax, eax
    ret

    times 0x58-($-$$) db 0xCC
PopulationGrowthCurve:
    mov eax, [esp+4]            ; x
    mov edx, [esp+12]           ; B
    cmp eax, edx
    jl .below
    cmp eax, [esp+8]
    jg .above
.one:
    mov eax, [FLOAT_ONE]
    ret 12
.below:
    sub edx, eax
    sar edx, 4
    add edx, eax                ; x + ((B - x) >> 4)
    jz .one
    push edx
    fild dword [esp+16]         ; B
    jmp short .divide
.above:
    add eax, eax                ; 2x
    jz .one
    push eax
    fild dword [esp+12]         ; A
.divide:
    fidiv dword [esp]
    fstp dword [esp]
    pop eax
    ret 12

    times 160-($-$$) db 0xCC
%if PopulationMayorTerm - $$ != 0x20 || slot_mayor_attribute - $$ != 0x43 || PopulationGrowthCurve - $$ != 0x58
%error "the mayor term must start at 0x00910AC0 (attribute at 0x00910AE3), the curve at 0x00910AF8"
%endif
%if ($-$$) != 160
%error "PopulationSafetyMayorCurve must be 160 bytes long"
%endif
