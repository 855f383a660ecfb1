#include "app/SettingsTextFile.h"

#include "common/Commonfunction.h"
#include "common/TextCodec.h"
#include "platform/Paths.h"

namespace app {

std::vector<std::string> splitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::string cur;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(cur);
            cur.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            cur += c;
        }
    }
    if (!cur.empty())
        lines.push_back(cur);
    return lines;
}

std::optional<std::vector<std::string>> readSettingsText(const std::string &appPath)
{
    std::string raw;
    if (!platform::readWholeFile(platform::appFile(appPath, SettingsTextFileName), raw))
        return std::nullopt;
    auto lines = splitLines(common::GbkToUtf8(raw));
    common::PadStringList7(lines);
    return lines;
}

bool updateSettingsText(const std::string &appPath, int line, const std::string &text)
{
    std::vector<std::string> lines = readSettingsText(appPath).value_or(std::vector<std::string>{});
    common::PadStringList7(lines);
    lines.at(static_cast<std::size_t>(line)) = text;
    std::string out;
    for (const auto &l : lines) {
        out += l;
        out += "\r\n";
    }
    return platform::writeWholeFile(platform::appFile(appPath, SettingsTextFileName), common::Utf8ToGbk(out));
}

}  // namespace app
