; Merchant grain limit: the amount a trade allows, bounded by the limit,
; doubled for a general with skill 274.
;   entered by the jump at 0x005CA905 that replaces the game's call of
;   0x005CA5F0 (its arguments stand on the stack as the game pushed them)
;   in:  after that call, [esp+30h] the general of the trade (0: none)
;   out: EAX = the smaller (signed) of the allowed amount and the limit;
;        EBX, ECX, EDX, ESI are kept; goes on at 0x005CA90A
; The skill test's removal of its argument is unknown: ESP is kept in ESI
; around the call.
; Parameter slot: slot_limit, 4 bytes at offset 0x22 (50000 in the block).
bits 32
org 0x008EB630

%include "GameRoutines.inc"

PoliticMerchantLimit:
    call 0x005CA5F0
    push ebx
    push ecx
    push edx
    push esi
    mov esi, esp
    mov ebx, eax                ; the allowed amount
    mov ecx, [esp+30h+16]       ; the general
    xor eax, eax
    jecxz .skill
    push 274
    call GAME_GENERAL_HAS_SKILL
.skill:
    mov esp, esi
    db 0xB9                     ; mov ecx, imm32
slot_limit:
    dd 50000
    neg eax                     ; CF: the general has the skill
    sbb eax, eax
    and eax, ecx
    add ecx, eax                ; doubled with the skill
    cmp ebx, ecx
    jle .keep
    mov ebx, ecx
.keep:
    mov eax, ebx
    pop esi
    pop edx
    pop ecx
    pop ebx
    jmp 0x005CA90A

%if slot_limit - $$ != 0x22
%error "slot_limit must sit at offset 0x22"
%endif
    times 64-($-$$) db 0xCC
%if ($-$$) != 64
%error "PoliticMerchantLimit must be 64 bytes long"
%endif
