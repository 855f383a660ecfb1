; Rewritten game code at 0x00599642 (EBP a base): EDI and [esp+0x18] =
; GAME_ACTOR_VALUE of the base; on at 0x005996F9 when it is 0; else the base's
; query for 0x59: on at 0x005996A0 when it answers 0, else on at 0x00599672
; (right after these bytes). The query is called with the stack pointer kept
; in EDI, which is then loaded again from [esp+0x18].
%include "GameRoutines.inc"
bits 32
org 0x00599642

PopulationTaxBaseCode:
    mov ecx, ebp
    call GAME_ACTOR_VALUE
    xchg eax, edi
    mov [esp+0x18], edi
    test edi, edi
    jz near 0x005996F9
    mov ecx, ebp
    mov eax, [ecx]
    mov edi, esp
    push 0x59
    call [eax+GAME_VT_QUERY]
    mov esp, edi
    mov edi, [esp+0x18]
    test eax, eax
    jz short 0x005996A0
    times 7 nop
%if ($-$$) != 48
%error "PopulationTaxBaseCode must be 48 bytes long"
%endif
