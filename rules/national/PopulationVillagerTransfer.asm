; Villager transfer of the field levies: EDI the base, ESI the unit, EBP
; the home base, [esp+4] n (removed). The base's village-population adder
; gets -n and the change notice reports the change (kind 5, the base); the
; home base's village-population adder gets what the base really lost and
; the notice reports that change (kind 5, the unit). Keeps EBX, ESI, EDI,
; EBP.
; The notice is called with the stack pointer kept in EBX (its removal is
; unknown).
%include "GameRoutines.inc"
%include "PopulationRecords.inc"
bits 32
org 0x00911368

PopulationVillagerTransfer:
    push ebx
    mov ebx, esp
    mov eax, [ebx+8]
    neg eax
    push eax
    mov ecx, edi
    call POPULATION_VILLAGE_ADDER
    push eax                    ; [ebx-4]: the change at the base
    push 0
    push edi
    call .notice
    mov eax, [ebx-4]
    neg eax
    push eax
    mov ecx, ebp
    call POPULATION_VILLAGE_ADDER
    push 0
    push esi
    call .notice
    mov esp, ebx
    pop ebx
    ret 4

; The notice of EAX, kind 5, for the object and 0 pushed before the call.
.notice:
    pop edx                     ; the return address
    push 5
    push eax
    push edx
    mov ecx, GAME_NOTICE_OBJECT
    jmp GAME_CHANGE_NOTICE

%if ($-$$) > 80
%error "PopulationVillagerTransfer must fit in 80 bytes"
%endif
    times 80-($-$$) db 0xCC
