#include "forms/TextLines.h"

#include <gtest/gtest.h>

// A path as the program shows it: on one line with its breaks visible, and
// valid UTF-8 whatever bytes the name has, each byte that is no part of a
// character as "\xNN"; everything else as it is (the backslashes of a Windows
// path included). Spelled, CR and LF are told apart; the rest is the same.
// Only a path that is valid UTF-8 is one the toolkit can name.
TEST(ShownPath, LineBreaksShowAndBytesThatAreNoCharacterAreSpelledInHex)
{
    const struct {
        const char *path;
        const char *shown, *spelled;
        bool utf8;
    } cases[] = {
        {"/home/a\nb.varn", "/home/a↵b.varn", "/home/a\\nb.varn", true},
        {"a\rb\r\nc\n", "a↵b↵↵c↵", "a\\rb\\r\\nc\\n", true},
        {"a↵b.varn", "a↵b.varn", "a↵b.varn", true},
        {"D:\\Games\\new\\MORAVPK.EXE", "D:\\Games\\new\\MORAVPK.EXE", "D:\\Games\\new\\MORAVPK.EXE", true},
        {"/游戏/设置 1.varn", "/游戏/设置 1.varn", "/游戏/设置 1.varn", true},
        {"/a/\xF0\x9F\x98\x80.varn", "/a/\xF0\x9F\x98\x80.varn", "/a/\xF0\x9F\x98\x80.varn", true},
        {"bad\xFF/default.varn", "bad\\xFF/default.varn", "bad\\xFF/default.varn", false},
        {"\xD3\xCE\n.varn", "\\xD3\\xCE↵.varn", "\\xD3\\xCE\\n.varn", false},  // GBK bytes
        {"\xC0\xAF", "\\xC0\\xAF", "\\xC0\\xAF", false},                        // an overlong '/'
        {"\xED\xA0\x80", "\\xED\\xA0\\x80", "\\xED\\xA0\\x80", false},          // a surrogate
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80", "\\xF4\\x90\\x80\\x80", false},  // beyond U+10FFFF
        {"a\xE6\xB8", "a\\xE6\\xB8", "a\\xE6\\xB8", false},                    // cut short
        {"", "", "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.path)));
        EXPECT_EQ(forms::ShownPath(c.path), c.shown);
        EXPECT_EQ(forms::SpelledPath(c.path), c.spelled);
        EXPECT_EQ(forms::ValidUtf8(c.path), c.utf8);
    }
}
