// The field-building page's elements of the settings file: the run from
// BADamage to BuildLimit, then the auras GHBase to GHPlus6.
#pragma once

#include "settings/Elements.h"

namespace rules {

settings::ElementList ShelterSettingsElements();

}  // namespace rules
