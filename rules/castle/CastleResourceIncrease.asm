; Automatic resource increase (0x008EAA30), entered by the jump at
; 0x0059A06B in place of the game's call of 0x005CAFD0.
;   in:  EDI the stronghold being processed; the game's registers and stack
;        as they were for the replaced call
;   out: (1) nothing more when the stronghold's virtual +0x40 answers a
;        negative number; (2) the owner filter, a 6-byte conditional jump
;        at offset 0x18 on the answer of its virtual +0x48 (condition byte
;        at 0x19, low distance byte at 0x1A: 85 A4 skips on non-zero, 84 A4
;        on zero, 85 00 never); (3) nothing more for a type (+8) above 2;
;        (4) its soldiers, money and food each grow by columns 0, 1 and 2 of
;        the row of its type in the increase table (0x008EAB00, offset 0xD0);
;        (5) every register back as it came, the replaced call of 0x005CAFD0,
;        and on at 0x0059A070.
; The quantity routines are asked with ECX = the stronghold: the read
; routine (no argument) gives the amount, the write routine takes one value.
; No text says whether that value is the new amount or the change: the
; block writes the new total, reads the amount back, and when it finds the
; change added to the old amount (the old amount twice plus the increase) it
; writes minus the old amount once more. An increase of 0 asks nothing.
; ESP is kept in EBP around every call whose stack form is not stated.
; Columns 3 and 4 (equipment kinds 1-3 and horses) go through the war
; object's 0x004AE430, whose argument order is not known: they are not added.
bits 32
org 0x008EAA30
%include "GameRoutines.inc"

%define GAME_BASE_SOLDIERS_READ   0x00486B10
%define GAME_BASE_SOLDIERS_WRITE  0x00487230
%define GAME_BASE_GOLD_READ       0x00486C80
%define GAME_BASE_GOLD_WRITE      0x00487310
%define GAME_BASE_FOOD_WRITE      0x004873F0
%define REPLACED_CALL             0x005CAFD0

%define OLD    ebp-4
%define TOTAL  ebp-8

CastleResourceIncrease:
    pushad
    mov ebp, esp
    mov ecx, edi
    mov eax, [edi]
    call [eax+0x40]
    mov ebx, eax                        ; negative: nothing more
    mov ecx, edi
    mov eax, [edi]
    call [eax+0x48]
    mov esp, ebp
    test eax, eax
    nop
owner_filter:
    jnz near back                       ; the owner filter
    test ebx, ebx
    js near back
    mov eax, [edi+8]                    ; the type: 0 city, 1 gate, 2 port
    cmp eax, 2
    ja near back
    imul eax, eax, 20
    lea ebx, [eax+increase_table]
    sub esp, 8
    xor esi, esi
.quantity:
    cmp dword [ebx+esi*4], 0
    je .next
    mov ecx, edi
    call [routines+esi*8]               ; read
    lea esp, [TOTAL]
    mov [OLD], eax
    add eax, [ebx+esi*4]
    mov [TOTAL], eax
    push eax
    mov ecx, edi
    call [routines+esi*8+4]             ; write the total
    lea esp, [TOTAL]
    mov ecx, edi
    call [routines+esi*8]               ; read it back
    lea esp, [TOTAL]
    cmp eax, [TOTAL]
    je .next
    mov edx, [OLD]
    add edx, [TOTAL]
    cmp eax, edx
    jne .next                           ; neither form: left as it is
    mov eax, [OLD]                      ; the change was added: take back the old amount
    neg eax
    push eax
    mov ecx, edi
    call [routines+esi*8+4]
    lea esp, [TOTAL]
.next:
    inc esi
    cmp esi, 3
    jb .quantity
    jmp short back
routines:                               ; read and write routine of each quantity
    dd GAME_BASE_SOLDIERS_READ, GAME_BASE_SOLDIERS_WRITE
    dd GAME_BASE_GOLD_READ, GAME_BASE_GOLD_WRITE
    dd GAME_BASE_FOOD, GAME_BASE_FOOD_WRITE

    times 0xC2-($-$$) db 0xCC
back:
    mov esp, ebp
    popad
    call REPLACED_CALL
    jmp 0x0059A070

    times 0xD0-($-$$) db 0xCC
increase_table:                         ; 3 rows (city, gate, port) of soldiers,
                                        ; money, food, equipment, horses
    dd 500, 1000, 5000, 400, 200
    dd 250, 500, 2500, 200, 100
    dd 250, 500, 2500, 200, 100
    times 4 db 0xCC

%if owner_filter - $$ != 0x18
%error "the owner filter must sit at offset 0x18"
%endif
%if back - $$ != 0xC2
%error "the owner filter's skip must land at offset 0xC2"
%endif
%if increase_table - $$ != 0xD0
%error "increase_table must sit at offset 0xD0"
%endif
%if ($-$$) != 272
%error "CastleResourceIncrease must be 272 bytes long"
%endif
