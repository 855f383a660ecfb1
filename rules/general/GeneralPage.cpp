// The general page's handlers: the three floating table panels. (Its numeric
// fields filter their keys themselves, rules/FieldRange.h.)
#include "rules/general/GeneralPage.h"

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
}

}  // namespace rules
