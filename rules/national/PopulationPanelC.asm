; Panel cave C: the two population figures (items 0x08 and 0x09) and their
; labels in the game's third information panel; the object shown in EDI,
; the panel in ESI. Entered by the jump that replaces the call of
; GAME_PANEL_STEP; back at 0x006201AB. See PopulationPanel.inc.
%include "GameRoutines.inc"
%include "PopulationPanel.inc"
bits 32
org 0x00910490

PopulationPanelC:
    POPULATION_PANEL GAME_PANEL_FORMAT_C, edi, esi, 0x08, 0x09, 0x196A, 0x1975, 0x1968, 0x1973, 0x006201AB

%if ($-$$) > 112
%error "PopulationPanelC must fit in 112 bytes"
%endif
    times 112-($-$$) db 0xCC
