// Handlers of the army page: the two floating table panels, the key filters
// of its edits and of the movement table, and the morale/command split's
// dependency with the morale/command pair of the sixth extra aura.
#include "app/MainUnit.h"
#include "rules/KeyFilters.h"
#include "rules/TablePanels.h"

namespace app {

// Wires the page's controls to the handlers below; until it has run, the table panels have no
// buttons that open or close them.
void TMainForm::ConnectArmyPage()
{
    SpBtnMovePlusShow.OnClick = [this] { SpBtnMovePlusShowClick(); };
    SpBtnMoraleDecAreaShow.OnClick = [this] { SpBtnMoraleDecAreaShowClick(); };
    SpBtnMovePlusClose.OnClick = [this] { SpBtnMovePlusCloseClick(); };
    SpBtnMoraleDecAreaClose.OnClick = [this] { SpBtnMoraleDecAreaCloseClick(); };
    CkBxMoraleAndCommand.OnClick = [this] { CkBxMoraleAndCommandClick(); };
    SpBtnMorale.OnClick = [this] { SpBtnMoraleClick(); };
    SpBtnCommand.OnClick = [this] { SpBtnCommandClick(); };

    // The edits from armyDigitEdits share one key handler with the movement table. The key is
    // passed by reference, so the handler can change it before the control uses it.
    for (forms::Edit *edit : armyDigitEdits())
        edit->OnKeyPress = [this](char32_t &key) { EdFamousRemarkKeyPress(key); };
    VLEMovePlus.OnKeyPress = [this](char32_t &key) { EdFamousRemarkKeyPress(key); };
}

void TMainForm::SpBtnMovePlusShowClick()
{
    rules::ShowTablePanel(PnlMovePlus, {&PnlMovePlus, &PnlMoraleDecArea});
}

void TMainForm::SpBtnMoraleDecAreaShowClick()
{
    rules::ShowTablePanel(PnlMoraleDecArea, {&PnlMovePlus, &PnlMoraleDecArea});
}

void TMainForm::SpBtnMovePlusCloseClick()
{
    rules::CloseTablePanel(PnlMovePlus);
}

void TMainForm::SpBtnMoraleDecAreaCloseClick()
{
    rules::CloseTablePanel(PnlMoraleDecArea);
}

void TMainForm::CkBxMoraleAndCommandClick()
{
    // Without the split the choice falls back to SpBtnMorale before SpBtnCommand is disabled;
    // otherwise a disabled button could stay down. Switching the box on only enables the button
    // and leaves the choice as it is.
    if (!CkBxMoraleAndCommand.checked()) {
        SpBtnMorale.setDown(true);
        SpBtnMoraleClick();
    }
    SpBtnCommand.setEnabled(CkBxMoraleAndCommand.checked());
}

void TMainForm::SpBtnMoraleClick()
{
    // Both colours follow from this button's own down state, so a direct call, as from
    // CkBxMoraleAndCommandClick, works as well as a user's click.
    const bool morale = SpBtnMorale.down();
    SpBtnMorale.setFontColor(morale ? rules::ToggleDownColor : rules::ToggleUpColor);
    SpBtnCommand.setFontColor(morale ? rules::ToggleUpColor : rules::ToggleDownColor);
}

void TMainForm::SpBtnCommandClick()
{
    const bool command = SpBtnCommand.down();
    SpBtnCommand.setFontColor(command ? rules::ToggleDownColor : rules::ToggleUpColor);
    SpBtnMorale.setFontColor(command ? rules::ToggleUpColor : rules::ToggleDownColor);
}

}  // namespace app
