; Capture amount of the field levies: EDI the base, ESI the unit (EBP the
; home base, not used here); no stack argument. EAX: 0 unless the chance
; test with 50 succeeds; else the smaller of village population x 1 / 100
; and (the 16-bit value at unit +0x18) x (random(10) + 1) / 100. Keeps EBX,
; ESI, EDI, EBP.
%include "GameRoutines.inc"
%include "PopulationRecords.inc"
bits 32
org 0x00911320

PopulationCaptureAmount:
    push 50
    call GAME_CHANCE
    pop ecx
    test eax, eax
    jz .none
    push 10
    call GAME_RANDOM
    pop ecx
    inc eax
    push eax
    movzx eax, word [esi+0x18]
    call BASE_PERCENTAGE        ; x (random(10) + 1) / 100
    push eax
    mov ecx, edi
    call POPULATION_VILLAGE_GETTER
    push 1
    call BASE_PERCENTAGE        ; village population x 1 / 100
    call BASE_MINIMUM           ; the smaller, the other removed
    ret
.none:
    xor eax, eax
    ret

%if ($-$$) > 72
%error "PopulationCaptureAmount must fit in 72 bytes"
%endif
    times 72-($-$$) db 0xCC
