; Zero-cost guards: the game divides by command costs, which the action-point
; engine can make 0 (a skill percentage of 0).
;   0x008EBA00 (jump from 0x005ECE2B): EAX := EAX / the dword at [esp+50h]
;              only when that is not 0 (EAX unchanged otherwise); on at
;              0x005ECE30
;   0x008EBA18 (jump from 0x005F0D8D), 0x008EBA28 (from 0x005F1278): the
;              replaced call of the transport cost 0x005DB840 with the game's
;              stack, a cost of 0 made 1; on at 0x005F0D92 / 0x005F127D
;   0x008EBA38 (jump from 0x005FD654): EBX := EAX / the cost variable of
;              command 13, or 65535 when that is 0; on at 0x005FD659
; The dividend is EAX, which the divisions of the game take (cdq, idiv);
; ECX is kept, EDX holds the remainder as after the game's division.
bits 32
org 0x008EBA00

%define COST_REWARD       0x0084BD64        ; cost variable of command 13
%define COST_TRANSPORT    0x005DB840

PoliticZeroCostGuards:
    cmp dword [esp+50h], 0
    je .kept
    cdq
    idiv dword [esp+50h]
.kept:
    jmp 0x005ECE30

    times 0x18-($-$$) db 0xCC
transport_first:
    call COST_TRANSPORT
    test eax, eax
    jnz .back
    inc eax
.back:
    jmp 0x005F0D92

    times 0x28-($-$$) db 0xCC
transport_second:
    call COST_TRANSPORT
    test eax, eax
    jnz .back
    inc eax
.back:
    jmp 0x005F127D

    times 0x38-($-$$) db 0xCC
reward_count:
    mov ebx, 65535
    cmp dword [COST_REWARD], 0
    je .back
    cdq
    idiv dword [COST_REWARD]
    mov ebx, eax
.back:
    jmp 0x005FD659

    times 88-($-$$) db 0xCC
%if ($-$$) != 88
%error "PoliticZeroCostGuards must be 88 bytes long"
%endif
%if transport_first - $$ != 0x18 || transport_second - $$ != 0x28 || reward_count - $$ != 0x38
%error "the guards' entries must sit at 0x18, 0x28 and 0x38"
%endif
