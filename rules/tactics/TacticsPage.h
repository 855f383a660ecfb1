// The battle and tactics page: its controls, its handlers and its entry into
// the apply.
#pragma once

#include "rules/Page.h"
#include "rules/tactics/TacticsPageControls.h"

#include <vector>

namespace rules {

namespace tactics {
// The page applier (the page's own failed checks end only this page).
void ApplyPage(TTacticsPageControls &page, const ApplyContext &context);
// The unit-type special effects of the sheets TS1 to TS5 (their own applier:
// a failed check ends only it).
void ApplySpecialEffects(TTacticsPageControls &page, const ApplyContext &context);
// The act-again steps of the unit-type effects (no checks; its hooks only
// while CkBxHorseReaction is on).
void ApplyActAgain(const TTacticsPageControls &page, const ApplyContext &context);
// The navy rules of the sheet TS6 (a group of the apply driver, without checks).
void ApplyNavyGroup(TTacticsPageControls &page, const ApplyContext &context);
}  // namespace tactics

class TTacticsPage : public TTacticsPageControls, public Page {
public:
    explicit TTacticsPage(forms::Form *f);

    // The tab sheets of the page, in tab order.
    std::vector<forms::TabSheet *> sheets() { return {&TSTactics}; }
    // The steps of the apply that the page fills.
    static std::vector<ApplyEntry<TTacticsPage>> applyEntries()
    {
        return {{"ApplyTacticsPage", &TTacticsPage::ApplyTacticsPage},
                {"NavyGroup", &TTacticsPage::NavyGroup},
                {"ApplySpecialEffectPage", &TTacticsPage::ApplySpecialEffectPage}};
    }

    // The three navy boxes that depend on CkBxNavyFree are enabled while it is on.
    void CkBxNavyFreeClick();

    void ApplyTacticsPage() { tactics::ApplyPage(*this, host().applyContext()); }
    void NavyGroup() { tactics::ApplyNavyGroup(*this, host().applyContext()); }
    void ApplySpecialEffectPage() { tactics::ApplySpecialEffects(*this, host().applyContext()); }
};

}  // namespace rules
