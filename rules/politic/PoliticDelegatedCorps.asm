; Delegated corps: a delegated corps sees the cost 256 for moving (command 9),
; summoning (10) and tearing down (19), so that it does none of them.
;   called from the action-point engine's refresh slot (0x008EB2A4)
;   in:  EBP the corps; its test at the virtual +0x48 (no argument) is true
;        for a delegated corps
;   out: EAX, ECX, EDX not kept
; Parameter slots: keep_general, the displacement (1 byte, 0x0A in the block)
; of the short jump at offset 17 that skips the stores of commands 9 and 10;
; keep_building, the displacement (1 byte, 05) of the short jump at offset 29
; that skips the store of command 19. 00 lets the stores run.
bits 32
org 0x008EBA58

%define COST_MOVE    0x0084C8C0
%define COST_SUMMON  0x0084CD50
%define COST_REMOVE  0x0084C32C

PoliticDelegatedCorps:
    mov ecx, ebp
    mov eax, [ebp+0]
    call [eax+48h]
    test eax, eax
    jz done
    mov eax, 256
    db 0xEB                     ; jmp short
keep_general:
    db stores_general_end - stores_general
stores_general:
    mov [COST_MOVE], eax
    mov [COST_SUMMON], eax
stores_general_end:
    db 0xEB                     ; jmp short
keep_building:
    db stores_building_end - stores_building
stores_building:
    mov [COST_REMOVE], eax
stores_building_end:
done:
    ret

%if keep_general - $$ != 18
%error "keep_general must sit at offset 18"
%endif
%if keep_building - $$ != 30
%error "keep_building must sit at offset 30"
%endif
    times 40-($-$$) db 0xCC
%if ($-$$) != 40
%error "PoliticDelegatedCorps must be 40 bytes long"
%endif
