; Attenuation of fire damage: two routines, each with the unit in ECX and the
; damage as its one stack argument (removed), giving the damage in EAX.
; ECX and EDX are not kept; EBX, ESI, EDI and EBP are.
;
; by_strength (0x008EA0B0): with the unit's strength s (16-bit +0x18) and the
;   threshold N (slot_threshold, 500 as built): s < N gives damage * s / N
;   (signed), else the damage unchanged. N = 0 therefore leaves every damage
;   unchanged and never divides.
; by_ability (0x008EA0D0): asks the unit's query at function-table offset
;   0x2C with 0x0B (ECX the unit; the stack pointer is kept in EBX, since who
;   removes the argument is unknown); an answer of 0 leaves the damage
;   unchanged. Otherwise p := the unit's byte at +K (slot_ability, the low byte
;   of the displacement, 0xC4 + the ability as built) times R (slot_ratio,
;   signed 8-bit, 0x32 as built), f := 12000 - p, 0 when p is 12000 or more,
;   and the result is damage * f / 12000 (signed).
; Both products are taken whole (64 bits) before the division: their
; quotients never exceed the damage, which the game's 32-bit damage holds,
; while damage * 12000 would not fit 32 bits above 178,956.
bits 32
org 0x008EA0B0

%define UNIT_STRENGTH  0x18
%define VT_QUERY_2C    0x2C
%define FULL           12000

by_strength:
    mov edx, ecx
    db 0xB9                     ; mov ecx, N
slot_threshold:
    dd 500
    mov eax, [esp+4]            ; the damage
    movzx edx, word [edx+UNIT_STRENGTH]
    cmp edx, ecx
    jae .done                   ; s >= N: unchanged
    imul edx                    ; EDX:EAX = damage * s, whole
    idiv ecx
.done:
    ret 4
    times 0x20-($-$$) db 0xCC

by_ability:
    push ebx
    push ecx                    ; the unit
    mov ebx, esp
    push 0x0B
    mov eax, [ecx]
    call [eax+VT_QUERY_2C]
    mov esp, ebx
    pop ecx
    test eax, eax
    jz ability_factor                  ; EAX 0: p = 0, f = 12000
    db 0x0F, 0xB6, 0x81         ; movzx eax, byte [ecx+K]
slot_ability:
    dd 0xC4
    db 0x6B, 0xC0               ; imul eax, eax, R
slot_ratio:
    db 0x32
    neg eax
ability_factor:
    mov ebx, FULL
    add eax, ebx                ; f = 12000 - p
    jns ability_scale
    xor eax, eax
ability_scale:
    imul dword [esp+8]          ; EDX:EAX = f * damage, whole
    idiv ebx
    pop ebx
    ret 4

    times 88-($-$$) db 0xCC

%if slot_threshold - $$ != 3 || by_ability - $$ != 0x20
%error "N must sit at 0x008EA0B3 and the ability rule at 0x008EA0D0"
%endif
%if slot_ability - $$ != 0x35 || slot_ratio - $$ != 0x3B
%error "the ability byte must sit at 0x008EA0E5 and R at 0x008EA0EB"
%endif
%if ($-$$) != 88
%error "StratagemFireAttenuation must be 88 bytes long"
%endif
