// Floating table panels: hidden panels that each hold one table editor of a
// page, opened by a button on the page and closed by the "×" button of their
// title bar. The panels of one page form a group: opening one hides the
// others; closing one hides only itself. Nothing else changes (no focus, no
// position, the table inside is neither read nor written).
#pragma once

#include "forms/Controls.h"

#include <cstdint>
#include <vector>

namespace rules {

// The info colour of a panel's title bar (0x00BBGGRR).
inline constexpr std::uint32_t TablePanelTitleColor = 0x00E1FFFF;

// One floating table panel of a page: the panel, the page's button that
// opens it, the "×" button of its title bar and the table editor inside.
struct TablePanel {
    forms::Panel *panel;
    forms::SpeedButton *show;
    forms::SpeedButton *close;
    forms::Control *table;
};

// Connects the panels of one page: each show button opens its panel and hides
// the others of the group; each close button hides its own panel.
void ConnectTablePanels(const std::vector<TablePanel> &group);

void ShowTablePanel(forms::Panel &panel, const std::vector<TablePanel> &group);
void CloseTablePanel(forms::Panel &panel);

}  // namespace rules
