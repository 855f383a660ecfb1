/*
 * Pins down the text and number helpers: integers, hex bytes, colours, decimals, and the field
 * check that dialogs build on. Most tests run a table of inputs through one function, with an
 * empty optional standing for refused input. The parsers differ on purpose in how strict they are,
 * so the same text may be read by one and refused by another. Failures are told by exception type
 * or by an empty optional, and both are part of what callers rely on. The decimal table is run
 * under two locales and must give the same results in both.
 */
#include "common/Commonfunction.h"
#include "forms/ScriptedUi.h"
#include "tests/support/TestLocale.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>

using namespace common;

namespace {

// One row of the integer table; an empty value turns the row from an equality check into an
// exception check.
struct ParseCase {
    const char *text;
    std::optional<int> value;  // nullopt: ConvertError
};

// Leading blanks, then one sign, then an optional hex prefix, then digits up to the very end:
// "-$10" gives -16, but "0x-5", "12 " and a leading tab are refused. A leading zero does not mean
// octal, so "012" is 12. Hex may fill all 32 bits and is then read as two's complement, so
// "$80000000" is INT_MIN, while the decimal 2147483648 is out of range.
TEST(StrToInt, AcceptsDecimalAndHexForms)
{
    const ParseCase cases[] = {
        {"12", 12},
        {" 12", 12},
        {"   +7", 7},
        {"-5", -5},
        {"0", 0},
        {"012", 12},
        {"$1F", 31},
        {"0x1F", 31},
        {"0X1f", 31},
        {"x1f", 31},
        {"X1F", 31},
        {"-$10", -16},
        {"+0x10", 16},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"$7FFFFFFF", INT_MAX},
        {"$80000000", INT_MIN},
        {"$FFFFFFFF", -1},
        {"0x00000000FF", 255},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"12 ", std::nullopt},
        {"1 2", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"abc", std::nullopt},
        {"12a", std::nullopt},
        {"$1G", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"$100000000", std::nullopt},
        {"\t5", std::nullopt},
        {"1.5", std::nullopt},
        {"--5", std::nullopt},
        {"0x-5", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto &c : cases) {
        // Names the input in a failure report, since every row runs through the same two checks.
        SCOPED_TRACE(std::string("text '") + c.text + "'");
        if (c.value)
            EXPECT_EQ(StrToInt(c.text), *c.value);
        else
            EXPECT_THROW(StrToInt(c.text), ConvertError);
    }
}

// Two kinds of failure stay apart: text that is no number gives ConvertError before the bounds
// matter, and a number outside them gives RangeError.
TEST(StrToIntRange, BoundsAreInclusiveAndRangeErrorHasEmptyMessage)
{
    EXPECT_EQ(StrToIntRange("250", 1, 250), 250);
    EXPECT_EQ(StrToIntRange("1", 1, 250), 1);
    EXPECT_EQ(StrToIntRange("$1F", 0, 100), 31);
    // Written as try and catch because the message is checked as well as the type. It is empty, so
    // a caller that wants to tell the user something must supply its own text.
    try {
        StrToIntRange("-5", 0, 100);
        FAIL() << "no exception";
    } catch (const RangeError &e) {
        EXPECT_STREQ(e.what(), "");
    }
    EXPECT_THROW(StrToIntRange("251", 1, 250), RangeError);
    EXPECT_THROW(StrToIntRange("", 0, 100), ConvertError);
}

TEST(CompareInt, ThreeWay)
{
    EXPECT_EQ(CompareInt(2, 1), 1);
    EXPECT_EQ(CompareInt(1, 2), -1);
    EXPECT_EQ(CompareInt(7, 7), 0);
    // INT_MIN - INT_MAX does not fit in an int, so the order must come from comparing, not from
    // the sign of a difference.
    EXPECT_EQ(CompareInt(INT_MIN, INT_MAX), -1);  // no overflow of a - b
    EXPECT_EQ(CompareInt(INT_MAX, INT_MIN), 1);
}

