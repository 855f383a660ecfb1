; Recruitment loss: makes the game's call of 0x0047B820 that the hook
; replaced, then, with EBX the recruiting object and ESI the soldiers
; recruited: L = ESI x m / 100 (m the multiplier of the recruiting side at
; slot_multipliers: computer, player, by the object's side method +0x48);
; L = L x 80 / 100 when the object's base answers yes to query 0x126;
; with k the byte at EBX + 0x7C, v = L x (k x 100 / (k + 10)) / 100 is taken
; from the village population, and what of L the village did not give from
; the city population (the adders). ESI, EDI and EBP are kept, and the game
; goes on at 0x005C3BDC.
;   entered by the jump at 0x005C3BD7 that replaces call 0x0047B820
; The object's methods are called with the stack pointer kept in EBP.
%include "GameRoutines.inc"
%include "PopulationRecords.inc"
bits 32
org 0x00911028

PopulationRecruitLoss:
    call 0x0047B820
    push esi
    push edi
    push ebp
    mov ebp, esp
    mov ecx, ebx
    mov eax, [ebx]
    call [eax+GAME_VT_SIDE]     ; 0 computer, 1 player
    mov al, [slot_multipliers+eax]
    push eax
    mov eax, esi
    call BASE_PERCENTAGE
    mov esi, eax                ; L
    mov ecx, ebx
    call GAME_OBJECT_BASE
    mov edi, eax
    push 0x126
    mov ecx, edi
    mov eax, [edi]
    call [eax+GAME_VT_QUERY]
    mov esp, ebp
    test eax, eax
    jz .whole
    mov eax, esi
    shl eax, 2
    cdq
    push 5
    pop ecx
    idiv ecx
    mov esi, eax                ; L x 80 / 100
.whole:
    movzx ecx, byte [ebx+0x7C]
    imul eax, ecx, 100
    add ecx, 10
    cdq
    idiv ecx                    ; the village's share
    push eax
    mov eax, esi
    call BASE_PERCENTAGE
    neg eax
    push eax
    mov ecx, edi
    call POPULATION_VILLAGE_ADDER
    add eax, esi
    neg eax
    push eax
    call POPULATION_CITY_ADDER  ; the adders keep ECX
    pop ebp
    pop edi
    pop esi
    jmp 0x005C3BDC

%if ($-$$) > 0x7C
%error "PopulationRecruitLoss's code must end before its multipliers"
%endif
    times 0x7C-($-$$) db 0xCC
slot_multipliers:
    db 50, 100                  ; computer, player
    db 0xCC, 0xCC
%if ($-$$) != 128
%error "PopulationRecruitLoss must be 128 bytes long"
%endif
