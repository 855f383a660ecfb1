/*
 * Folds and compares text by ASCII letters alone, and turns an error number into UTF-8 text.
 * Outside Windows that text goes through iconv when the locale's encoding needs it, with "?" for
 * non-ASCII bytes if the conversion fails.
 */
#include "platform/SystemText.h"

#include <algorithm>
#include <cstring>

#ifndef _WIN32
#include <iconv.h>
#include <langinfo.h>
#endif

namespace platform {

std::string AsciiLowerCase(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), AsciiLower);
    return out;
}

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    // With both ends given, texts of different lengths compare unequal instead of reading past the
    // shorter.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

std::string SystemErrorText(int error)
{
    std::string text = std::strerror(error);
#ifndef _WIN32
    // The C library writes it in the encoding of the locale's characters.
    const char *codeset = nl_langinfo(CODESET);
    // ASCII text is already valid UTF-8, so neither encoding needs converting.
    if (!codeset || std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "ANSI_X3.4-1968") == 0)
        return text;
    iconv_t cd = iconv_open("UTF-8", codeset);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return text;
    // Four bytes, UTF-8's longest character, for each input byte, plus four: 10 bytes get 44.
    std::string out(text.size() * 4 + 4, '\0');
    char *in = text.data();
    std::size_t inLeft = text.size();
    char *to = out.data();
    std::size_t toLeft = out.size();
    const bool whole = iconv(cd, &in, &inLeft, &to, &toLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
    iconv_close(cd);
    if (whole) {
        out.resize(out.size() - toLeft);
        return out;
    }
    // A text that does not convert: its ASCII, the rest as "?".
    for (char &c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            c = '?';
#endif
    return text;
}

}  // namespace platform
