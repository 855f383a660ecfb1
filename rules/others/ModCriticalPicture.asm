; Critical-hit pictures above 0xBF are numbered 0xEB lower; returns removing
; one stack argument (the end of the game routine at 0x00480349).
bits 32
org 0x008EA808

ModCriticalPicture:
    cmp eax, 0xBF
    jg .above
    ret 4
.above:
    sub eax, 0xEB
    ret 4
    times 24-($-$$) db 0xCC

%if ($-$$) != 24
%error "ModCriticalPicture must be 24 bytes long"
%endif
