; True random: replaces the random and chance routines' load of the seed word
; (hooks at 0x0047215E and 0x004721DB, calls). Returns in EAX the seed word
; plus the low 16 bits of the sum of the interrupt time, the system time and
; the tick count of the shared user data page at 0x7FFE0000 of the game's
; process. Only EAX changes.
bits 32
org 0x008EB010

%include "GameRoutines.inc"

%define USER_SHARED_INTERRUPT_TIME 0x7FFE0008
%define USER_SHARED_SYSTEM_TIME    0x7FFE0014
%define USER_SHARED_TICK_COUNT     0x7FFE0320

OthersTrueRandom:
    mov eax, [USER_SHARED_TICK_COUNT]
    add eax, [USER_SHARED_INTERRUPT_TIME]
    add eax, [USER_SHARED_SYSTEM_TIME]
    and eax, 0xFFFF
    add eax, [GAME_RANDOM_SEED]
    ret
    times 32-($-$$) db 0xCC

%if ($-$$) != 32
%error "OthersTrueRandom must be 32 bytes long"
%endif
