// The politics page's elements of the settings file: the run of 43 elements
// from DevelopSpeed to KeepBuilding.
#pragma once

#include "settings/Elements.h"

namespace rules {

settings::ElementList PoliticSettingsElements();

}  // namespace rules
