#include "app/SettingsTextFile.h"

#include "common/Commonfunction.h"
#include "common/TextCodec.h"
#include "forms/TextLines.h"
#include "platform/Paths.h"

namespace app {

std::optional<std::vector<std::string>> readSettingsText(const std::string &appPath)
{
    std::string raw;
    if (!platform::readWholeFile(platform::appFile(appPath, SettingsTextFileName), raw))
        return std::nullopt;
    auto lines = forms::SplitLines(common::GbkToUtf8(raw));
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
