; The four tribe skills 91-94 (0x0090A2D8), called by the game at
; 0x005E9BA7 (the first routine) and 0x005E9CB9, 0x005ED9CD (the second).
; The game's byte table GAME_CITY_CODES holds 41 entries; an index outside
; them answers 0.
;
; 0x0090A2D8 TribeMatch: [esp+4] an index a, [esp+8] a skill number n (both
;   removed). EAX 1 when n is 91..94 and the byte a of the table is n - 91,
;   else 0.
; 0x0090A300 TribeTest: [esp+4] an index a, [esp+8] an object (both
;   removed). EAX: for s = 91 + the byte a of the table, when s is 91..94,
;   the effect test (0x004890F0) of the object for s, else 0.
; Both keep EBX, ESI, EDI and EBP. The effect test is the effect layer's
; (it removes its argument) whenever this block is written, but ESP is kept
; in ESI around it all the same: the game's own test stands there when the
; effect layer's write failed.
bits 32
org 0x0090A2D8
%include "GameRoutines.inc"

; EAX := the table's byte at the index [esp+4]; to %1 for an index beyond it.
%macro CITY_CODE_OF_FIRST_ARGUMENT 1
    mov eax, [esp+4]
    cmp eax, 40
    ja %1
    movzx eax, byte [eax+GAME_CITY_CODES]
%endmacro

TribeMatch:
    CITY_CODE_OF_FIRST_ARGUMENT .no
    add eax, 91
    cmp eax, [esp+8]
    jne .no
    sub eax, 95
    sbb eax, eax                        ; -1 when n is below 95
    neg eax
    ret 8
.no:
    xor eax, eax
    ret 8

    times 0x28-($-$$) db 0xCC
TribeTest:
    CITY_CODE_OF_FIRST_ARGUMENT .no
    cmp eax, 3
    ja .no
    add eax, 91
    push esi
    mov esi, esp
    mov ecx, [esp+12]
    push eax
    call GAME_GENERAL_HAS_SKILL         ; the effect test
    mov esp, esi
    pop esi
    ret 8
.no:
    xor eax, eax
    ret 8

%if TribeTest - $$ != 0x28
%error "TribeTest must sit at offset 0x28"
%endif
    times 88-($-$$) db 0xCC
%if ($-$$) != 88
%error "SkillTribeTests must be 88 bytes long"
%endif
