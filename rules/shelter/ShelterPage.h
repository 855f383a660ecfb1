// The field-building and aura page: its controls, its handlers and its two
// entries into the apply (the field-building rules, then the auras).
#pragma once

#include "rules/Page.h"
#include "rules/shelter/ShelterPageControls.h"

#include <cstdint>
#include <vector>

namespace rules {

struct TCastlePageControls;
struct TArmyPageControls;

namespace shelter {
// The field-building rules (the page's own failed checks end only this
// page). Reads the castle page's two damage-reduction rows.
void ApplyPage(const TShelterPageControls &page, const TCastlePageControls &castle, const ApplyContext &context);
// The auras. `commandDown`: SpBtnCommand (army page) is down.
void ApplyAuraPage(TShelterPageControls &page, bool commandDown,
                   const ApplyContext &context);
}  // namespace shelter

class TShelterPage : public TShelterPageControls, public Page {
public:
    explicit TShelterPage(forms::Form *f);

    // The tab sheets of the page, in tab order.
    std::vector<forms::TabSheet *> sheets() { return {&TSShelter}; }
    // The steps of the apply that the page fills.
    static std::vector<ApplyEntry<TShelterPage>> applyEntries()
    {
        return {{"ApplyShelterPage", &TShelterPage::ApplyShelterPage}, {"ApplyAuraPage", &TShelterPage::ApplyAuraPage}};
    }

    void ApplyShelterPage();
    void ApplyAuraPage();

    // Enables GroupBox50 and CkBxGH1 … CkBxGH6 exactly while CkBxGHBase is
    // checked; their own checked states stay.
    void CkBxGHBaseClick();
    // The click of any of the seven colour panels: the colour dialog, then
    // the panel's colour and its text "#BBGGRR". A cancelled dialog changes
    // nothing; the dialog opens with the last colour chosen.
    void PnlGHBaseColorClick(forms::Panel &panel);
    // Paints a panel: its colour, and black text on a light colour (mean of
    // the three components 128 or more), else white.
    void SetColorPanel(std::uint32_t colour, forms::Panel &panel);

private:
    std::uint32_t dialogColour_ = 0;  // ColorDialogGH's colour
};

}  // namespace rules
