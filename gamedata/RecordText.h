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
    void keep(std::size_t member, const std::uint8_t *bytes, std::size_t size)
    {
        if (size == 0 || size > kMaxBytes || member > 0xFFFF)
            return;
        Entry *slot = nullptr;
        for (Entry &e : entries_) {
            if (e.size != 0 && e.member == member) {
                slot = &e;
                break;
            }
            if (e.size == 0 && !slot)
                slot = &e;
        }
        if (!slot)
            return;
        slot->member = static_cast<std::uint16_t>(member);
        slot->size = static_cast<std::uint8_t>(size);
        std::memcpy(slot->bytes.data(), bytes, size);
    }
    // The bytes kept for the member when there are `size` of them, else nullptr.
    const std::uint8_t *find(std::size_t member, std::size_t size) const
    {
        for (const Entry &e : entries_)
            if (e.size != 0 && e.member == member)
                return e.size == size ? e.bytes.data() : nullptr;
        return nullptr;
    }
    // Forgets every kept field: the record's texts are then encoded.
    void clear() { entries_ = {}; }

    friend bool operator==(const KeptTextBytes &, const KeptTextBytes &) { return true; }

private:
    struct Entry {
        std::uint16_t member = 0;
        std::uint8_t size = 0;  // 0: unused
        std::array<std::uint8_t, kMaxBytes> bytes{};
    };
    std::array<Entry, kFields> entries_{};
};

}  // namespace gamedata