// Stricter than StrToInt about form, with no prefix, sign or blank, yet empty text reads as 0
// instead of failing.
TEST(HexToInt, DigitsOfEitherCaseOnly)
{
    EXPECT_EQ(HexToInt("ff"), 255);
    EXPECT_EQ(HexToInt("FF"), 255);
    EXPECT_EQ(HexToInt(""), 0);
    EXPECT_EQ(HexToInt("0049E7CB"), 0x0049E7CB);
    EXPECT_EQ(HexToInt("7FFFFFFF"), INT_MAX);
    EXPECT_EQ(HexToInt("FFFFFFFF"), -1);
    // Ten digits pass because the leading zeros add nothing. The limit is on the value: the nine
    // digits of "1004A2B3C" need more than 32 bits and are refused below.
    EXPECT_EQ(HexToInt("000000001A"), 0x1A);
    for (const char *bad : {"0x10", "$10", " 10", "10 ", "-1", "G", "#FF0000", "1004A2B3C"}) {
        SCOPED_TRACE(bad);
        try {
            HexToInt(bad);
            // FAIL returns from the whole test, so the first text that is wrongly accepted ends
            // the loop.
            FAIL() << "no exception";
        } catch (const HexFormatError &e) {
            EXPECT_STREQ(e.what(), "Wrong Hex Format!");
        }
    }
}

// max is the limit handed to the function; bytes holds just what may be stored under it.
struct HexTextCase {
    const char *text;
    int max;
    std::vector<std::uint8_t> bytes;
};

// Digits are paired from the left, and a blank or line break closes a pair early, so a lone digit
// becomes a byte of its own. Other characters are dropped as if absent. "8B4C3" gives 8B, 4C and
// 03, while "8B 4 C3" gives 8B, 04 and C3; in "1G2" the G vanishes and 12 remains.
TEST(HexTextToBytes, PairsSeparatorsAndSkippedCharacters)
{
    const HexTextCase cases[] = {
        {"8B 44 24 04", 24, {0x8B, 0x44, 0x24, 0x04}},
        {"A 1B", 24, {0x0A, 0x1B}},
        {"ABC", 24, {0xAB, 0x0C}},
        {"8B 4 C3", 24, {0x8B, 0x04, 0xC3}},
        {"8B4C3", 24, {0x8B, 0x4C, 0x03}},
        {"8b,4c", 24, {0x8B, 0x4C}},
        {"1G2", 24, {0x12}},
        {"1\t2", 24, {0x12}},  // a tab neither separates nor ends a pair
        {"1\r\n2\n", 24, {0x01, 0x02}},
        {"   \r\n ", 24, {}},
        {"", 24, {}},
        {"zz", 24, {}},
        {"11 22 33", 2, {0x11, 0x22}},
        {"11 2", 2, {0x11, 0x02}},
        {"1 2 3", 2, {0x01, 0x02}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("text '") + c.text + "' max " + std::to_string(c.max));
        // Larger than the largest limit in the table and filled with a marker, so a write past the
        // returned count shows up instead of hitting other memory.
        std::array<std::uint8_t, 40> buffer{};
        buffer.fill(0xEE);
        const int n = HexTextToBytes(c.text, buffer.data(), c.max);
        EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + n), c.bytes);
        // Everything from the returned count on must still hold the marker: the function neither
        // clears nor pads the rest.
        for (std::size_t k = static_cast<std::size_t>(n); k < buffer.size(); ++k)
            ASSERT_EQ(buffer[k], 0xEE);
    }
}

TEST(HexTextToBytes, NeverStoresMoreThanMax)
{
    std::string thirtyPairs;
    for (int i = 0; i < 30; ++i)
        thirtyPairs += "5A ";
    std::array<std::uint8_t, 32> buffer{};
    buffer.fill(0xEE);
    EXPECT_EQ(HexTextToBytes(thirtyPairs, buffer.data(), 24), 24);
    // With a limit of 24, index 23 is the last byte written and index 24 the first that must stay
    // untouched.
    EXPECT_EQ(buffer[23], 0x5A);
    EXPECT_EQ(buffer[24], 0xEE);

    // A limit of 0 or less stores nothing at all.
    buffer.fill(0xEE);
    EXPECT_EQ(HexTextToBytes("12 34", buffer.data(), 0), 0);
    EXPECT_EQ(HexTextToBytes("12 34", buffer.data(), -3), 0);
    EXPECT_EQ(buffer[0], 0xEE);

    // The span form takes its limit from the buffer.
    std::array<std::uint8_t, 3> small{};
    EXPECT_EQ(HexTextToBytes("01 02 03 04 05", std::span<std::uint8_t>(small)), 3u);
    EXPECT_EQ(small, (std::array<std::uint8_t, 3>{1, 2, 3}));
    EXPECT_EQ(HexTextToBytes("01", std::span<std::uint8_t>()), 0u);
}

