// The general page's elements of the settings file: the first 28 top-level
// elements, from ExpandGeneralName to TreasureNoConfiscate.
#pragma once

#include "settings/Elements.h"

#include <functional>
#include <string>
#include <vector>

namespace rules {

// `showLevelNames` receives the 16 level names that LevelName has read, for
// the level-name dialog's edits (the dialog is not one of the main window's
// controls).
settings::ElementList GeneralSettingsElements(
    std::function<void(const std::vector<std::string> &)> showLevelNames = {});

}  // namespace rules
