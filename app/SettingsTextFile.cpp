#include "app/SettingsTextFile.h"

#include "common/Commonfunction.h"
#include "common/TextCodec.h"
#include "forms/TextLines.h"
#include "platform/Paths.h"

#include <filesystem>

namespace app {

namespace {

enum class FileState { Read, Missing, Unreadable, TooLarge };

// The file's lines as the bytes they hold, without their ends.
struct LineBytes {
    FileState state = FileState::Read;
    std::vector<std::string> lines;  // of a file that is read, or too large
};

LineBytes readLineBytes(const std::string &appPath)
{
    const std::string path = platform::appFile(appPath, SettingsTextFileName);
    LineBytes read;
    std::string raw;
    bool more = false;
    if (!platform::readFileStart(path, SettingsTextLimit, raw, more)) {
        std::error_code ec;
        read.state = std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found
                         ? FileState::Missing
                         : FileState::Unreadable;
        return read;
    }
    if (more) {
        // Only the lines that end within the start: the last may go on.
        raw.erase(raw.find_last_of("\r\n") + 1);
        read.state = FileState::TooLarge;
    }
    // A GBK trail byte is never CR or LF, so the lines split as they do as text.
    read.lines = forms::SplitLines(raw);
    return read;
}

const std::string LimitText = std::to_string(SettingsTextLimit >> 20) + " MiB";

// The lines of a file that was read, as text.
std::optional<std::vector<std::string>> textLines(LineBytes read)
{
    if (read.state == FileState::Missing || read.state == FileState::Unreadable)
        return std::nullopt;
    for (auto &line : read.lines)
        line = common::GbkToUtf8(line);
    common::PadStringList7(read.lines);
    return std::move(read.lines);
}

}  // namespace

std::optional<std::vector<std::string>> readSettingsText(const std::string &appPath)
{
    return textLines(readLineBytes(appPath));
}

SettingsTextAtStart readSettingsTextAtStart(const std::string &appPath)
{
    const std::string path = platform::appFile(appPath, SettingsTextFileName);
    const std::string after = "，本次运行不会改写该文件，所作的选择也不会被记住！";
    LineBytes read = readLineBytes(appPath);
    SettingsTextAtStart start;
    if (read.state == FileState::Unreadable)
        start.notRewritten = "无法读取文件 " + path + after;
    else if (read.state == FileState::TooLarge)
        start.notRewritten = "文件 " + path + " 超过 " + LimitText + after;
    start.lines = textLines(std::move(read));
    return start;
}

bool updateSettingsText(const std::string &appPath, int line, const std::string &text, std::string *error)
{
    // A file that is there but cannot be read, or of which only the start was
    // read, is never rewritten: its other lines would be lost.
    LineBytes read = readLineBytes(appPath);
    if (read.state == FileState::Unreadable || read.state == FileState::TooLarge) {
        if (error)
            *error = read.state == FileState::Unreadable ? "无法读取该文件" : "该文件超过 " + LimitText;
        return false;
    }
    std::vector<std::string> &lines = read.lines;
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
