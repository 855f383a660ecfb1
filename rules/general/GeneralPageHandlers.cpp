// Handlers of the general page: the three floating table panels and the key
// filters of its edits and value lists.
#include "app/MainUnit.h"
#include "rules/KeyFilters.h"
#include "rules/TablePanels.h"

namespace app {

// The lambdas hold only this and find the method through it, so the form object must stay alive,
// at the same address, for as long as the controls can fire.
void TMainForm::ConnectGeneralPage()
{
    SpBtnLvExpShow.OnClick = [this] { SpBtnLvExpShowClick(); };
    SpBtnABExpGainShow.OnClick = [this] { SpBtnABExpGainShowClick(); };
    SpBtnLvExpGainShow.OnClick = [this] { SpBtnLvExpGainShowClick(); };
    SpBtnLvExpClose.OnClick = [this] { SpBtnLvExpCloseClick(); };
    SpBtnABExpGainClose.OnClick = [this] { SpBtnABExpGainCloseClick(); };
    SpBtnLvExpGainClose.OnClick = [this] { SpBtnLvExpGainCloseClick(); };

    for (forms::Edit *edit : generalDigitEdits())
        edit->OnKeyPress = [this](char32_t &key) { EdFamousRemarkKeyPress(key); };
    VLELvExp.OnKeyPress = [this](char32_t &key) { EdFamousRemarkKeyPress(key); };
    // The two gain lists get the signed filter and VLELvExp the plain one: a gain may be typed as
    // a negative number, the experience to reach a level may not.
    VLEABExpGain.OnKeyPress = [this](char32_t &key) { VLEExpGainKeyPress(key); };
    VLELvExpGain.OnKeyPress = [this](char32_t &key) { VLEExpGainKeyPress(key); };
}

void TMainForm::SpBtnLvExpShowClick()
{
    // The list names the whole group, the opened panel included; all three show handlers repeat
    // it, so a new panel has to join each of them.
    rules::ShowTablePanel(PnlLvExp, {&PnlLvExp, &PnlABExpGain, &PnlLvExpGain});
}

void TMainForm::SpBtnABExpGainShowClick()
{
    rules::ShowTablePanel(PnlABExpGain, {&PnlLvExp, &PnlABExpGain, &PnlLvExpGain});
}

void TMainForm::SpBtnLvExpGainShowClick()
{
    rules::ShowTablePanel(PnlLvExpGain, {&PnlLvExp, &PnlABExpGain, &PnlLvExpGain});
}

void TMainForm::SpBtnLvExpCloseClick()
{
    rules::CloseTablePanel(PnlLvExp);
}

void TMainForm::SpBtnABExpGainCloseClick()
{
    rules::CloseTablePanel(PnlABExpGain);
}

void TMainForm::SpBtnLvExpGainCloseClick()
{
    rules::CloseTablePanel(PnlLvExpGain);
}

void TMainForm::EdFamousRemarkKeyPress(char32_t &key)
{
    rules::DigitKeyFilter(key);
}

void TMainForm::VLEExpGainKeyPress(char32_t &key)
{
    // The filter gets the key alone, so it cannot judge where a minus stands in the text.
    rules::SignedDigitKeyFilter(key);
}

}  // namespace app
