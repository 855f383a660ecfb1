; New damage formula, routine G, the target of the game's five redirected
; calls of its damage routine, and routine Hq at offset 72.
;
; G:  in:  [esp+4] b1 ... [esp+20] b5, left to the caller; EBX as the caller
;          holds it
;     out: w in EAX, and w as a float on the FPU stack, where
;          v := F(EBX, b2, b1 + 10 b4), w := (b3 + P) v, w := w 10 / 100,
;          w := w b5 / 100 (both through BASE_PERCENTAGE)
;     Keeps EBX, ESI, EDI and EBP; ECX and EDX are not kept.
;     Parameter slot: slot_p, the 8-bit immediate at offset 36 (P, the block
;     holds 50).
; Hq: in:  [esp+4] a unit u, removed
;     out: EAX 1 when both u's query at VT_UNIT_QUERY_2C for 5 and the game's
;          GAME_UNIT_FLAG on u with 0 answer non-zero, else 0 (the second is
;          not asked when the first answers 0). Both are called with the
;          stack pointer kept in EBP, since who removes their arguments is
;          unknown. Keeps EBX, ESI, EDI and EBP.
bits 32
org 0x00911878

%include "GameRoutines.inc"
%include "Formula.inc"

FormulaDamage:
    push ebp
    mov ebp, esp                ; [ebp+8] b1 ... [ebp+24] b5
    push esi
    mov eax, [ebp+20]
    imul eax, eax, 10
    add eax, [ebp+8]            ; b1 + 10 b4
    push eax
    push dword [ebp+12]         ; b2
    push ebx
    call FORMULA_RATIO          ; v, its arguments removed
    mov esi, eax
    mov eax, [ebp+16]           ; b3
    times 34-($-$$) nop         ; the slot sits at its offset
    db 0x83, 0xC0               ; add eax, P
slot_p:
    db 50
    imul eax, esi               ; (b3 + P) v
    push 10
    call BASE_PERCENTAGE
    push dword [ebp+24]         ; b5
    call BASE_PERCENTAGE
    push eax
    fild dword [esp]
    pop eax
    pop esi
    pop ebp
    ret
    times 72-($-$$) db 0xCC

FormulaHq:
    push ebp
    mov ebp, esp                ; [ebp+8] u
    mov ecx, [ebp+8]
    push 5
    mov eax, [ecx]
    call [eax+VT_UNIT_QUERY_2C]
    mov esp, ebp
    test eax, eax
    jz .done
    push 0
    mov ecx, [ebp+8]
    call GAME_UNIT_FLAG
    neg eax                     ; CF: the answer is not 0
    sbb eax, eax
    neg eax
.done:
    leave
    ret 4
    times 112-($-$$) db 0xCC

%if slot_p - $$ != 36
%error "slot_p must sit at offset 36"
%endif
%if FormulaHq - $$ != FORMULA_HQ - 0x00911878 || FormulaHq - $$ != 72
%error "Hq must sit at offset 72"
%endif
%if ($-$$) != 112
%error "FormulaDamage must be 112 bytes long"
%endif
