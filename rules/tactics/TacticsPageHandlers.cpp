// Handlers of the tactics page: the three floating table panels and the key
// filters of its edits, value lists and factor grid.
#include "app/MainUnit.h"
#include "rules/KeyFilters.h"
#include "rules/TablePanels.h"

namespace app {

// The lambdas capture this, so they may run only while the form exists. A new button or edit of
// this page has no handler until it is wired here or listed in tacticsDigitEdits().
void TMainForm::ConnectTacticsPage()
{
    SpBtnAtkBHitsShow.OnClick = [this] { SpBtnAtkBHitsShowClick(); };
    SpBtnBattleFrontWidthShow.OnClick = [this] { SpBtnBattleFrontWidthShowClick(); };
    SpBtnArmyVsArmyShow.OnClick = [this] { SpBtnArmyVsArmyShowClick(); };
    SpBtnAtkBHitsClose.OnClick = [this] { SpBtnAtkBHitsCloseClick(); };
    SpBtnBattleFrontWidthClose.OnClick = [this] { SpBtnBattleFrontWidthCloseClick(); };
    SpBtnArmyVsArmyClose.OnClick = [this] { SpBtnArmyVsArmyCloseClick(); };

    // One shared key handler serves the digit edits and both value lists. The grid gets its own,
    // because its factors are decimals.
    for (forms::Edit *edit : tacticsDigitEdits())
        edit->OnKeyPress = [this](char32_t &key) { EdFamousRemarkKeyPress(key); };
    VLEAtkBHits.OnKeyPress = [this](char32_t &key) { EdFamousRemarkKeyPress(key); };
    VLEBattleFrontWidth.OnKeyPress = [this](char32_t &key) { EdFamousRemarkKeyPress(key); };
    GridArmyVsArmy.OnKeyPress = [this](char32_t &key) { GridArmyVsArmyKeyPress(key); };
}

void TMainForm::SpBtnAtkBHitsShowClick()
{
    // The group passed here names all three panels, the shown one included. The other two show
    // handlers pass the same list, so a further panel has to be added to each of them.
    rules::ShowTablePanel(PnlAtkBHits, {&PnlAtkBHits, &PnlBattleFrontWidth, &PnlArmyVsArmy});
}

void TMainForm::SpBtnBattleFrontWidthShowClick()
{
    rules::ShowTablePanel(PnlBattleFrontWidth, {&PnlAtkBHits, &PnlBattleFrontWidth, &PnlArmyVsArmy});
}

void TMainForm::SpBtnArmyVsArmyShowClick()
{
    rules::ShowTablePanel(PnlArmyVsArmy, {&PnlAtkBHits, &PnlBattleFrontWidth, &PnlArmyVsArmy});
}

void TMainForm::SpBtnAtkBHitsCloseClick()
{
    rules::CloseTablePanel(PnlAtkBHits);
}

void TMainForm::SpBtnBattleFrontWidthCloseClick()
{
    rules::CloseTablePanel(PnlBattleFrontWidth);
}

void TMainForm::SpBtnArmyVsArmyCloseClick()
{
    rules::CloseTablePanel(PnlArmyVsArmy);
}

void TMainForm::GridArmyVsArmyKeyPress(char32_t &key)
{
    // The filter takes the key by reference and judges single keys, not the finished number.
    rules::DecimalDigitKeyFilter(key);
}

}  // namespace app
