// The army page: its controls, its handlers and its entry into the apply.
#pragma once

#include "rules/Page.h"
#include "rules/army/ArmyPageControls.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rules {

namespace army {
// The AI's defence food (rules/army/AIDefenceFood.h), a slot of the page's
// second consumption block at 0x008EB6B0 (nullopt leaves the slot as the
// block holds it), and the box of its rule on the page that holds it.
struct AIDefenceFoodSetting {
    std::optional<std::uint32_t> value;
    const forms::Control &box;
};
// The page applier: a failed check ends only this page.
void ApplyPage(TArmyPageControls &page, const AIDefenceFoodSetting &aiDefenceFood, const ApplyContext &context);
// The troop-status applier: the status tables from LstVwStatus, then the
// game patches that make the game read them. A failed check ends it.
void ApplyStatusPage(const TArmyPageControls &page, const ApplyContext &context);
// The attack and defence coefficients of statuses 1, 2, ... as the
// troop-status applier checks its rows (1.0 for an unchecked row), up to the
// first row it refuses, without a message: they go into the float table of
// the unit ability routine with it.
std::vector<std::pair<float, float>> StatusFactors(const TArmyPageControls &page);
// The bytes of a status name or army label in the game.
inline constexpr std::size_t kLabelBytes = 4;
}  // namespace army

class TArmyPage : public TArmyPageControls, public Page {
public:
    explicit TArmyPage(forms::Form *f);

    // The tab sheets of the page, in tab order.
    std::vector<forms::TabSheet *> sheets() { return {&TSArmy}; }
    // The steps of the apply that the page fills.
    static std::vector<ApplyEntry<TArmyPage>> applyEntries()
    {
        return {{"ApplyArmyPage", &TArmyPage::ApplyArmyPage}, {"ApplyStatusPage", &TArmyPage::ApplyStatusPage}};
    }

    // Takes the AI defence food from the page that holds its field.
    void ApplyArmyPage();
    void ApplyStatusPage() { army::ApplyStatusPage(*this, host().applyContext()); }

    // Edits the selected status row in a TStatusForm; nothing without a selection.
    void LstVwStatusDblClick();
    // After any change of row r: rows 0 and 1 are checked again, and the row's
    // name (or "- r+1 -" while unchecked) goes to item r of the status choices
    // of the other pages that exist.
    void LstVwStatusChange(int row);
    // The status choices of other pages that carry the status names, by name.
    static const std::vector<const char *> &statusChoiceNames();

    // The split's dependency: unchecked, it puts the morale button down;
    // SpBtnCommand is enabled exactly while the split is checked.
    void CkBxMoraleAndCommandClick();
    // The button of the pair that is down gets black text, the other grey.
    void SpBtnMoraleClick();
    void SpBtnCommandClick();

private:
    forms::Form *window_;
};

}  // namespace rules
