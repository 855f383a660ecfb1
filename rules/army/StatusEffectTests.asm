; The troop statuses' restrictions: whether the chief-effect mask of a unit's
; status has a bit set, asked at twenty-one places of the game's code.
;
; 0x00912938, the status bit test:
;   in:  ECX a unit record, [esp+4] the bit number n (removed)
;   out: EAX 1 when bit n of the mask of the unit's status (+0x24) is set,
;        else 0; ECX that mask; EDX changed
;
; The entries, one for each hook into them: each puts the unit record into
; ECX, asks the bit test for its bit and goes on as the game's code after the
; hook expects (1 - bit is 1 when the restriction is off):
;   0x00912950 ... 0x009129C8, 0x00912A00 ... 0x00912A30  flags from the
;       result (zero when off), on in the game's code
;   0x009129E0  EBP |= (1 - bit) * 0x21, push EBX, push EDI
;   0x00912A48  EAX (kept) *= 1 - bit, ECX = the byte at ESP + 0x2C
;   0x00912A68  EAX = (1 - bit) * EBX, pop EDI, pop EBX, return
;   0x00912A80  called: the record from the game's routine, EAX =
;               (1 - bit) * its byte +0xCC, return
;   0x00912AA0  EAX = (1 - bit) << 8
;   0x00912AB8  EBP |= (1 - bit) * 0x10, pop EDI, pop EBX
;   0x00912AD8  the displaced game call first, EAX = its result | bit
;   0x00912AF8  unit in EAX (kept): bit set and clear go on at two places
;   0x00912B18  the same inside the supply-search test
;   0x00912B30  only with the zero flag set on entry: EBP |= (1 - bit) * 4
;   0x00912B50  EBP = (1 - bit) * 8
;
; Written as three pieces (180 bytes at 0x00912938, 180 at 0x009129EC and
; 200 at 0x00912AA0); the entry at 0x009129E0 runs on into the second.
bits 32
org 0x00912938

%include "GameRoutines.inc"

; Chief-effect masks of the statuses, 4 bytes each, by status number.
STATUS_MASKS equ 0x009128E8

%macro place_at 1
%if ($ - $$) > (%1 - 0x00912938)
%error "an entry runs past its place"
%endif
    times (%1 - 0x00912938) - ($ - $$) db 0xCC
%endmacro

; The test of bit %2 for the unit record in %1; EAX 1 when set.
%macro ask 2
    mov ecx, %1
    push %2
    call StatusBitTest
%endmacro

; An entry that leaves the flags of the result and goes on at %3.
%macro flags_entry 3
    ask %1, %2
    test eax, eax
    jmp %3
%endmacro

StatusBitTest:
    mov eax, [ecx + 0x24]
    mov ecx, [STATUS_MASKS + eax * 4]
    push dword [esp + 4]
    call BASE_BIT_TEST
    ret 4

    place_at 0x00912950
StatusEntry14:
    flags_entry esi, 0, 0x00572882
    place_at 0x00912968
StatusEntry15:
    flags_entry ebx, 0, 0x005A4D3C
    place_at 0x00912980
StatusEntry16:
    flags_entry ebx, 0, 0x005AD9AD
    place_at 0x00912998
StatusEntry17:
    flags_entry edi, 3, 0x00584C53
    place_at 0x009129B0
StatusEntry18:
    flags_entry esi, 3, 0x005A6656
    place_at 0x009129C8
StatusEntry19:
    flags_entry ebx, 3, 0x00586C7A
    place_at 0x009129E0
StatusEntry20:
    ask esi, 4
    xor eax, 1
    imul eax, eax, 0x21
    or ebp, eax
    push ebx
    push edi
    jmp 0x005A39E7

    place_at 0x00912A00
StatusEntry21:
    flags_entry esi, 4, 0x005A3260
    place_at 0x00912A18
StatusEntry22:
    flags_entry esi, 4, 0x005A442B
    place_at 0x00912A30
StatusEntry23:
    flags_entry esi, 4, 0x005871DA
    place_at 0x00912A48
StatusEntry24:
    push eax
    ask esi, 5
    xor eax, 1
    pop ecx
    imul eax, ecx
    movzx ecx, byte [esp + 0x2C]
    jmp 0x005A3B40
    place_at 0x00912A68
StatusEntry25:
    ask esi, 6
    xor eax, 1
    imul eax, ebx
    pop edi
    pop ebx
    ret
    place_at 0x00912A80
StatusEntry26:                  ; called from 0x00578BED and 0x005A8372
    push ebx
    call GAME_UNIT_RECORD_OF    ; as the game's movement routine asks it
    mov ebx, eax
    ask eax, 7
    xor eax, 1
    movzx ecx, byte [ebx + 0xCC]
    imul eax, ecx
    pop ebx
    ret

    place_at 0x00912AA0
StatusEntry28:
    ask esi, 8
    xor eax, 1
    shl eax, 8
    jmp 0x005A3A40
    place_at 0x00912AB8
StatusEntry29:
    ask esi, 8
    xor eax, 1
    shl eax, 4
    or ebp, eax
    pop edi
    pop ebx
    jmp 0x005A3A51
    place_at 0x00912AD8
StatusEntry30:
    call GAME_STATE_STEP        ; the call the hook displaces
    push eax
    ask edi, 8
    pop ecx
    or eax, ecx
    jmp 0x0057C125
    place_at 0x00912AF8
StatusEntry31:
    push eax
    ask eax, 9
    test eax, eax
    pop eax
    jnz 0x0056E19F
    jmp 0x0056E185
    place_at 0x00912B18
StatusEntry32:                  ; from the supply-search test's hook, back into it
reached_from_other_block:
    ask esi, 9
    test eax, eax
    jnz 0x00911F4C
    jmp 0x00911F33
reached_from_other_block_end:
    place_at 0x00912B30
StatusEntry33:
    jnz 0x005A39CC
    ask esi, 10
    xor eax, 1
    shl eax, 2
    or ebp, eax
    jmp 0x005A39CC
    place_at 0x00912B50
StatusEntry34:
    ask esi, 11
    xor eax, 1
    shl eax, 3
    mov ebp, eax
    jmp 0x005A39C3

    times 560-($-$$) db 0xCC
%if ($-$$) != 560
%error "StatusEffectTests must be 560 bytes long"
%endif
%if StatusBitTest - $$ != 0 || StatusEntry20 - $$ != 0xA8 || StatusEntry34 - $$ != 0x218
%error "the entries must sit at their game addresses"
%endif
