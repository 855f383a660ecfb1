; The unit's command in place of the game's value at 0x004CC848.
;   entered by the jump at 0x004CC848; ESI the unit
;   out: EDI the unit's command (ArmyCommandGet), EBX popped as the game's
;        code does; goes on at 0x004CC84D
bits 32
org 0x00912310

ArmyCommandReader:
    db 0x8B, 0xCE               ; mov ecx, esi
    call 0x00911B50             ; ArmyCommandGet
    db 0x8B, 0xF8               ; mov edi, eax
    pop ebx
    jmp 0x004CC84D

    times 16-($-$$) db 0xCC
%if ($-$$) != 16
%error "ArmyCommandReader must be 16 bytes long"
%endif
