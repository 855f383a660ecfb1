; Big-city bonus of the growth: [esp+4] the value (removed), EDI the record
; of the base's city. EAX the value x the multiplier (slot_big_city, percent)
; / 100 when GAME_CITY_TEST on the city record with 0x26 answers -1, else
; the value (x 100 / 100). Keeps EBX, ESI, EDI, EBP. The test is called with
; the stack pointer kept in EBX (its removal is unknown).
%include "GameRoutines.inc"
bits 32
org 0x00910B40

PopulationBigCity:
    push ebx
    mov ebx, esp
    mov ecx, edi
    push 0x26
    call GAME_CITY_TEST
    mov esp, ebx
    pop ebx
    inc eax                     ; -1: a big city
    mov eax, [esp+4]
    db 0x68                     ; push the multiplier
slot_big_city:
    dd 120
    jz .scale
    pop ecx
    push 100
.scale:
    call BASE_PERCENTAGE
    ret 4

    times 40-($-$$) db 0xCC
%if slot_big_city - $$ != 0x15
%error "the multiplier must sit at 0x00910B55"
%endif
%if ($-$$) != 40
%error "PopulationBigCity must be 40 bytes long"
%endif
