#include "gamedata/RecordText.h"

#include "common/GameText.h"
#include "common/TextCodec.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>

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

    // The character at p[i] of the n bytes at `p`, its UTF-8 length in the
    // top byte and up to three bytes below it, and its length in GBK in
    // `length`; 0 when it is of a form the memo does not keep. p[i] is not
    // zero.
    [[gnu::always_inline]] std::uint32_t character(const unsigned char *p, std::size_t i, std::size_t n,
                                                   std::size_t &length)
    {
        const unsigned char b = p[i];
        length = 1;
        if (b < 0x80)
            return 1u << 24 | b;
        std::size_t slot = b;
        if (b >= 0x81 && b <= 0xFE && i + 1 < n && p[i + 1] >= 0x40 && p[i + 1] != 0x7F && p[i + 1] != 0xFF) {
            length = 2;
            slot = 256 + (b - 0x81) * 191 + (p[i + 1] - 0x40);
        }
        std::uint32_t packed = slots_[slot].load(std::memory_order_relaxed);
        if (packed == 0) {
            packed = learn(p + i, length);
            if (packed != 0)
                slots_[slot].store(packed, std::memory_order_relaxed);
        }
        return packed;
    }

    // Looks up the characters of the bytes at `p` up to the first zero byte,
    // at most `n`, into `chars`, which has room for n: each packed as
    // `character` gives it. Gives their number and adds their UTF-8 length to
    // `bytes`; kNotKept when a character is of a form the memo does not keep.
    std::size_t lookUp(const unsigned char *p, std::size_t n, std::uint32_t *chars, std::size_t &bytes)
    {
        std::size_t count = 0;
        for (std::size_t i = 0, length = 0; i < n && p[i] != 0; i += length) {
            const std::uint32_t packed = character(p, i, n, length);
            if (packed == 0)
                return kNotKept;
            chars[count++] = packed;
            bytes += packed >> 24;
        }
        return count;
    }

private:
    // The packed UTF-8 form of one character from the shared conversion; 0
    // when it is not one to three bytes.
    [[gnu::noinline, gnu::cold]] static std::uint32_t learn(const unsigned char *character, std::size_t length)
    {
        const std::string utf8 = common::GbkToUtf8(std::string_view(reinterpret_cast<const char *>(character), length));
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

// A text with a character the memo does not keep: the shared conversion
// converts it whole.
[[gnu::noinline, gnu::cold]] void notKept(std::string_view gbk, std::string &out)
{
    out = common::GbkToUtf8(gbk.substr(0, std::min(gbk.size(), gbk.find('\0'))));
}

CharacterMemo &memo()
{
    static CharacterMemo m;
    return m;
}

// Writes `count` looked-up characters of `bytes` UTF-8 bytes in all into
// `out`, straight into its own room (no buffer in between whose bytes a
// wide copy would have to wait for).
void write(const std::uint32_t *chars, std::size_t count, std::size_t bytes, std::string &out)
{
    out.resize(bytes);
    char *o = out.data(), *end = o + bytes;
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t c = chars[k];
        o[0] = static_cast<char>(c);
        if (end - o >= 3) {
            o[1] = static_cast<char>(c >> 8);
            o[2] = static_cast<char>(c >> 16);
        } else if ((c >> 24) == 2) {
            o[1] = static_cast<char>(c >> 8);
        }
        o += c >> 24;
    }
}

// GBK text, up to its first zero byte, as UTF-8 into `out`.
void gbkToUtf8(std::string_view gbk, std::string &out)
{
    constexpr std::size_t kOnStack = 64;
    const auto *p = reinterpret_cast<const unsigned char *>(gbk.data());
    std::size_t bytes = 0;
    if (gbk.size() <= kOnStack) {
        std::uint32_t chars[kOnStack];
        const std::size_t count = memo().lookUp(p, gbk.size(), chars, bytes);
        if (count != CharacterMemo::kNotKept)
            return write(chars, count, bytes, out);
    } else {
        const auto chars = std::make_unique<std::uint32_t[]>(gbk.size());
        const std::size_t count = memo().lookUp(p, gbk.size(), chars.get(), bytes);
        if (count != CharacterMemo::kNotKept)
            return write(chars.get(), count, bytes, out);
    }
    notKept(gbk, out);
}

// The common case, a short GBK field whose text fits in the room a string
// has within itself: `out` is made anew with 15 bytes, which no library
// takes from the heap, the characters are stored straight into them, four
// bytes at a time (the byte after a character is overwritten by the next one
// or cut off at the end), and the text is cut to its length. Setting a
// string's length otherwise takes a call into the library and a fill of the
// bytes written next. False, with `out` holding no particular text, when the
// text does not fit or has a character the memo does not keep.
[[gnu::always_inline]] inline bool shortGbkToUtf8(const unsigned char *p, std::size_t n, std::string &out)
{
    constexpr std::size_t kRoom = 15;
    static constexpr char kBlank[kRoom] = {};
    std::destroy_at(&out);
    std::construct_at(&out, kBlank, kRoom);
    char *o = out.data();
    std::size_t at = 0;
    for (std::size_t i = 0, length = 0; i < n && p[i] != 0; i += length) {
        const std::uint32_t packed = memo().character(p, i, n, length);
        if (packed == 0 || at + 4 > kRoom)
            return false;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(o + at, &packed, 4);
        } else {
            o[at] = static_cast<char>(packed);
            o[at + 1] = static_cast<char>(packed >> 8);
            o[at + 2] = static_cast<char>(packed >> 16);
        }
        at += packed >> 24;
    }
    out.erase(at);
    return true;
}

}  // namespace

void DecodeFieldText(const std::uint8_t *field, std::size_t width, bool isBig5, std::string &out)
{
    if (!isBig5 && shortGbkToUtf8(field, width, out))
        return;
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
    // ASCII goes in as it is, in either code.
    const std::string game =
        isAscii(utf8) ? std::string(utf8.substr(0, width)) : common::GameTextBytes(utf8, isBig5, width);
    const std::size_t n = std::min(game.size(), width);
    std::memcpy(field, game.data(), n);
    std::memset(field + n, 0, width - n);
}

}  // namespace gamedata
