/*
 * Converts numbers, hex text and colours between forms, and stores a two-way table of IDs and
 * rows. One digit decoder serves the hex readers, which differ in strictness: StrToInt and
 * HexToInt throw at a foreign character, HexTextToBytes skips it or lets it end a single digit,
 * and CodeBytes refuses the whole text and can report the run at fault. StrToIntRange adds bounds
 * on top of StrToInt. A TIdMap owns two arrays that Set writes together and Clear zeroes without
 * resizing.
 */
#include "common/Commonfunction.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace common {

namespace {

// Gives 0 to 15, or -1 for any other character, so callers test the sign before using the result:
// 'c' - 'a' + 10 is 12.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Callers pass the whole text, not the part left after the sign or prefix, so the message quotes
// the input as it came.
[[noreturn]] void ThrowConvert(std::string_view text)
{
    throw ConvertError("'" + std::string(text) + "' is not a valid integer value");
}

}  // namespace

int StrToInt(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The prefix is looked for after the sign, so "-$10" reads as -16.
    const std::string_view rest = text.substr(i);
    bool hex = false;
    if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
        hex = true;
        i += 1;
    } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Catches an empty text as well as a bare sign or prefix such as "-" or "0x", which the digit
    // loops below would otherwise turn into 0.
    if (i >= text.size())
        ThrowConvert(text);

    std::uint64_t value = 0;
    if (hex) {
        int significant = 0;
        for (; i < text.size(); ++i) {
            const int d = HexDigit(text[i]);
            if (d < 0)
                ThrowConvert(text);
            // Leading zeros don't count towards the eight digits: "$000000001" is 1, while
            // "$100000000" has nine significant digits and throws.
            if (value != 0 || d != 0)
                ++significant;
            if (significant > 8)
                ThrowConvert(text);
            value = value * 16 + static_cast<std::uint64_t>(d);
        }
        std::uint32_t bits = static_cast<std::uint32_t>(value);
        // Negating as unsigned wraps instead of overflowing: "-$1" becomes FFFFFFFF, which is -1,
        // and "-$80000000" keeps its bits.
        if (negative)
            bits = 0u - bits;
        return static_cast<std::int32_t>(bits);
    }

    // The negative side reaches one further, so "-2147483648" passes and "2147483648" throws.
    const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            ThrowConvert(text);
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Testing after each digit keeps value small enough that the next multiplication by 10
        // can't overflow 64 bits, however long the text.
        if (value > limit)
            ThrowConvert(text);
    }
    // The minus is applied in 64 bits because 2147483648 has no positive int.
    return negative ? static_cast<int>(-static_cast<std::int64_t>(value)) : static_cast<int>(value);
}

// Checks the whole syntax by hand first, since from_chars alone would also take words such as
// "inf" and "nan". The scan also gathers what is needed to tell overflow from underflow later.
std::optional<double> ParseDecimal(std::string_view text)
{
    std::size_t i = 0;
    const bool sign = !text.empty() && (text[0] == '+' || text[0] == '-');
    if (sign)
        ++i;
    const std::size_t digitsAt = i;
    bool digits = false, point = false;
    int wholeDigits = 0;        // before the point
    int firstSignificant = -1;  // index of the first digit other than 0 among all digits
    // k numbers the digits without counting the point, so in "0.05" the 5 is digit 2 and
    // wholeDigits is 1.
    for (int k = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            if (c != '0' && firstSignificant < 0)
                firstSignificant = k;
            wholeDigits += point ? 0 : 1;
            digits = true;
            ++k;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return std::nullopt;
    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool negative = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        bool expDigits = false;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            // The cap stops a long run of exponent digits from overflowing; the exponent computed
            // here serves just the range decision below, as from_chars reads its own.
            exponent = std::min(exponent * 10 + (text[i] - '0'), 1000000L);
            expDigits = true;
        }
        if (!expDigits)
            return std::nullopt;
        if (negative)
            exponent = -exponent;
    }
    if (i != text.size())
        return std::nullopt;
    // from_chars reads "." whatever the locale; it takes no "+".
    const char *begin = text.data() + digitsAt;
    double value = 0;
    const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value);
    // from_chars reports both directions with the same error. "1e400" gives 1 - 1 - 0 + 400 = 400,
    // too large, so nothing; "0.01e-400" gives 1 - 1 - 2 - 400 = -402, so 0.
    if (ec == std::errc::result_out_of_range) {
        // Beyond the doubles: above the largest when the first significant
        // digit stands at 10^0 or higher, else below the smallest.
        if (firstSignificant >= 0 && wholeDigits - 1 - firstSignificant + exponent >= 0)
            return std::nullopt;
        value = 0;
    } else if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    // The sign was skipped before parsing and returns here, so "-0" yields negative zero. text[0]
    // exists because at least one digit was found.
    return text[0] == '-' ? -value : value;
}

