; Village-population tax of a gate or port in the turn's income, entered by
; the jump at 0x00590717 (EDI the base): stores the answer of
; GAME_REGISTRY_VALUE at [esp+0x24]; when it and the game's stack value at
; [esp+0x1B8] are both 0, goes on at 0x00590772. Otherwise ESI = the value of
; GAME_BASE_ECONOMY_A for the base, halved when [esp+0x1B8] is not 0, and
; raised by half of itself when GAME_OBJECT_FLAG (ECX the object at
; [esp+0x2C], argument 2) answers non-zero; ECX = GAME_WAR_OBJECT; goes on at
; 0x0059071C (the two pushes, the displaced call and test). Keeps EBX, EDI,
; EBP; EAX and EDX are not kept. Stack offsets are those at the entry; the
; game routines are called with the stack pointer kept in EBX.
%include "GameRoutines.inc"
bits 32
org 0x00910A00

%define AT_ENTRY(offset) esp+offset+4   ; EBX pushed

PopulationPortTaxTurn:
    push ebx
    mov ebx, esp
    mov ecx, GAME_ROOT
    call GAME_REGISTRY_VALUE
    mov esp, ebx
    mov [AT_ENTRY(0x24)], eax
    or eax, [AT_ENTRY(0x1B8)]
    jz .skip
    push edi
    mov ecx, GAME_ECONOMY_OBJECT
    call GAME_BASE_ECONOMY_A
    mov esp, ebx
    mov esi, eax
    cmp dword [AT_ENTRY(0x1B8)], 0
    je .whole
    sar esi, 1
.whole:
    mov ecx, [AT_ENTRY(0x2C)]
    push 2
    call GAME_OBJECT_FLAG
    mov esp, ebx
    test eax, eax
    jz .done
    mov eax, esi
    sar eax, 1
    add esi, eax
.done:
    pop ebx
    mov ecx, GAME_WAR_OBJECT
    jmp 0x0059071C
.skip:
    pop ebx
    jmp 0x00590772

    times 96-($-$$) db 0xCC
%if ($-$$) != 96
%error "PopulationPortTaxTurn must be 96 bytes long"
%endif
