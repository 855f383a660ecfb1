// A string list's whole-text form: CR, LF and CR LF each end a line; a last
// line without an end counts too. And the UTF-8 form of a typed character.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace forms {

std::vector<std::string> SplitLines(std::string_view text);

// The same lines, each with the end it had ("\r\n", "\n" or "\r"; empty for
// a last line without one).
struct TextLine {
    std::string text;
    std::string end;
};
std::vector<TextLine> SplitLinesWithEnds(std::string_view text);

// The UTF-8 bytes of one character.
std::string Utf8Of(char32_t c);

}  // namespace forms
