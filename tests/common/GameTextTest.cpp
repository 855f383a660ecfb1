#include "common/GameText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace common;

namespace {

std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

std::string Code(unsigned code) { return Bytes({static_cast<int>(code >> 8), static_cast<int>(code & 0xFF)}); }

TEST(GameText, ConvertFalsePassesBytesUnchanged)
{
    const std::string text = Bytes({0xD6, 0xD0, 'a', 0x80, 0xFF, 0x81});
    EXPECT_EQ(GbkToBig5(text, false), text);
    EXPECT_EQ(Big5ToGbk(text, false), text);
    // Big5ToGbk always ends the text at its first zero byte.
    EXPECT_EQ(Big5ToGbk(std::string("ab\0cd", 5), false), "ab");
}

TEST(GameText, AsciiPassesBothWays)
{
    std::string ascii;
    for (int c = 1; c < 0x80; ++c)
        ascii += static_cast<char>(c);
    EXPECT_EQ(GbkToBig5(ascii, true), ascii);
    EXPECT_EQ(Big5ToGbk(ascii, true), ascii);
}

TEST(GameText, TellingEntries)
{
    const std::pair<unsigned, unsigned> toBig5[] = {
        {0xD6D0, 0xA4A4},  // 中, same character
        {0xB9FA, 0xB0EA},  // 国 -> 國
        {0xB0AE, 0xB752},  // 爱 -> 愛
        {0xB1A6, 0xC45F},  // 宝 -> 寶
        {0xBAF3, 0xA65A},  // 后 stays 后 (Big5 has it)
        {0x87F8, 0xB0EA},  // 國 (traditional, in GBK) -> 國
        {0x8140, 0xA140},  // 丂, no counterpart
        {0xA1A1, 0xA140},  // ideographic space
    };
    for (const auto &[gbk, big5] : toBig5) {
        SCOPED_TRACE(testing::Message() << std::hex << gbk);
        EXPECT_EQ(GbkToBig5(Code(gbk), true), Code(big5));
    }
    const std::pair<unsigned, unsigned> toGbk[] = {
        {0xA4A4, 0xD6D0},  // 中
        {0xB752, 0xB0AE},  // 愛 -> 爱
        {0xB0EA, 0xB9FA},  // 國 -> 国
        {0xADCC, 0xC3C7},  // 們 -> 们
        {0xABE1, 0xE1E1},  // 後 stays 後 (GB2312 has it)
        {0xA140, 0xA1A1},  // ideographic space
    };
    for (const auto &[big5, gbk] : toGbk) {
        SCOPED_TRACE(testing::Message() << std::hex << big5);
        EXPECT_EQ(Big5ToGbk(Code(big5), true), Code(gbk));
    }
}

TEST(GameText, MixedTextRoundTrip)
{
    const std::string zhongguo = Bytes({0xD6, 0xD0, 0xB9, 0xFA});
    EXPECT_EQ(GbkToBig5(zhongguo, true), Bytes({0xA4, 0xA4, 0xB0, 0xEA}));
    EXPECT_EQ(Big5ToGbk(Bytes({0xA4, 0xA4, 0xB0, 0xEA}), true), zhongguo);

    const std::string mixed = "Lv" + zhongguo + "9:" + Code(0xB0AE);
    EXPECT_EQ(Big5ToGbk(GbkToBig5(mixed, true), true), mixed);

    // A character without a Big5 counterpart comes back as a GBK ideographic space.
    EXPECT_EQ(Big5ToGbk(GbkToBig5(Code(0x8140), true), true), Code(0xA1A1));
}

// A byte 0x80 or above that starts no GBK pair is no character of the
// game's Big5: it goes in as "?".
std::string NoPair(const std::string &bytes)
{
    std::string out = bytes;
    for (char &c : out)
        if (static_cast<std::uint8_t>(c) >= 0x80)
            c = '?';
    return out;
}

TEST(GbkToBig5, OutputKeepsLengthAndTurnsBytesThatStartNoPairIntoQuestionMarks)
{
    // Every byte pair, alone, behind ASCII and with a lone byte after it.
    for (int lead = 1; lead < 256; ++lead) {
        for (int trail = 1; trail < 256; ++trail) {
            const std::string pair = Bytes({lead, trail});
            const std::string out = GbkToBig5(pair, true);
            ASSERT_EQ(out.size(), 2u);
            const bool valid = lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail != 0x7F && trail != 0xFF;
            if (valid) {
                ASSERT_GE(static_cast<std::uint8_t>(out[0]), 0xA1) << lead << "," << trail;
                ASSERT_GE(static_cast<std::uint8_t>(out[1]), 0x40) << lead << "," << trail;
            } else {
                ASSERT_EQ(out, NoPair(pair)) << lead << "," << trail;  // each byte on its own
            }
            ASSERT_EQ(GbkToBig5("a" + pair + Bytes({lead}), true).size(), 4u);
        }
    }
    const std::pair<std::string, std::string> cases[] = {
        {Bytes({'a', 0xD6}), "a?"},                                         // a lead byte at the very end
        {std::string("\xD6\0\xD6\xD0", 4), std::string("?\0\xA4\xA4", 4)},  // a zero after a lead byte
        {Bytes({0xD6, '1', 0xD6, 0xD0}), Bytes({'?', '1', 0xA4, 0xA4})},    // a lead before no trail
        {Bytes({0x80, 0xD6, 0xD0, 0xFF}), Bytes({'?', 0xA4, 0xA4, '?'})},   // €, 中, 0xFF
        {Bytes({0x81, 0x40, 0x80}), Bytes({0xA1, 0x40, '?'})},              // 丂€
    };
    for (const auto &[gbk, big5] : cases) {
        SCOPED_TRACE(testing::PrintToString(gbk));
        EXPECT_EQ(GbkToBig5(gbk, true), big5);
        EXPECT_EQ(GbkToBig5(gbk, false), gbk);
    }
}

TEST(Big5ToGbk, DefinedOutputForEveryPair)
{
    for (int lead = 1; lead < 256; ++lead) {
        for (int trail = 1; trail < 256; ++trail) {
            const std::string out = Big5ToGbk(Bytes({lead, trail}), true);
            ASSERT_EQ(out.size(), 2u) << lead << "," << trail;
            ASSERT_EQ(out.find('\0'), std::string::npos);
            const bool validTrail = (trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE);
            if (lead >= 0xA1 && lead <= 0xFE && validTrail) {
                ASSERT_GE(static_cast<std::uint8_t>(out[0]), 0x81) << lead << "," << trail;
                ASSERT_GE(static_cast<std::uint8_t>(out[1]), 0x40) << lead << "," << trail;
            } else {
                ASSERT_EQ(static_cast<std::uint8_t>(out[0]), lead) << lead << "," << trail;
            }
        }
    }
}

TEST(Big5ToGbk, PairsOutsideTheUsedRowsAndBrokenBytes)
{
    const std::pair<std::string, std::string> cases[] = {
        {Code(0xFA44), Code(0xA1A1)},  // the one unused code of FA40-FA48
        {Code(0xFA49), Code(0xA1A1)},  // beyond the used codes of row FA
        {Code(0xFEFE), Code(0xA1A1)},
        {Bytes({0xA4, '1'}), Bytes({0xA4, '1'})},              // lead with an invalid trail
        {Bytes({0x80, 0xA0, 'x'}), Bytes({0x80, 0xA0, 'x'})},  // bytes that start no pair
        {Bytes({'x', 0xA4}), Bytes({'x', 0xA4})},              // lead byte at the end
        {Bytes({0xA4, 0x80, 0xA4, 0xA4}), Bytes({0xA4, 0x80, 0xD6, 0xD0})},
    };
    for (const auto &[in, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(in));
        EXPECT_EQ(Big5ToGbk(in, true), expected);
    }
    // The text ends at the first zero byte, also right after a lead byte.
    EXPECT_EQ(Big5ToGbk(std::string("\xA4\xA4\0\xB0\xEA", 5), true), Code(0xD6D0));
    EXPECT_EQ(Big5ToGbk(std::string("\xA4\0\xA4", 3), true), Bytes({0xA4}));
}

TEST(CutGbk, NeverSplitsADoubleByteCharacter)
{
    const std::string text = "a" + Code(0xD6D0) + "b" + Code(0xB9FA);  // a中b国
    const std::pair<std::size_t, std::string> cases[] = {
        {0, ""},
        {1, "a"},
        {2, "a"},
        {3, "a" + Code(0xD6D0)},
        {4, "a" + Code(0xD6D0) + "b"},
        {5, "a" + Code(0xD6D0) + "b"},
        {6, text},
        {100, text},
    };
    for (const auto &[max, expected] : cases) {
        SCOPED_TRACE(max);
        EXPECT_EQ(CutGbk(text, max), expected);
    }
    EXPECT_EQ(CutGbk(Bytes({'a', 0xD6}), 2), Bytes({'a', 0xD6}));  // a lone lead byte is one byte
}

// The one fitter of typed text to GBK bytes: characters one by one, those
// it is told to leave out skipped, up to the first that does not fit.
TEST(GbkFittingStart, TakesCharactersUpToTheFirstThatDoesNotFit)
{
    const std::function<bool(std::string_view)> holds = [](std::string_view c) { return c != "\U0001F600"; };
    const struct {
        const char *text;
        std::size_t maxBytes;
        bool leaveOutLacking;
        std::string fitted;
    } cases[] = {
        {"一二三", 5, false, "一二"},
        {"一a二", 3, false, "一a"},
        {"a\U0001F600b", 2, false, "a\U0001F600"},  // counted as the one byte of its "?"
        {"a\U0001F600b", 2, true, "ab"},
        {"€中", 3, false, "€中"},  // GBK's euro sign is one byte
        {"", 4, false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(
            GbkFittingStart(c.text, c.maxBytes, c.leaveOutLacking ? holds : std::function<bool(std::string_view)>()),
            c.fitted);
    }
    EXPECT_EQ(GameTextField("丂€", true, 5), std::vector<std::uint8_t>({0xA1, 0x40, '?', 0, 0}));
    EXPECT_EQ(GameTextField("中国", false, 3), std::vector<std::uint8_t>({0xD6, 0xD0, 0}));
}

}  // namespace

// What the game gets of a typed text: its bytes are the conversion's, cut as
// CutGbk cuts; a character the game's code lacks (not in GBK; in Big5 mode,
// one the table turns into A1 40 other than the full-width blank itself) and
// a cut are said, with what goes in.
TEST(FitGameText, SaysWhatTheGameGetsOtherThanTyped)
{
    const struct {
        const char *typed;
        bool convert;
        std::size_t maxBytes;
        std::string bytes;
        std::string told;  // of a field "名"
    } cases[] = {
        {"中国", true, 4, "\xA4\xA4\xB0\xEA", ""},
        {"中国", false, 4, "\xD6\xD0\xB9\xFA", ""},
        {"丂默", true, 4, "\xA1\x40\xC0\x71", "名“丂默”中的“丂”在游戏所用的Big5编码中没有，游戏中写入“　默”。"},
        {"丂默", false, 4, "\x81\x40\xC4\xAC", ""},
        {"丂丂", true, 8, "\xA1\x40\xA1\x40", "名“丂丂”中的“丂”在游戏所用的Big5编码中没有，游戏中写入“　　”。"},
        {"　?", true, 4, "\xA1\x40?", ""},
        {"a😀", false, 4, "a?", "名“a😀”中的“😀”在游戏所用的GBK编码中没有，游戏中写入“a?”。"},
        {"a😀", true, 4, "a?", "名“a😀”中的“😀”在游戏所用的Big5编码中没有，游戏中写入“a?”。"},
        {"超级", true, 2, "\xB6\x57", "名“超级”超过2个字节（1个汉字），游戏中只写入“超”。"},
        {"a超", false, 2, "a", "名“a超”超过2个字节（1个汉字），游戏中只写入“a”。"},
        {"丂默之乱", true, 4, "\xA1\x40\xC0\x71",
         "名“丂默之乱”超过4个字节（2个汉字），其中的“丂”在游戏所用的Big5编码中没有，游戏中只写入“　默”。"},
        {"默之丂", true, 4, "\xC0\x71\xA4\xA7", "名“默之丂”超过4个字节（2个汉字），游戏中只写入“默之”。"},
        {"", true, 4, "", ""},
        // GBK's one-byte euro sign 0x80 has no Big5 character.
        {"€", true, 4, "?", "名“€”中的“€”在游戏所用的Big5编码中没有，游戏中写入“?”。"},
        {"€", false, 4, "\x80", ""},
        {"丂€", true, 4, "\xA1\x40?", "名“丂€”中的“丂€”在游戏所用的Big5编码中没有，游戏中写入“　?”。"},
        {"丂€", false, 4, "\x81\x40\x80", ""},
        {"a€b?", true, 4, "a?b?", "名“a€b?”中的“€”在游戏所用的Big5编码中没有，游戏中写入“a?b?”。"},
        {"中中€", true, 4, "\xA4\xA4\xA4\xA4", "名“中中€”超过4个字节（2个汉字），游戏中只写入“中中”。"},
        {"中€€", true, 4, "\xA4\xA4??", "名“中€€”中的“€”在游戏所用的Big5编码中没有，游戏中写入“中??”。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.convert ? " (converted)" : ""));
        const GameTextFit fit = FitGameText(c.typed, c.convert, c.maxBytes);
        EXPECT_EQ(fit.bytes, c.bytes);
        EXPECT_EQ(GameTextTold("名", c.typed, c.convert, c.maxBytes), c.told);
        EXPECT_EQ(fit.asTyped(), c.told.empty());
        EXPECT_EQ(GameTextBytes(c.typed, c.convert, c.maxBytes), c.bytes);
    }
    EXPECT_EQ(GameTextsTold({{"甲", "中"}, {"乙", "丂"}, {"丙", "超级"}}, true, 2),
              "乙“丂”中的“丂”在游戏所用的Big5编码中没有，游戏中写入“　”。\n"
              "丙“超级”超过2个字节（1个汉字），游戏中只写入“超”。");
}

// Each typed character is named by the bytes it becomes, also one that
// becomes none (a tag character, U+E0000-E007F, which the GBK conversion
// drops): what the message and the log name of the text is what goes in,
// character for character, wherever the field cuts it.
TEST(FitGameText, NamesEachCharacterByTheBytesItBecomes)
{
    const std::string tag = "\U000E0061", flag = "\U0001F3F4\U000E0067\U000E0062\U000E007F";
    const struct {
        std::string typed;
        bool convert;
        std::size_t maxBytes;
        std::string bytes, shown, told;
    } cases[] = {
        {"ab" + tag + "cd", false, 4, "abcd", "abcd",
         "名“ab" + tag + "cd”中的“" + tag + "”在游戏所用的GBK编码中没有，游戏中写入“abcd”。"},
        {"ab" + tag + "cde", false, 4, "abcd", "abcd",
         "名“ab" + tag + "cde”超过4个字节（2个汉字），其中的“" + tag + "”在游戏所用的GBK编码中没有，游戏中只写入“abcd”。"},
        {"中" + tag + "国", true, 4, "\xA4\xA4\xB0\xEA", "中国",
         "名“中" + tag + "国”中的“" + tag + "”在游戏所用的Big5编码中没有，游戏中写入“中国”。"},
        {flag + "a", true, 4, "?a", "?a",
         "名“" + flag + "a”中的“" + flag + "”在游戏所用的Big5编码中没有，游戏中写入“?a”。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.told);
        const GameTextFit fit = FitGameText(c.typed, c.convert, c.maxBytes);
        EXPECT_EQ(fit.bytes, c.bytes);
        EXPECT_EQ(fit.shown, c.shown);
        EXPECT_EQ(GameTextTold("名", c.typed, c.convert, c.maxBytes), c.told);
    }
    // What is shown goes in as those very bytes, at every width and in both
    // editions.
    for (const std::string &typed : {"ab" + tag + "cd" + tag, tag + "中€" + tag + "丂a", flag + "默" + tag})
        for (const bool convert : {false, true})
            for (std::size_t maxBytes = 0; maxBytes <= 8; ++maxBytes) {
                SCOPED_TRACE(typed + (convert ? " (converted) " : " ") + std::to_string(maxBytes));
                const GameTextFit fit = FitGameText(typed, convert, maxBytes);
                EXPECT_EQ(GameTextBytes(fit.shown, convert, 64), fit.bytes);
            }
}
