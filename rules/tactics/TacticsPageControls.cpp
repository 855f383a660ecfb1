#include "rules/tactics/TacticsPageControls.h"

#include "rules/general/GeneralPageControls.h"

namespace rules {

namespace {
std::vector<std::string> hitsPlusLevels()
{
    auto names = defaultLevelNames();
    names.erase(names.begin());  // the form's own list starts at "Ｂ"
    return names;
}
}  // namespace

TTacticsPageControls::TTacticsPageControls(forms::Form *f)
    : TSTactics(f, "TSTactics", "战斗"),
      CbBxAtkHitsPlusLv(f, "CbBxAtkHitsPlusLv", hitsPlusLevels(), 1),
      GridArmyVsArmy(f, "GridArmyVsArmy", 9, 9, 1, 1)
{
}

}  // namespace rules
