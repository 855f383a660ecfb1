#include "common/TextCodec.h"
#include "forms/TextLines.h"
#include "tests/support/TestLocale.h"

#include <gtest/gtest.h>

using namespace common;

namespace {

TEST(TextCodec, RoundTripOfChineseAndAscii)
{
    const std::string utf8 = "请正确填写能力上限【1～250】! 國們";
    const std::string gbk = Utf8ToGbk(utf8);
    EXPECT_EQ(gbk.substr(0, 4), "\xC7\xEB\xD5\xFD");  // 请正
    EXPECT_EQ(GbkToUtf8(gbk), utf8);
    EXPECT_EQ(Utf8ToGbk("abc"), "abc");
    EXPECT_EQ(Utf8ToGbk(""), "");
    EXPECT_EQ(GbkToUtf8(""), "");
    EXPECT_EQ(Utf8ToGbk("中国"), "\xD6\xD0\xB9\xFA");
}

TEST(TextCodec, UnconvertibleAndInvalidBecomeQuestionMarks)
{
    // Characters that GBK cannot hold: one '?' each, the rest kept.
    EXPECT_EQ(Utf8ToGbk("a\xF0\x9F\x98\x80"
                        "b"),
              "a?b");  // U+1F600
    EXPECT_EQ(Utf8ToGbk("\xEA\xB0\x80"
                        "中"),
              "?\xD6\xD0");  // U+AC00 (Hangul)
    // Malformed UTF-8: one '?' per bad byte.
    EXPECT_EQ(Utf8ToGbk("a\xFF"
                        "b"),
              "a?b");
    EXPECT_EQ(Utf8ToGbk("a\xE4\xB8"), "a??");  // cut-off sequence at the end
    // Malformed GBK: a lone lead byte or a pair outside the code page.
    EXPECT_EQ(GbkToUtf8("a\xD6"), "a?");
    EXPECT_EQ(GbkToUtf8("\xD6\xD0\xFF"
                        "x"),
              "中?x");
    // Long text crosses the output buffer's growth.
    std::string many;
    for (int i = 0; i < 5000; ++i)
        many += "國";
    EXPECT_EQ(GbkToUtf8(Utf8ToGbk(many)), many);
}

// One rule of UTF-8 for every check and conversion: at the edges of each
// lead byte's second bytes, what the check takes as a character converts as
// one character (its GBK form, else one '?'), and each byte of what it
// refuses (an overlong form, a surrogate, a value beyond U+10FFFF) becomes
// one '?'.
TEST(TextCodec, ConversionsTakeTheCharactersTheCheckTakes)
{
    const struct {
        const char *utf8;
        std::size_t length;  // forms::Utf8Length: 0 for no character
        const char *gbk;
    } cases[] = {
        {"\xC1\xBF", 0, "??"},            // overlong
        {"\xC2\x80", 2, "?"},             // U+0080
        {"\xDF\xBF", 2, "?"},             // U+07FF
        {"\xE0\x9F\xBF", 0, "???"},       // overlong
        {"\xE0\xA0\x80", 3, "?"},         // U+0800
        {"\xE4\xB8\xAD", 3, "\xD6\xD0"},  // 中
        {"\xED\x9F\xBF", 3, "?"},         // U+D7FF
        {"\xED\xA0\x80", 0, "???"},       // a surrogate
        {"\xED\xBF\xBF", 0, "???"},       // the last surrogate
        {"\xEE\x80\x80", 3, "\xAA\xA1"},  // U+E000, a user-defined pair
        {"\xF0\x8F\xBF\xBF", 0, "????"},  // overlong
        {"\xF0\x90\x80\x80", 4, "?"},     // U+10000
        {"\xF4\x8F\xBF\xBF", 4, "?"},     // U+10FFFF
        {"\xF4\x90\x80\x80", 0, "????"},  // beyond U+10FFFF
        {"\xF5\x80\x80\x80", 0, "????"},  // no lead byte
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.utf8)));
        EXPECT_EQ(forms::Utf8Length(c.utf8), c.length);
        EXPECT_EQ(Utf8ToGbk(std::string("a") + c.utf8 + "b"), std::string("a") + c.gbk + "b");
    }
}

