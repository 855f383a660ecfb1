// The stratagem and fire page: its controls, its handlers and its entry into
// the apply.
#pragma once

#include "rules/Page.h"
#include "rules/stratagem/StratagemPageControls.h"

#include <vector>

namespace rules {

namespace stratagem {
// The page applier (the page's own failed checks end only this page).
void ApplyPage(const TStratagemPageControls &page, const ApplyContext &context);
}  // namespace stratagem

class TStratagemPage : public TStratagemPageControls, public Page {
public:
    explicit TStratagemPage(forms::Form *f);

    // The tab sheets of the page, in tab order.
    std::vector<forms::TabSheet *> sheets() { return {&TSStratagem}; }
    // The steps of the apply that the page fills.
    static std::vector<ApplyEntry<TStratagemPage>> applyEntries()
    {
        return {{"ApplyStratagemPage", &TStratagemPage::ApplyStratagemPage}};
    }

    void ApplyStratagemPage() { stratagem::ApplyPage(*this, host().applyContext()); }
};

}  // namespace rules
