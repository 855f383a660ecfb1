; Plunder loss: at 0x004BA6C1, where EDI is the unit that destroys a
; facility and EBX the facility. Nothing when the validity test rejects the
; unit or the unit answers query 0x12A, when the facility has no base or its
; base answers query 0x110, or when the percentage N is 0 (no draw from an
; empty range). Else d = query(unit, 0x129), p = (random(N) + 1) x (d + 1),
; the base loses village population x p / 100 (village-population adder)
; and the change notice reports the change that took effect (kind 5, the
; facility). In every case then every register as at the hook, the
; replaced xor edi, edi / mov ecx, ebx / mov eax, [ebx], and on at
; 0x004BA6C7.
;   entered by the jump at 0x004BA6C1 that replaces
;       mov eax, [ebx] / xor edi, edi / mov ecx, ebx
; The queries and the notice are called with the stack pointer kept in EBP
; (their removal is unknown); ESP is restored before the registers, so
; the stack arguments the caller removes stay until then.
%include "GameRoutines.inc"
%include "PopulationRecords.inc"
bits 32
org 0x00911140

PopulationPlunderLoss:
    pushad
    mov ebp, esp
    push edi
    call GAME_IS_VALID
    xchg eax, ecx
    jecxz ..@done
    mov esi, [edi]              ; the unit's function table
    push 0x12A
    mov ecx, edi
    call [esi+GAME_VT_QUERY]
    test eax, eax
    jnz ..@done
    push 0x129
    mov ecx, edi
    call [esi+GAME_VT_QUERY]
    xchg eax, edi
    inc edi                     ; d + 1
    mov ecx, ebx
    call GAME_OBJECT_BASE
    xchg eax, esi               ; the base
    mov ecx, esi
    jecxz ..@done
    push 0x110
    mov eax, [esi]
    call [eax+GAME_VT_QUERY]
    test eax, eax
    jnz ..@done
    push 0                      ; the notice's last two arguments
    push ebx                    ; (the facility)
    db 0x6A                     ; push N
slot_percent:
    db 2
    pop ecx
    jecxz ..@done               ; N = 0: no loss
    push ecx
    call GAME_RANDOM
    pop ecx
    inc eax
    imul eax, edi               ; p
    push eax
    mov ecx, esi
    call POPULATION_VILLAGE_GETTER
    call BASE_PERCENTAGE
    neg eax
    push eax
    mov ecx, esi
    call POPULATION_VILLAGE_ADDER
    mov ecx, GAME_NOTICE_OBJECT
    push 5
    push eax
    call GAME_CHANGE_NOTICE
..@done:
    mov esp, ebp
    popad
    xor edi, edi
    mov ecx, ebx
    mov eax, [ebx]
    jmp 0x004BA6C7

%if slot_percent - $$ != 0x46
%error "slot_percent must sit at 0x00911186"
%endif
%if ($-$$) > 136
%error "PopulationPlunderLoss must fit in 136 bytes"
%endif
    times 136-($-$$) db 0xCC
