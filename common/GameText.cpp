#include "common/GameText.h"

#include "common/CodeTables.h"
#include "common/TextCodec.h"
#include "forms/TextLines.h"

#include <algorithm>

#include <cstdint>

namespace common {

namespace {

using codetables::kBig5ToGbkTable;
using codetables::kGbkToBig5Table;

constexpr char kBig5Unmapped[2] = {'\xA1', '\xA1'};

// Column of a GBK trail byte, or -1 outside 0x40-0x7E and 0x80-0xFE.
inline int GbkColumn(std::uint8_t t)
{
    if (t >= 0x40 && t <= 0x7E)
        return t - 0x40;
    if (t >= 0x80 && t <= 0xFE)
        return t - 0x41;
    return -1;
}

// Column of a Big5 trail byte, or -1 outside 0x40-0x7E and 0xA1-0xFE.
inline int Big5Column(std::uint8_t t)
{
    if (t >= 0x40 && t <= 0x7E)
        return t - 0x40;
    if (t >= 0xA1 && t <= 0xFE)
        return t - 0x62;
    return -1;
}

// Whether the table entry of a valid Big5 pair is one of the used ones.
inline bool Big5PairInTable(std::uint8_t lead, std::uint8_t trail)
{
    if (lead >= 0xA1 && lead <= 0xF9)
        return true;
    return lead == 0xFA && trail >= 0x40 && trail <= 0x48 && trail != 0x44;
}

// Writes the table entry (little-endian, lead byte in the high half) as two
// bytes, lead byte first.
inline void PutEntry(char *out, const unsigned char *table, std::size_t index)
{
    out[0] = static_cast<char>(table[index * 2 + 1]);
    out[1] = static_cast<char>(table[index * 2]);
}

}  // namespace

std::string GbkToBig5(std::string_view gbk, bool convert)
{
    std::string out(gbk);
    if (!convert)
        return out;
    const auto *in = reinterpret_cast<const std::uint8_t *>(gbk.data());
    const std::size_t n = gbk.size();
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t b = in[i];
        if (b >= 0x81 && b <= 0xFE && i + 1 < n) {
            const int column = GbkColumn(in[i + 1]);
            if (column >= 0) {
                PutEntry(&out[i], kGbkToBig5Table,
                         static_cast<std::size_t>(b - 0x81) * codetables::kGbkColumns +
                             static_cast<std::size_t>(column));
                i += 2;
                continue;
            }
        }
        // ASCII is already copied; a byte that starts no pair (GBK's one-byte
        // euro sign 0x80, 0xFF, a lead byte at the end or before a byte that
        // is no trail) is no Big5 character.
        if (b >= 0x80)
            out[i] = '?';
        ++i;
    }
    return out;
}

std::string Big5ToGbk(std::string_view bytes, bool convert)
{
    const auto zero = bytes.find('\0');
    if (zero != std::string_view::npos)
        bytes = bytes.substr(0, zero);
    std::string out(bytes);
    if (!convert)
        return out;
    const auto *in = reinterpret_cast<const std::uint8_t *>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t b = in[i];
        if (b >= 0xA1 && b <= 0xFE && i + 1 < n) {
            const std::uint8_t t = in[i + 1];
            const int column = Big5Column(t);
            if (column >= 0) {
                if (Big5PairInTable(b, t)) {
                    PutEntry(&out[i], kBig5ToGbkTable,
                             static_cast<std::size_t>(b - 0xA1) * codetables::kBig5Columns +
                                 static_cast<std::size_t>(column));
                } else {
                    out[i] = kBig5Unmapped[0];
                    out[i + 1] = kBig5Unmapped[1];
                }
                i += 2;
                continue;
            }
        }
        ++i;  // ASCII, or a byte that starts no pair: already copied
    }
    return out;
}

std::string CutGbk(std::string_view gbk, std::size_t maxBytes)
{
    const auto *in = reinterpret_cast<const std::uint8_t *>(gbk.data());
    std::size_t i = 0;
    while (i < gbk.size()) {
        const std::size_t width = (in[i] >= 0x81 && in[i] <= 0xFE && i + 1 < gbk.size()) ? 2 : 1;
        if (i + width > maxBytes)
            break;
        i += width;
    }
    return std::string(gbk.substr(0, i));
}

