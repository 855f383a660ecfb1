; New damage formula, routine Wd: the troops of a unit that fight on the
; front of a terrain.
;   in:  [esp+4] a map position x, [esp+8] a unit u, [esp+12] m, all removed
;   out: EAX m / c (signed integer division) bounded to 28 ... width
;        (BASE_CLAMP_RANGE), width being the 16-bit entry of x's terrain
;        (BASE_CELL_TERRAIN) in the front-width table, where
;        c := BASE_COUNT_AROUND(1 + Hq(u), u), plus 1 when
;        BASE_HEX_DISTANCE(x, u's position +0x3C) is not 1 + Hq(u), bounded
;        to 1 ... 255 (BASE_CLAMP_1_255); c := 1 when u's query at
;        VT_UNIT_QUERY_2C answers non-zero for 0x0B and either u is a horse
;        unit (+0xA8 is 4) or its query at +0x58 answers non-zero for 0x12C
;        ECX and EDX are not kept; EBX, ESI, EDI and EBP are.
; The two queries are called with the stack pointer kept in EBX, since who
; removes their arguments is unknown.
; The table: front_widths at offset 148, 32 entries of 2 bytes, one per
; terrain (the block holds 4000 in each), set by the page.
bits 32
org 0x00911990

%include "GameRoutines.inc"
%include "Formula.inc"

FormulaFrontWidth:
    push ebx
    push esi
    push edi
    push ebp
    mov ebx, esp                ; [ebx+20] x, [ebx+24] u, [ebx+28] m
    mov esi, [ebx+24]
    push esi
    call FORMULA_HQ
    lea edi, [eax+1]            ; the distance counted around u
    push esi
    push edi
    call BASE_COUNT_AROUND
    mov ebp, eax                ; c
    push dword [esi+UNIT_POSITION]
    push dword [ebx+20]
    call BASE_HEX_DISTANCE
    cmp eax, edi
    je .counted
    inc ebp
.counted:
    mov eax, ebp
    call BASE_CLAMP_1_255
    mov ebp, eax
    push 0x0B
    mov ecx, esi
    mov eax, [esi]
    call [eax+VT_UNIT_QUERY_2C]
    mov esp, ebx
    test eax, eax
    jz .divide
    cmp dword [esi+UNIT_WEAPON], WEAPON_HORSE
    je .alone
    push 0x12C
    mov ecx, esi
    mov eax, [esi]
    call [eax+GAME_VT_QUERY]
    mov esp, ebx
    test eax, eax
    jz .divide
.alone:
    push 1
    pop ebp
.divide:
    mov eax, [ebx+28]           ; m
    cdq
    idiv ebp
    mov edi, eax
    mov ecx, [ebx+20]
    call BASE_CELL_TERRAIN
    movzx eax, word [front_widths+eax*2]
    push 28                     ; the lower bound
    push eax                    ; the upper bound
    mov eax, edi
    call BASE_CLAMP_RANGE
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret 12
    times 148-($-$$) db 0xCC
front_widths:
    times 32 dw 4000
    times 216-($-$$) db 0xCC

%if front_widths - $$ != 148
%error "front_widths must sit at offset 148"
%endif
%if ($-$$) != 216
%error "FormulaFrontWidth must be 216 bytes long"
%endif
