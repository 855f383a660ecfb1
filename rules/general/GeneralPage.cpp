// The general page's handlers: the three floating table panels and the key
// filters of its edits and value lists.
#include "rules/general/GeneralPage.h"

#include "rules/KeyFilters.h"
#include "rules/TablePanels.h"

namespace rules {

TGeneralPage::TGeneralPage(forms::Form *f) : TGeneralPageControls(f), Page(f)
{
    SpBtnLvExpShow.OnClick = [this] { ShowTablePanel(PnlLvExp, {&PnlLvExp, &PnlABExpGain, &PnlLvExpGain}); };
    SpBtnABExpGainShow.OnClick = [this] { ShowTablePanel(PnlABExpGain, {&PnlLvExp, &PnlABExpGain, &PnlLvExpGain}); };
    SpBtnLvExpGainShow.OnClick = [this] { ShowTablePanel(PnlLvExpGain, {&PnlLvExp, &PnlABExpGain, &PnlLvExpGain}); };
    SpBtnLvExpClose.OnClick = [this] { CloseTablePanel(PnlLvExp); };
    SpBtnABExpGainClose.OnClick = [this] { CloseTablePanel(PnlABExpGain); };
    SpBtnLvExpGainClose.OnClick = [this] { CloseTablePanel(PnlLvExpGain); };

    for (forms::Edit *edit : generalDigitEdits())
        edit->OnKeyPress = DigitKeyFilter;
    VLELvExp.OnKeyPress = DigitKeyFilter;
    VLEABExpGain.OnKeyPress = SignedDigitKeyFilter;
    VLELvExpGain.OnKeyPress = SignedDigitKeyFilter;
}

}  // namespace rules
