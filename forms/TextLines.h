// A string list's whole-text form: CR, LF and CR LF each end a line; a last
// line without an end counts too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace forms {

std::vector<std::string> SplitLines(std::string_view text);

}  // namespace forms
