; Turn chatter: after the game's own chatter call, a general of the speaker's
; force says one of 1100 messages counted from a start number.
;
; ModTurnChatter (offset 0), the test: ESI a general number, EBX a force
;   value. EAX 1 when the general exists, his +0x94 equals EBX and his +0xA0
;   is not 5, else 0; EDX the general object (0 when there is none). EBX,
;   ESI, EDI, EBP kept.
; ModTurnChatterEntry (offset 40, 0x008EA650): the hook at 0x006884B6 jumps
;   here in place of the game's call of GAME_CHATTER, whose four arguments the
;   game has pushed and removes itself behind the call. Makes that call, then
;   with the speaker's object in EBX: counts the generals 0-1099 of the
;   speaker's force (+0x94) that pass the test, draws k = GAME_RANDOM(count),
;   takes the (k + 1)-th of them, asks GAME_MESSAGE with the 20-byte request
;   (start + his number, his object, the speaker, 0, 0) and, when the answer
;   points to a first word that is not 0, calls GAME_CHATTER with (answer, his
;   object, 0, 1). Without a speaker or without any general that passes, it
;   shows nothing and draws nothing. Every register is as the game's call
;   left it (EAX its result) when it goes back to 0x006884BB.
; Parameter slot: slot_start, the 32-bit immediate of the addition at
;   0x008EA68B; the block holds 20000.
bits 32
org 0x008EA628

%include "GameRoutines.inc"

%define GENERAL_NUMBERS 0x44C
%define GENERAL_FORCE   0x94
%define GENERAL_STATE   0xA0

ModTurnChatter:
    push esi
    mov ecx, GAME_ROOT
    call GAME_GENERAL_BY_NUMBER
    xchg edx, eax
    xor eax, eax
    test edx, edx
    jz .done
    cmp [edx + GENERAL_FORCE], ebx
    jne .done
    cmp dword [edx + GENERAL_STATE], 5
    je .done
    inc eax
.done:
    ret
    times 40-($-$$) db 0xCC

ModTurnChatterEntry:
    call GAME_CHATTER
    push eax
    push ebx
    push esi
    push edi
    test ebx, ebx
    jz ..@quit
    mov ebx, [ebx + GENERAL_FORCE]
    or edi, -1                      ; count every general that passes
    call ..@scan
    not edi
    test edi, edi
    jz ..@quit
    push edi
    call GAME_RANDOM
    add esp, 4
    xchg edi, eax                   ; skip k of them, take the next
    call ..@scan
    jnc ..@quit
    db 0x89, 0xF0                   ; mov eax, esi
    db 0x89, 0xD6                   ; mov esi, edx
    push 0
    push 0
    db 0x05                         ; add eax, imm32
slot_start:
    dd 20000
    push dword [esp + 16]           ; the speaker saved above
    push esi
    push eax
    call GAME_MESSAGE
    add esp, 20
    test eax, eax
    jz ..@quit
    cmp dword [eax], 0
    je ..@quit
    push 1
    push 0
    push esi
    push eax
    call GAME_CHATTER
    add esp, 16
..@quit:
    pop edi
    pop esi
    pop ebx
    pop eax
    jmp 0x006884BB

; Walks the general numbers from 0 in ESI; for each that passes the test,
; takes one from EDI, and stops with CF set (ESI the number, EDX the object)
; when EDI was 0. CF clear: no such general.
..@scan:
    xor esi, esi
..@next:
    call ModTurnChatter
    test eax, eax
    jz ..@skip
    sub edi, 1
    jc ..@found
..@skip:
    inc esi
    cmp esi, GENERAL_NUMBERS
    jb ..@next
..@found:
    ret
    times 176-($-$$) db 0xCC

%if ModTurnChatterEntry - $$ != 40
%error "the entry must sit at offset 40 (0x008EA650)"
%endif
%if slot_start - $$ != 0x63
%error "slot_start must sit at 0x008EA68B"
%endif
%if ($-$$) != 176
%error "ModTurnChatter must be 176 bytes long"
%endif
