// The population page: its controls and its entry into the apply.
#pragma once

#include "rules/Page.h"
#include "rules/national/NationalPageControls.h"

#include <vector>

namespace rules {

namespace population {
// The page applier (TMainForm::ApplyPopulationPage). A failed check shows
// the field's message and ends this page; the apply goes on with its next
// step. A missing UI data file ends the apply.
void ApplyPage(TNationalPageControls &page, const ApplyContext &context);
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

    void ApplyPopulationPage() { population::ApplyPage(*this, host().applyContext()); }
};

}  // namespace rules
