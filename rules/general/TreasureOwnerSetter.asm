; Owner setter of a treasure, in place of the game's routine at 0x00484DE0.
;   in:  ECX the treasure record; [esp+4] a general's number, [esp+8] a
;        location (both removed, the game's habit: ret 8)
;   out: the owner (+0x40) and the location (+0x44) are -1 and the former
;        owner is refreshed (TreasureRefresh, 0x008EA230) when he was a
;        general 0-1099; then a general 0-1099 becomes the owner and is
;        refreshed, or else a location 0-41 is stored; EBX, ESI, EDI and EBP
;        are kept
bits 32
org 0x00484DE0
%include "GameRoutines.inc"
%include "TreasureRecords.inc"

TREASURE_REFRESH equ 0x008EA230

TreasureOwnerSetter:
    push ebx
    mov ebx, ecx
    or eax, -1
    xchg eax, [ebx+TREASURE_OWNER]      ; the former owner; no owner now
    or dword [ebx+TREASURE_LOCATION], -1
    cmp eax, 1100
    jae .new
    call TREASURE_REFRESH
.new:
    mov eax, [esp+8]
    cmp eax, 1100
    jae .location
    mov [ebx+TREASURE_OWNER], eax
    call TREASURE_REFRESH
    jmp short .end
.location:
    mov eax, [esp+12]
    cmp eax, 41
    ja .end
    mov [ebx+TREASURE_LOCATION], eax
.end:
    pop ebx
    ret 8

    times 64-($-$$) db 0xCC
%if ($-$$) != 64
%error "TreasureOwnerSetter must be 64 bytes long"
%endif
