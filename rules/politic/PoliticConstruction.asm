; Construction speed: scales the game's construction progress by a percentage.
;   entered by the jump at 0x005BB263
;   in:  ECX, EDX, EBX as the game's construction code holds them
;   out: ECX = (ECX >> 31) + EDX; EBX = EBX * P / 100 (signed);
;        EAX and EDX are not kept; goes on at 0x005BB268
; Parameter slot: slot_percent, 4 bytes at offset 7 (100 in the block).
bits 32
org 0x008A9DE8

PoliticConstruction:
    shr ecx, 31
    add ecx, edx
    db 0x69, 0xC3               ; imul eax, ebx, imm32
slot_percent:
    dd 100
    mov ebx, 100
    cdq
    idiv ebx
    db 0x8B, 0xD8               ; mov ebx, eax
    jmp 0x005BB268

%if slot_percent - $$ != 7
%error "slot_percent must sit at offset 7"
%endif
    times 28-($-$$) db 0xCC
%if ($-$$) != 28
%error "PoliticConstruction must be 28 bytes long"
%endif
