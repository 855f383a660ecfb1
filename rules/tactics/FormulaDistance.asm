; New damage formula, routine D: the attenuation of a ranged shot over its
; distance, in percent.
;   in:  [esp+4] a map position x, [esp+8] a unit u, both removed
;   out: EAX the result of 100 taken n - 1 times by e / 100
;        (BASE_PERCENTAGE), where
;        n := BASE_HEX_DISTANCE(x, u's position +0x3C) - Hq(u) and
;        e := 100 - (1 - s) RR + t RR2, s := 1 when u's query (function
;        table +0x58) answers non-zero for 0x12B, else 0, t := 1 when its
;        technique test (+0x60) answers non-zero for 0x0B, else 0
;        ECX and EDX are not kept; EBX, ESI, EDI and EBP are.
; u's position is the packed map position of its record (+0x3C), the
; position every other routine of the formula and the count around a unit
; take. The query and the test are called with the stack pointer kept in EBX,
; since who removes their arguments is unknown.
; Parameter slots: slot_ranged, the 8-bit immediate at offset 60 (RR, the
; block holds 20); slot_ranged_half, the one at offset 74 (RR2, 10).
bits 32
org 0x00911928

%include "GameRoutines.inc"
%include "Formula.inc"

FormulaDistance:
    push ebx
    push esi
    push edi
    push ebp
    mov ebx, esp                ; [ebx+20] x, [ebx+24] u
    mov esi, [ebx+24]
    push 0x12B
    mov ecx, esi
    mov eax, [esi]
    call [eax+GAME_VT_QUERY]
    cmp eax, 1
    sbb edi, edi                ; -1 when s is 0
    push 0x0B
    mov ecx, esi
    mov eax, [esi]
    call [eax+GAME_VT_TECH_TEST]
    neg eax
    sbb ebp, ebp                ; -1 when t is 1
    push dword [esi+UNIT_POSITION]
    push dword [ebx+20]
    call BASE_HEX_DISTANCE
    push eax                    ; the distance
    push esi
    call FORMULA_HQ
    times 58-($-$$) nop         ; the slot sits at its offset
    db 0x83, 0xE7               ; and edi, RR
slot_ranged:
    db 20
    sub [esp], eax              ; n
    neg edi                     ; -(1 - s) RR
    push 100
    pop eax                     ; the result starts at 100
    times 72-($-$$) nop         ; the slot sits at its offset
    db 0x83, 0xE5               ; and ebp, RR2
slot_ranged_half:
    db 10
    lea ebp, [ebp+edi+100]      ; e
    pop edi                     ; n
    dec edi
    jle .done
.step:
    push ebp
    call BASE_PERCENTAGE
    dec edi
    jg .step
.done:
    mov esp, ebx
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret 8
    times 104-($-$$) db 0xCC

%if slot_ranged - $$ != 60
%error "slot_ranged must sit at offset 60"
%endif
%if slot_ranged_half - $$ != 74
%error "slot_ranged_half must sit at offset 74"
%endif
%if ($-$$) != 104
%error "FormulaDistance must be 104 bytes long"
%endif
