// The tactics page's handlers: the three floating table panels, the key
// filter of the counter grid (digits and "."), and the navy boxes that depend
// on CkBxNavyFree. Its numeric fields filter their keys themselves
// (rules/FieldRange.h).
#include "rules/tactics/TacticsPage.h"

#include "rules/KeyFilters.h"
#include "rules/TablePanels.h"

namespace rules {

TTacticsPage::TTacticsPage(forms::Form *f) : TTacticsPageControls(f), Page(f)
{
    ConnectTablePanels(tacticsTablePanels());
    GridArmyVsArmy.OnKeyPress = DecimalDigitKeyFilter;
    CkBxNavyFree.OnClick = [this] { CkBxNavyFreeClick(); };
}

void TTacticsPage::CkBxNavyFreeClick()
{
    const bool on = CkBxNavyFree.checked();
    CkBxNavyFreeAdv.setEnabled(on);
    CkBxNoBoatInSea.setEnabled(on);
    CkBxNoShipInStream.setEnabled(on);
}

}  // namespace rules
