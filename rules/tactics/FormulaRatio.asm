; New damage formula, routine F: the ratio of two values scaled by a third.
;   in:  [esp+4] a1, [esp+8] a2, [esp+12] a3 (signed integers), removed here
;   out: EAX = r * K * a1 rounded by the FPU (FISTP, the current rounding
;        mode), where r = (a3 + C) / (a2 + C) + 1.0 + (a3 - a2) / max(a3, a2),
;        all in floating point
; Guards: a divisor that is 0 counts as 1, so no division by zero happens,
; and a product beyond the 32-bit range (or not a number) is bounded to
; +-2147483520 before it is stored.
; Keeps EBX, ESI, EDI and EBP; ECX and EDX are not kept.
; Parameter slots: slot_c, 4 bytes at offset 7 (C, the block holds 100);
; slot_k, the 4-byte float at offset 108 (K, the block holds 0.02).
bits 32
org 0x00911800

%include "GameRoutines.inc"

FormulaRatio:
    push ebp
    mov ebp, esp
    sub esp, 8
    db 0xB8                     ; mov eax, imm32
slot_c:
    dd 100
    mov [ebp-8], eax
    fild dword [ebp+16]
    fiadd dword [ebp-8]         ; x = a3 + C
    add eax, [ebp+12]           ; y = a2 + C
    jnz ..@y_ok
    inc eax
..@y_ok:
    mov [ebp-4], eax
    fidiv dword [ebp-4]         ; x / y
    fld1
    faddp st1, st0
    fild dword [ebp+16]
    fisub dword [ebp+12]        ; a3 - a2
    mov eax, [ebp+16]
    mov edx, [ebp+12]
    cmp eax, edx
    jge ..@larger
    mov eax, edx
..@larger:
    test eax, eax
    jnz ..@max_ok
    inc eax
..@max_ok:
    mov [ebp-8], eax
    fidiv dword [ebp-8]         ; (a3 - a2) / max(a3, a2)
    faddp st1, st0
    fmul dword [slot_k]
    fimul dword [ebp+8]         ; * a1
    fld dword [..@limit]           ; L, v
    fcomi st0, st1
    ja ..@below_max             ; v < L
    fst st1                     ; v := L (also for not a number)
..@below_max:
    fchs                        ; -L, v
    fcomi st0, st1
    jb ..@above_min             ; -L < v
    fst st1                     ; v := -L
..@above_min:
    fstp st0
    fistp dword [ebp-4]
    mov eax, [ebp-4]
    leave
    ret 12
    times 108-($-$$) db 0xCC
slot_k:
    dd 0.02
..@limit:
    dd 2147483520.0
    times 120-($-$$) db 0xCC

%if slot_c - $$ != 7
%error "slot_c must sit at offset 7"
%endif
%if slot_k - $$ != 108
%error "slot_k must sit at offset 108"
%endif
%if ($-$$) != 120
%error "FormulaRatio must be 120 bytes long"
%endif
