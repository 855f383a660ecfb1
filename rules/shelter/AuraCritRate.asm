; Extra aura 1, critical rate of tactics (0x00912660), called from 0x005AE8B5
; (the battle page's placeholder before its call of the morale block).
;   in:  ESI the unit
;   out: EBX raised by the value of aura 1 for the unit (AuraSourceOf), when
;        a source gives it; every other register and the flags' use as the
;        caller left them but for the addition's flags
bits 32
org 0x00912660
%include "GameRoutines.inc"
%include "AuraEngine.inc"

AuraCritRate:
    pushad
    push esi
    push 1
    call AURA_SOURCE_OF
    test eax, eax
    jz .done
    add [esp+16], edx                   ; EBX in the saved registers
.done:
    popad
    ret

    times 40-($-$$) db 0xCC
%if ($-$$) != 40
%error "AuraCritRate must be 40 bytes long"
%endif
