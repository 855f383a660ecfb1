; Facility families (data only): the family of each facility kind 30-59,
; the five family records, the replacement jump table of the game's facility
; permission dispatch and the technique needed by facility kinds 40-49.
bits 32
org 0x008EBBB0

PoliticFacilityTable:
family_of_kind:                 ; kinds 30-59
    db 0xFF, 0, 1, 2, 3, 4      ; 30; 31-35: families 0-4
    times 14 db 0xFF            ; 36-49
    db 0, 0, 1, 1, 2, 2, 3, 3, 4, 4  ; 50-59
    db 0xCC, 0xCC
family_records:                 ; technique for level 2, for level 3,
                                ; level-2 kind, level-3 kind, kind variable
    db 32, 33, 50, 51
    dd 0x008BA670
    db 32, 33, 52, 53
    dd 0x008BA684
    db 32, 33, 54, 55
    dd 0x008BA698
    db 32, 33, 56, 57
    dd 0x008BA6AC
    db 32, 33, 58, 59
    dd 0x008BA6C0
dispatch_table:                 ; entries 0-5 of the permission dispatch
    dd 0x005BB574, 0x005BB68F, 0x005BB5E0, 0x005BB617, 0x005BB69D, 0x008EBD48
    times 8 db 0
    times 32 db 0xFF
kind_technique:                 ; facility kinds 40-49
    times 6 db 0x22
    times 4 db 0xFF
    times 6 db 0xCC

%if family_records - $$ != 32
%error "family_records must sit at offset 32"
%endif
%if dispatch_table - $$ != 72
%error "dispatch_table must sit at offset 72"
%endif
%if kind_technique - $$ != 136
%error "kind_technique must sit at offset 136"
%endif
%if ($-$$) != 152
%error "PoliticFacilityTable must be 152 bytes long"
%endif
