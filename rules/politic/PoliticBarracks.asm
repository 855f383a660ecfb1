; Barracks rate: the number of recruits, converted from the FPU stack by the
; game's routine, times the barracks rate of the base's kind, / 100.
;   entered by the jump at 0x005C3710 that replaces the game's call of
;   GAME_FLOAT_TO_INT
;   in:  the value on top of the FPU stack; EBP the base record at hand
;   out: EAX = the converted value * rate / 100 (signed), the rate being
;        entry 0 (big cities) of the table at 0x008A82C0 when the 16-bit
;        field at +0x8A plus the 32-bit field at +0x86 of the record is
;        zero, else entry 1; ECX and EDX keep what they held after the
;        conversion; goes on at 0x005C3715
bits 32
org 0x008A9D88

%include "GameRoutines.inc"

%define RATE_TABLE 0x008A82C0

PoliticBarracks:
    call GAME_FLOAT_TO_INT
    push ecx
    push edx
    movzx edx, word [ebp+0x8A]
    add edx, [ebp+0x86]
    neg edx                     ; CF: the sum is not zero
    sbb edx, edx
    neg edx                     ; EDX: 0 for a big city, else 1
    push dword [RATE_TABLE+edx*4]
    call BASE_PERCENTAGE
    pop edx
    pop ecx
    jmp 0x005C3715

    times 48-($-$$) db 0xCC
%if ($-$$) != 48
%error "PoliticBarracks must be 48 bytes long"
%endif
