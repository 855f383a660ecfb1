; Panel cave A: the two population figures (items 0x3C and 0x3D) and their
; labels in the game's first information panel; the object shown in ESI,
; the panel in EBP. Entered by the jump that replaces the call of
; GAME_PANEL_STEP; back at 0x0061EDFE. See PopulationPanel.inc.
%include "GameRoutines.inc"
%include "PopulationPanel.inc"
bits 32
org 0x009102B0

PopulationPanelA:
    POPULATION_PANEL GAME_PANEL_FORMAT_A, esi, ebp, 0x3C, 0x3D, 0x19A9, 0x19B4, 0x19A7, 0x19B2, 0x0061EDFE

%if ($-$$) > 112
%error "PopulationPanelA must fit in 112 bytes"
%endif
    times 112-($-$$) db 0xCC
