// A string list's whole-text form: CR, LF and CR LF each end a line; a last
// line without an end counts too. The UTF-8 form of a typed character, and
// whether a text is UTF-8. And a path as the program shows it.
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

// The length of the UTF-8 character at the start of `text` (not empty): 0
// when its bytes are no well-formed character (a stray or missing continuation byte,
// an overlong form, a surrogate, a value beyond U+10FFFF, a cut one).
std::size_t Utf8Length(std::string_view text);

// Whether a text is valid UTF-8: every character of it well-formed as
// Utf8Length has it. A path that is not is one the toolkit cannot name (Qt
// holds file names as text).
bool ValidUtf8(std::string_view text);

// A path (or a file name) as the window's title, its messages and its logs
// show it: each CR and each LF as "↵", so that the name stays on one line
// and its line breaks show, and each byte that is not part of a UTF-8
// character as "\x" and its two hex digits ("\xFF"). The file itself is
// always opened by its own name.
std::string ShownPath(std::string_view path);

// The same, spelled so that every byte can be told: CR as "\r" and LF as
// "\n". For the names a file dialog cannot list, and for names that show
// alike under ShownPath.
std::string SpelledPath(std::string_view path);

}  // namespace forms
