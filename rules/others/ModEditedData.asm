; Edited data: in place of the game's code at 0x005463B0 (a fixed hook
; "jmp here; inc eax"), asks GAME_CHATTER_TEXT on the object in EBX with the
; table entry A of 0x008B7ECC and B, and goes on at 0x005463B5 with EAX = -A,
; so that the game's inc eax there makes 1 - A. A (slot_a, offset 1) and B
; (slot_b, offset 14) are 1 in the block; the apply writes the chosen pair.
bits 32
org 0x008EA5C8

%include "GameRoutines.inc"

ModEditedData:
    db 0xB8                     ; mov eax, imm32
slot_a:
    dd 1
    push eax
    mov ecx, [eax * 4 + 0x008B7ECC]
    db 0x6A                     ; push imm8
slot_b:
    db 1
    push ecx
    db 0x8B, 0xCB               ; mov ecx, ebx
    call GAME_CHATTER_TEXT
    pop eax
    neg eax
    jmp 0x005463B5
    times 32-($-$$) db 0xCC

%if slot_a - $$ != 1 || slot_b - $$ != 14
%error "slot_a and slot_b must sit at offsets 1 and 14"
%endif
%if ($-$$) != 32
%error "ModEditedData must be 32 bytes long"
%endif
