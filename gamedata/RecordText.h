// Text fields of the game's records: fixed-width byte fields in the game's
// code (GBK, or Big5 in the game's traditional edition), held by the records
// as UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace gamedata {

// The text of a field of `width` bytes: its bytes up to the first zero byte
// (all of them when none is zero), never a byte beyond the field, converted
// from Big5 when `isBig5`, as UTF-8.
std::string DecodeFieldText(const std::uint8_t *field, std::size_t width, bool isBig5);
// The same into `out`, using the room it has.
void DecodeFieldText(const std::uint8_t *field, std::size_t width, bool isBig5, std::string &out);

// Fills a field of `width` bytes with `utf8` in the game's code (Big5 when
// `isBig5`): cut to at most `width` bytes on a character boundary, so that a
// double-byte character is never cut in half, and padded with zero bytes.
void EncodeFieldText(std::string_view utf8, bool isBig5, std::uint8_t *field, std::size_t width);

}  // namespace gamedata
