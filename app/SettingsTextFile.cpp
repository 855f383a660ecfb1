#include "app/SettingsTextFile.h"

#include "common/Commonfunction.h"
#include "common/TextCodec.h"
#include "forms/TextLines.h"
#include "platform/Paths.h"

#include <algorithm>
#include <filesystem>

namespace app {

namespace {

enum class FileState { Read, Missing, Unreadable, TooLarge };

// The file's lines as the bytes they hold, each with its end.
struct LineBytes {
    FileState state = FileState::Read;
    std::vector<forms::TextLine> lines;  // of a file that is read, or too large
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
    read.lines = forms::SplitLinesWithEnds(raw);
    return read;
}

// The characters of a UTF-8 text that do not come back from GBK as they
// went in, each once, quoted ("“설”“정”"); empty when the text has a GBK form.
std::string withoutGbkForm(const std::string &text)
{
    constexpr std::size_t Named = 5;  // the most named; further ones are "……"
    std::vector<std::string> missing;
    bool more = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = std::max<std::size_t>(forms::Utf8Length(std::string_view(text).substr(at)), 1);
        const std::string character = text.substr(at, length);
        at += length;
        if (common::GbkHolds(character) ||
            std::find(missing.begin(), missing.end(), character) != missing.end())
            continue;
        if (missing.size() == Named) {
            more = true;
            break;
        }
        missing.push_back(character);
    }
    std::string named;
    for (const std::string &character : missing)
        named += "“" + character + "”";
    return named + (more ? "……" : "");
}

const std::string LimitText = std::to_string(SettingsTextLimit >> 20) + " MiB";

// The lines of a file that was read, as text.
std::optional<std::vector<std::string>> textLines(const LineBytes &read)
{
    if (read.state == FileState::Missing || read.state == FileState::Unreadable)
        return std::nullopt;
    std::vector<std::string> lines;
    for (const auto &line : read.lines)
        lines.push_back(common::GbkToUtf8(line.text));
    common::PadStringList7(lines);
    return lines;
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
        start.notRewritten = "无法读取文件 " + forms::ShownPath(path) + after;
    else if (read.state == FileState::TooLarge)
        start.notRewritten = "文件 " + forms::ShownPath(path) + " 超过 " + LimitText + after;
    start.lines = textLines(read);
    return start;
}

bool updateSettingsText(const std::string &appPath, int line, const std::string &text, std::string *error)
{
    const auto refuse = [error](std::string why) {
        if (error)
            *error = std::move(why);
        return false;
    };
    // A line break in the text would move every later line down one.
    if (text.find_first_of("\r\n") != std::string::npos)
        return refuse("要记住的路径含有换行符，写不进一行");
    // Bytes that are no UTF-8 text have no GBK form: they would be written
    // as '?', a name of another file.
    if (!forms::ValidUtf8(text))
        return refuse("要记住的路径不是有效的UTF-8编码，写不进该文件");
    // From the read to the save, no other update comes between: its line
    // would go back to what this one read.
    const std::string path = platform::appFile(appPath, SettingsTextFileName);
    std::string why;
    const auto lock = platform::UpdateLock::take(path, SettingsTextLockWait, &why);
    if (!lock)
        return refuse(why);
    // A file that is there but cannot be read, or of which only the start was
    // read, is never rewritten: its other lines would be lost.
    LineBytes read = readLineBytes(appPath);
    if (read.state == FileState::Unreadable)
        return refuse("无法读取该文件");
    if (read.state == FileState::TooLarge)
        return refuse("该文件超过 " + LimitText);
    std::vector<forms::TextLine> &lines = read.lines;
    // A file whose last line has no end keeps it so, unless lines are added.
    bool endsWithoutEnd = !lines.empty() && lines.back().end.empty();
    if (lines.size() <= LineLog) {
        lines.resize(std::size_t{LineLog} + 1);
        endsWithoutEnd = false;
    }
    // Every other line is written back with the bytes it was read with, and
    // so is this one when it already reads as `text`: a line that went
    // through the conversion both ways could come back changed.
    std::string &bytes = lines.at(static_cast<std::size_t>(line)).text;
    if (common::GbkToUtf8(bytes) != text) {
        // A character GBK lacks would be written as '?', a name of another
        // file: the text is not written at all.
        const std::string missing = withoutGbkForm(text);
        if (!missing.empty())
            return refuse("要记住的路径含有GBK编码没有的字符" + missing + "，写不进该文件");
        bytes = common::Utf8ToGbk(text);
    }
    // Each line keeps its own end. A line without one takes the end of the
    // line before it (CR LF in a file that has none), but the file's last
    // line gets none while it stays last and holds text: an empty last line
    // without an end is no line, and the file would lose it.
    // An empty line ending in LF right after a bare CR would join that CR
    // into one CR LF, and every later line would move up one: it ends in CR,
    // the end of the line before it.
    std::string out;
    std::string end = "\r\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const forms::TextLine &l = lines[i];
        if (!l.end.empty())
            end = l.end;
        else if (i + 1 == lines.size() && endsWithoutEnd && !l.text.empty())
            end.clear();
        out += l.text;
        if (l.text.empty() && !end.empty() && end.front() == '\n' && !out.empty() && out.back() == '\r')
            out += '\r';
        else
            out += end;
    }
    if (out.size() > SettingsTextLimit)
        return refuse("改写后该文件将超过 " + LimitText);
    return platform::writeWholeFile(path, out, error);
}

}  // namespace app
