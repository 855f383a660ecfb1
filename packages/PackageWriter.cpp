#include "packages/PackageWriter.h"

#include "common/Commonfunction.h"
#include "common/GameText.h"
#include "common/TextCodec.h"
#include "forms/TextLines.h"
#include "platform/Paths.h"
#include "platform/SystemText.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace packages {

namespace {

// Converts an address text; nothing for an empty entry.
std::optional<game::GameAddress> addressOf(const std::string &text)
{
    int value = common::HexToInt(text);  // throws on a character that is no hex digit
    if (text.empty())
        return std::nullopt;
    return static_cast<game::GameAddress>(static_cast<std::uint32_t>(value));
}

void writeAndLog(PackageWriteTarget &target, game::GameAddress address, const std::vector<std::uint8_t> &bytes,
                 std::string line)
{
    // A count of 0 bytes writes nothing; its line is still added. After a
    // failed write the writer tries none: such a line says so.
    const bool ended = target.game.writingEnded();
    bool ok = bytes.empty() || target.game.write(address, bytes);
    if (ok && !bytes.empty() && target.game.gathering()) {
        target.log.addGathered(std::move(line), target.game.gathered().size() - 1);
        return;
    }
    if (!ok)
        line += ended ? " - 未写入（此前一处写入失败，写入已中止）" : " - 写入失败！";
    target.log.add(std::move(line));
}

}  // namespace

void ApplyLog::addGathered(std::string line, std::size_t transfer)
{
    gathered_.emplace_back(lines_.size(), transfer);
    lines_.push_back(std::move(line));
}

bool ApplyLog::settle(const game::PatchWriter &writer)
{
    bool all = true;
    for (const auto &[line, transfer] : gathered_) {
        const game::PatchWriter::Fate fate = writer.fate(transfer);
        if (fate == game::PatchWriter::Fate::Failed)
            lines_[line] += " - 写入失败！";
        else if (fate == game::PatchWriter::Fate::NotTried)
            lines_[line] += " - 未写入（此前一处写入失败，写入已中止）";
        else if (fate == game::PatchWriter::Fate::Dropped)
            lines_[line] += " - 未写入（这次没有写入任何修改）";
        else if (fate == game::PatchWriter::Fate::LeftOut)
            lines_[line] += " - 未写入（一页的检查未通过，此处保持游戏原样）";
        all = all && fate == game::PatchWriter::Fate::Written;
    }
    gathered_.clear();
    return all;
}

std::optional<std::string> ApplyLog::save(const std::string &appPath, const std::string &prefix,
                                          std::string *error) const
{
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d%02d%02d%02d%02d%03d", local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, ms);

    std::string folder = platform::appFile(appPath, "\\log");
    std::error_code created;
    std::filesystem::create_directories(folder, created);
    // Two logs saved within one millisecond get the same stamp: the later
    // one takes the next free name rather than replacing the first, also
    // when the two are saved at the same moment.
    std::string why;
    std::optional<std::string> saved = platform::writeNewFile(
        [&](int n) {
            const std::string suffix = n == 1 ? "" : "_" + std::to_string(n);
            return platform::appFile(appPath, "\\log\\" + prefix + stamp + suffix + ".log");
        },
        common::GbkTextLines(lines_), &why);
    // A folder that could not be made is the cause, not the file missing in it.
    if (!saved && error)
        *error = forms::ShownPath(folder) + "：" +
                 (created ? "无法创建文件夹（" + platform::SystemErrorText(created.value()) + "）" : why);
    return saved;
}

