; Preset country name: the end of the game routine at 0x004A0580. Gives the
; 32-bit value at +0x40 of the record the stack argument points to when it is
; at most 0x53, else the routine's own EAX; returns removing the argument.
bits 32
org 0x008EA5E8

ModCountryName:
    db 0x8B, 0xC8               ; mov ecx, eax
    mov eax, [esp + 4]
    mov eax, [eax + 0x40]
    cmp eax, 0x53
    jbe .done
    db 0x8B, 0xC1               ; mov eax, ecx
.done:
    ret 4
    times 24-($-$$) db 0xCC

%if ($-$$) != 24
%error "ModCountryName must be 24 bytes long"
%endif
