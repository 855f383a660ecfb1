; Damage values of a fire trap of type t (EAX) from the page's tables of
; 16-bit values: entry fire_units (units) loads EDI from 0x008E8070 + 2t and
; EDX from 0x008E8080 + 2t; entry fire_buildings (buildings) from 0x008E8090
; and 0x008E80A0. Both go back to the game at 0x005B161F. The game's two
; switch tables of fire-trap cases lead here.
bits 32
org 0x008EA088

fire_units:
    movzx edi, word [nosplit 0x008E8070 + eax*2]
    movzx edx, word [nosplit 0x008E8080 + eax*2]
    jmp short back
fire_buildings:
    movzx edi, word [nosplit 0x008E8090 + eax*2]
    movzx edx, word [nosplit 0x008E80A0 + eax*2]
back:
    jmp 0x005B161F
    times 40-($-$$) db 0xCC

%if fire_buildings - $$ != 0x12 || back - $$ != 0x22
%error "the entries must sit at 0x008EA09A and 0x008EA0AA"
%endif
%if ($-$$) != 40
%error "StratagemFireTrap must be 40 bytes long"
%endif