// A code is whole bytes, all of them, or no code at all.
TEST(CodeBytes, WholeBytesOrNoCode)
{
    // Unlike HexTextToBytes, nothing is skipped here. A run between separators must be hex digits
    // only, either a single digit or an even number of them: "9" is 09 and "8B4C" is two bytes,
    // but "909" is refused. A tab separates, so "1\t2" is 01 and 02 here and the single byte 12
    // there. Text without any digits is an empty code, which differs from no code.
    const struct {
        const char *text;
        std::optional<std::vector<std::uint8_t>> bytes;  // nothing: no code
        const char *bad;                                 // the run named when it is none
    } cases[] = {
        {"8B 44 24 04", std::vector<std::uint8_t>{0x8B, 0x44, 0x24, 0x04}, ""},
        {"8b 4c\tc3\r\n0a\n", std::vector<std::uint8_t>{0x8B, 0x4C, 0xC3, 0x0A}, ""},
        {"8B4C 0A", std::vector<std::uint8_t>{0x8B, 0x4C, 0x0A}, ""},
        {"\t 8B \r\n", std::vector<std::uint8_t>{0x8B}, ""},
        {"1 2 3 4", std::vector<std::uint8_t>{0x01, 0x02, 0x03, 0x04}, ""},
        {"8B 4 C3", std::vector<std::uint8_t>{0x8B, 0x04, 0xC3}, ""},
        {"9", std::vector<std::uint8_t>{0x09}, ""},
        {"1\t2", std::vector<std::uint8_t>{0x01, 0x02}, ""},
        {"", std::vector<std::uint8_t>{}, ""},
        {" \r\n\t", std::vector<std::uint8_t>{}, ""},
        // Commas, semicolons and white space of every kind part bytes.
        {"8b,4c;", std::vector<std::uint8_t>{0x8B, 0x4C}, ""},
        {"90;EB,,0A ; 1", std::vector<std::uint8_t>{0x90, 0xEB, 0x0A, 0x01}, ""},
        {"90\vEB\f0A", std::vector<std::uint8_t>{0x90, 0xEB, 0x0A}, ""},
        {"90\u3000EB\u3000\u3000", std::vector<std::uint8_t>{0x90, 0xEB}, ""},  // ideographic spaces
        {"90\u00A0EB", std::vector<std::uint8_t>{0x90, 0xEB}, ""},              // a no-break space
        {"90\u2003EB\u2028\u202F0A\u0085", std::vector<std::uint8_t>{0x90, 0xEB, 0x0A}, ""},
        {"90\uFF0CEB\uFF1B", std::vector<std::uint8_t>{0x90, 0xEB}, ""},  // full-width comma and semicolon
        {"\u3000", std::vector<std::uint8_t>{}, ""},
        {"909", std::nullopt, "909"},
        {"90 EB 123", std::nullopt, "123"},
        {"90G0", std::nullopt, "90G0"},
        {"0x90", std::nullopt, "0x90"},
        {"90,EB,0x0A", std::nullopt, "0x0A"},
        {"90\u3000E\u00A0G", std::nullopt, "G"},
        {"\uFF19\uFF10 EB", std::nullopt, "\uFF19\uFF10"},  // full-width digits
        {"90\u200BEB", std::nullopt, "90\u200BEB"},         // a zero-width space shows no space
        {"90.EB", std::nullopt, "90.EB"},
        {"\xE4\xB8\x80", std::nullopt, "\xE4\xB8\x80"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("text '") + c.text + "'");
        // A marker that shows whether the call wrote to it: it must survive a successful parse and
        // be replaced by the offending run on failure.
        std::string_view bad = "unset";
        EXPECT_EQ(CodeBytes(c.text, &bad), c.bytes);
        EXPECT_EQ(bad, c.bytes ? "unset" : c.bad);
    }
    // A long code comes back whole.
    std::string text;
    // Even steps add 90 and odd ones C3, parted by blanks and line breaks in turn. The last step,
    // 65535, is odd, hence the C3 expected at the end.
    for (int i = 0; i < 0x10000; ++i)
        text += i % 2 ? "c3\n" : "90 ";
    const auto bytes = CodeBytes(text);
    // Must stop the test on failure, because the optional is dereferenced right after.
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 0x10000u);
    EXPECT_EQ(bytes->back(), 0xC3);
}

