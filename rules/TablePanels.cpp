#include "rules/TablePanels.h"

namespace rules {

void ShowTablePanel(forms::Panel &panel, std::initializer_list<forms::Panel *> group)
{
    panel.setVisible(true);
    for (forms::Panel *other : group)
        if (other != &panel)
            other->setVisible(false);
}

void CloseTablePanel(forms::Panel &panel)
{
    panel.setVisible(false);
}

}  // namespace rules
