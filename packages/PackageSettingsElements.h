// The elements of the settings file that the package pages hold: SkillEffect
// (the parameter values of every loaded skill effect, one child per row of
// the effect list) and CMPAutoOrder (the packages applied automatically, one
// child per numbered package).
#pragma once

#include "packages/PackagePages.h"
#include "settings/Elements.h"

#include <optional>
#include <string>
#include <string_view>

namespace packages {

// The elements reach the pages through the form they are bound to, which
// must hold the package pages.
settings::ElementList PackageSettingsElements();

// The text a skill effect's parameter has in the settings file (its
// attribute "prop<k>"); nothing for a Type that is none of the five names.
// Throws settings::UnwritableValue for a Float that is not finite.
std::optional<std::string> EffectSettingsText(const TCustomModifyParam &param);
// The parameter given the value of its settings-file text, checked with
// nothing but the reading; nothing when the text does not read as its type.
std::optional<TCustomModifyParam> EffectSettingsValue(const TCustomModifyParam &param, std::string_view text);
// The value a load takes for a parameter of effect `effect` from its
// settings-file text: nothing when the text does not read (passed over
// without a word) or when it does not fit its place (then named in
// `notTaken`, "特技效果<effect>的…").
std::optional<TCustomModifyParam> EffectValueToTake(const TCustomModifyParam &param, std::string_view text,
                                                    const std::string &effect, std::vector<std::string> &notTaken);

}  // namespace packages