// The blank stands between bytes only, with none at the end, and a count of zero or below gives
// empty text.
TEST(BytesToHexText, UpperCasePairsSeparatedByOneBlank)
{
    const std::uint8_t bytes[] = {0x00, 0xFF, 0x10, 0xab};
    EXPECT_EQ(BytesToHexText(bytes, 3), "00 FF 10");
    EXPECT_EQ(BytesToHexText(bytes, 4), "00 FF 10 AB");
    EXPECT_EQ(BytesToHexText(bytes, 1), "00");
    EXPECT_EQ(BytesToHexText(bytes, 0), "");
    EXPECT_EQ(BytesToHexText(bytes, -1), "");
    // Round trip through the reader.
    std::array<std::uint8_t, 4> back{};
    EXPECT_EQ(HexTextToBytes(BytesToHexText(bytes, 4), back.data(), 4), 4);
    EXPECT_TRUE(std::equal(back.begin(), back.end(), bytes));
}

// The low three bytes are mirrored around the middle one: 0x44112233 loses its 44 and becomes
// 0x00332211. Because the top byte is cleared, swapping twice restores a value only if that byte
// was zero to begin with.
TEST(SwapRB, ExchangesBytesZeroAndTwoAndDropsTheTop)
{
    EXPECT_EQ(SwapRB(0x00112233), 0x00332211);
    EXPECT_EQ(SwapRB(0x44112233), 0x00332211);
    EXPECT_EQ(SwapRB(static_cast<int>(0xFF0000FFu)), 0x00FF0000);
    EXPECT_EQ(SwapRB(SwapRB(0x00ABCDEF)), 0x00ABCDEF);
}

// Works on the list in place and only ever adds empty lines, so code that needs exactly seven must
// deal with longer lists itself.
TEST(PadStringList7, PadsToSevenAndKeepsLongerLists)
{
    std::vector<std::string> lines{"a", "b"};
    PadStringList7(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "", "", "", "", ""}));
    std::vector<std::string> empty;
    PadStringList7(empty);
    EXPECT_EQ(empty.size(), 7u);
    std::vector<std::string> nine(9, "x");
    PadStringList7(nine);
    EXPECT_EQ(nine, std::vector<std::string>(9, "x"));
}

TEST(FileNameExtension, FromTheLastDot)
{
    EXPECT_EQ(FileNameExtension("a.b.vcp"), ".vcp");
    // Without a dot the whole name comes back, not an empty string, so a non-empty result does not
    // prove that there is an extension.
    EXPECT_EQ(FileNameExtension("noext"), "noext");
    EXPECT_EQ(FileNameExtension(""), "");
    EXPECT_EQ(FileNameExtension("name."), ".");
    EXPECT_EQ(FileNameExtension(".vcp"), ".vcp");
}

TEST(ValidatedInt, ShowsTheFieldsMessageAndStopsOnAnyFailure)
{
    forms::ScriptedUi ui;
    // ValidatedInt takes no UI argument, so its messages reach the scripted UI through this scope.
    // Declared after ui, it is also destroyed before it.
    forms::ScopedUi scope(ui);
    const std::string message = "请正确填写能力上限【1～250】!";
    EXPECT_EQ(ValidatedInt("250", 1, 250, message), 250);
    EXPECT_TRUE(ui.messages.empty());
    // The first two are numbers outside the bounds and the last three are no numbers, yet the
    // caller sees the same exception for both kinds.
    for (const char *bad : {"251", "0", "", "abc", "12 "}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ValidatedInt(bad, 1, 250, message), ValidationFailed);
    }
    // One message for each refused text, and none from the accepted "250".
    EXPECT_EQ(ui.messages, std::vector<std::string>(5, message));
}

