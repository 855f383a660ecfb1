; Tax of a gate or port in the turn's income, entered by the jump at
; 0x005906CA (EDI the base): calls GAME_BASE_FILL with (the base, 0) on the
; game's stack buffer at [esp+0x50] (esp+0x58 once the two arguments are
; pushed), then EBP = the value of GAME_BASE_ECONOMY_B for the base, halved
; when the game's stack value at [esp+0x1B4] is not 0; ECX =
; GAME_WAR_OBJECT; goes on at 0x005906CF with the two pushes the jump
; displaced. Keeps EBX, ESI, EDI; EAX and EDX are not kept (the game's call
; follows the pushes). Stack offsets are those at the entry; the game
; routines are called with the stack pointer kept in EBX.
%include "GameRoutines.inc"
bits 32
org 0x009109C8

PopulationGateTaxTurn:
    push ebx
    mov ebx, esp
    push 0
    push edi
    lea ecx, [esp+0x58+4]       ; EBX pushed too
    call GAME_BASE_FILL
    mov esp, ebx
    push edi
    mov ecx, GAME_ECONOMY_OBJECT
    call GAME_BASE_ECONOMY_B
    mov esp, ebx
    mov ebp, eax
    cmp dword [esp+0x1B4+4], 0
    je .whole
    sar ebp, 1
.whole:
    pop ebx
    mov ecx, GAME_WAR_OBJECT
    jmp 0x005906CF

    times 56-($-$$) db 0xCC
%if ($-$$) != 56
%error "PopulationGateTaxTurn must be 56 bytes long"
%endif
