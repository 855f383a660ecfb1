// The elements of the settings file that the package pages hold: SkillEffect
// (the parameter values of every loaded skill effect, one child per row of
// the effect list) and CMPAutoOrder (the packages applied automatically, one
// child per numbered package).
#pragma once

#include "packages/PackagePages.h"
#include "settings/Elements.h"

namespace packages {

// The elements reach the pages through the form they are bound to, which
// must hold the package pages.
settings::ElementList PackageSettingsElements();

}  // namespace packages
