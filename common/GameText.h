#pragma once
// Conversion of game text between GBK (our side) and the game's Big5 edition,
// through the program's own code tables (see common/CodeTables.h). Callers
// pass the down state of the simplified-Chinese edition switch as convert.
// Both directions also map characters (simplified to traditional on the way
// into the game, traditional to simplified on the way out).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace common {

// GBK bytes to Big5 bytes of exactly the same length. convert false returns
// the bytes unchanged. With convert true a byte below 0x80 is copied; a lead
// byte 0x81-0xFE followed by a trail byte 0x40-0x7E or 0x80-0xFE becomes the
// pair's table entry (A1 40 where Big5 has nothing). A byte 0x80 or above
// that starts no such pair (GBK's one-byte euro sign 0x80, 0xFF, a lead byte
// at the very end, or one followed by any other byte) is no character of the
// game's Big5: it becomes "?" and the walk goes on with the next byte.
std::string GbkToBig5(std::string_view gbk, bool convert);

// Big5 bytes to GBK. The text ends at the first zero byte (or at the end of
// the view); the result has that length. convert false returns those bytes
// unchanged. With convert true a byte below 0x80 is copied; a lead byte
// 0xA1-0xF9 followed by a trail 0x40-0x7E or 0xA1-0xFE, and the pairs
// FA40-FA48 other than FA44, become the pair's table entry (A1 A1 where GBK
// has nothing); any other pair of a lead 0xA1-0xFE and a valid trail becomes
// A1 A1; a byte that starts no such pair (0x80-0xA0, 0xFF, a lead byte at
// the end or one followed by an invalid trail) is copied unchanged.
std::string Big5ToGbk(std::string_view bytes, bool convert);

// The longest prefix of gbk of at most maxBytes bytes that does not split a
// double-byte character (a byte 0x81-0xFE followed by another byte counts as
// one two-byte character).
std::string CutGbk(std::string_view gbk, std::size_t maxBytes);

// The bytes the game gets of a text typed by the user (UTF-8) in a field of
// `maxBytes` bytes: its GBK bytes ("?" for a character GBK lacks) through
// GbkToBig5, cut on a character boundary. Every text written into the game
// goes this way.
std::string GameTextBytes(std::string_view utf8, bool convert, std::size_t maxBytes);
// The same in a zero-filled field of `width` bytes.
std::vector<std::uint8_t> GameTextField(std::string_view utf8, bool convert, std::size_t width);

// The characters of `utf8` that `takes` lets through (all when it is empty),
// up to the first that would bring their GBK bytes beyond `maxBytes` (a
// character GBK lacks counts as the one byte of its "?").
std::string GbkFittingStart(std::string_view utf8, std::size_t maxBytes,
                            const std::function<bool(std::string_view)> &takes = {});

// A text typed by the user as the game gets it in a field of `maxBytes`
// bytes, convert as for GbkToBig5.
struct GameTextFit {
    // The game's bytes: GameTextBytes(utf8, convert, maxBytes).
    std::string bytes;
    // The text of those bytes, in the typed text's own characters: a
    // character the game's code lacks as what goes in for it ("?" when GBK
    // lacks it or, in Big5, for GBK's euro sign; a full-width blank for the
    // A1 40 of the Big5 conversion; nothing for a tag character
    // U+E0000-E007F, which becomes no bytes).
    std::string shown;
    // The typed characters that the game's code lacks, as typed (those of
    // `shown` and the tag characters it leaves out).
    std::vector<std::string> lacking;
    // Whether the text needs more than maxBytes.
    bool cut = false;
    bool asTyped() const { return !cut && lacking.empty(); }
};
GameTextFit FitGameText(std::string_view utf8, bool convert, std::size_t maxBytes);

// What the user is told of the text `typed` of a field (`field`, as the
// window names it) that the game gets other than typed: the field, the
// text, why (more than maxBytes, characters the game's code lacks) and what
// goes in. Empty when the game gets it as typed.
std::string GameTextTold(std::string_view field, std::string_view typed, bool convert, std::size_t maxBytes);
// The same for several fields (field, typed) of `maxBytes` bytes, one line
// each for those the game gets other than typed; empty when it gets all as
// typed.
std::string GameTextsTold(const std::vector<std::pair<std::string, std::string>> &texts, bool convert,
                          std::size_t maxBytes);

}  // namespace common
