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
// A byte below 0x80 is the same character in GBK and UTF-8 and is copied.
class CharacterMemo {
public:
    static constexpr std::size_t kNotKept = static_cast<std::size_t>(-1);

    // Converts the bytes at `p` up to the first zero byte, at most `n`, into
    // `out`, which has room for 3 * n bytes, and gives the number of bytes
    // written; kNotKept when a character is of a form the memo does not keep.
    std::size_t convert(const unsigned char *p, std::size_t n, char *out)
    {
        char *o = out;
        for (std::size_t i = 0; i < n;) {
            const unsigned char b = p[i];
            if (b < 0x80) {
                if (b == 0)
                    break;
                *o++ = static_cast<char>(b);
                ++i;
                continue;
            }
            std::size_t length = 1, slot = b;
            if (b >= 0x81 && b <= 0xFE && i + 1 < n && p[i + 1] >= 0x40 && p[i + 1] != 0x7F && p[i + 1] != 0xFF) {
                length = 2;
                slot = 256 + (b - 0x81) * 191 + (p[i + 1] - 0x40);
            }
            std::uint32_t packed = slots_[slot].load(std::memory_order_relaxed);
            if (packed == 0) {
                packed = learn(p + i, length);
                if (packed == 0)
                    return kNotKept;
                slots_[slot].store(packed, std::memory_order_relaxed);
            }
            // Up to three bytes and the length in the top byte: three bytes
            // are stored, the pointer moves by the length.
            o[0] = static_cast<char>(packed);
            o[1] = static_cast<char>(packed >> 8);
            o[2] = static_cast<char>(packed >> 16);
            o += packed >> 24;
            i += length;
        }
        return static_cast<std::size_t>(o - out);
    }

private:
    // The packed UTF-8 form of one character from the shared conversion; 0
    // when it is not one to three bytes.
    static std::uint32_t learn(const unsigned char *character, std::size_t length)
    {
        const std::string utf8 =
            common::GbkToUtf8(std::string_view(reinterpret_cast<const char *>(character), length));
        if (utf8.empty() || utf8.size() > 3)
            return 0;
        auto packed = static_cast<std::uint32_t>(utf8.size()) << 24;
        for (std::size_t k = 0; k < utf8.size(); ++k)
            packed |= static_cast<std::uint32_t>(static_cast<unsigned char>(utf8[k])) << (8 * k);
        return packed;
    }

    // 256 single bytes, then every lead byte 0x81-0xFE with trail 0x40-0xFE.
    // An entry holds the UTF-8 length in its top byte and up to 3 bytes; 0 is unknown.
    std::array<std::atomic<std::uint32_t>, 256 + 126 * 191> slots_{};
};

CharacterMemo &memo()
{
    static CharacterMemo m;
    return m;
}

// GBK text, up to its first zero byte, as UTF-8 into `out`.
void gbkToUtf8(std::string_view gbk, std::string &out)
{
    constexpr std::size_t kOnStack = 64;
    const auto *p = reinterpret_cast<const unsigned char *>(gbk.data());
    if (gbk.size() <= kOnStack) {
        // Each character gives at most three bytes, and writing one stores
        // three bytes: a character of one byte at the very end needs two more.
        char buffer[3 * kOnStack + 2];
        const std::size_t n = memo().convert(p, gbk.size(), buffer);
        if (n != CharacterMemo::kNotKept) {
            out.assign(buffer, n);
            return;
        }
    } else {
        std::string buffer(3 * gbk.size() + 2, '\0');
        const std::size_t n = memo().convert(p, gbk.size(), buffer.data());
        if (n != CharacterMemo::kNotKept) {
            buffer.resize(n);
            out = std::move(buffer);
            return;
        }
    }
    out = common::GbkToUtf8(gbk.substr(0, std::min(gbk.size(), gbk.find('\0'))));
}

}  // namespace

void DecodeFieldText(const std::uint8_t *field, std::size_t width, bool isBig5, std::string &out)
{
    const std::string_view raw(reinterpret_cast<const char *>(field), width);
    if (!isBig5) {
        gbkToUtf8(raw, out);
        return;
    }
    std::size_t n = 0;
    while (n < width && field[n] != 0)
        ++n;
    gbkToUtf8(common::Big5ToGbk(raw.substr(0, n), true), out);  // ASCII comes back as it is
}

std::string DecodeFieldText(const std::uint8_t *field, std::size_t width, bool isBig5)
{
    std::string out;
    DecodeFieldText(field, width, isBig5, out);
    return out;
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
