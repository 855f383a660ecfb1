; Smithy and stable output: the amount produced, converted from the FPU
; stack by the game's routine, times the rate of the production table, / 100.
;   entered by the jump at 0x005C64A7 that replaces the game's call of
;   GAME_FLOAT_TO_INT
;   in:  the value on top of the FPU stack; EDI the city record; the
;        equipment kind at [esp+24h] after the call (the enclosing routine's
;        stack argument)
;   out: EAX = the converted value, for kinds 0-4 times the rate / 100
;        (signed): kind 4 (horses) the stable pair (entries 2, 3), the others
;        the smithy pair (entries 0, 1) of the table at 0x008A8170, the
;        speciality entry (1, 3) when the city's byte +0x85 + kind is not
;        zero; kinds above 4 unchanged. ECX and EDX keep what they held after
;        the conversion; goes on at 0x005C64AC
bits 32
org 0x008A9D48

%include "GameRoutines.inc"

%define RATE_TABLE 0x008A8170

PoliticProduction:
    call GAME_FLOAT_TO_INT
    push ecx
    push edx
    mov ecx, [esp+24h+8]        ; the equipment kind
    cmp ecx, 4
    jg .done
    xor edx, edx
    cmp ecx, 4
    jne .pair
    mov dl, 2                   ; horses: the stable pair
.pair:
    cmp byte [edi+ecx+85h], 0
    je .rate
    inc edx                     ; a speciality city
.rate:
    push dword [RATE_TABLE+edx*4]
    call BASE_PERCENTAGE
.done:
    pop edx
    pop ecx
    jmp 0x005C64AC

    times 64-($-$$) db 0xCC
%if ($-$$) != 64
%error "PoliticProduction must be 64 bytes long"
%endif
