// The population page's elements of the settings file: the run from
// PopulationOverall to PeaceDownProb (the last three: the public-order box).
#pragma once

#include "settings/Elements.h"

namespace rules {

settings::ElementList NationalSettingsElements();

}  // namespace rules
