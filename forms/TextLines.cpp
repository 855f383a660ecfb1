/*
 * Cuts text into lines and handles UTF-8 both ways, encoding a single character and checking
 * bytes. SplitLines takes its lines from SplitLinesWithEnds, while ValidUtf8 and the two path
 * spellings walk a text by the length Utf8Length gives for its start. Nothing here keeps state
 * between calls, and the results own their strings.
 */
#include "forms/TextLines.h"

namespace forms {

std::vector<TextLine> SplitLinesWithEnds(std::string_view text)
{
    std::vector<TextLine> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        const std::size_t end = i;
        // CR LF counts as one end: "a\r\nb" gives "a" with "\r\n", then "b" with no end. Without
        // this step the LF would add an empty line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        lines.push_back({std::string(text.substr(start, end - start)), std::string(text.substr(end, i + 1 - end))});
        start = i + 1;
    }
    // A text that ends in a line break adds no empty last line, so "a\n" is one line and an empty
    // text is none.
    if (start < text.size())
        lines.push_back({std::string(text.substr(start)), {}});
    return lines;
}

std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    for (TextLine &line : SplitLinesWithEnds(text))
        lines.push_back(std::move(line.text));
    return lines;
}

std::string Utf8Of(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::size_t Utf8Length(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    // The lead can narrow this range: after E0 it starts at A0, which shuts out overlong forms,
    // and after ED it stops at 9F, which shuts out surrogates.
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    }
    // The size test comes before byte(1), so a cut character is refused without reading past the
    // end.
    if (length == 0 || length > text.size() || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if ((byte(k) & 0xC0) != 0x80)
            return 0;
    return length;
}

bool ValidUtf8(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t length = Utf8Length(text);
        if (length == 0)
            return false;
        text.remove_prefix(length);
    }
    return true;
}

namespace {

// A path on one line, each byte that is no part of a UTF-8 character as
// "\xNN"; CR and LF as `cr` and `lf`.
std::string onOneLine(std::string_view path, std::string_view cr, std::string_view lf)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(path.size());
    while (!path.empty()) {
        // A byte that starts no well-formed character is spelled alone and the walk goes on at the
        // next one, so the bytes FF 41 show as "\xFFA".
        std::size_t length = 1;
        if (path[0] == '\r') {
            shown += cr;
        } else if (path[0] == '\n') {
            shown += lf;
        } else if (const std::size_t character = Utf8Length(path); character == 0) {
            const auto byte = static_cast<unsigned char>(path[0]);
            shown += {'\\', 'x', Digits[byte >> 4], Digits[byte & 0xF]};
        } else {
            length = character;
            shown.append(path.substr(0, length));
        }
        path.remove_prefix(length);
    }
    return shown;
}

}  // namespace

std::string ShownPath(std::string_view path) { return onOneLine(path, "↵", "↵"); }

std::string SpelledPath(std::string_view path) { return onOneLine(path, "\\r", "\\n"); }

}  // namespace forms
