// The tactics page's elements of the settings file: the tactic success rates
// and critical hits (BaseHits … BurstPlus4), the damage, assist-attack and
// capture elements (NewDamage … CaptureNoHalf) with the unit-type sheets'
// elements that stand among them, and the run of the unit-type sheets'
// elements (SpecialKillPlus … NaviFree).
#pragma once

#include "settings/Elements.h"

namespace rules {

settings::ElementList TacticsSettingsElements();

}  // namespace rules
