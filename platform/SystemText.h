// Text that must not change with the locale in force: names folded as ASCII,
// and the system's error texts in UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// ASCII letters folded, every other byte kept. The C library's case
// functions follow the locale (a Turkish one has no capital of "i" that is
// "I"); the names of files, processes and encodings are folded as ASCII.
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr bool IsAsciiLetter(char c) { return AsciiLower(c) >= 'a' && AsciiLower(c) <= 'z'; }
constexpr bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (AsciiLower(c) >= 'a' && AsciiLower(c) <= 'f'); }
std::string AsciiLowerCase(std::string_view text);
// Whether the two are the same but for the case of ASCII letters.
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b);

// The system's text of an error number (errno), in UTF-8 whatever the
// encoding of the locale in force.
std::string SystemErrorText(int error);

}  // namespace platform
