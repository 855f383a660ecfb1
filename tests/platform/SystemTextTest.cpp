// Names folded and system texts given the same in every locale: a Turkish
// locale, whose "i" and "I" are no pair, and a Chinese one in GB18030, whose
// system texts are no UTF-8.
#include "platform/SystemText.h"
#include "platform/Paths.h"
#include "platform/ProcessSystem.h"
#include "tests/support/TestLocale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iconv.h>
#include <optional>

namespace {

TEST(SystemText, NamesAreFoldedAsAsciiInATurkishLocale)
{
    VARN_IN_LOCALE(turkish, "tr_TR.UTF-8");
    // Called through pointers: the compiler takes the case functions for
    // those of the C locale and folds what it can.
    int (*volatile toUpper)(int) = std::toupper;
    int (*volatile toLower)(int) = std::tolower;
    const int upper = toUpper('i'), lower = toLower('I');
    ASSERT_EQ(upper, 'i') << "the C library's case follows the locale";
    ASSERT_EQ(lower, 'I');
    EXPECT_EQ(platform::AsciiLowerCase("WINDOWS-936 MORAVPK.EXE İ"), "windows-936 moravpk.exe İ");
    EXPECT_TRUE(platform::SameIgnoringAsciiCase("PIXEL.BIN", "pixel.bin"));
    EXPECT_FALSE(platform::SameIgnoringAsciiCase("PIXEL.BIN", "pixel.bi"));
    EXPECT_TRUE(platform::sameExeName(" MIRAVI.EXE ", "miravi.exe"));
    EXPECT_TRUE(platform::IsAsciiLetter('I') && !platform::IsAsciiLetter('\xC4'));
}

// The UTF-16 of a UTF-8 text; nothing when it is no UTF-8.
std::optional<std::u16string> utf16Of(std::string text)
{
    iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
    std::u16string out(text.size() + 1, u'\0');
    char *in = text.data();
    std::size_t inLeft = text.size();
    char *to = reinterpret_cast<char *>(out.data());
    std::size_t toLeft = out.size() * 2;
    const bool whole = iconv(cd, &in, &inLeft, &to, &toLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
    iconv_close(cd);
    if (!whole)
        return std::nullopt;
    out.resize(out.size() - toLeft / 2);
    return out;
}

TEST(SystemText, SystemErrorTextsAreUtf8InAGb18030Locale)
{
    VARN_IN_LOCALE(chinese, "zh_CN.GB18030");
    // The C library's own text is in GB18030 there.
    const std::string native = std::strerror(ENOTDIR);
    ASSERT_FALSE(utf16Of(native)) << native;
    const std::string text = platform::SystemErrorText(ENOTDIR);
    const std::optional<std::u16string> read = utf16Of(text);
    ASSERT_TRUE(read) << text;
    EXPECT_TRUE(std::any_of(read->begin(), read->end(), [](char16_t c) { return c >= 0x4E00 && c <= 0x9FFF; }))
        << text << ": the locale's own language";
    // As a message has it: a file opened below a file that is no folder.
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "system-text-file";
    std::ofstream(file) << "x";
    std::string why;
    EXPECT_EQ(platform::openRegularFile((file / "below").string(), &why), -1);
    EXPECT_EQ(why, text);
    std::filesystem::remove(file);
}

}  // namespace
