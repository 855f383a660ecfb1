// The value texts of parameters in the program's own files (the values file
// *.vcpv and the effect configuration file *.veft): comma-separated, floats
// with "." whatever the locale and at full precision.
#pragma once

#include "packages/Custommodifyitem.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace packages {

// The name of a character in `text` that would split a stored value ("," into
// two values, a line break into two lines of the file), for messages:
// "半角逗号" or "换行符"; nullptr when there is none.
const char *SplittingCharacter(std::string_view text);

// The text a parameter's value is stored as. Nothing for a String holding a
// splitting character (it would not read back as it was). A Type that is none
// of the five names stores the empty text, so that later values keep their
// places.
std::optional<std::string> StoredValueText(const TCustomModifyParam &param);

// Why a parameter's value cannot go into the program's own files (one value
// between commas, in GBK), for the message of the command that would save it
// (`verb`: "保存", "导出"); empty when it can. `owner` names the parameter's
// item where a character GBK lacks is told.
std::string StoredValueRefusal(const TCustomModifyParam &param, const std::string &owner, const std::string &verb);

// Sets the parameter's value from its stored text; false (and nothing
// changed) when the text does not read as the parameter's number type, or for
// a Type that is none of the five names.
bool SetStoredValue(TCustomModifyParam &param, const std::string &text);

// Whether the parameter would take its stored text: nothing when the text
// reads as the parameter's type and its value fits (ValueMisfit), otherwise
// why not, naming the parameter. The parameter does not change. A Type that
// is none of the five names takes nothing from its text and is never refused.
std::optional<std::string> StoredValueMisfit(const TCustomModifyParam &param, const std::string &text);

// The values of a line's rest: each text before a ",", and the text after the
// last "," when there is any.
std::vector<std::string> SplitValues(const std::string &rest);

}  // namespace packages
