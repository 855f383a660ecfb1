; No uprisings for computer forces: called in place of the chance test at
; 0x0058CFE2 with the force in ESI and the chance on the stack. When the
; force's side (virtual +0x48) is 0, a computer force, the chance becomes 0;
; then the game's chance test runs with it.
bits 32
org 0x008A9AB4

%include "GameRoutines.inc"

OthersNoRebellion:
    mov eax, [esi]
    db 0x8B, 0xCE               ; mov ecx, esi
    call [eax + GAME_VT_SIDE]
    test eax, eax
    jnz .chance
    mov [esp + 4], eax
.chance:
    jmp GAME_CHANCE
    times 24-($-$$) db 0xCC

%if ($-$$) != 24
%error "OthersNoRebellion must be 24 bytes long"
%endif
