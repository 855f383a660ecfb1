// The army page's elements of the settings file: the capacity, food and
// supply-line, morale and command elements (the ability, build and movement
// elements and the troop statuses come with the page's second half).
#pragma once

#include "settings/Elements.h"

namespace rules {

settings::ElementList ArmySettingsElements();

}  // namespace rules
