#pragma once
// Shared helpers of the whole program: range-checked integers, hexadecimal
// text, list sorting, colours, the settings text file's padding, file name
// extensions, pick lists with their ID map, and the validation convention of
// the page appliers. Texts are UTF-8 std::string; string lists are
// std::vector<std::string>. None of the free functions keeps state.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace forms {
class ListView;
}

namespace common {

// A text that is no integer in the accepted syntax (see StrToInt).
class ConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value outside the allowed range. Its message is empty: the caller shows
// the field's own message.
class RangeError : public std::runtime_error {
public:
    RangeError() : std::runtime_error("") {}
};

// A text with a character that is no hexadecimal digit; message
// "Wrong Hex Format!".
class HexFormatError : public std::runtime_error {
public:
    HexFormatError() : std::runtime_error("Wrong Hex Format!") {}
};

// Parses an integer. Accepted: any number of leading blanks, an optional "+"
// or "-", then decimal digits or a hexadecimal prefix ("$", "x", "X", "0x",
// "0X") followed by hex digits of either case; nothing may follow (a trailing
// blank is an error). The value must fit a signed 32-bit integer; hexadecimal
// allows up to 8 significant digits, 80000000 and above wrapping into the
// negative range. An empty text is an error. Throws ConvertError.
int StrToInt(std::string_view text);

// StrToInt, then a check of min <= value <= max; throws RangeError (empty
// message) outside the range.
int StrToIntRange(std::string_view text, int min, int max);

// Decimal numbers as text, the same whatever the locale in force: "."
// before the decimals, no grouping. Every file, field, list cell, message and
// log of the program reads and writes them so.
//
// A decimal: an optional sign, digits with at most one "." among them (one
// digit at least), then an optional exponent ("e" or "E", an optional sign,
// digits); nothing else, no blank. The nearest double; a value below the
// smallest double reads as 0, one beyond the largest as nothing.
std::optional<double> ParseDecimal(std::string_view text);
// The value with `places` decimals (0 or more), rounded to the nearest:
// 1.5 with 3 places is "1.500", -0.0004 with 3 is "-0.000".
std::string FixedDecimal(double value, int places);
// The float nearest to a double: a value beyond the largest float by less
// than half of its last place is the largest float (3.4028235e+38, the
// shortest text of the largest float, is above it as a double), one further
// out is infinite.
float NearestFloat(double value);

// 1 when a > b, -1 when a < b, 0 when equal.
int CompareInt(int a, int b);

// The value of a text of hex digits of either case; an empty text gives 0.
// Any other character (a prefix, a blank, a sign) throws HexFormatError, and
// so does a value that needs more than 32 bits (more than 8 significant
// digits) rather than wrapping into a wrong number. 80000000 to FFFFFFFF
// come back as negative numbers with the same bits.
int HexToInt(std::string_view text);

// Reads hex byte text into out and returns the number of bytes stored, never
// more than max (0 for max <= 0). Two hex digits in a row make one byte; a
// blank, CR or LF after a single digit makes that digit one byte; every other
// character is skipped without separating a pair; a single digit left at the
// end makes one byte. Reading stops once max bytes are stored.
// '8B 4 C3' -> 8B 04 C3, '8B4C3' -> 8B 4C 03, '8b,4c' -> 8B 4C, '1G2' -> 12.
int HexTextToBytes(std::string_view text, std::uint8_t *out, int max);
inline std::size_t HexTextToBytes(std::string_view text, std::span<std::uint8_t> out)
{
    const int max = out.size() > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(out.size());
    return static_cast<std::size_t>(HexTextToBytes(text, out.data(), max));
}

// The bytes of a code text, all of them, or nothing when the text is not
// whole bytes. White space of any kind (blanks, tabs, line breaks, the
// no-break and ideographic spaces U+00A0 and U+3000 and Unicode's other
// spaces), commas and semicolons (half or full width) separate runs of hex
// digits (either case); a run of an even number of digits is that many
// pairs, each one byte, and a lone digit is one byte. A run holding any
// other character, or of an odd number of digits above one, makes the text
// no code; `bad`, when given, then holds the first such run. A text of
// separators only gives no bytes.
// '8b 4 C3' -> 8B 04 C3, '8B4C\n0a' -> 8B 4C 0A, '1 2 3 4' -> 01 02 03 04,
// '8b,4c;' -> 8B 4C; '909', '90G0', '0x90', '９０' are no code.
std::optional<std::vector<std::uint8_t>> CodeBytes(std::string_view text, std::string_view *bad = nullptr);

// Two upper-case hex digits per byte, one blank between bytes, none at the
// end: 00 FF 10 -> "00 FF 10". A count of 0 or less gives the empty text.
std::string BytesToHexText(const std::uint8_t *bytes, int count);
inline std::string BytesToHexText(std::span<const std::uint8_t> bytes)
{
    return BytesToHexText(bytes.data(), static_cast<int>(bytes.size()));
}

// Exchanges bytes 0 and 2 of a colour and drops byte 3 (0x00BBGGRR <-> 0x00RRGGBB).
int SwapRB(int colour);

// Appends empty lines until the list holds at least 7 lines.
void PadStringList7(std::vector<std::string> &lines);

// The text from the last "." of the name to its end ("a.b.vcp" -> ".vcp");
// a name without "." gives the whole name, an empty name the empty text.
std::string FileNameExtension(std::string_view name);

// Two-way map between entity or effect numbers (IDs) and pick-list lines,
// both 0...59999. 0 means "not set": an unknown ID reads back as line 0 (the
// "无" line) and line 0 reads back as ID 0.
class TIdMap {
public:
    static constexpr int Size = 60000;

    TIdMap();

    // Sets every entry to 0.
    void Clear();
    // Records row for id and id for row; false and nothing stored when either
    // lies outside 0...59999.
    bool Set(int id, int row);
    // The row of an ID; 0 for an unset ID or one outside 0...59999.
    int RowOf(int id) const;
    // The ID of a row; 0 for an unset row or one outside 0...59999.
    int IdOf(int row) const;

    std::vector<std::int32_t> RowById;
    std::vector<std::int32_t> IdByRow;
};

// The pick list of a list view whose captions are ID numbers: line 0 "无",
// then per row r, in row order, caption + ": " + first sub-item (the empty
// text when the row has none), its caption parsed with StrToInt and recorded
// with map.Set(id, r + 1) (refusals ignored). A caption that is no integer
// throws ConvertError; the map keeps what was recorded up to that row.
std::vector<std::string> ListViewToPickList(const forms::ListView &view, TIdMap &map);

// Thrown by a failed check of a field once its message has been given
// (ValidatedInt below; the checked reads of rules::ApplyContext,
// rules/Page.h). It ends the caller's page: a page applier wraps its body in
// one
//   try { ... } catch (const common::ValidationFailed&) { return; }
// and a driver group lets it reach the apply driver, which ends the apply.
// What a refused field leaves out of the apply: docs/deliberate-behaviours.md
// (the page appliers' row).
class ValidationFailed : public std::exception {
public:
    const char *what() const noexcept override { return "validation failed"; }
};

// StrToIntRange(text, min, max); on any failure (no integer, or out of
// range) shows message through forms::ui().showMessage and throws
// ValidationFailed.
int ValidatedInt(std::string_view text, int min, int max, const std::string &message);

}  // namespace common
