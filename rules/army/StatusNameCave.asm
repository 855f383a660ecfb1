; The status name in the game's status message: the name of the unit's status
; from the name table is copied over the last 4 bytes of the text the game is
; building.
;   entered by the jump at 0x004AEC35, which replaces the game's pushes of -1,
;   EBX, ECX and of the text (EAX) for its next call; EAX a NUL-terminated
;   text of at least 4 bytes; the game keeps the status number (1-7) at
;   ESP + 0x7C8 on entry (ESP + 0x7DC after five pushes)
;   out: the same four pushes as the game's code, EAX the text, every other
;        register as it came (ECX and EDX, which the routines use, are kept);
;        goes on at 0x004AEC3A
bits 32
org 0x00912D00

%include "GameRoutines.inc"

; Where the game keeps the status number, from ESP on entry to the cave.
STATUS_AT_ENTRY equ 0x7DC - 5 * 4

StatusNameCave:
    push -1
    push ebx
    push ecx
    push ebp
    push edx
    mov ebp, eax                   ; the text
    mov ecx, eax
    call BASE_TEXT_LENGTH
    lea eax, [ebp + eax - 4]       ; the text's last 4 bytes
    push eax                       ; the copy's destination
    mov ecx, [esp + STATUS_AT_ENTRY + 6 * 4] ; the status number
    lea ecx, [ecx * 8 + 0x009128A8] ; its name entry
    call BASE_TEXT_COPY
    mov ecx, [esp + 2 * 4]         ; ECX as it came (the game's push)
    mov eax, ebp
    pop edx
    pop ebp
    push eax
    jmp 0x004AEC3A

    times 56-($-$$) db 0xCC
%if ($-$$) != 56
%error "StatusNameCave must be 56 bytes long"
%endif
