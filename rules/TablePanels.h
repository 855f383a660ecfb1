// Floating table panels: hidden panels that each hold one table editor of a
// page, opened by a button on the page and closed by the "×" button of their
// title bar. The panels of one page form a group: opening one hides the
// others; closing one hides only itself. Nothing else changes (no focus, no
// position, the table inside is neither read nor written).
#pragma once

#include "forms/Controls.h"

#include <initializer_list>

namespace rules {

// The info colour of a panel's title bar (0x00BBGGRR).
inline constexpr std::uint32_t TablePanelTitleColor = 0x00E1FFFF;

void ShowTablePanel(forms::Panel &panel, std::initializer_list<forms::Panel *> group);
void CloseTablePanel(forms::Panel &panel);

}  // namespace rules
