; Panel cave D: the two population figures (items 0x2F and 0x30) and their
; labels in the game's fourth information panel; the object shown in EDI,
; the panel in ESI. Entered by the jump that replaces the call of
; GAME_PANEL_STEP; back at 0x00625C83. See PopulationPanel.inc.
%include "GameRoutines.inc"
%include "PopulationPanel.inc"
bits 32
org 0x009105B8

PopulationPanelD:
    POPULATION_PANEL GAME_PANEL_FORMAT_D, edi, esi, 0x2F, 0x30, 0x1687, 0x1692, 0x1685, 0x1690, 0x00625C83

%if ($-$$) > 112
%error "PopulationPanelD must fit in 112 bytes"
%endif
    times 112-($-$$) db 0xCC
