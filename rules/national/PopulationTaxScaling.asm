; Tax scaling: [esp+4] an amount (removed), ESI the base. With v the game's
; value at 0x07201978: the percentage is (5 - v) x 25 when the base's +0x48
; routine answers non-zero, else 100, or 125 when v is 2. EAX the amount
; scaled by it (percentage routine). Keeps EBX, ESI, EDI, EBP.
%include "GameRoutines.inc"
bits 32
org 0x00910960

PopulationTaxScaling:
    mov ecx, esi
    mov eax, [esi]
    call [eax+GAME_VT_SIDE]
    mov ecx, [GAME_TAX_VALUE]
    test eax, eax
    jz .other
    push 5
    pop eax
    sub eax, ecx
    imul eax, eax, 25
    jmp short .scale
.other:
    push 100
    pop eax
    cmp ecx, 2
    jne .scale
    mov al, 125
.scale:
    push eax
    mov eax, [esp+8]
    call BASE_PERCENTAGE
    ret 4

    times 56-($-$$) db 0xCC
%if ($-$$) != 56
%error "PopulationTaxScaling must be 56 bytes long"
%endif
