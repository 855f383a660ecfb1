; Disaster loss, called right after the game's own plague or locust routine
; (by the disaster stubs): ECX the base, [esp+4] the kind k (0 plague,
; 1 locust), removed. With h the base's answer to query 0x118 and the entry
; of k in the disaster table (city minimum, city range, village minimum,
; village range, percent): the city population loses
; population x (random(range + 1) + minimum) / 100, halved when h is set,
; through the city-population adder; the same for the village population;
; then the change notice reports the sum of both changes that took effect
; (kind 5, the base). Keeps EBX, ESI, EDI, EBP.
; The query, the random routine and the notice are called with the stack
; pointer kept in EBP and restored after each (their removal is unknown
; for all of them).
%include "GameRoutines.inc"
%include "PopulationRecords.inc"
bits 32
org 0x00911238

PopulationDisasterLoss:
    push ebx
    push esi
    push edi
    push ebp
    push 0                      ; [ebp] the changes that took effect
    mov ebp, esp
    mov esi, ecx
    push 0x118
    mov eax, [esi]
    call [eax+GAME_VT_QUERY]
    mov esp, ebp
    mov ebx, eax                ; h
    mov eax, [ebp+24]           ; k
    and eax, 1
    lea edi, [slot_table+eax*4]
    mov ecx, POPULATION_CITY_GETTER
    mov edx, POPULATION_CITY_ADDER
    call .part
    add edi, 2
    mov ecx, POPULATION_VILLAGE_GETTER
    mov edx, POPULATION_VILLAGE_ADDER
    call .part
    mov ecx, GAME_NOTICE_OBJECT
    push 0
    push esi
    push 5
    push dword [ebp]
    call GAME_CHANGE_NOTICE
    mov esp, ebp
    pop eax
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret 4

; One population: ECX its getter, EDX its adder, EDI its minimum and range.
.part:
    push edx
    push ecx
    movzx eax, byte [edi+1]
    inc eax
    push eax
    call GAME_RANDOM
    lea esp, [ebp-12]           ; the random's argument gone, getter and adder kept
    movzx ecx, byte [edi]
    add eax, ecx                ; p
    pop ecx                     ; the getter
    push eax
    push ecx
    mov ecx, esi
    pop eax
    call eax                    ; the population; p stays on the stack
    call BASE_PERCENTAGE        ; population x p / 100, p removed
    test ebx, ebx
    jz .whole
    sar eax, 1
.whole:
    neg eax
    pop edx                     ; the adder
    push eax
    mov ecx, esi
    call edx
    add [ebp], eax
    ret

    times 0xA8-($-$$) db 0xCC
slot_table:
    db 2, 2, 4, 4               ; plague: city 2-4 %, village 4-8 %
    db 0, 2, 0, 4               ; locust: city 0-2 %, village 0-4 %
    times 8 db 0xCC
%if slot_table - $$ != 0xA8
%error "the disaster table must sit at 0x009112E0"
%endif
%if ($-$$) != 184
%error "PopulationDisasterLoss must be 184 bytes long"
%endif
