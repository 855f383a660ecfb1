; Panel cave B: the two population figures (items 0x2B and 0x2C) and their
; labels in the game's second information panel; the object shown in ESI,
; the panel in EBP. Entered by the jump that replaces the call of
; GAME_PANEL_STEP; back at 0x00627C16. See PopulationPanel.inc.
%include "GameRoutines.inc"
%include "PopulationPanel.inc"
bits 32
org 0x00910368

PopulationPanelB:
    POPULATION_PANEL GAME_PANEL_FORMAT_B, esi, ebp, 0x2B, 0x2C, 0x1A17, 0x1A22, 0x1A15, 0x1A20, 0x00627C16

%if ($-$$) > 112
%error "PopulationPanelB must fit in 112 bytes"
%endif
    times 112-($-$$) db 0xCC