std::string FixedDecimal(double value, int places)
{
    // 309 digits before the point at most.
    std::string text(330 + static_cast<std::size_t>(std::max(places, 0)), '\0');
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, std::max(places, 0));
    // to_chars writes no terminating zero, so the end it returns sets the length and drops the
    // unused buffer.
    text.resize(static_cast<std::size_t>(result.ptr - text.data()));
    return text;
}

// Casting a finite double beyond the float range is undefined in C++, so values past the largest
// float are settled by comparison. NaN and in-range values take the plain cast.
float NearestFloat(double value)
{
    constexpr double largest = std::numeric_limits<float>::max();
    constexpr double halfwayBeyond = 0x1.ffffffp+127;  // largest + half its last place
    if (std::isnan(value) || std::fabs(value) <= largest)
        return static_cast<float>(value);
    // The exact halfway value fails this test and becomes infinite, as round-to-even would have
    // it.
    if (std::fabs(value) < halfwayBeyond)
        return static_cast<float>(std::copysign(largest, value));
    return value < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
}

// A ConvertError from StrToInt passes through unchanged, so callers can tell a malformed text from
// a number out of bounds.
int StrToIntRange(std::string_view text, int min, int max)
{
    const int value = StrToInt(text);
    if (value < min || value > max)
        throw RangeError();
    return value;
}

// Compares rather than subtracts, because a - b could overflow for operands far apart.
int CompareInt(int a, int b) { return a > b ? 1 : (a < b ? -1 : 0); }

int HexToInt(std::string_view text)
{
    std::uint32_t value = 0;
    bool significant = false;
    int digits = 0;
    for (const char c : text) {
        const int d = HexDigit(c);
        if (d < 0)
            throw HexFormatError();
        if (d != 0)
            significant = true;
        // Counting starts at the first digit other than 0, so at most 32 bits are ever shifted in
        // and none are lost.
        if (significant && ++digits > 8)
            throw HexFormatError();
        value = value * 16 + static_cast<std::uint32_t>(d);
    }
    return static_cast<std::int32_t>(value);
}

int HexTextToBytes(std::string_view text, std::uint8_t *out, int max)
{
    if (max <= 0 || out == nullptr)
        return 0;
    int n = 0;
    int pending = -1;  // value of a single pending digit, -1 when none
    for (const char c : text) {
        const int d = HexDigit(c);
        if (d >= 0) {
            // The first digit of a pair waits here until a second digit, a blank or line break, or
            // the end of the text decides its byte.
            if (pending < 0) {
                pending = d;
                continue;
            }
            out[n++] = static_cast<std::uint8_t>(pending * 16 + d);
            pending = -1;
        } else if ((c == ' ' || c == '\r' || c == '\n') && pending >= 0) {
            out[n++] = static_cast<std::uint8_t>(pending);
            pending = -1;
        } else {
            continue;
        }
        if (n >= max)
            return n;
    }
    // There is room for this last byte, since the loop returns as soon as n reaches max.
    if (pending >= 0)
        out[n++] = static_cast<std::uint8_t>(pending);
    return n;
}

