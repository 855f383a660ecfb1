// The tactics page's handlers: the three floating table panels and the key
// filter of the counter grid (digits and "."). Its numeric fields filter
// their keys themselves (rules/FieldRange.h).
#include "rules/tactics/TacticsPage.h"

#include "rules/KeyFilters.h"
#include "rules/TablePanels.h"

namespace rules {

TTacticsPage::TTacticsPage(forms::Form *f) : TTacticsPageControls(f), Page(f)
{
    ConnectTablePanels(tacticsTablePanels());
    GridArmyVsArmy.OnKeyPress = DecimalDigitKeyFilter;
}

}  // namespace rules
