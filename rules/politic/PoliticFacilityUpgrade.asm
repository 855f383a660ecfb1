; Automatic upgrade of level-1 facilities (0x008EBC48), with the facility
; families of the table at 0x008EBBB0 (the family of facility kinds 30-59,
; then per family: technique for level 2 and for level 3 (signed, negative:
; none), level-2 kind, level-3 kind, the game's kind variable).
; The technique test is the virtual at +0x60 of a force or facility
; (ECX the object, [esp+4] the technique, non-zero when owned); its removal
; of the argument is unknown, nor that of the game's 0x0059FDD0: ESP is
; kept in EBX around both calls.
;
; 0x008EBC48 BestKind: ECX the object, [esp+4] the family f (removed).
;   EAX the level-3 kind of f when the object owns f's level-3 technique,
;   else the level-2 kind when it owns the level-2 technique, else 31 + f
;   (also for f above 4, without asking). EBX, ESI, EDI, EBP kept.
; 0x008EBC98 StoreKinds: ECX the force. Stores BestKind of each family 0-4
;   as the low byte of the family's kind variable. EBX, ESI, EDI, EBP kept.
; 0x008EBCC0 Upgrade: ECX the facility. When its kind (dword +8) has a
;   family and BestKind for it (on the facility) is greater, the kind
;   becomes that and the game's 0x0059FDD0 is called with the facility in
;   ECX and pushed. EBX, ESI, EDI, EBP kept.
; 0x008EBCF8 (from 0x005BC10F): StoreKinds for the force in EBP, then the
;   replaced mov ebx, 0x7FFFFFFF; on at 0x005BC114, every other register as
;   it came.
; 0x008EBD10 (from 0x005EC6D0): the replaced call of 0x005E44F0; a level-1
;   kind 31-35 in EAX becomes BestKind of its family (kind - 31) for the
;   force in EBP; on at 0x005EC6D5 with ECX and EDX as the call left them.
; 0x008EBD30 (from 0x0059973E): Upgrade for the facility in ESI, then the
;   replaced mov eax, [esi+14h] / test eax, eax; on at 0x00599743, every
;   other register as it came.
bits 32
org 0x008EBC48
%include "GameRoutines.inc"

%define FAMILY_OF_KIND  0x008EBBB0      ; kinds 30-59
%define FAMILY_RECORDS  0x008EBBD0      ; 8 bytes per family

PoliticFacilityUpgrade:
BestKind:
    push ebx
    push esi
    push edi
    mov edi, ecx
    mov eax, [esp+16]                   ; f
    cmp eax, 4
    ja .plain
    lea esi, [FAMILY_RECORDS+eax*8+1]   ; the level-3 technique, then level 2
.level:
    movsx eax, byte [esi]
    test eax, eax
    js .next                            ; none
    mov ebx, esp
    push eax
    mov ecx, edi
    mov edx, [edi]
    call [edx+0x60]
    mov esp, ebx
    test eax, eax
    jz .next
    movzx eax, byte [esi+2]             ; that level's kind
    jmp short .done
.next:
    dec esi
    lea eax, [esi+1]
    test al, 7
    jnz .level
.plain:
    mov eax, [esp+16]
    add eax, 31
.done:
    pop edi
    pop esi
    pop ebx
    ret 4

    times 0x50-($-$$) db 0xCC
StoreKinds:
    push esi
    push edi
    mov edi, ecx
    xor esi, esi
.family:
    push esi
    mov ecx, edi
    call BestKind
    mov edx, [FAMILY_RECORDS+esi*8+4]
    mov [edx], al
    inc esi
    cmp esi, 5
    jb .family
    pop edi
    pop esi
    ret

    times 0x78-($-$$) db 0xCC
Upgrade:
    push esi
    push ebx
    mov esi, ecx
    mov eax, [esi+8]
    sub eax, 30
    cmp eax, 29
    ja .end
    movsx eax, byte [FAMILY_OF_KIND+eax]
    test eax, eax
    js .end                             ; no family
    push eax
    call BestKind                       ; ECX still the facility
    cmp eax, [esi+8]
    jle .end
    mov [esi+8], eax
    mov ebx, esp
    push esi
    mov ecx, esi
    call GAME_FACILITY_REFRESH
    mov esp, ebx
.end:
    pop ebx
    pop esi
    ret

    times 0xB0-($-$$) db 0xCC
FromForceTurn:                          ; 0x008EBCF8
    pushad
    mov ecx, ebp
    call StoreKinds
    popad
    mov ebx, 0x7FFFFFFF
    jmp 0x005BC114

    times 0xC8-($-$$) db 0xCC
FromBuildChoice:                        ; 0x008EBD10
    call 0x005E44F0
    push ecx
    push edx
    lea edx, [eax-31]
    cmp edx, 4
    ja .keep
    push edx
    mov ecx, ebp
    call BestKind
.keep:
    pop edx
    pop ecx
    jmp 0x005EC6D5

    times 0xE8-($-$$) db 0xCC
FromFacilityTurn:                       ; 0x008EBD30
    pushad
    mov ecx, esi
    call Upgrade
    popad
    mov eax, [esi+0x14]
    test eax, eax
    jmp 0x00599743

%if StoreKinds - $$ != 0x50 || Upgrade - $$ != 0x78 || FromForceTurn - $$ != 0xB0
%error "PoliticFacilityUpgrade: an entry left its offset"
%endif
%if FromBuildChoice - $$ != 0xC8 || FromFacilityTurn - $$ != 0xE8
%error "PoliticFacilityUpgrade: an entry left its offset"
%endif
    times 256-($-$$) db 0xCC
%if ($-$$) != 256
%error "PoliticFacilityUpgrade must be 256 bytes long"
%endif
