#pragma once
// Conversion between our UTF-8 text and GBK (code page 936), the encoding of
// the game and of the program's own ANSI files. This is the one place that
// calls iconv.
//
// Nothing is ever dropped silently and nothing throws: a character that the
// target cannot hold, and a byte sequence that is not valid in the source
// encoding, each become one '?' and the conversion goes on with the next
// character (for invalid input: with the next byte).

#include <string>
#include <string_view>

namespace common {

std::string Utf8ToGbk(std::string_view utf8);
std::string GbkToUtf8(std::string_view gbk);

} // namespace common
