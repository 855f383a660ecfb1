; Status of the spear's thrust smash. Entered by a jump from 0x0059449F in
; place of the game's "mov edi, [esi+5Ch] / mov ebx, [esp+1Ch]".
;   in:  EDI = 2 when the smash may act; EBX = the attack record ([ebx-24h]
;        the packed position of the cell struck); ESI = the hit ([esi] 0
;        normal, 1 critical); [esp+34h] = the attacking unit
;   out: when EDI is 2, the cell holds a unit (base routine 0x008E8A90) that
;        the attacker's relation test (0x00495C20) answers with 0, the
;        attacker has weapon type 1 (spear) and the chance test passes with
;        prob_table[hit], that unit gets the status from the attacker
;        (status routine on the war object: unit, attacker, status,
;        1 + the low 16 bits of the random routine with hit + 1, 2). Then
;        the two replaced instructions, every other register kept, and on at
;        0x005944A6.
; Parameter slots: slot_status (offset 86), the immediate of a push (1 in the
; block, the form's first status); prob_table, two bytes at offset 112
; (normal and critical hit, the form's 15 and 100).
bits 32
org 0x008EADA0

%include "GameRoutines.inc"

SpearThrustSmash:
    cmp edi, 2
    jne ..@back
    pushad
    mov ebp, esp                ; the called routines' stack removal is unknown
    mov esi, [esi]              ; the hit: 0 normal, 1 critical
    mov ecx, [ebx-0x24]
    call BASE_CELL_UNIT
    test eax, eax
    jz ..@out
    xchg eax, ebx               ; EBX the unit struck
    mov edi, [ebp+0x20+0x34]    ; the attacker
    mov ecx, edi
    push ebx
    call GAME_UNIT_RELATION
    test eax, eax
    jnz ..@out
    cmp dword [edi+0xA8], 1
    jne ..@out
    movzx eax, byte [esi+prob_table]
    push eax
    call GAME_CHANCE
    test eax, eax
    jz ..@out
    mov esp, ebp
    lea eax, [esi+1]
    push eax
    call GAME_RANDOM
    mov esp, ebp
    movzx eax, ax
    inc eax
    push 2
    push eax
    nop
    db 0x6A                     ; push imm8
slot_status:
    db 1
    push edi
    push ebx
    mov ecx, GAME_WAR_OBJECT
    call GAME_PUT_STATUS
..@out:
    mov esp, ebp
    popad
..@back:
    mov edi, [esi+0x5C]
    mov ebx, [esp+0x1C]
    jmp short ..@leave
    times 112-($-$$) db 0xCC
prob_table:
    db 15, 100
..@leave:
    jmp 0x005944A6
    times 120-($-$$) db 0xCC

%if slot_status - $$ != 86
%error "slot_status must sit at offset 86"
%endif
%if prob_table - $$ != 112
%error "prob_table must sit at offset 112"
%endif
%if ($-$$) != 120
%error "SpearThrustSmash must be 120 bytes long"
%endif
