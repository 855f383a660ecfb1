; Over the game's ambush terrain test: an ambush may be cast when the bit of
; the target position's terrain type is set in the mask at 0x008E80B0
; (BASE_CELL_TERRAIN, BASE_BIT_TEST); allowed goes on at 0x005A3F1F, else at
; 0x005A3F33.
bits 32
org 0x005A3EFB
%include "GameRoutines.inc"

StratagemAmbushTerrain:
    mov ecx, [esp+14h]
    call BASE_CELL_TERRAIN
    mov ecx, [0x008E80B0]
    push eax
    call BASE_BIT_TEST
    test eax, eax
    jz short 0x005A3F33
    jmp short 0x005A3F1F
    times 36-($-$$) db 0x90

%if ($-$$) != 36
%error "StratagemAmbushTerrain must be 36 bytes long"
%endif