std::optional<ParamBytes> PrepareParamBytes(const TCustomModifyParam &p, bool convertText)
{
    // The last check before the game: what does not fit is never cut or
    // wrapped into some other value.
    if (ValueMisfit(p))
        return std::nullopt;
    const std::size_t length = p.Length > 0 ? static_cast<std::size_t>(p.Length) : 0;
    ParamBytes out;
    out.bytes.assign(length, 0);
    // A length of 0 copies nothing: the empty buffer has no place to copy to.
    auto copyValue = [&](const auto &value) {
        std::copy_n(value.begin(), std::min(length, value.size()), out.bytes.begin());
    };
    if (p.Type == "Number") {
        // Every byte of the place, sign-extended: -1 in eight bytes is eight
        // FF, not 4294967295; a shorter place takes the low bytes.
        const std::int32_t written = ApplyCalcInt(p, p.Value);
        copyValue(game::leBytes(static_cast<std::uint32_t>(written), 4));
        if (written < 0 && length > 4)
            std::fill(out.bytes.begin() + 4, out.bytes.end(), 0xFF);
        out.logText = std::to_string(written);
    } else if (p.Type == "Float") {
        const float written = ApplyCalcFloat(p, p.FloatValue);
        copyValue(game::floatBytes(written));
        out.logText = ShownFloatText(written);
    } else if (p.Type == "String") {
        // The text and its terminating zero: ValueMisfit has seen that its
        // GBK bytes and the zero fit.
        const common::GameTextFit fit = common::FitGameText(p.StringValue, convertText, length > 0 ? length - 1 : 0);
        copyValue(fit.bytes + '\0');
        out.logText = fit.shown;
    } else if (p.Type == "ValueList") {
        // Whole bytes that fit the place: ValueMisfit has seen to both.
        copyValue(*common::CodeBytes(p.ItemValues[static_cast<std::size_t>(p.Value)]));
        out.logText = common::BytesToHexText(out.bytes);
    } else if (p.Type == "MultiCheck") {
        for (std::size_t k = 0; k < p.ItemValues.size() && k / 8 < length; ++k)
            if (p.ItemValues[k] == "1")
                out.bytes[k / 8] |= static_cast<std::uint8_t>(1u << (k % 8));
        out.logText = common::BytesToHexText(out.bytes);
    } else {
        return std::nullopt;
    }
    return out;
}

void WriteCodeEntry(PackageWriteTarget &target, const TCustomModifyCode &code, const std::string &codeText)
{
    // Every byte of the code or none: the loaders refuse a code that is not
    // whole bytes, and so does the writer before any of it is written.
    const std::optional<std::vector<std::uint8_t>> bytes = common::CodeBytes(codeText);
    if (!bytes)
        throw common::HexFormatError();
    if (bytes->empty())
        return;
    const std::string hex = common::BytesToHexText(*bytes);
    const std::string count = std::to_string(bytes->size());
    for (const std::string &text : code.Addresses) {
        std::optional<game::GameAddress> address = addressOf(text);
        if (!address)
            continue;
        writeAndLog(target, *address, *bytes,
                    "写入" + code.Description + "[" + text + "] - " + hex + " (" + count + "字节)");
    }
}

void WriteParam(PackageWriteTarget &target, const TCustomModifyParam &param)
{
    // A value that does not fit its place (one that a page or file check
    // missed) writes nothing rather than some other value's bytes.
    const std::optional<std::string> misfit = ValueMisfit(param);
    if (misfit)
        target.unwritten.push_back(*misfit);
    // The place holds the text and its terminating zero.
    if (!misfit && param.Type == "String" && param.Length > 0 && !param.Addresses.empty())
        if (std::string told = common::GameTextTold("参数" + param.Name, param.StringValue, target.convertText,
                                                    static_cast<std::size_t>(param.Length) - 1);
            !told.empty())
            target.told.push_back(std::move(told));
    for (const std::string &text : param.Addresses) {
        std::optional<game::GameAddress> address = addressOf(text);
        if (!address)
            continue;
        if (misfit) {
            target.log.add("未写入参数" + param.Name + "[" + text + "] - " + *misfit);
            continue;
        }
        std::optional<ParamBytes> value = PrepareParamBytes(param, target.convertText);
        if (!value)
            continue;
        writeAndLog(target, *address, value->bytes,
                    "写入参数" + param.Name + "[" + text + "] - " + value->logText + " (" +
                        std::to_string(param.Length) + "字节)");
    }
}

}  // namespace packages
