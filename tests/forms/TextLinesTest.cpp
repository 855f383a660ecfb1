#include "forms/TextLines.h"

#include <gtest/gtest.h>

// A path as the program shows it: on one line with its breaks visible, and
// valid UTF-8 whatever bytes the name has; everything else as it is (the
// backslashes of a Windows path included).
TEST(ShownPath, LineBreaksShowAndBytesThatAreNoCharacterBecomeMarks)
{
    const struct {
        const char *path;
        const char *shown;
    } cases[] = {
        {"/home/a\nb.varn", "/home/a↵b.varn"},
        {"a\rb\r\nc\n", "a↵b↵↵c↵"},
        {"D:\\Games\\new\\MORAVPK.EXE", "D:\\Games\\new\\MORAVPK.EXE"},
        {"/游戏/设置 1.varn", "/游戏/设置 1.varn"},
        {"/a/\xF0\x9F\x98\x80.varn", "/a/\xF0\x9F\x98\x80.varn"},
        {"\xFF.varn", "\uFFFD.varn"},
        {"\xD3\xCE.varn", "\uFFFD\uFFFD.varn"},            // GBK bytes
        {"\xC0\xAF", "\uFFFD\uFFFD"},                      // an overlong '/'
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},            // a surrogate
        {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
        {"a\xE6\xB8", "a\uFFFD\uFFFD"},                    // cut short
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(forms::ShownPath(c.path), c.shown) << testing::PrintToString(std::string(c.path));
}
