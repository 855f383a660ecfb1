// The other-options page: its controls and its entries into the apply.
#pragma once

#include "rules/Page.h"
#include "rules/army/AIDefenceFood.h"
#include "rules/others/OthersPageControls.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace rules {

namespace others {
// The driver's own groups of the page (a failed check there ends the whole
// apply): the random mode with its fixed corrections, and the duel, debate,
// uprising and AI groups.
void ApplyRandomModeGroup(const TOthersPageControls &page, const ApplyContext &context);
void ApplyDuelRebellionAndAIGroups(const TOthersPageControls &page, const ApplyContext &context);
// The extension-support applier (its failed checks end only itself).
void ApplyModSupportPage(const TOthersPageControls &page, const ApplyContext &context);
}  // namespace others

// The page holds the AI defence food field of the army page's block.
class TOthersPage : public TOthersPageControls, public Page, public army::AIDefenceFoodSource {
public:
    explicit TOthersPage(forms::Form *f);

    std::vector<forms::TabSheet *> sheets() { return {&TSOthers}; }
    static std::vector<ApplyEntry<TOthersPage>> applyEntries()
    {
        return {{"RandomModeGroup", &TOthersPage::ApplyRandomModeGroup},
                {"ApplyModSupportPage", &TOthersPage::ApplyModSupportPage},
                {"DuelRebellionAndAIGroups", &TOthersPage::ApplyDuelRebellionAndAIGroups}};
    }

    void ApplyRandomModeGroup() { others::ApplyRandomModeGroup(*this, host().applyContext()); }
    void ApplyModSupportPage()
    {
        // The event-general spin edits show the numbers that go in.
        if (CkBxEventGeneral.checked()) {
            EdSpinEGStart.clampText();
            EdSpinEGEnd.clampText();
        }
        others::ApplyModSupportPage(*this, host().applyContext());
    }
    void ApplyDuelRebellionAndAIGroups() { others::ApplyDuelRebellionAndAIGroups(*this, host().applyContext()); }

    // CkBxAIEatDayDef / EdAIEatDayDef, checked without a message: the AI
    // group shows it in its own step.
    std::optional<std::uint32_t> AIDefenceFood() const override;
    const forms::Control &AIDefenceFoodBox() const override { return CkBxAIEatDayDef; }
};

}  // namespace rules
