; Extra aura 4, stratagem guard (0x009126F0), entered by the jump at
; 0x005AF4A9.
;   in:  EBX the unit, [esp+0x10] the rate
;   out: when the game's validity test accepts the unit and a source gives
;        it aura 4, the rate lowered by its value, bounded to 0..255
;        (BaseClampByte); registers and flags as they came; on at 0x005AF4AE
bits 32
org 0x009126F0
%include "GameRoutines.inc"
%include "AuraEngine.inc"

AuraStratagemGuard:
    pushfd
    pushad                              ; the game's [esp] now at [esp+0x24]
    push ebx
    call GAME_IS_VALID
    pop ecx
    test eax, eax
    jz .done
    push ebx
    push 4
    call AURA_SOURCE_OF
    test eax, eax
    jz .done
    mov eax, [esp+0x34]
    sub eax, edx
    call BASE_CLAMP_BYTE
    mov [esp+0x34], eax
.done:
    popad
    popfd
    jmp 0x005AF4AE

    times 72-($-$$) db 0xCC
%if ($-$$) != 72
%error "AuraStratagemGuard must be 72 bytes long"
%endif
