; Bounds a stratagem's success rate, the stack slot [esp+10h] of the game's
; rate code: below the lower limit it becomes the lower limit, then above the
; upper limit the upper limit (signed comparisons). Goes on at 0x005AF4B3.
; Parameter slots: slot_lower_cmp and slot_lower (L, offsets 6 and 10),
; slot_upper_cmp and slot_upper (U, offsets 16 and 20); built in: L = 1, U = 99.
bits 32
org 0x008EA060

StratagemRateClamp:
    mov eax, [esp+10h]
    db 0x83, 0xF8               ; cmp eax, imm8
slot_lower_cmp:
    db 1
    jge short above_lower
    db 0xB8                     ; mov eax, imm32
slot_lower:
    dd 1
above_lower:
    db 0x83, 0xF8               ; cmp eax, imm8
slot_upper_cmp:
    db 99
    jle short below_upper
    db 0xB8                     ; mov eax, imm32
slot_upper:
    dd 99
below_upper:
    mov [esp+10h], eax
    jmp 0x005AF4B3
    times 40-($-$$) db 0xCC

%if slot_lower_cmp - $$ != 6 || slot_lower - $$ != 10 || slot_upper_cmp - $$ != 16 || slot_upper - $$ != 20
%error "the limit slots must sit at offsets 6, 10, 16 and 20"
%endif
%if ($-$$) != 40
%error "StratagemRateClamp must be 40 bytes long"
%endif
