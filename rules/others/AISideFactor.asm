; Multiplies the value on the stack by the side (virtual +0x48) of the object
; in EDI, then makes the game's own load of the root object into ECX and goes
; on at 0x005C4D1A (hook at 0x005C4D15).
bits 32
org 0x008EB6E8

%include "GameRoutines.inc"

AISideFactor:
    db 0x8B, 0xCF               ; mov ecx, edi
    mov edx, [edi]
    call [edx + GAME_VT_SIDE]
    mov ecx, [esp + 4]
    imul eax, ecx
    mov [esp + 4], eax
    mov ecx, GAME_ROOT
    jmp 0x005C4D1A
    times 32-($-$$) db 0xCC

%if ($-$$) != 32
%error "AISideFactor must be 32 bytes long"
%endif
