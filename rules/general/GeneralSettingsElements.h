// The general page's elements of the settings file: the first 28 top-level
// elements, from ExpandGeneralName to TreasureNoConfiscate.
#pragma once

#include "settings/Elements.h"

namespace rules {

// LevelName fills the four level combo boxes and the keys of VLELvExp; the
// level-name dialog, which is no control of the main window, follows it
// through SettingsDocument::afterElement.
settings::ElementList GeneralSettingsElements();

}  // namespace rules
