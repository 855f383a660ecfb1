// The population page's elements of the settings file: the run from
// PopulationOverall to PopuTPRatio. (The public-order elements that follow
// them belong to the page's public-order box.)
#pragma once

#include "settings/Elements.h"

namespace rules {

settings::ElementList NationalSettingsElements();

}  // namespace rules
