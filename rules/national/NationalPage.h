// The population page: its controls and its entry into the apply.
#pragma once

#include "rules/Page.h"
#include "rules/castle/CastlePageControls.h"
#include "rules/national/NationalPageControls.h"

#include <vector>

namespace rules {

namespace population {
// Whether the page writes the six gate and port income strings of the
// castle page's rule `allGateIncome` (非占领城之港关也有收入), which the
// castle groups write otherwise: while that rule's box is off and the
// system with its independent taxes is on. Its tax code runs on them: they
// are on when that code goes in, the game's bytes when it does not (a
// refusal before it, a block missing).
bool WritesGateIncome(const TNationalPageControls &page, const forms::CheckBox &allGateIncome);
// The page applier (TMainForm::ApplyPopulationPage). A failed check shows
// the field's message and ends this page; the apply goes on with its next
// step. A missing UI data file ends the apply.
void ApplyPage(TNationalPageControls &page, const forms::CheckBox &allGateIncome, const ApplyContext &context);
}  // namespace population

class TNationalPage : public TNationalPageControls, public Page {
public:
    explicit TNationalPage(forms::Form *f) : TNationalPageControls(f), Page(f) {}

    // The tab sheets of the page, in tab order.
    std::vector<forms::TabSheet *> sheets() { return {&TSNational}; }
    // The steps of the apply that the page fills.
    static std::vector<ApplyEntry<TNationalPage>> applyEntries()
    {
        return {{"ApplyPopulationPage", &TNationalPage::ApplyPopulationPage}};
    }

    void ApplyPopulationPage()
    {
        population::ApplyPage(*this, host().part<TCastlePageControls>().CkBxAllGGIncome, host().applyContext());
    }
};

}  // namespace rules
