// The text fields of the records read through a per-character memo; what they
// give must be what the shared conversion gives for the same bytes.
#include "gamedata/RecordText.h"
#include "common/GameText.h"
#include "common/TextCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gamedata::DecodeFieldText;
using Bytes = std::vector<std::uint8_t>;

// What a field of these bytes holds, through the shared conversions alone.
std::string expected(const Bytes &field, bool isBig5)
{
    std::string raw(field.begin(), field.end());
    raw = raw.substr(0, raw.find('\0'));
    return common::GbkToUtf8(isBig5 ? common::Big5ToGbk(raw, true) : raw);
}

std::string decoded(const Bytes &field, bool isBig5) { return DecodeFieldText(field.data(), field.size(), isBig5); }

TEST(RecordText, EveryByteAndPairReadsAsTheSharedConversionGivesIt)
{
    // Each pair between ASCII and a known character, at the end of a field
    // and cut off by it: valid, unassigned and broken pairs, lone lead bytes,
    // zero trails.
    for (int lead = 0x01; lead <= 0xFF; ++lead)
        for (int trail = 0x00; trail <= 0xFF; ++trail) {
            const auto l = static_cast<std::uint8_t>(lead), t = static_cast<std::uint8_t>(trail);
            for (const Bytes &field : {Bytes{'a', l, t, 'z', 0xD6, 0xD0, 0, 0}, Bytes{0xD6, 0xD0, l, t}, Bytes{'x', l},
                                       Bytes{l, t, l, t, l}}) {
                ASSERT_EQ(decoded(field, false), expected(field, false))
                    << std::hex << "lead " << lead << " trail " << trail << " width " << field.size();
            }
        }
}

TEST(RecordText, FieldEndsAndTheTextItReplaces)
{
    const struct {
        Bytes field;
        std::string text;
    } cases[] = {
        {{}, ""},
        {{0, 'a', 'b'}, ""},
        {{'a', 'b', 0, 0xD6, 0xD0}, "ab"},   // nothing after the first zero
        {{0xD6, 0xD0, 0xB9, 0xFA}, "中国"},  // no zero: the whole field
        {{0xD6, 0xD0, 0xB9}, "中?"},         // a lead byte cut off by the field's end
        {{'N', 'a', 'm', 'e', '1'}, "Name1"},
        // Texts at and past the room a short string has within itself.
        {{0xD6, 0xD0, 0xD6, 0xD0, 0xD6, 0xD0, 0xD6, 0xD0, 'a', 'b'}, "中中中中ab"},
        {{0xD6, 0xD0, 0xD6, 0xD0, 0xD6, 0xD0, 0xD6, 0xD0, 'a', 'b', 'c'}, "中中中中abc"},
        {{0xD6, 0xD0, 0xD6, 0xD0, 0xD6, 0xD0, 0xD6, 0xD0, 0xD6, 0xD0}, "中中中中中"},
        {{0xD6, 0xD0, 0xD6, 0xD0, 0xD6, 0xD0, 0xD6, 0xD0, 0xD6, 0xD0, 0xD6, 0xD0, 0xD6, 0xD0, 0xD6, 0xD0},
         "中中中中中中中中"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(decoded(c.field, false), c.text);
        // Into a record's member that held a longer text.
        std::string member = "a much longer text than any field holds";
        DecodeFieldText(c.field.data(), c.field.size(), false, member);
        EXPECT_EQ(member, c.text);
    }
    // A field wider than the fast path's room.
    Bytes wide;
    for (int k = 0; k < 100; ++k)
        wide.insert(wide.end(), {0xD6, 0xD0, 'a'});
    EXPECT_EQ(decoded(wide, false), expected(wide, false));
    wide.back() = 0xD6;
    EXPECT_EQ(decoded(wide, false), expected(wide, false));
}

TEST(RecordText, Big5FieldsGoThroughTheCodeTablesFirst)
{
    for (const Bytes &field : {Bytes{0xA4, 0xA4, 0xB0, 0xEA}, Bytes{'a', 0xBB, 0x50, 0, 0xA4, 0xA4}, Bytes{0xA4, 0},
                               Bytes{0xA4}, Bytes{'a', 'b', 'c'}, Bytes{0xFF, 0x80, 0xA4, 0x40}})
        EXPECT_EQ(decoded(field, true), expected(field, true));
}

TEST(RecordText, KeptBytesAreFoundByMemberAndReplacedInPlace)
{
    using gamedata::KeptTextBytes;
    const Bytes a{0xD6, 0xD0, 0}, b{'x', 'y', 'z', 0}, c{0xB9, 0xFA};
    const Bytes wide(KeptTextBytes::kMaxBytes + 1, 'w');
    KeptTextBytes kept;
    EXPECT_EQ(kept.find(8, 3), nullptr);  // nothing kept yet
    kept.keep(8, a.data(), a.size());
    kept.keep(40, b.data(), b.size());
    kept.keep(8, c.data(), c.size());         // the same member again: replaced, no second entry
    kept.keep(72, wide.data(), wide.size());  // longer than a field may be: not kept
    kept.keep(72, a.data(), 0);               // no bytes: not kept
    const struct {
        std::size_t member, size;
        const Bytes *bytes;  // nullptr: nothing found
    } cases[] = {{8, 2, &c}, {8, 3, nullptr}, {40, 4, &b}, {40, 3, nullptr}, {72, 3, nullptr}, {9, 2, nullptr}};
    for (const auto &k : cases) {
        const std::uint8_t *found = kept.find(k.member, k.size);
        if (!k.bytes)
            EXPECT_EQ(found, nullptr) << "member " << k.member << ", size " << k.size;
        else
            EXPECT_EQ(found ? Bytes(found, found + k.size) : Bytes{}, *k.bytes) << "member " << k.member;
    }

    // Room for kFields members; a further one is not kept, the others stay.
    for (std::size_t m = 2; m < KeptTextBytes::kFields; ++m)
        kept.keep(100 + m, b.data(), b.size());
    kept.keep(200, a.data(), a.size());
    EXPECT_EQ(kept.find(200, a.size()), nullptr);
    kept.keep(40, a.data(), a.size());  // a kept member is still replaced when the record is full
    EXPECT_NE(kept.find(40, a.size()), nullptr);
    EXPECT_NE(kept.find(8, c.size()), nullptr);

    kept.clear();
    EXPECT_EQ(kept.find(8, c.size()), nullptr);
    kept.keep(200, a.data(), a.size());  // room again after clear
    EXPECT_NE(kept.find(200, a.size()), nullptr);
}

}  // namespace
