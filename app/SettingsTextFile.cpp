#include "app/SettingsTextFile.h"

#include "common/Commonfunction.h"
#include "common/TextCodec.h"
#include "forms/TextLines.h"
#include "platform/Paths.h"

#include <filesystem>

namespace app {

namespace {

// The file's lines as the bytes they hold, without their ends; nullopt when
// the file cannot be read (`missing` then says whether it is not there).
std::optional<std::vector<std::string>> readLineBytes(const std::string &appPath, bool *missing = nullptr)
{
    const std::string path = platform::appFile(appPath, SettingsTextFileName);
    std::string raw;
    if (!platform::readWholeFile(path, raw)) {
        if (missing) {
            std::error_code ec;
            *missing = std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found;
        }
        return std::nullopt;
    }
    // A GBK trail byte is never CR or LF, so the lines split as they do as text.
    return forms::SplitLines(raw);
}

}  // namespace

std::optional<std::vector<std::string>> readSettingsText(const std::string &appPath)
{
    auto lines = readLineBytes(appPath);
    if (!lines)
        return std::nullopt;
    for (auto &line : *lines)
        line = common::GbkToUtf8(line);
    common::PadStringList7(*lines);
    return lines;
}

bool SettingsTextUnreadable(const std::string &appPath)
{
    bool missing = false;
    return !readLineBytes(appPath, &missing) && !missing;
}

bool updateSettingsText(const std::string &appPath, int line, const std::string &text, std::string *error)
{
    // A file that is there but cannot be read is never rewritten: its other
    // lines would be lost.
    bool missing = false;
    std::optional<std::vector<std::string>> read = readLineBytes(appPath, &missing);
    if (!read && !missing) {
        if (error)
            *error = "无法读取该文件";
        return false;
    }
    std::vector<std::string> lines = read.value_or(std::vector<std::string>{});
    common::PadStringList7(lines);
    // Every other line is written back with the bytes it was read with, and
    // so is this one when it already reads as `text`: a line that went
    // through the conversion both ways could come back changed.
    std::string &bytes = lines.at(static_cast<std::size_t>(line));
    if (common::GbkToUtf8(bytes) != text)
        bytes = common::Utf8ToGbk(text);
    std::string out;
    for (const auto &l : lines) {
        out += l;
        out += "\r\n";
    }
    return platform::writeWholeFile(platform::appFile(appPath, SettingsTextFileName), out, error);
}

}  // namespace app
