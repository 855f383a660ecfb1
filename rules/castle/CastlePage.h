// The city, gate and port page: its controls and its entry into the apply.
// The page has no applier of its own: the driver writes it in its castle
// step (capacity limits, durability and recovery, siege, income and
// stronghold combat, automatic resource increase); a failed check there ends
// the whole apply. Its two damage-reduction rows are written by the
// field-building page.
#pragma once

#include "rules/Page.h"
#include "rules/castle/CastlePageControls.h"
#include "rules/national/NationalPageControls.h"

#include <vector>

namespace rules {

namespace castle {
// The driver's castle groups, in their order. A failed check shows the
// field's message and throws common::ValidationFailed to the driver. The
// gate and port income strings are left to the population page while it
// writes them (population::WritesGateIncome).
void ApplyGroups(TCastlePageControls &page, const TNationalPageControls &national, const ApplyContext &context);
void ApplyCapacityLimits(TCastlePageControls &page, const ApplyContext &context);
void ApplyDurability(TCastlePageControls &page, const ApplyContext &context);
void ApplySiegeAndCombat(TCastlePageControls &page, const TNationalPageControls &national, const ApplyContext &context);
void ApplyResourceIncrease(TCastlePageControls &page, const ApplyContext &context);
// Writes the six gate and port income strings of 非占领城之港关也有收入:
// their on bytes, or the game's.
void WriteGateIncome(game::PatchWriter &writer, bool on);
}  // namespace castle

class TCastlePage : public TCastlePageControls, public Page {
public:
    explicit TCastlePage(forms::Form *f) : TCastlePageControls(f), Page(f) {}

    // The tab sheets of the page, in tab order.
    std::vector<forms::TabSheet *> sheets() { return {&TSCastle}; }
    // The steps of the apply that the page fills.
    static std::vector<ApplyEntry<TCastlePage>> applyEntries()
    {
        return {{"CastleGroups", &TCastlePage::ApplyCastleGroups}};
    }

    void ApplyCastleGroups()
    {
        castle::ApplyGroups(*this, host().part<TNationalPageControls>(), host().applyContext());
    }
};

}  // namespace rules
