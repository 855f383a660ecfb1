; The aura engine: whether a unit's auras reach another (0x009124F8).
;
; AuraUnitGives: [esp+4] a unit u, [esp+8] the receiving unit (both
;   removed). EAX u's leader when the validity test 0x0047A630 accepts u, u
;   is no transport (+8 not 1), has no status (+0x24 not above 0), the
;   game's test 0x00495C20 (ECX = u) passes for the receiving unit, u's
;   aura range (AuraRangeOf) is not -1 and the distance of their positions
;   (+0x3C, BaseHexDistance) is within it; else 0. EBX, ESI, EDI and EBP are
;   kept; the game's test is called with ESP kept in EBP.
bits 32
org 0x009124F8
%include "GameRoutines.inc"
%include "AuraEngine.inc"
AuraUnitGives:
    push esi
    push edi
    push ebp
    mov ebp, esp                        ; [ebp+16] u, [ebp+20] the receiving unit
    mov esi, [ebp+16]
    xor edi, edi
    push esi
    call GAME_IS_VALID
    test eax, eax
    jz gives_done
    cmp dword [esi+8], 1                ; a transport
    je gives_done
    cmp dword [esi+0x24], 0             ; under a status
    jg gives_done
    push dword [ebp+20]
    mov ecx, esi
    call GAME_UNIT_RELATION
    test eax, eax
    jz gives_done
    push esi
    call AURA_RANGE_OF                  ; EAX the range, EDX the leader
    test eax, eax
    js gives_done
    push edx
    push eax
    mov eax, [ebp+20]
    push dword [eax+0x3C]
    push dword [esi+0x3C]
    call BASE_HEX_DISTANCE
    pop ecx                             ; the range
    pop edx                             ; the leader
    cmp eax, ecx
    jg gives_done
    mov edi, edx
gives_done:
    mov eax, edi
    mov esp, ebp
    pop ebp
    pop edi
    pop esi
    ret 8

    times 96-($-$$) db 0xCC
%if ($-$$) != 96
%error "AuraUnitGives must be 96 bytes long"
%endif
