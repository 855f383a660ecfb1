; Automatic attack of strongholds: where the game sorts the object in ESI by
; its type ([esi+8], less 6), a city (type 0), gate (1) or port (2) gets its
; attack range from its own method at offset 60h of its table of methods,
; asked with 10, plus 3 for a city and 2 for a gate or port; the range and
; then 2 (city) or 1 (gate, port) are pushed and the game's attack code goes
; on at 0x00585767. Any other type takes the game's own way: the replaced
; subtraction of 6, then 0x0058574F.
;   entered by the jump at 0x00585749 that replaces the game's
;       mov eax, [esi+8] / sub eax, 6
;   in:  ESI the object
;   out: stronghold: [esp+4] the range, [esp] 2 or 1, EAX the range; ECX and
;        EDX not kept. Other: EAX = type - 6 with the flags of that subtraction.
; The method's way of removing its argument is unknown, so ESP is kept in
; EBX (saved and restored) around the call. No parameter slots.
bits 32
org 0x008A9A00

CastleAutoAttack:
    mov eax, [esi+8]
    cmp eax, 2
    ja short .other
    push ebx
    mov ebx, esp
    mov ecx, esi
    mov edx, [esi]
    push 10
    call [edx+60h]
    mov esp, ebx
    pop ebx
    cmp dword [esi+8], 1        ; carry for a city
    sbb ecx, ecx                ; -1 for a city, else 0
    sub eax, ecx
    inc eax
    inc eax                     ; range + 3 (city) or + 2
    push eax
    push 1
    sub [esp], ecx              ; 2 (city) or 1
    jmp 0x00585767
.other:
    sub eax, 6
    jmp 0x0058574F

%if ($-$$) > 52
%error "CastleAutoAttack must fit in 52 bytes"
%endif
    times 52-($-$$) db 0xCC
