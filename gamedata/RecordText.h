// Text fields of the game's records: fixed-width byte fields in the game's
// code (GBK, or Big5 in the game's traditional edition), held by the records
// as UTF-8.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The bytes that a record's text fields were read from, by member. A record
// keeps them so that a text nobody changed is written back byte for byte:
// the conversion to UTF-8 cannot promise that by itself (a half character at
// a field's end, bytes that are no GBK character and, in the traditional
// edition, the Big5 and GBK tables, which are not inverses, all read as text
// that writes back as other bytes). A field is written from its kept bytes
// while its member still holds the text those bytes read as; a changed text
// is encoded as typed. Copies of a record keep them too; a record that was
// never read has none and encodes its texts.
//
// Not part of the record's value: records with the same texts are equal
// whatever bytes they were read from.
class KeptTextBytes {
public:
    static constexpr std::size_t kFields = 4;     // text fields of one record at most
    static constexpr std::size_t kMaxBytes = 16;  // bytes of one field at most

    // Keeps the `size` bytes at `bytes` for the member at `member` (its byte
    // offset in the record), in place of any kept before. Nothing is kept
    // when the record has no room left or the field is longer than kMaxBytes.
    [[gnu::always_inline]] void keep(std::size_t member, const std::uint8_t *bytes, std::size_t size)
    {
        if (size == 0 || size > kMaxBytes || member > 0xFFFF)
            return;
        // Kept fields fill the entries from the first, so that a record read
        // for the first time keeps its fields without a search.
        std::size_t k = 0;
        while (k < used_ && entries_[k].member != member)
            ++k;
        if (k == kFields)
            return;
        if (k == used_)
            ++used_;
        Entry &e = entries_[k];
        e.member = static_cast<std::uint16_t>(member);
        e.size = static_cast<std::uint8_t>(size);
        std::memcpy(e.bytes.data(), bytes, size);
    }
    // The bytes kept for the member when there are `size` of them, else nullptr.
    const std::uint8_t *find(std::size_t member, std::size_t size) const
    {
        for (std::size_t k = 0; k < used_; ++k)
            if (entries_[k].member == member)
                return entries_[k].size == size ? entries_[k].bytes.data() : nullptr;
        return nullptr;
    }
    // Forgets every kept field: the record's texts are then encoded.
    void clear()
    {
        entries_ = {};
        used_ = 0;
    }

    friend bool operator==(const KeptTextBytes &, const KeptTextBytes &) { return true; }

private:
    struct Entry {
        std::uint16_t member = 0;
        std::uint8_t size = 0;
        std::array<std::uint8_t, kMaxBytes> bytes{};
    };
    std::array<Entry, kFields> entries_{};
    std::uint8_t used_ = 0;  // entries_[0, used_) hold kept fields
};

}  // namespace gamedata
