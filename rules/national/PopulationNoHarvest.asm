; The harvest bonus while the game's harvest test cannot be asked: the same
; contract as the bonus ([esp+4] the value, [esp+8] k, both removed; EAX the
; result), answering "no harvest": EAX the value, unchanged. Keeps every
; other register. Its place holds the harvest ratios at 0x00910B94 in the
; real bonus; here they are padding and are not written.
bits 32
org 0x00910B68

PopulationNoHarvest:
    mov eax, [esp+4]
    ret 8

    times 48-($-$$) db 0xCC
%if ($-$$) != 48
%error "PopulationNoHarvest must be 48 bytes long"
%endif
