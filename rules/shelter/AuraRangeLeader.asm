; The aura engine: the leader who gives an aura (0x008E9A60), the start of
; the range routine (AuraRangeOf), which does not fit its cave around its
; operands.
;
; AuraRangeLeader: [esp+4] the aura i, [esp+8] a unit (both removed). EAX
;   the unit's leader (the game's lookup 0x00495A40), or 0 without one; for
;   an extra aura (i not 0) also 0 when the aura's attribute number in the
;   table is above 4 or the leader's attribute of that number is below the
;   aura's threshold (compared as unsigned bytes). EBX, ESI, EDI and EBP are
;   kept; the lookup and the attribute getter are called with ESP kept in
;   EBP.
bits 32
org 0x008E9A60
%include "GameRoutines.inc"
%include "AuraEngine.inc"

AuraRangeLeader:
    push esi
    push edi
    push ebp
    mov ebp, esp                        ; [ebp+16] i, [ebp+20] the unit
    mov ecx, [ebp+20]
    call GAME_UNIT_LEADER
    mov esp, ebp
    xchg eax, esi                       ; ESI the leader
    mov edi, [ebp+16]
    test edi, edi                       ; the base aura: its range alone
    jz leader_done
    test esi, esi
    jz leader_done
    add edi, AURA_ATTRIBUTES            ; the aura's column
    movzx eax, byte [edi]
    cmp al, 4
    ja leader_none                      ; no such attribute: the aura is off
    push eax
    mov ecx, esi
    call GAME_GENERAL_ATTRIBUTE
    mov esp, ebp
    cmp al, [edi+AURA_THRESHOLD]
    jae leader_done
leader_none:
    xor esi, esi
leader_done:
    xchg eax, esi
    pop ebp
    pop edi
    pop esi
    ret 8

    times 64-($-$$) db 0xCC
%if ($-$$) != 64
%error "AuraRangeLeader must be 64 bytes long"
%endif
