; Pierce damage of the spear's thrust. Entered by a jump from 0x005B14EF in
; place of the game's "mov [esi+0Ch], eax / jmp 0x005B153A".
;   in:  EAX = the damage, ESI = the attack record ([esi-74h] the damage
;        before the pierce), EBP = the attacking unit
;   out: [esi+0Ch] = EAX + the damage before the pierce times the ratio
;        (base routine 0x008E8828): ratio_table[0] without, ratio_table[1]
;        with the unit's tech 1 (its tech test, offset 60h of its function
;        table, gives 0 or 1); every register kept; on at 0x005B153A.
; Parameter slots: ratio_table, two bytes at offset 40 (25 and 50 in the
; block), followed by the jump back.
bits 32
org 0x008EAE18

%include "GameRoutines.inc"

SpearPierce:
    mov [esi+0x0C], eax
    pushad
    mov edi, esp                ; the tech test's stack removal is unknown
    mov ecx, ebp
    push 1
    mov eax, [ecx]
    call [eax+0x60]
    mov esp, edi
    movzx eax, byte [eax+ratio_table]
    push eax
    mov eax, [esi-0x74]
    call BASE_PERCENTAGE
    add [esi+0x0C], eax
    popad
    jmp short ..@back
    db 0xCC
ratio_table:
    db 25, 50
..@back:
    jmp 0x005B153A
    times 48-($-$$) db 0xCC

%if ratio_table - $$ != 40
%error "ratio_table must sit at offset 40"
%endif
%if ($-$$) != 48
%error "SpearPierce must be 48 bytes long"
%endif
