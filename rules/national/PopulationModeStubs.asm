; Mode case stubs of the map mode "人口": two cases of the game's mode
; switches (their jump-table entries at 0x00637320 and 0x00636FFC lead
; here). Each takes the object at ESI + 0x1A0: when there is none, on to the
; game's own case (0x00637308, 0x00636FD0); when its mode at +0x78 is 5 (the
; population map), on at 0x00637080 / 0x00636E0D; otherwise push 5 and on
; at 0x006370E6 / 0x00636E73.
; The mode is compared by its low byte: mode numbers are 0-5, so this holds
; for a byte field and for a 32-bit one alike. EAX is not kept.
bits 32
org 0x009107B0

; MODE_STUB no object, population mode, other mode
%macro MODE_STUB 3
    mov eax, [esi+0x1A0]
    test eax, eax
    jz %1
    cmp byte [eax+0x78], 5
    je %2
    push 5
    jmp %3
%endmacro

PopulationModeStubs:
    MODE_STUB 0x00637308, 0x00637080, 0x006370E6
    times 32-($-$$) db 0xCC

second_stub:
    MODE_STUB 0x00636FD0, 0x00636E0D, 0x00636E73
%if ($-$$) > 64
%error "PopulationModeStubs must fit in 64 bytes"
%endif
    times 64-($-$$) db 0xCC
%if second_stub - $$ != 0x20
%error "second_stub must sit at 0x009107D0"
%endif
