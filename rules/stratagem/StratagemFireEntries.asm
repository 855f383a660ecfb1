; The two places of the game's fire damage code that call the attenuation
; routines (StratagemFireAttenuation), one cave each, entered by a jump that
; replaces five bytes of the game's code:
;   0x008EA108 from 0x005B125D: the damage at [esi+0x0C]; the strength rule
;     asked on the unit in EBX, the ability rule on the one in EDI; back to
;     0x005B1262, or to 0x005B1280 when EAX is 0 on entry.
;   0x008EA138 from 0x005B167C: the damage at [ebp]; the strength rule on
;     EDI, the ability rule on EBX; back to 0x005B1683, or to 0x005B1698.
; Each drops one stack word first. Each rule sits behind a short jump that
; skips it as built (displacement 08); the applier writes 00 into the
; displacement (slot_strength_*, slot_ability_*) to run the rule.
bits 32
org 0x008EA108

%macro ENTRY 6  ; damage operand, unit for the strength rule, unit for the ability rule, back, back when EAX is 0, suffix
    add esp, 4
    test eax, eax
    jz %5
    mov eax, %1
    db 0xEB                     ; jmp short over the strength rule
slot_strength_%6:
    db 0x08
    push eax
    mov ecx, %2
    call 0x008EA0B0
    db 0xEB                     ; jmp short over the ability rule
slot_ability_%6:
    db 0x08
    push eax
    mov ecx, %3
    call 0x008EA0D0
    mov %1, eax
    jmp %4
%endmacro

entry_missile:
    ENTRY [esi+0x0C], ebx, edi, 0x005B1262, 0x005B1280, a
    times 0x30-($-$$) db 0xCC
entry_trap:
    ENTRY [ebp+0], edi, ebx, 0x005B1683, 0x005B1698, b
    times 0x60-($-$$) db 0xCC

%if slot_strength_a - $$ != 0x0F || slot_ability_a - $$ != 0x19
%error "the skips of the first cave must sit at 0x008EA117 and 0x008EA121"
%endif
%if entry_trap - $$ != 0x30 || slot_strength_b - $$ != 0x3F || slot_ability_b - $$ != 0x49
%error "the second cave must sit at 0x008EA138, its skips at 0x008EA147 and 0x008EA151"
%endif
%if ($-$$) != 0x60
%error "StratagemFireEntries must be 96 bytes long"
%endif
