; The energy cost of a stratagem, in place of the game's own cost routine:
; ECX the object, [esp+4] the stratagem index (0-8), EAX the cost; removes its
; argument and keeps EBX, ESI, EDI and EBP. The base cost is the index's byte
; of the cost table; for an index above 8 it returns at once with EAX as the
; caller left it (the table is not read beyond its nine entries). Otherwise
; it asks the object's query for 7Fh + index and goes on in
; StratagemEnergyCostTail with the answer in EAX, the object in ESI, the base
; cost in EBX and EBP the frame (ESP as after the three saves, [ebp+16] the
; index). The query is called with ESP kept in EBP, so it holds whoever
; removes the query's argument.
%include "GameRoutines.inc"
bits 32
org 0x00495170

%define STRATAGEM_COST_TABLE 0x008E8030
%define STRATAGEM_COST_TAIL  0x0090C098

StratagemEnergyCost:
    push esi
    push ebp
    push ebx
    mov esi, ecx
    mov ebp, esp
    mov edx, [esp+16]
    cmp edx, 8
    ja .out
    movzx ebx, byte [STRATAGEM_COST_TABLE+edx]
    add edx, 0x7F
    push edx
    mov ecx, esi
    mov eax, [esi]
    call [eax+GAME_VT_QUERY]
    mov esp, ebp
    jmp STRATAGEM_COST_TAIL
.out:
    pop ebx
    pop ebp
    pop esi
    ret 4

    times 48-($-$$) db 0xCC
%if ($-$$) != 48
%error "StratagemEnergyCost must be 48 bytes long"
%endif
