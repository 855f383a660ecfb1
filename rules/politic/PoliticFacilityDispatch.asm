; Entry 5 of the facility permission dispatch: the six additional facilities
; need their technique.
;   entered from the dispatch (table at 0x008EBBF8)
;   in:  EBX the facility kind, EDI the force
;   out: for kinds 40-49 whose technique at 0x008EBC38 + kind - 40 is not
;        none (0xFF) and that the force does not own (its technique test,
;        the virtual at +0x60, false): on at 0x005BB5D8 (refused); otherwise
;        on at 0x005BB68F. ECX, EDX, ESI are kept; EAX is not.
; The technique test's removal of its argument is unknown: ESP is kept in
; ESI around the call.
; Two further entries, at +0x30 and +0x38, go on at 0x005BB68F.
bits 32
org 0x008EBD48

%define KIND_TECHNIQUE 0x008EBC38

PoliticFacilityDispatch:
    lea eax, [ebx-40]
    cmp eax, 9
    ja allowed
    movsx eax, byte [KIND_TECHNIQUE+eax]
    test eax, eax
    js allowed                  ; no technique needed
    push ecx
    push edx
    push esi
    mov esi, esp
    mov ecx, edi
    push eax
    mov edx, [edi]
    call [edx+60h]
    mov esp, esi
    pop esi
    pop edx
    pop ecx
    test eax, eax
    jnz allowed
    jmp 0x005BB5D8

    times 0x30-($-$$) db 0xCC
allowed:
    jmp 0x005BB68F
    times 0x38-($-$$) db 0xCC
allowed_second:
    jmp 0x005BB68F

%if allowed - $$ != 0x30
%error "allowed must sit at offset 0x30"
%endif
    times 64-($-$$) db 0xCC
%if ($-$$) != 64
%error "PoliticFacilityDispatch must be 64 bytes long"
%endif
