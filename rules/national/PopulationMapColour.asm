; Map colour case of the map mode "人口": case 5 of the game's map-colour
; routine, reached through its jump table (entry at 0x0063EE3C) after the
; routine saved ESI. Stack: [esp] the saved ESI, [esp+4] the return address,
; [esp+8] the output pointer, [esp+12] the base number.
;   base number 255:              0xFF000000
;   87 or more, or no such base:  0
;   otherwise the colour of the first level 0-4 whose threshold lies above
;   the base's city + village population, level 5 when none.
; Stores the colour through the output pointer, restores ESI and returns,
; removing the two arguments; EAX the output pointer. Keeps EBX, EDI, EBP.
; The thresholds and colours are the tables of the level routines.
%include "GameRoutines.inc"
%include "PopulationRecords.inc"
%define POPULATION_LEVEL_THRESHOLDS 0x009106E8
%define POPULATION_LEVEL_COLOURS    0x0091071C
%define POPULATION_NO_BASE          255
bits 32
org 0x00910738

PopulationMapColour:
    mov eax, [esp+12]
    mov edx, 0xFF000000
    cmp eax, POPULATION_NO_BASE
    je .store
    xor edx, edx
    cmp eax, POPULATION_BASES
    jae .store
    push eax
    mov ecx, GAME_ROOT
    call GAME_BASE_BY_NUMBER
    xor edx, edx
    test eax, eax
    jz .store
    mov esi, eax
    mov ecx, eax
    call POPULATION_CITY_GETTER
    push eax
    mov ecx, esi
    call POPULATION_VILLAGE_GETTER
    pop edx
    add eax, edx
    xor ecx, ecx
.level:
    cmp eax, [POPULATION_LEVEL_THRESHOLDS+ecx*4]
    jl .found
    inc ecx
    cmp ecx, 5
    jb .level
.found:
    mov edx, [POPULATION_LEVEL_COLOURS+ecx*4]
.store:
    mov eax, [esp+8]
    mov [eax], edx
    pop esi
    ret 8

%if ($-$$) > 120
%error "PopulationMapColour must fit in 120 bytes"
%endif
    times 120-($-$$) db 0xCC
