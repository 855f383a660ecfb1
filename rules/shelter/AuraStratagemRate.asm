; Extra aura 3, stratagem success rate (0x009126B8), entered by the jump at
; 0x005AF4A4 (the stratagem page's placeholder after it stored the rate).
;   in:  [esp+0x20] the unit, [esp+0x10] the rate
;   out: the rate raised by the value of aura 3 for the unit, when a source
;        gives it; registers and flags as they came; on at 0x005AF4A9 (the
;        placeholder of aura 4)
bits 32
org 0x009126B8
%include "GameRoutines.inc"
%include "AuraEngine.inc"

AuraStratagemRate:
    pushfd
    pushad                              ; the game's [esp] now at [esp+0x24]
    push dword [esp+0x44]
    push 3
    call AURA_SOURCE_OF
    test eax, eax
    jz .done
    add [esp+0x34], edx
.done:
    popad
    popfd
    jmp 0x005AF4A9

    times 56-($-$$) db 0xCC
%if ($-$$) != 56
%error "AuraStratagemRate must be 56 bytes long"
%endif
