; The aura engine: whether a unit's aura reaches another (0x008E9A00), the
; test of one candidate of the source search (AuraSourceOf), which does not
; fit its cave.
;
; AuraUnitGives: [esp+4] the aura i, [esp+8] a unit u, [esp+12] the
;   receiving unit (all removed). EAX u's leader when the validity test
;   0x0047A630 accepts u, u is no transport (+8 not 1), has no status (+0x24
;   not above 0), the game's test 0x00495C20 (ECX = u) passes for the
;   receiving unit, u's range of aura i (AuraRangeOf) is not -1 and the
;   distance of their positions (+0x3C, BaseHexDistance) is within it; else
;   0. EBX, ESI, EDI and EBP are kept; the game's tests are called with ESP
;   kept in EBP.
bits 32
org 0x008E9A00
%include "GameRoutines.inc"
%include "AuraEngine.inc"
AuraUnitGives:
    push esi
    push edi
    push ebp
    mov ebp, esp                        ; [ebp+16] i, [ebp+20] u, [ebp+24] the receiving unit
    mov esi, [ebp+20]
    xor edi, edi
    push esi
    call GAME_IS_VALID
    mov esp, ebp
    test eax, eax
    jz gives_done
    cmp dword [esi+8], 1                ; a transport
    je gives_done
    cmp dword [esi+0x24], 0             ; under a status
    jg gives_done
    push dword [ebp+24]
    mov ecx, esi
    call GAME_UNIT_RELATION
    mov esp, ebp
    test eax, eax
    jz gives_done
    push esi
    push dword [ebp+16]
    call AURA_RANGE_OF                  ; EAX the range, EDX the leader
    test eax, eax
    js gives_done
    push edx
    push eax
    mov eax, [ebp+24]
    push dword [eax+0x3C]
    push dword [esi+0x3C]
    call BASE_HEX_DISTANCE
    pop ecx                             ; the range
    pop edx                             ; the leader
    cmp eax, ecx
    jg gives_done
    mov edi, edx
gives_done:
    xchg eax, edi
    pop ebp
    pop edi
    pop esi
    ret 12

    times 96-($-$$) db 0xCC
%if ($-$$) != 96
%error "AuraUnitGives must be 96 bytes long"
%endif
