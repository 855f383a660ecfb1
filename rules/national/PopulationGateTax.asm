; Tax of a gate or port, entered by the jump at 0x005996DF (EDI the base):
; ESI = half the value of GAME_BASE_ECONOMY_B for the base when the base's
; query answers for 0x59, else 0; ECX = GAME_WAR_OBJECT; goes on at
; 0x005996E4 with the two pushes the jump displaced. Keeps EBX, EDI, EBP;
; EAX and EDX are not kept (the game's call follows the pushes). The query
; and the game routine are called with the stack pointer kept in EBX.
%include "GameRoutines.inc"
bits 32
org 0x00910998

PopulationGateTax:
    push ebx
    mov ebx, esp
    xor esi, esi
    mov ecx, edi
    mov eax, [edi]
    push 0x59
    call [eax+GAME_VT_QUERY]
    mov esp, ebx
    test eax, eax
    jz .none
    push edi
    mov ecx, GAME_ECONOMY_OBJECT
    call GAME_BASE_ECONOMY_B
    mov esp, ebx
    sar eax, 1
    xchg eax, esi
.none:
    pop ebx
    mov ecx, GAME_WAR_OBJECT
    jmp 0x005996E4

    times 48-($-$$) db 0xCC
%if ($-$$) != 48
%error "PopulationGateTax must be 48 bytes long"
%endif
