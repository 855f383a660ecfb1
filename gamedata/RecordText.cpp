#include "gamedata/RecordText.h"

#include "common/GameText.h"
#include "common/TextCodec.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

namespace gamedata {

namespace {

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// GBK to UTF-8 one character at a time, each character's UTF-8 form taken
// from the shared conversion once and kept: reading a table of a thousand
// names then costs table look-ups instead of a thousand conversions. GBK has
// no shift states, so converting character by character gives what
// converting the whole text gives; a character is split off the way the
// shared conversion splits invalid input (a lead byte 0x81-0xFE with a trail
// byte 0x40-0xFE other than 0x7F is one character, any other byte is one).
class CharacterMemo {
public:
    std::string convert(std::string_view gbk)
    {
        std::string out;
        out.reserve(gbk.size() * 3 / 2 + 1);
        const auto *p = reinterpret_cast<const unsigned char *>(gbk.data());
        const std::size_t n = gbk.size();
        for (std::size_t i = 0; i < n;) {
            std::size_t length = 1, slot = p[i];
            if (p[i] >= 0x81 && p[i] <= 0xFE && i + 1 < n && p[i + 1] >= 0x40 && p[i + 1] != 0x7F && p[i + 1] != 0xFF) {
                length = 2;
                slot = 256 + (p[i] - 0x81) * 191 + (p[i + 1] - 0x40);
            }
            std::uint32_t packed = slots_[slot].load(std::memory_order_relaxed);
            if (packed == 0) {
                const std::string utf8 = common::GbkToUtf8(gbk.substr(i, length));
                if (utf8.empty() || utf8.size() > 3)
                    return common::GbkToUtf8(gbk);  // not a form the memo keeps
                packed = static_cast<std::uint32_t>(utf8.size()) << 24;
                for (std::size_t k = 0; k < utf8.size(); ++k)
                    packed |= static_cast<std::uint32_t>(static_cast<unsigned char>(utf8[k])) << (8 * k);
                slots_[slot].store(packed, std::memory_order_relaxed);
            }
            for (std::uint32_t k = 0, len = packed >> 24; k < len; ++k)
                out.push_back(static_cast<char>((packed >> (8 * k)) & 0xFF));
            i += length;
        }
        return out;
    }

private:
    // 256 single bytes, then every lead byte 0x81-0xFE with trail 0x40-0xFE.
    // An entry holds the UTF-8 length in its top byte and up to 3 bytes; 0 is unknown.
    std::array<std::atomic<std::uint32_t>, 256 + 126 * 191> slots_{};
};

CharacterMemo &memo()
{
    static CharacterMemo m;
    return m;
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
    if (!isBig5)
        return memo().convert(raw);
    return memo().convert(common::Big5ToGbk(raw, true));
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
