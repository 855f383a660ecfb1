// The army page's handlers: the two floating table panels, the morale/command
// split's dependency and the morale/command pair. (Its numeric fields filter
// their keys themselves, rules/FieldRange.h.)
#include "rules/army/ArmyPage.h"

#include "rules/TablePanels.h"

namespace rules {

TArmyPage::TArmyPage(forms::Form *f) : TArmyPageControls(f), Page(f)
{
    ConnectTablePanels(armyTablePanels());
    CkBxMoraleAndCommand.OnClick = [this] { CkBxMoraleAndCommandClick(); };
    SpBtnMorale.OnClick = [this] { SpBtnMoraleClick(); };
    SpBtnCommand.OnClick = [this] { SpBtnCommandClick(); };
}

void TArmyPage::CkBxMoraleAndCommandClick()
{
    if (!CkBxMoraleAndCommand.checked()) {
        SpBtnMorale.setDown(true);
        SpBtnMoraleClick();
    }
    SpBtnCommand.setEnabled(CkBxMoraleAndCommand.checked());
}

void TArmyPage::SpBtnMoraleClick()
{
    const bool morale = SpBtnMorale.down();
    SpBtnMorale.setFontColor(morale ? ToggleDownColor : ToggleUpColor);
    SpBtnCommand.setFontColor(morale ? ToggleUpColor : ToggleDownColor);
}

void TArmyPage::SpBtnCommandClick()
{
    const bool command = SpBtnCommand.down();
    SpBtnCommand.setFontColor(command ? ToggleDownColor : ToggleUpColor);
    SpBtnMorale.setFontColor(command ? ToggleUpColor : ToggleDownColor);
}

}  // namespace rules
