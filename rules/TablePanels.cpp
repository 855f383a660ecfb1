/*
 * Gives each entry's two buttons handlers that switch visibility alone, telling the opened panel
 * from the others by address.
 */
#include "rules/TablePanels.h"

namespace rules {

void ConnectTablePanels(const std::vector<TablePanel> &group)
{
    for (const TablePanel &entry : group) {
        forms::Panel *panel = entry.panel;
        // The handler holds its own copy of the group, so the caller's vector may be a temporary.
        entry.show->OnClick = [panel, group] { ShowTablePanel(*panel, group); };
        entry.close->OnClick = [panel] { CloseTablePanel(*panel); };
    }
}

void ShowTablePanel(forms::Panel &panel, const std::vector<TablePanel> &group)
{
    panel.setVisible(true);
    for (const TablePanel &other : group)
        if (other.panel != &panel)
            other.panel->setVisible(false);
}

void CloseTablePanel(forms::Panel &panel) { panel.setVisible(false); }

}  // namespace rules
