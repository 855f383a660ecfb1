// The army page: its controls, its handlers and its entry into the apply.
#pragma once

#include "rules/Page.h"
#include "rules/army/ArmyPageControls.h"

#include <vector>

namespace rules {

namespace army {
// The page applier: a failed check ends only this page.
void ApplyPage(TArmyPageControls &page, const ApplyContext &context);
}  // namespace army

class TArmyPage : public TArmyPageControls, public Page {
public:
    explicit TArmyPage(forms::Form *f);

    // The tab sheets of the page, in tab order.
    std::vector<forms::TabSheet *> sheets() { return {&TSArmy}; }
    // The steps of the apply that the page fills.
    static std::vector<ApplyEntry<TArmyPage>> applyEntries() { return {{"ApplyArmyPage", &TArmyPage::ApplyArmyPage}}; }

    void ApplyArmyPage() { army::ApplyPage(*this, host().applyContext()); }

    // The split's dependency: unchecked, it puts the morale button down;
    // SpBtnCommand is enabled exactly while the split is checked.
    void CkBxMoraleAndCommandClick();
    // The button of the pair that is down gets black text, the other grey.
    void SpBtnMoraleClick();
    void SpBtnCommandClick();
};

}  // namespace rules
