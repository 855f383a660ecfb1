; Enhanced-defence multiplier: loads the caller's integer argument at
; [ebp+0Ch] and multiplies it by the float at 0x008A85EC.
;   called from 0x005B1140 (the game's frame in EBP)
;   out: ST0 = [ebp+0Ch] * multiplier
bits 32
org 0x008A9D0C

CastleDefenceMultiplier:
    fild dword [ebp+0Ch]
    fmul dword [0x008A85EC]
    ret

    times 12-($-$$) db 0xCC
%if ($-$$) != 12
%error "CastleDefenceMultiplier must be 12 bytes long"
%endif