std::string GameTextBytes(std::string_view utf8, bool convert, std::size_t maxBytes)
{
    return CutGbk(GbkToBig5(Utf8ToGbk(utf8), convert), maxBytes);
}

std::vector<std::uint8_t> GameTextField(std::string_view utf8, bool convert, std::size_t width)
{
    const std::string game = GameTextBytes(utf8, convert, width);
    std::vector<std::uint8_t> field(width, 0);
    std::copy(game.begin(), game.end(), field.begin());
    return field;
}

GameTextFit FitGameText(std::string_view utf8, bool convert, std::size_t maxBytes)
{
    GameTextFit fit;
    fit.bytes = GameTextBytes(utf8, convert, maxBytes);
    // Each typed character with the bytes it becomes on its own: none (the
    // tag characters U+E0000-E007F, which the GBK conversion drops), one
    // (ASCII, GBK's euro sign 0x80, the "?" of a character GBK lacks) or a
    // pair, each turned into what goes in for it. The text's bytes are these
    // one after another, so the field takes the characters whose bytes lie
    // within what GameTextBytes kept.
    std::size_t at = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t n = std::max<std::size_t>(1, forms::Utf8Length(utf8.substr(i)));
        const std::string_view typed = utf8.substr(i, n);
        i += n;
        const std::string in = Utf8ToGbk(typed);
        const std::string game = GbkToBig5(in, convert);
        if (at + game.size() > fit.bytes.size()) {
            fit.cut = true;
            break;
        }
        at += game.size();
        // GBK's own full-width blank is Big5's A1 40 too.
        const bool lacks = game.empty() || (game == "?" && typed != "?") ||
                           (convert && game == "\xA1\x40" && in != "\xA1\xA1");
        if (!lacks) {
            fit.shown += typed;
            continue;
        }
        fit.lacking.emplace_back(typed);
        fit.shown += game == "?" ? "?" : game.empty() ? "" : "\u3000";
    }
    return fit;
}

std::string GbkFittingStart(std::string_view utf8, std::size_t maxBytes,
                            const std::function<bool(std::string_view)> &takes)
{
    std::string out;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t n = std::max<std::size_t>(1, forms::Utf8Length(utf8.substr(i)));
        const std::string_view c = utf8.substr(i, n);
        i += n;
        if (takes && !takes(c))
            continue;
        bytes += Utf8ToGbk(c).size();
        if (bytes > maxBytes)
            break;
        out += c;
    }
    return out;
}

std::string GameTextTold(std::string_view field, std::string_view typed, bool convert, std::size_t maxBytes)
{
    const GameTextFit fit = FitGameText(typed, convert, maxBytes);
    if (fit.asTyped())
        return {};
    std::string why;
    if (fit.cut)
        why += "超过" + std::to_string(maxBytes) + "个字节（" + std::to_string(maxBytes / 2) + "个汉字），";
    if (!fit.lacking.empty()) {
        std::vector<std::string> distinct;
        for (const std::string &c : fit.lacking)
            if (std::find(distinct.begin(), distinct.end(), c) == distinct.end())
                distinct.push_back(c);
        why += fit.cut ? "其中的“" : "中的“";
        for (const std::string &c : distinct)
            why += c;
        why += std::string("”在游戏所用的") + (convert ? "Big5" : "GBK") + "编码中没有，";
    }
    return std::string(field) + "“" + std::string(typed) + "”" + why + "游戏中" + (fit.cut ? "只" : "") + "写入“" +
           fit.shown + "”。";
}

std::string GameTextsTold(const std::vector<std::pair<std::string, std::string>> &texts, bool convert,
                          std::size_t maxBytes)
{
    std::string told;
    for (const auto &[field, typed] : texts)
        if (const std::string line = GameTextTold(field, typed, convert, maxBytes); !line.empty())
            told += (told.empty() ? "" : "\n") + line;
    return told;
}

}  // namespace common
