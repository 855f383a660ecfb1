// The general page: its controls, its handlers and its entries into the apply.
#pragma once

#include "rules/Page.h"
#include "rules/general/GeneralPageControls.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace rules {

namespace general {
// The page applier (the page's own failed checks end only this page) and the
// driver's general groups (a failed check there ends the whole apply).
void ApplyPage(const TGeneralPageControls &page, const ApplyContext &context);
void ApplyGroups(const TGeneralPageControls &page, const ApplyContext &context);
// The treasure options of the page's group " 宝物附加属性效果 " (no checks).
void ApplyTreasurePage(const TGeneralPageControls &page, const ApplyContext &context);
// The bytes the game takes of an aptitude-level name.
inline constexpr std::size_t kLevelNameBytes = 2;
// Each level's name (of levels 0 to 15) with the field that holds it, as the
// level dialog labels it ("第 03 级适性名称").
std::vector<std::pair<std::string, std::string>> LevelNameFields(const std::vector<std::string> &names);
}  // namespace general

class TGeneralPage : public TGeneralPageControls, public Page {
public:
    explicit TGeneralPage(forms::Form *f);

    // The tab sheets of the page, in tab order.
    std::vector<forms::TabSheet *> sheets() { return {&TSGeneral}; }
    // The steps of the apply that the page fills.
    static std::vector<ApplyEntry<TGeneralPage>> applyEntries()
    {
        return {{"ApplyGeneralPage", &TGeneralPage::ApplyGeneralPage},
                {"GeneralGroups", &TGeneralPage::ApplyGeneralGroups},
                {"ApplyTreasurePage", &TGeneralPage::ApplyTreasurePage}};
    }

    void ApplyGeneralPage() { general::ApplyPage(*this, host().applyContext()); }
    void ApplyGeneralGroups() { general::ApplyGroups(*this, host().applyContext()); }
    void ApplyTreasurePage() { general::ApplyTreasurePage(*this, host().applyContext()); }
};

}  // namespace rules
