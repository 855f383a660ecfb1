; Captive escape chance, written in place of the game's own computation.
;   in:  EAX = a, EDX = b, the two values the game's code holds at this place
;   out: EAX = max(1, ((a * a * b * coefficient) / 100) / 100), signed 32-bit
;        arithmetic with truncating divisions; ECX and EDX are not kept;
;        goes on with the game's code at 0x00582D30
; Calls the base routines percentage (0x008E8828: EAX * n / 100, n on the
; stack) and maximum (0x008E8AE0: the larger of EAX and its argument).
; Parameter slot: slot_coefficient, 4 bytes at offset 7 (game address
; 0x00582D14); the block holds 1000, the apply puts the coefficient there
; before it writes the block.
bits 32
org 0x00582D0D

%include "GameRoutines.inc"

GeneralEscapeChance:
    imul eax, eax
    imul eax, edx
    db 0x68                     ; push imm32
slot_coefficient:
    dd 1000
    call BASE_PERCENTAGE
    push 1
    call BASE_PERCENTAGE
    jmp strict near .next       ; the game's own layout: a jump to the next instruction
.next:
    push 1
    call BASE_MAXIMUM

%if slot_coefficient - $$ != 7
%error "slot_coefficient must sit at offset 7"
%endif
%if ($-$$) != 35
%error "GeneralEscapeChance must be 35 bytes long"
%endif
