// Controls of the battle and tactics page.
#pragma once

#include "forms/Controls.h"

namespace rules {

struct TTacticsPageControls {
    explicit TTacticsPageControls(forms::Form *f);

    forms::TabSheet TSTactics;
    forms::ComboBox CbBxAtkHitsPlusLv;
    forms::StringGrid GridArmyVsArmy;
};

}  // namespace rules
