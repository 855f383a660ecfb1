/*
 * Connects the page's controls to their handlers and hands the page to the two appliers, adding
 * the castle page's controls for one and the army page's command button state for the other.
 */
#include "rules/shelter/ShelterPage.h"

#include "forms/Ui.h"
#include "rules/army/ArmyPageControls.h"
#include "rules/castle/CastlePageControls.h"

namespace rules {

TShelterPage::TShelterPage(forms::Form *f) : TShelterPageControls(f), Page(f)
{
    // The handlers capture this, so the page must stay at one address while its controls can fire.
    CkBxGHBase.OnClick = [this] { CkBxGHBaseClick(); };
    for (forms::Panel *panel : colourPanels())
        panel->OnClick = [this, panel] { PnlGHBaseColorClick(*panel); };
}

void TShelterPage::ApplyShelterPage()
{
    shelter::ApplyPage(*this, host().part<TCastlePageControls>(), host().applyContext());
}

void TShelterPage::ApplyAuraPage()
{
    // The button state matters only while CkBxGH6 is checked and its block gets written.
    shelter::ApplyAuraPage(*this, host().part<TArmyPageControls>().SpBtnCommand.down(), host().applyContext());
}

void TShelterPage::CkBxGHBaseClick()
{
    const bool on = CkBxGHBase.checked();
    GroupBox50.setEnabled(on);
    for (forms::CheckBox *box : {&CkBxGH1, &CkBxGH2, &CkBxGH3, &CkBxGH4, &CkBxGH5, &CkBxGH6})
        box->setEnabled(on);
}

void TShelterPage::PnlGHBaseColorClick(forms::Panel &panel)
{
    const std::optional<std::uint32_t> chosen = forms::ui().pickColour(dialogColour_);
    if (!chosen)
        return;
    dialogColour_ = *chosen;
    // Painting comes first because the caption is built from the panel's new colour; the aura
    // applier parses that caption, not the colour.
    SetColorPanel(*chosen, panel);
    panel.setCaption(ColourText(panel.color()));
}

void TShelterPage::SetColorPanel(std::uint32_t colour, forms::Panel &panel) { PaintColourPanel(colour, panel); }

}  // namespace rules
