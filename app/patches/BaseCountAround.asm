; Units around a unit that the game's acceptance test takes.
;   in:  [esp+4] a distance d, [esp+8] an army unit u (both removed)
;   out: EAX the number of positions at distance 1 to d from u's position
;        (+0x3C, BASE_RING_VISIT ring by ring) that hold an army unit
;        (BASE_CELL_UNIT) for which GAME_UNIT_ACCEPTS, asked on that unit
;        with u, answers non-zero; 0 when d is below 1.
;        ECX and EDX are not kept; EBX, ESI, EDI and EBP are.
; The units are counted while the rings are scanned, so no list limits d.
; GAME_UNIT_ACCEPTS is called with the stack pointer kept in EBX: who removes
; its argument is unknown.
bits 32
%include "GameRoutines.inc"
org BASE_COUNT_AROUND

%define UNIT_POSITION 0x3C

BaseCountAround:
    push ebp
    push 0                      ; the count, [ebp]
    mov ebp, esp                ; [ebp+12] d, [ebp+16] u
    push ebx
    mov ebx, 1                  ; ring 1 first
.ring:
    cmp ebx, [ebp+12]
    jg .done
    push .count
    push ebx
    mov eax, [ebp+16]
    push dword [eax+UNIT_POSITION]
    call BASE_RING_VISIT
    inc ebx
    jmp .ring
.done:
    pop ebx
    pop eax                     ; the count
    pop ebp
    ret 8

; Visitor: counts the unit on the position in ECX when the test accepts it
; with u.
.count:
    call BASE_CELL_UNIT
    test eax, eax
    jz .not_counted
    push ebx
    mov ebx, esp
    push dword [ebp+16]
    mov ecx, eax
    call GAME_UNIT_ACCEPTS
    mov esp, ebx
    pop ebx
    test eax, eax
    jz .not_counted
    inc dword [ebp]
.not_counted:
    ret

    times 96-($-$$) db 0xCC
%if ($-$$) != 96
%error "BaseCountAround must be 96 bytes long"
%endif
