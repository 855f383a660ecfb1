; The state of the supply line's route search, and the in-supply test: three
; routines without stack arguments. The supply turns (ArmySupplyTurns at
; 0x00911F80, from a block file) run the game's route search between the
; first two; the supply displays and the supply cave ask the third.
;
;   ArmySupplyStart (0x00912008): saves the game's 32-bit values at
;       0x008A5E44, 0x008A5E2C and 0x008A5E10 (the target mode and the two
;       stored positions: the game's store at 0x004839D9 and the position
;       store at 0x009146E8 write the last two as 32-bit values), sets all
;       three to 0, clears the search's step counter (4 bytes at 0x00911EF0)
;       and sets its flag (1 byte at 0x00911EF4) to 1.
;   ArmySupplyEnd (0x00912030): clears the step counter and the flag, and
;       puts the three saved values back.
;   ArmyInSupply (0x00912058): ECX the unit (the game's habit for a routine
;       on an object); EAX = 1 when the unit's supply turns (ArmySupplyTurns,
;       called with the same ECX) are at most the range, else 0.
;
; The three values are saved and restored all, so the search leaves the game
; as it found it whatever the game does with them while it runs. Start and
; end change EAX, ECX and EDX only; the test changes what the supply turns
; change, and EAX and ECX. The swap reads its table with LODSD, which counts
; on the direction flag being clear: the game, a 32-bit Windows program,
; keeps it clear at every call and return between routines, as the calling
; convention of such programs requires.
;
; Parameter slot: slot_range (offset 5Bh, 1 byte), the supply range in turns,
; the low byte of a 4-byte operand whose other bytes stay 0.
;
; Means (docs/game-routines.md): 1 (the game's calling habit: the unit in
; ECX, no stack argument); 4 (every value that the end restores is one the
; start saved, in the block's own table).
bits 32
org 0x00912008

%define SUPPLY_TURNS        0x00911F80
%define SEARCH_COUNTER      0x00911EF0
%define SEARCH_FLAG         0x00911EF4
%define TARGET_MODE_VALUE   0x008A5E44
%define STORED_POSITION     0x008A5E2C
%define STORED_POSITION2    0x008A5E10

ArmySupplyStart:
    xor eax, eax
    mov [SEARCH_COUNTER], eax
    mov byte [SEARCH_FLAG], 1
    jmp short swap              ; EAX 0: each value becomes 0

; Each game value's address and its saved value.
saved:
    dd TARGET_MODE_VALUE, 0
    dd STORED_POSITION, 0
    dd STORED_POSITION2, 0
saved_end:

%if ArmySupplyStart - $$ != 0 || $ - $$ != 28h
%error "the table must end where the end of the search begins"
%endif
ArmySupplyEnd:
    xor eax, eax
    mov [SEARCH_COUNTER], eax
    mov [SEARCH_FLAG], al
    dec eax                     ; EAX -1: each value becomes the saved one

; Exchanges each game value with its saved value ANDed with the mask in EAX:
; the game value becomes 0 (mask 0) or the saved value (mask -1), and the
; saved place receives what the game value was.
swap:
    push ebx
    push esi
    xchg eax, ebx
    mov esi, saved
    push byte (saved_end - saved) / 8
    pop ecx
.next:
    lodsd                       ; the game value's address
    xchg eax, edx
    mov eax, [esi]
    and eax, ebx
    xchg eax, [edx]
    mov [esi], eax
    lodsd                       ; past the saved value
    loop .next
    pop esi
    pop ebx
    ret

%if $ - $$ > 50h
%error "the swap runs into the in-supply test"
%endif
    times 50h-($-$$) db 0xCC
ArmyInSupply:
    call SUPPLY_TURNS
    mov ecx, eax
    xor eax, eax
    db 0x81, 0xF9               ; cmp ecx, imm32: the range
slot_range:
    dd 20
    setbe al
    ret

%if ArmySupplyEnd - $$ != 28h || ArmyInSupply - $$ != 50h
%error "the entries must sit at 0x00912030 and 0x00912058"
%endif
%if slot_range - $$ != 5Bh
%error "slot_range must sit at offset 5Bh"
%endif
    times 104-($-$$) db 0xCC
%if ($-$$) != 104
%error "ArmySupplyState must be 104 bytes long"
%endif
