// The stratagem page's elements of the settings file (StraHitsLL …
// FireInjure).
#pragma once

#include "settings/Elements.h"

namespace rules {

settings::ElementList StratagemSettingsElements();

}  // namespace rules
