; Market and farm tests of the economy code.
;   market_test (0x008EA588), farm_test (0x008EA5A8): [esp+4] a facility
;   kind, removed by the routine (the callers at 0x0049E63A and 0x0049E8CB
;   push it and test EAX right after the call)
;   out: EAX = 1 for a market kind (31, 50, 51) / a farm kind (32, 52, 53),
;        else 0; other registers kept
bits 32
org 0x008EA588

market_test:
    mov eax, [esp+4]
    cmp eax, 31
    je .yes
    cmp eax, 50
    je .yes
    cmp eax, 51
    je .yes
    xor eax, eax
    ret 4
.yes:
    mov eax, 1
    ret 4

    times 0x20-($-$$) db 0xCC
farm_test:
    mov eax, [esp+4]
    cmp eax, 32
    je .yes
    cmp eax, 52
    je .yes
    cmp eax, 53
    je .yes
    xor eax, eax
    ret 4
.yes:
    mov eax, 1
    ret 4

%if farm_test - $$ != 0x20
%error "farm_test must sit at offset 0x20"
%endif
    times 64-($-$$) db 0xCC
%if ($-$$) != 64
%error "PoliticFacilityTest must be 64 bytes long"
%endif