TEST(ValidatedInt, AnApplierEndsAtTheFirstBadFieldKeepingEarlierWrites)
{
    forms::ScriptedUi ui;
    forms::ScopedUi scope(ui);
    std::vector<int> written;
    // Mirrors how a dialog applies its fields: each value is checked and stored before the next is
    // looked at, and one catch ends the run. The user has already seen the message, so the handler
    // just returns.
    auto applier = [&](const char *a, const char *b, const char *c) {
        try {
            written.push_back(ValidatedInt(a, 0, 100, "A"));
            written.push_back(ValidatedInt(b, 0, 100, "B"));
            written.push_back(ValidatedInt(c, 0, 100, "C"));
        } catch (const ValidationFailed &) {
            return;
        }
    };
    applier("1", "200", "3");
    // "200" throws before its push_back, and the third field is never read. The 1 stays, so such
    // an applier is not all-or-nothing.
    EXPECT_EQ(written, std::vector<int>{1});
    EXPECT_EQ(ui.messages, std::vector<std::string>{"B"});
}

// Decimals read and written with "." in every locale: the same table in the
// C locale and in one that writes decimals with a comma.
void decimalsReadAndWriteTheSame()
{
    // The whole text must be a plain decimal: blanks, a comma, hex, "inf" and "nan" are refused,
    // though a digit is needed on only one side of the point. Too small a value becomes a signed
    // zero, while too large a one is refused.
    const struct {
        const char *text;
        std::optional<double> value;
    } reads[] = {
        {"1.5", 1.5},
        {"-0.25", -0.25},
        {"+2", 2.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e3", 1000.0},
        {"2.5E-2", 0.025},
        {"-1e-400", -0.0},  // below the smallest double: zero
        {"0.000e999999999", 0.0},
        {"1e400", std::nullopt},  // beyond the largest
        {"1,5", std::nullopt},
        {"1.5.0", std::nullopt},
        {" 1.5", std::nullopt},
        {"1e", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"0x10", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
    };
    for (const auto &r : reads) {
        SCOPED_TRACE(r.text);
        const std::optional<double> read = ParseDecimal(r.text);
        // Ends this helper on a mismatch, before the expected value could be dereferenced while
        // empty.
        ASSERT_EQ(read.has_value(), r.value.has_value());
        if (read) {
            EXPECT_EQ(*read, *r.value);
            // Needed next to the equality check because -0.0 == 0.0 holds, so a lost sign would
            // otherwise pass.
            EXPECT_EQ(std::signbit(*read), std::signbit(*r.value));
        }
    }
    EXPECT_EQ(FixedDecimal(1.5, 3), "1.500");
    // Rounding to zero keeps the minus sign, so the output can read "-0.000".
    EXPECT_EQ(FixedDecimal(-0.0004, 3), "-0.000");
    EXPECT_EQ(FixedDecimal(1234567.0, 0), "1234567");
    // The float is widened to double first, so its own rounding error shows from the ninth decimal
    // on.
    EXPECT_EQ(FixedDecimal(0.1f, 12), "0.100000001490");
    EXPECT_EQ(FixedDecimal(std::numeric_limits<float>::max(), 1), "340282346638528859811704183484516925440.0");
}

TEST(Decimals, ReadAndWriteWithAPointInTheCLocale) { decimalsReadAndWriteTheSame(); }

TEST(Decimals, ReadAndWriteWithAPointInALocaleThatWritesAComma)
{
    // Has to come before the call: C library conversions that follow this locale would stop at the
    // point in "1.5" and write a comma.
    VARN_IN_LOCALE(german, "de_DE.UTF-8");
    decimalsReadAndWriteTheSame();
}

// The shortest text of the largest float, 3.4028235e+38, lies above it as a
// double; it is still the largest float, as is everything short of the
// halfway point to the next power of two.
TEST(Decimals, TheNearestFloatOfTheLargestFloatsText)
{
    // Converting a double beyond the float range with a plain cast is not defined by the language,
    // which is why these edge values go through NearestFloat.
    constexpr float largest = std::numeric_limits<float>::max();
    const struct {
        double value;
        float nearest;
    } cases[] = {
        {3.4028235e38, largest},
        {-3.4028235e38, -largest},
        {3.40282356e38, largest},
        {0x1.ffffffp+127, std::numeric_limits<float>::infinity()},  // halfway: rounds to even, beyond
        {-1e39, -std::numeric_limits<float>::infinity()},
        {1.5, 1.5f},
        {0.1, 0.1f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        // Values past the halfway point give an infinity of the same sign instead of an error, so
        // a caller that needs a finite float must test for it.
        EXPECT_EQ(NearestFloat(c.value), c.nearest);
    }
}

}  // namespace