TEST(TextCodec, TextFilesAreReadInTheEncodingOfTheirByteOrderMark)
{
    using namespace std::string_literals;
    const struct {
        std::string bytes;
        std::string text;
    } files[] = {
        {"\xD6\xD0"
         "a\r\n",
         "中a\r\n"},  // GBK without a mark
        {"\xEF\xBB\xBF\xE4\xB8\xAD"
         "a",
         "中a"},                                                      // UTF-8
        {"\xFF\xFE\x2D\x4E\x3D\xD8\x00\xDE"s, "中\xF0\x9F\x98\x80"},  // UTF-16LE, U+1F600 as a pair
        {"\xFE\xFF\x4E\x2D\xD8\x3D\xDE\x00"s, "中\xF0\x9F\x98\x80"},  // UTF-16BE
        {"\xFF\xFE\x3D\xD8\x61\x00"s, "\xED\xA0\xBD"
                                      "a"},  // half a pair: not UTF-8
        {"\xFF\xFE\x61\x00\x62"s, "a"},      // an odd last byte
        {"\xFF\xFE", ""},
    };
    for (const auto &f : files)
        EXPECT_EQ(TextFileToUtf8(f.bytes), f.text) << f.bytes;
}

TEST(TextCodec, UserDefinedAreasAreReadAsPrivateUseCharacters)
{
    const struct {
        const char *gbk;
        const char *utf8;
    } cases[] = {
        {"\xAA\xA1", "\xEE\x80\x80"},  // U+E000, first of AAA1-AFFE
        {"\xAF\xFE", "\xEE\x88\xB3"},  // U+E233, last of AAA1-AFFE
        {"\xF8\xA1", "\xEE\x88\xB4"},  // U+E234, first of F8A1-FEFE
        {"\xFE\xFE", "\xEE\x93\x85"},  // U+E4C5
        {"\xA1\x40", "\xEE\x93\x86"},  // U+E4C6, first of A140-A7A0
        {"\xA7\xA0", "\xEE\x9D\xA5"},  // U+E765
    };
    for (const auto &c : cases) {
        EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8) << c.gbk;
        EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk) << "typed back, the character is its pair again";
        EXPECT_EQ(GbkToUtf8(std::string("a") + c.gbk + "\xD6\xD0"), std::string("a") + c.utf8 + "中");
    }
    // Private-use characters that GBK has no pair for still become '?'.
    EXPECT_EQ(Utf8ToGbk("\xEF\xA3\xBF"), "?");  // U+F8FF
}

TEST(TextCodec, EveryPairThatReadsAsACharacterIsWrittenBackAsThatPair)
{
    // The one exception: GB18030 reads A2E3 as the euro sign, which code page
    // 936 writes as its single byte 80.
    EXPECT_EQ(GbkToUtf8("\xA2\xE3"), "€");
    EXPECT_EQ(GbkToUtf8("\x80"), "€");
    EXPECT_EQ(Utf8ToGbk("€"), "\x80");
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            const std::string utf8 = GbkToUtf8(pair);
            if (utf8 == "?" || pair == "\xA2\xE3")
                continue;
            ASSERT_EQ(Utf8ToGbk(utf8), pair) << std::hex << lead << " " << trail;
        }
}

}  // namespace

// The encoding a package declares is told by its name in any case, also in a
// Turkish locale, where the C library's lower case of "I" is "I".
TEST(TextCodec, DeclaredEncodingNamesAreFoldedAsAsciiInATurkishLocale)
{
    VARN_IN_LOCALE(turkish, "tr_TR.UTF-8");
    for (const char *name : {"WINDOWS-936", "Windows-936", "windows-936", "MS936", "GBK"})
        EXPECT_TRUE(common::DeclaresGbk(std::string("<?xml version=\"1.0\" encoding=\"") + name + "\"?><a/>")) << name;
    EXPECT_FALSE(common::DeclaresGbk("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>"));
}
