; New damage formula, routine T: whether a tactic is a ranged shot.
;   in:  [esp+4] a tactic number n, removed
;   out: EAX 1 when n is above 31 (unsigned), else the byte of n in the table
;        at offset 24 (1 for the tactics 6, 7, 8, 12 and 16, else 0)
;        ECX is not kept; EBX, ESI, EDI, EBP and EDX are.
bits 32
org 0x009118E8

FormulaRanged:
    mov ecx, [esp+4]
    xor eax, eax
    inc eax
    cmp ecx, 31
    ja .done
    movzx eax, byte [ecx+ranged_tactics]
.done:
    ret 4
    times 24-($-$$) db 0xCC
ranged_tactics:
    db 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0
    db 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
    times 64-($-$$) db 0xCC

%if ranged_tactics - $$ != 24
%error "the tactic table must sit at offset 24"
%endif
%if ($-$$) != 64
%error "FormulaRanged must be 64 bytes long"
%endif
