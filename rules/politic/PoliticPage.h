// The politics page: its controls, its handlers and its entries into the apply.
#pragma once

#include "rules/Page.h"
#include "rules/national/NationalPageControls.h"
#include "rules/politic/PoliticPageControls.h"

#include <vector>

namespace rules {

namespace politic {
// The page applier (its failed checks end only this page): facilities,
// economy, action points, search, adviser and delegated corps.
void ApplyPage(const TPoliticPageControls &page, const ApplyContext &context);
// The driver's politics and national groups (a failed check ends the whole
// apply): construction and production, then public order (on the population
// page), ruse, diplomacy and research.
void ApplyGroups(const TPoliticPageControls &page, const TNationalPageControls &national, const ApplyContext &context);
}  // namespace politic

class TPoliticPage : public TPoliticPageControls, public Page {
public:
    explicit TPoliticPage(forms::Form *f);

    // The tab sheets of the page, in tab order.
    std::vector<forms::TabSheet *> sheets() { return {&TSPolitic}; }
    // The steps of the apply that the page fills.
    static std::vector<ApplyEntry<TPoliticPage>> applyEntries()
    {
        return {{"PoliticsAndNationalGroups", &TPoliticPage::ApplyPoliticsAndNationalGroups},
                {"ApplyPoliticPage", &TPoliticPage::ApplyPoliticPage}};
    }

    void ApplyPoliticsAndNationalGroups()
    {
        politic::ApplyGroups(*this, host().part<TNationalPageControls>(), host().applyContext());
    }
    void ApplyPoliticPage() { politic::ApplyPage(*this, host().applyContext()); }
};

}  // namespace rules
