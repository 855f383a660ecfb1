; Action-point recovery of a corps, entered by the jump that stands over the
; game's recovery code at 0x005986FC (PoliticRecovery), whose values it reads.
;   in:  EBP the corps, ESI its leader, EDI its advisor (0: none);
;        [esp+14h] the game's stack slot of the recovery
;   out: [esp+14h] = R (32-bit); every register kept; goes on at 0x005987E9
; R := the leader's attribute x the leader rate / 100 + the base;
; n := the cities the corps rules directly, bounded to 1..the limit;
; R := R + max(0, n - 6) + the table's entry min(n, 6) - 1;
; when the advisor is there and valid and a := his attribute - the threshold
; is above 0: R := R + R x (a x the advisor rate / 100) / 100.
; Means used: the attributes in effect are the general's bytes +0x170..+0x174;
; the count of the cities is met with known data (PoliticCorpsCities.inc);
; the advisor's validity is GAME_IS_VALID, whose argument the caller removes.
; The code lies in free cave space: nothing known of the game uses an address from
; 0x008E8BC8 to 0x008E9FFF.
bits 32
org 0x008E9F00

%include "GameRoutines.inc"
%include "PoliticCorpsCities.inc"
%include "PoliticRecoverySlots.inc"

%define R [esp+14h+32]                      ; the slot, below PUSHAD's 32 bytes

PoliticRecoveryCode:
    pushad
    ; The leader's term and the base.
    movzx ecx, byte [RECOVERY_LEADER_ATTR]
    movzx eax, byte [esi+0x170+ecx]
    movzx ecx, byte [RECOVERY_LEADER_RATE]
    mul ecx
    mov ecx, 100
    div ecx
    movzx ecx, byte [RECOVERY_BASE]
    add eax, ecx
    mov R, eax
    ; The cities, bounded to 1..the limit, and their steps.
    mov ecx, ebp
    COUNT_CORPS_CITIES
    mov ecx, [RECOVERY_CITY_LIMIT]
    cmp eax, ecx
    jbe .bounded
    mov eax, ecx
.bounded:
    test eax, eax
    jnz .steps
    inc eax
.steps:
    cmp eax, RECOVERY_STEPS
    jbe .table
    lea ecx, [eax-RECOVERY_STEPS]
    add R, ecx
    mov eax, RECOVERY_STEPS
.table:
    movzx ecx, byte [RECOVERY_TABLE-1+eax]
    add R, ecx
    ; The advisor's bonus.
    test edi, edi
    jz .done
    push edi
    call GAME_IS_VALID
    add esp, 4
    test eax, eax
    jz .done
    movzx ecx, byte [RECOVERY_ADVISOR_ATTR]
    movzx eax, byte [edi+0x170+ecx]
    movzx ecx, byte [RECOVERY_ADVISOR_THRESHOLD]
    sub eax, ecx
    jbe .done
    movzx ecx, byte [RECOVERY_ADVISOR_RATE]
    mul ecx
    mov ecx, 100
    div ecx                                 ; a x rate / 100
    mul dword R
    div ecx                                 ; R x that / 100
    add R, eax
.done:
    popad
    jmp RECOVERY_GOES_ON
