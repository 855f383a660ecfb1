; Army unit of a general, from a variable that holds the general's pointer.
;   in:  ECX address of a variable holding a general pointer (may be 0)
;   out: EAX = 0 when the pointer is 0;
;        0 when the general's 32-bit place at +0x9C is below 87 (he is in a
;          base, not in an army unit);
;        else u = GAME_UNIT_BY_NUMBER (on GAME_ROOT) of place - 87, and
;          u when u is not 0 and the game's validity test GAME_IS_VALID
;          accepts it, else 0.
;        ECX and EDX are not kept; EBX, ESI, EDI and EBP are.
; The lookup removes its argument; the validity test's argument is removed
; here.
bits 32
%include "GameRoutines.inc"
org 0x008E88C8

BaseObjectFromPointer:
    mov eax, [ecx]
    test eax, eax
    jz .done
    mov eax, [eax+0x9C]
    sub eax, 87
    jl .zero                    ; in a base
    push esi
    push eax
    mov ecx, GAME_ROOT
    call GAME_UNIT_BY_NUMBER
    mov esi, eax
    test eax, eax
    jz .out
    push eax
    call GAME_IS_VALID
    pop ecx
    neg eax                     ; CF set when the test accepted the unit
    sbb eax, eax
    and eax, esi
.out:
    pop esi
    ret
.zero:
    xor eax, eax
.done:
    ret

    times 56-($-$$) db 0xCC
%if ($-$$) != 56
%error "BaseObjectFromPointer must be 56 bytes long"
%endif
