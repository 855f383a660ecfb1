; Recruitment cap: the end of the game's routine that gives the number of
; soldiers the base in EDI can recruit (ESI). With P = city + village
; population of the base and T the threshold at slot_threshold: P > T gives
; ESI unchanged; otherwise ESI x f / 100 with f = 200 - 200 T / (T + P)
; (signed, truncating), and 0 when T + P is 0 (no division by zero). Then
; the replaced pops of EDI, EBX and EBP, and on at 0x005C3779 with the
; result in EAX.
;   entered by the jump at 0x005C3774 that replaces
;       pop edi / pop ebx / pop ebp / mov eax, esi
%include "GameRoutines.inc"
%include "PopulationRecords.inc"
bits 32
org 0x00910FE0

PopulationRecruitCap:
    mov ecx, edi
    call POPULATION_CITY_GETTER
    push eax
    mov ecx, edi
    call POPULATION_VILLAGE_GETTER
    pop edx
    add edx, eax                ; P
    db 0xB9                     ; mov ecx, T
slot_threshold:
    dd 200000
    mov eax, esi
    cmp edx, ecx
    jg .done                    ; a population above T recruits in full
    add edx, ecx                ; T + P
    jle .none
    mov ebx, edx                ; EBX is restored from the stack below
    imul eax, ecx, 200
    cdq
    idiv ebx
    mov edx, 200
    sub edx, eax                ; f
    push edx
    mov eax, esi
    call BASE_PERCENTAGE
    jmp short .done
.none:
    xor eax, eax
.done:
    pop edi
    pop ebx
    pop ebp
    jmp 0x005C3779

%if slot_threshold - $$ != 0x13
%error "slot_threshold must sit at 0x00910FF3"
%endif
%if ($-$$) > 72
%error "PopulationRecruitCap must fit in 72 bytes"
%endif
    times 72-($-$$) db 0xCC
