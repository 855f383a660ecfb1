// The castle page's elements of the settings file: the run from
// CityArmyLimit to ResINC.
#pragma once

#include "settings/Elements.h"

namespace rules {

settings::ElementList CastleSettingsElements();

}  // namespace rules
