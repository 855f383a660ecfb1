; Extra aura 2, critical-damage percentage (0x00912688), called from the
; battle page's critical-damage blocks at 0x008EA195 and 0x008EA1C1.
;   in:  EBX the unit, ECX the percentage
;   out: ECX raised by the value of aura 2 for the unit, when a source gives
;        it; every other register as the caller left it
bits 32
org 0x00912688
%include "GameRoutines.inc"
%include "AuraEngine.inc"

AuraCritDamage:
    pushad
    push ebx
    push 2
    call AURA_SOURCE_OF
    test eax, eax
    jz .done
    add [esp+24], edx                   ; ECX in the saved registers
.done:
    popad
    ret

    times 48-($-$$) db 0xCC
%if ($-$$) != 48
%error "AuraCritDamage must be 48 bytes long"
%endif
