; Expanded general names: two routines that replace the ending of two game
; routines (at 0x0048E651 and 0x0048E6A1) whose own last instructions are
;     mov eax, [esi+8] / pop esi / ret                  (8B 46 08 5E C3)
; Each is entered by a jump from there, so at entry
;     ESI      the game routine's object
;     [esp]    its saved ESI, [esp+4] its return address,
;     [esp+12] its second stack argument: a pointer to a record
; It takes the record's 4-byte value at offset 19 (first routine) or 23
; (second routine), passes a pointer to the 8-byte pair (value, 0) to the
; game's routine at 0x00471FC0 with the object in ECX, then ends exactly as
; the game's code does: EAX = [esi+8], ESI restored, return.
; The stack pointer is kept in EBX across the call (EBX saved), so the
; routine holds whether or not 0x00471FC0 removes its argument.
; No parameter slots.
bits 32
org 0x008EA6D8

%include "GameRoutines.inc"

%macro NAME_TEXT 1
    mov eax, [esp+12]
    mov eax, [eax+%1]
    push ebx
    mov ebx, esp
    push 0
    push eax
    push esp                    ; the pair's address
    mov ecx, esi
    call GAME_NAME_TEXT
    mov esp, ebx
    pop ebx
    mov eax, [esi+8]
    pop esi
    ret
%endmacro

GeneralNameTextFirst:
    NAME_TEXT 19
    times 40-($-$$) db 0xCC

GeneralNameTextSecond:
    NAME_TEXT 23
    times 80-($-$$) db 0xCC

%if GeneralNameTextSecond - $$ != 40
%error "the second routine must start at offset 40"
%endif
%if ($-$$) != 80
%error "GeneralNameText must be 80 bytes long"
%endif
