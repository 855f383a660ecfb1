; Two clamps of EAX to a byte's range (signed comparisons, no arguments).
;   BaseClampByte (0x008E8898):  EAX := EAX limited to 0..255
;   clamp_1_255   (0x008E88B0):  EAX := EAX limited to 1..255
; Only EAX changes.
bits 32
org 0x008E8898

BaseClampByte:
    test eax, eax
    jge .notBelow
    xor eax, eax
.notBelow:
    cmp eax, 255
    jle .done
    mov eax, 255
.done:
    ret

    times 24-($-$$) db 0xCC
clamp_1_255:
%if clamp_1_255 - $$ != 24
%error "clamp_1_255 must start at offset 24 (0x008E88B0)"
%endif
    cmp eax, 1
    jge .notBelow
    mov eax, 1
.notBelow:
    cmp eax, 255
    jle .done
    mov eax, 255
.done:
    ret

    times 48-($-$$) db 0xCC
%if ($-$$) != 48
%error "BaseClampByte must be 48 bytes long"
%endif
