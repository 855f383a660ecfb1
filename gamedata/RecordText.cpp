#include "gamedata/RecordText.h"

#include "common/GameText.h"
#include "common/TextCodec.h"

#include <algorithm>
#include <cstring>

namespace gamedata {

namespace {

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string DecodeFieldText(const std::uint8_t *field, std::size_t width, bool isBig5)
{
    std::size_t n = 0;
    while (n < width && field[n] != 0)
        ++n;
    const std::string_view raw(reinterpret_cast<const char *>(field), n);
    if (isAscii(raw))
        return std::string(raw);  // the same bytes in Big5, GBK and UTF-8
    return common::GbkToUtf8(common::Big5ToGbk(raw, isBig5));
}

void EncodeFieldText(std::string_view utf8, bool isBig5, std::uint8_t *field, std::size_t width)
{
    std::string game;
    if (isAscii(utf8)) {
        game.assign(utf8.substr(0, std::min(utf8.size(), width)));
    } else {
        // Cut the GBK text first: the Big5 conversion keeps every character's
        // length, so the cut stays on a character boundary.
        game = common::GbkToBig5(common::CutGbk(common::Utf8ToGbk(utf8), width), isBig5);
    }
    const std::size_t n = std::min(game.size(), width);
    std::memcpy(field, game.data(), n);
    std::memset(field + n, 0, width - n);
}

}  // namespace gamedata
