// The other-options page. Its numeric fields filter their keys themselves
// (rules/FieldRange.h); the two spin edits take digits only.
#include "rules/others/OthersPage.h"

#include "rules/KeyFilters.h"

#include <algorithm>

namespace rules {

TOthersPage::TOthersPage(forms::Form *f) : TOthersPageControls(f), Page(f)
{
    EdSpinEGStart.OnKeyPress = DigitKeyFilter;
    EdSpinEGEnd.OnKeyPress = DigitKeyFilter;
}

std::optional<std::uint32_t> TOthersPage::AIDefenceFood() const
{
    if (const std::optional<int> days = ApplyContext::passingOr(CkBxAIEatDayDef, EdAIEatDayDef))
        return static_cast<std::uint32_t>(*days);
    return std::nullopt;
}

}  // namespace rules
