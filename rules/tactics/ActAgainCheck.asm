; Act-again check and test.
;   ActAgainCheck (offset 0): ECX = the unit. Goes on only for a horse unit
;     (+0A8h = 4; slot_switch holds the opcode of the jump after that test:
;     75h, or EBh to leave at once, which switches the effect off) whose
;     tech test (offset 60h of its function table) with the tech at
;     slot_tech answers non-zero (slot_tech_skip: 28h leaves when it answers
;     0, 00h goes on without the tech), whose state +0A4h is 0 and whose map
;     cell (position +3Ch, base routine 0x008E8840) has a byte +0Ah that is
;     not 0. Then +0CCh (32-bit) and +0A5h get that byte and the state
;     becomes 3. EAX, ECX and EDX may change; the others are kept, whoever
;     removes the tech test's argument.
;   ActAgainTest (offset 72): ECX = a unit or 0. EAX 1 when ECX is not 0,
;     +0A8h is 4 and the state is 3 or 7, else 0. ECX is moved on by 60h
;     when it is not 0 (callers may read the unit's bytes through it); EDX
;     and the others are kept.
; Parameter slots: slot_switch (offset 10, 75h in the block), slot_tech
; (offset 17, the immediate of a push, 0Dh in the block), slot_tech_skip
; (offset 24, 28h in the block).
bits 32
org 0x008EAC28

%include "GameRoutines.inc"
%include "ActAgain.inc"

ActAgainCheck:
    push ebp
    mov ebp, esp
    cmp dword [ecx+0xA8], 4     ; a horse unit
slot_switch:
    db 0x75                     ; jne short (EBh: jmp short)
    db ..@leave - (slot_switch + 2)
    push ecx                    ; [ebp-4] the unit
    push esi                    ; [ebp-8]
    mov eax, [ecx]
    db 0x6A                     ; push imm8
slot_tech:
    db 0x0D
    call [eax+GAME_VT_TECH_TEST]
    test eax, eax
    db 0x74                     ; jz short
slot_tech_skip:
    db ..@restore - (slot_tech_skip + 1)
    mov esi, [ebp-4]
    add esi, 0x60               ; short offsets: +44h the state, +45h, +6Ch
    cmp byte [esi+0xA4-0x60], 0
    jne ..@restore
    mov ecx, [esi+0x3C-0x60]
    call BASE_CELL_ADDRESS
    movzx eax, byte [eax+0x0A]
    test eax, eax
    jz ..@restore
    mov [esi+0xCC-0x60], eax
    mov [esi+0xA5-0x60], al
    mov byte [esi+0xA4-0x60], 3
    times 65-($-$$) nop
..@restore:
    mov esi, [ebp-8]
..@leave:
    leave
    ret
    times 72-($-$$) db 0xCC

ActAgainTest:
    xor eax, eax
    jecxz ..@test_out
    add ecx, 0x60
    cmp dword [ecx+0xA8-0x60], 4
    jne ..@test_out
    mov al, [ecx+0xA4-0x60]
    and al, 0xFB                ; 3 and 7 both give 3
    cmp al, 3
    sete al
..@test_out:
    ret
    times 104-($-$$) db 0xCC

%if slot_switch - $$ != 10
%error "slot_switch must sit at offset 10"
%endif
%if slot_tech - $$ != 17
%error "slot_tech must sit at offset 17"
%endif
%if slot_tech_skip - $$ != 24
%error "slot_tech_skip must sit at offset 24"
%endif
%if ..@restore - (slot_tech_skip + 1) != 0x28
%error "the jump without the tech must be 28h long"
%endif
%if ActAgainCheck - $$ != ACT_AGAIN_CHECK - 0x008EAC28
%error "ActAgainCheck must sit at offset 0"
%endif
%if ActAgainTest - $$ != ACT_AGAIN_TEST - 0x008EAC28
%error "ActAgainTest must sit at offset 72"
%endif
%if ($-$$) != 104
%error "ActAgainCheck must be 104 bytes long"
%endif
