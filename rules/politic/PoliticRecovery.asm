; Action-point recovery: written over the game's own recovery code, which the
; game's code runs into with the corps in EBP, its leader in ESI and its
; advisor in EDI. The computation (PoliticRecoveryCode) does not fit in these
; 156 bytes around the fixed places of the values, so this holds a jump to it
; in free cave space and the values it reads (one byte each, unsigned):
;   slot_leader_attr 5 (4: 魅), slot_leader_rate 15 (20), slot_base 23 (10),
;   slot_city_limit 44 (4 bytes, 6), slot_advisor_attr 101 (2: 智),
;   slot_advisor_threshold 112 (60), slot_advisor_rate 116 (50), and the
;   table at 140 (20, 25, 28, 30, 32, 34).
bits 32
org 0x005986FC

%include "PoliticRecoverySlots.inc"

; Pads with CC up to the game address %1 (the place of a value).
%macro place_at 1
%if ($-$$) > (%1 - RECOVERY_AT)
%error "the recovery runs past %1"
%endif
    times (%1 - RECOVERY_AT) - ($-$$) db 0xCC
%endmacro

PoliticRecovery:
    jmp RECOVERY_CODE
    place_at RECOVERY_LEADER_ATTR
slot_leader_attr:
    db 4
    place_at RECOVERY_LEADER_RATE
slot_leader_rate:
    db 20
    place_at RECOVERY_BASE
slot_base:
    db 10
    place_at RECOVERY_CITY_LIMIT
slot_city_limit:
    dd 6
    place_at RECOVERY_ADVISOR_ATTR
slot_advisor_attr:
    db 2
    place_at RECOVERY_ADVISOR_THRESHOLD
slot_advisor_threshold:
    db 60
    place_at RECOVERY_ADVISOR_RATE
slot_advisor_rate:
    db 50
    place_at RECOVERY_TABLE
    db 20, 25, 28, 30, 32, 34
    place_at RECOVERY_AT + 156
