#include "common/TextCodec.h"

#include "forms/TextLines.h"
#include "platform/SystemText.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <stdexcept>

namespace common {

namespace {

// Bytes of the source character at the start of in: its full length when it
// is a well-formed character of the source encoding, else 1.
using CharLength = std::size_t (*)(const unsigned char *in, std::size_t left);

// A UTF-8 character by the one rule of the program (forms::Utf8Length): an
// overlong form, a surrogate or a value beyond U+10FFFF is no character, and
// each of its bytes counts on its own.
std::size_t Utf8CharLength(const unsigned char *in, std::size_t left)
{
    const std::size_t length = forms::Utf8Length(std::string_view(reinterpret_cast<const char *>(in), left));
    return length == 0 ? 1 : length;
}

std::size_t GbkCharLength(const unsigned char *in, std::size_t left)
{
    if (in[0] >= 0x81 && in[0] <= 0xFE && left >= 2 && in[1] >= 0x40 && in[1] != 0x7F && in[1] != 0xFF)
        return 2;
    return 1;
}

// Gives the target form of one source character that the main conversion
// could not convert (the `length` bytes at `in`), or an empty text when
// there is none; the caller then writes '?'.
using Fallback = std::string (*)(const char *in, std::size_t length);

class Converter {
public:
    Converter(const char *to, const char *from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    std::string Run(std::string_view text, CharLength charLength, Fallback fallback = nullptr)
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        out.resize(text.size() * 2 + 16);
        char *in = const_cast<char *>(text.data());
        std::size_t inLeft = text.size();
        std::size_t used = 0;
        while (inLeft > 0) {
            char *dst = out.data() + used;
            std::size_t outLeft = out.size() - used;
            const std::size_t r = iconv(cd_, &in, &inLeft, &dst, &outLeft);
            used = out.size() - outLeft;
            if (r != static_cast<std::size_t>(-1))
                break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ (invalid or unconvertible) or EINVAL (incomplete at the end):
            // the fallback's form of the offending character, else one '?', then
            // go on after it.
            const std::size_t skip = charLength(reinterpret_cast<const unsigned char *>(in), inLeft);
            const std::string other = fallback && errno == EILSEQ ? fallback(in, skip) : std::string();
            const std::string_view put = other.empty() ? std::string_view("?") : std::string_view(other);
            if (used + put.size() > out.size())
                out.resize(out.size() * 2 + put.size());
            put.copy(out.data() + used, put.size());
            used += put.size();
            in += skip;
            inLeft -= skip;
        }
        // Flush any shift state (none for these encodings, but keep iconv's rules).
        for (;;) {
            char *dst = out.data() + used;
            std::size_t outLeft = out.size() - used;
            const std::size_t r = iconv(cd_, nullptr, nullptr, &dst, &outLeft);
            used = out.size() - outLeft;
            if (r != static_cast<std::size_t>(-1) || errno != E2BIG)
                break;
            out.resize(out.size() * 2);
        }
        out.resize(used);
        return out;
    }

private:
    iconv_t cd_;
};

// GB18030 gives the GBK user-defined areas (AAA1-AFFE, F8A1-FEFE, A140-A7A0)
// private-use characters, and a few pairs that code page 936 leaves out
// characters of their own; it agrees with code page 936 on every pair that
// both map. Its four-byte forms are not GBK and are never used.
bool IsGbkPair(const std::string &bytes)
{
    return bytes.size() == 2 && GbkCharLength(reinterpret_cast<const unsigned char *>(bytes.data()), 2) == 2;
}

std::string GbkPairToUtf8(const char *in, std::size_t length)
{
    if (length != 2)
        return {};
    thread_local Converter converter("UTF-8", "GB18030");
    const std::string utf8 = converter.Run(std::string_view(in, length), GbkCharLength);
    return utf8 == "?" ? std::string() : utf8;
}

std::string Utf8ToGbkPair(const char *in, std::size_t length)
{
    thread_local Converter converter("GB18030", "UTF-8");
    std::string gbk = converter.Run(std::string_view(in, length), Utf8CharLength);
    return IsGbkPair(gbk) ? gbk : std::string();
}

}  // namespace

std::string Utf8ToGbk(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    thread_local Converter converter("CP936", "UTF-8");
    return converter.Run(utf8, Utf8CharLength, Utf8ToGbkPair);
}

std::string GbkToUtf8(std::string_view gbk)
{
    if (gbk.empty())
        return {};
    thread_local Converter converter("UTF-8", "CP936");
    return converter.Run(gbk, GbkCharLength, GbkPairToUtf8);
}

namespace {

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    auto unit = [&](std::size_t i) {
        const auto b0 = static_cast<unsigned char>(bytes[i]), b1 = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0));
    };
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t c = unit(i);
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        out += forms::Utf8Of(c);
    }
    return out;
}

}  // namespace

bool GbkHolds(std::string_view utf8) { return GbkToUtf8(Utf8ToGbk(utf8)) == utf8; }

std::string GbkTextLines(const std::vector<std::string> &utf8Lines)
{
    std::string text;
    for (const std::string &line : utf8Lines)
        text += Utf8ToGbk(line) + "\r\n";
    return text;
}

std::string TextFileToUtf8(std::string_view bytes)
{
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return std::string(bytes.substr(3));
    if (bytes.substr(0, 2) == "\xFF\xFE")
        return Utf16ToUtf8(bytes.substr(2), false);
    if (bytes.substr(0, 2) == "\xFE\xFF")
        return Utf16ToUtf8(bytes.substr(2), true);
    return GbkToUtf8(bytes);
}

namespace {

// The encoding an XML declaration at the start of the document names, in
// lower case; empty when there is none.
std::string declaredEncoding(std::string_view xml)
{
    if (xml.substr(0, 5) != "<?xml")
        return {};
    const std::string_view declaration = xml.substr(0, xml.find("?>"));
    std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos)
        return {};
    at = declaration.find_first_of("\"'", at);
    if (at == std::string_view::npos)
        return {};
    const std::size_t close = declaration.find(declaration[at], at + 1);
    if (close == std::string_view::npos)
        return {};
    return platform::AsciiLowerCase(declaration.substr(at + 1, close - at - 1));
}

// A GB18030 character: four bytes (lead, digit, lead, digit), else as GBK.
std::size_t Gb18030CharLength(const unsigned char *in, std::size_t left)
{
    auto digit = [](unsigned char b) { return b >= 0x30 && b <= 0x39; };
    auto lead = [](unsigned char b) { return b >= 0x81 && b <= 0xFE; };
    if (left >= 4 && lead(in[0]) && digit(in[1]) && lead(in[2]) && digit(in[3]))
        return 4;
    return GbkCharLength(in, left);
}

}  // namespace

bool DeclaresGbk(std::string_view xml)
{
    const std::string name = declaredEncoding(xml);
    return name == "gbk" || name == "gb2312" || name == "gb18030" || name == "cp936" || name == "x-gbk" ||
           name == "windows-936" || name == "ms936";
}

std::string DeclaredGbkToUtf8(std::string_view xml)
{
    if (declaredEncoding(xml) != "gb18030")
        return GbkToUtf8(xml);
    thread_local Converter converter("UTF-8", "GB18030");
    return converter.Run(xml, Gb18030CharLength);
}

}  // namespace common
