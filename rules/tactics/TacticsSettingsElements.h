// The tactics page's elements of the settings file: the tactic success rates
// and critical hits (BaseHits … BurstPlus4) and the damage, assist-attack and
// capture elements (NewDamage … CaptureNoHalf) whose controls lie outside the
// unit-type sheets. The unit-type sheets' elements that stand among them in
// the file belong to the unit-type effects page.
#pragma once

#include "settings/Elements.h"

namespace rules {

settings::ElementList TacticsSettingsElements();

}  // namespace rules
