// The other-options page's elements of the settings file: the 41 top-level
// elements from RealRandom to AINotReleaseCaptive.
#pragma once

#include "settings/Elements.h"

namespace rules {

settings::ElementList OthersSettingsElements();

}  // namespace rules
