; Category of a troop kind.
;   in:  [esp+4] troop kind n (removed)
;   out: EAX = n for 0..4, 5 for 5..8, 6 for 9..11, -1 for any other n
;        (negative kinds included); ECX and EDX are kept
bits 32
org 0x008E8800

BaseTroopCategory:
    mov eax, [esp+4]
    cmp eax, 4
    jbe .done                   ; 0..4 keep their number
    cmp eax, 11
    ja .none                    ; above 11, or negative
    cmp eax, 9
    sbb eax, eax                ; -1 for 5..8, 0 for 9..11
    add eax, 6
    ret 4
.none:
    or eax, -1
.done:
    ret 4

    times 40-($-$$) db 0xCC
%if ($-$$) != 40
%error "BaseTroopCategory must be 40 bytes long"
%endif