namespace {

// The length in bytes of the separator of code bytes that starts `text`, 0
// when it starts with none: white space of any kind (ASCII's, the no-break
// and ideographic spaces and the other spaces and line breaks of Unicode,
// in UTF-8), a comma or a semicolon, half or full width.
std::size_t CodeSeparatorLength(std::string_view text)
{
    const char c = text.front();
    if (c == ' ' || (c >= '\t' && c <= '\r') || c == ',' || c == ';')
        return 1;
    // The white space of Unicode beyond ASCII, then the full-width comma and
    // semicolon.
    static constexpr std::string_view wide[] = {
        "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007",
        "\u2008", "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000", "\uFF0C", "\uFF1B",
    };
    for (const std::string_view w : wide)
        if (text.starts_with(w))
            return w.size();
    return 0;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> CodeBytes(std::string_view text, std::string_view *bad)
{
    std::vector<std::uint8_t> bytes;
    // Single digits with one separator between them are the densest case: "1 2 3" is 5 characters
    // and 3 bytes, which is what 5 / 2 + 1 reserves.
    bytes.reserve(text.size() / 2 + 1);
    for (std::size_t at = 0; at < text.size();) {
        if (const std::size_t n = CodeSeparatorLength(text.substr(at))) {
            at += n;
            continue;
        }
        std::size_t end = at;
        // Stepping by bytes is enough, as a separator's UTF-8 sequence can't match from the middle
        // of another character. The run holds at least one byte, so the outer loop moves on.
        while (end < text.size() && CodeSeparatorLength(text.substr(end)) == 0)
            ++end;
        const std::string_view run = text.substr(at, end - at);
        const bool digits = std::ranges::all_of(run, [](char c) { return HexDigit(c) >= 0; });
        if (!digits || (run.size() > 1 && run.size() % 2 != 0)) {
            // The reported run is a view into text, valid just as long as the caller's characters
            // are. On success bad is left untouched.
            if (bad)
                *bad = run;
            return std::nullopt;
        }
        if (run.size() == 1)
            bytes.push_back(static_cast<std::uint8_t>(HexDigit(run[0])));
        // A run of one digit doesn't enter this loop, since k + 1 < 1 fails at once.
        for (std::size_t k = 0; k + 1 < run.size(); k += 2)
            bytes.push_back(static_cast<std::uint8_t>(HexDigit(run[k]) * 16 + HexDigit(run[k + 1])));
        at = end;
    }
    return bytes;
}

std::string BytesToHexText(const std::uint8_t *bytes, int count)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    if (bytes == nullptr || count <= 0)
        return {};
    std::string text;
    // Two digits per byte plus count - 1 blanks: 3 bytes take 8 characters. The early return for a
    // count of 0 keeps this from wrapping.
    text.reserve(static_cast<std::size_t>(count) * 3 - 1);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += ' ';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

int SwapRB(int colour)
{
    const auto c = static_cast<std::uint32_t>(colour);
    // Working unsigned keeps the right shift free of sign bits: 0x00112233 becomes 0x00332211.
    return static_cast<int>(((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu));
}

void PadStringList7(std::vector<std::string> &lines)
{
    // The test protects longer lists, which resize(7) would cut down.
    if (lines.size() < 7)
        lines.resize(7);
}

std::string FileNameExtension(std::string_view name)
{
    const auto dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(dot));
}

TIdMap::TIdMap() : RowById(Size, 0), IdByRow(Size, 0) {}

void TIdMap::Clear()
{
    std::fill(RowById.begin(), RowById.end(), 0);
    std::fill(IdByRow.begin(), IdByRow.end(), 0);
}

bool TIdMap::Set(int id, int row)
{
    if (id < 0 || id >= Size || row < 0 || row >= Size)
        return false;
    // Older pairs aren't undone: after Set(5, 1) and Set(5, 2), RowOf(5) is 2, yet IdOf(1) and
    // IdOf(2) both give 5. Call Clear before refilling the map for a new list.
    RowById[static_cast<std::size_t>(id)] = row;
    IdByRow[static_cast<std::size_t>(row)] = id;
    return true;
}

// The bound is Size, not the vector's length, so code that touches the public arrays must keep
// them at Size entries.
int TIdMap::RowOf(int id) const { return id < 0 || id >= Size ? 0 : RowById[static_cast<std::size_t>(id)]; }

int TIdMap::IdOf(int row) const { return row < 0 || row >= Size ? 0 : IdByRow[static_cast<std::size_t>(row)]; }

}  // namespace common
