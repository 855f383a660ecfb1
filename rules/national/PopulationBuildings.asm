; Building bonuses of the growth: [esp+4] the value (removed), ESI the base;
; EAX the value x 150 / 100 when the base's query answers for the first
; number, else x 120 / 100 when it answers for the second, else the value.
; 0x00910BB8 the city population (0x122, 0x123), 0x00910C00 the village
; population (0x124, 0x125). Keeps EBX, ESI, EDI, EBP; the query is called
; with the stack pointer kept in EBP.
%include "GameRoutines.inc"
bits 32
org 0x00910BB8

PopulationCityBuildings:
    push 0x122
    jmp short buildings

; [esp] the first number, [esp+4] the return, [esp+8] the value.
buildings:
    push ebp
    mov ebp, esp
    call .query
    jnz .x150
    inc dword [ebp+4]
    call .query
    jnz .x120
    push 100
    jmp short .scale
.x120:
    push 120
    jmp short .scale
.x150:
    push 150
.scale:
    mov eax, [ebp+12]
    call BASE_PERCENTAGE
    mov esp, ebp
    pop ebp
    pop ecx
    ret 4

; ZF clear when the base answers for the number at [ebp+4]; called with ESP
; at EBP.
.query:
    push dword [ebp+4]
    mov ecx, esi
    mov eax, [esi]
    call [eax+GAME_VT_QUERY]
    lea esp, [ebp-4]            ; the return address stays
    test eax, eax
    ret

    times 0x48-($-$$) db 0xCC
PopulationVillageBuildings:
    push 0x124
    jmp short buildings

    times 144-($-$$) db 0xCC
%if PopulationVillageBuildings - $$ != 0x48
%error "the village entry must sit at 0x00910C00"
%endif
%if ($-$$) != 144
%error "PopulationBuildings must be 144 bytes long"
%endif
