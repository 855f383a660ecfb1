; The horses of a unit: the sum of the amounts of its 12 stock entries
; (8 bytes each from offset 48h of the unit's record: a 4-byte kind, a 4-byte
; amount) whose kind is 4.
;   in:  ECX the unit's record
;   out: EAX the number of horses; EDX is not kept
bits 32
org 0x008EA858

ArmyHorseCount:
    xor edx, edx
    xor eax, eax
.entry:
    cmp dword [ecx+edx*8+48h], 4
    jne .next
    add eax, [ecx+edx*8+4Ch]
.next:
    inc edx
    cmp edx, 12
    jl .entry
    ret

    times 24-($-$$) db 0xCC
%if ($-$$) != 24
%error "ArmyHorseCount must be 24 bytes long"
%endif
