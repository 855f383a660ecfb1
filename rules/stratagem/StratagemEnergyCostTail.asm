; Rest of the energy cost (entered from StratagemEnergyCost: EAX the answer
; of the query for 7Fh + index, ESI the object, EBX the base cost, EBP the
; frame with the index at [ebp+16]). A non-zero answer gives the byte of the
; table at 0x008E8050 + index, returned as it is. Otherwise the query for 45h
; gives base x 1 / 100, else the query for 46h base x 20 / 100, else the
; base; that cost is bounded to 1-120. Restores EBX, EBP and ESI and returns
; to the game, removing the stratagem index. ESP is taken back from EBP after
; every query, whoever removes its argument.
%include "GameRoutines.inc"
bits 32
org 0x0090C098

%define STRATAGEM_COST_SPECIAL 0x008E8050

StratagemEnergyCostTail:
    test eax, eax
    jz .no_special
    mov edx, [ebp+16]
    movzx eax, byte [STRATAGEM_COST_SPECIAL+edx]
    jmp short .out
.no_special:
    push 0x45
    mov ecx, esi
    mov eax, [esi]
    call [eax+GAME_VT_QUERY]
    mov esp, ebp
    push 1                      ; percentage when the query holds
    test eax, eax
    jnz .percent
    push 0x46
    mov ecx, esi
    mov eax, [esi]
    call [eax+GAME_VT_QUERY]
    mov esp, ebp
    push 20
    test eax, eax
    jnz .percent
    mov eax, ebx
    jmp short .bound
.percent:
    mov eax, ebx
    call BASE_PERCENTAGE
.bound:
    push 1
    push 120
    call BASE_CLAMP_RANGE
.out:
    mov esp, ebp
    pop ebx
    pop ebp
    pop esi
    ret 4

    times 88-($-$$) db 0xCC
%if ($-$$) != 88
%error "StratagemEnergyCostTail must be 88 bytes long"
%endif
