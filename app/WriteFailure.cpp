/*
 * Turns the facts a patch writer recorded, or a refused field, into the Chinese text shown to the
 * user or logged. WritingEndedMessage is the entry point after writing: it picks the message for a
 * game that left, or for a failed transfer, whose block names come from FailedBlocks.
 * RefusalMessage serves refused fields and needs no writer. Nothing here writes to the game or
 * changes the writer.
 */
#include "app/WriteFailure.h"

#include "rules/RuleSteps.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace app {

namespace {

// The name of the block the writer recorded as written over [address,
// address + size) in this apply; empty when none holds it.
std::string RecordedBlock(const game::PatchWriter &writer, platform::GameAddress address, std::size_t size)
{
    const auto written = writer.writtenBlocks();
    // Finds the first block that starts after `address`, so the one before it is the last starting
    // at or below it; this needs the entries sorted by address. With blocks at 0x100 and 0x200,
    // address 0x180 finds 0x200 and steps back to 0x100.
    auto at = std::ranges::upper_bound(written, address, {}, [](const auto &entry) { return entry.first; });
    if (at == written.begin())
        return {};
    --at;
    // The sums are made in 64 bits so that a range near the top of the address space can't wrap
    // and seem to fit. A block at 0x100 of length 0x90 ends at 0x190: 8 bytes at 0x180 fit, 0x20
    // bytes do not, and then no name is given.
    const std::uint64_t end = std::uint64_t{at->first} + at->second.length;
    if (!at->second.block || std::uint64_t{address} + size > end)
        return {};
    return std::string(at->second.block->name);
}

}  // namespace

std::string NothingWrittenText(std::string_view writtenBefore)
{
    if (writtenBefore.empty())
        return std::string(NothingWritten);
    return "这次应用没有写入任何修改，打开游戏时先写入的" + std::string(writtenBefore) + "已写入";
}

std::string GameLeftMessage(std::string_view command, std::string_view wentIn)
{
    const std::string c(command);
    return "MORAVPK在" + c + "期间已退出或已更换，" + (wentIn.empty() ? "修改没有全部写入" : std::string(wentIn)) +
           "！请在游戏运行后重新" + c + "。";
}

std::string GameGoneBeforeMessage(std::string_view command)
{
    return "MORAVPK已退出或已更换，" + std::string(NothingWritten) + "！请在游戏运行后重新" + std::string(command) +
           "。";
}

std::vector<std::string> FailedBlocks(const game::PatchWriter &writer, const WritePart &part)
{
    // Dereferenced unchecked: callers must know that the writer has a failed write, as
    // WritingEndedMessage makes sure before it calls on.
    const game::PatchWriter::FailedWrite &failed = *writer.firstFailedWrite();
    std::string names = failed.block;
    if (names.empty())
        names = failed.read ? part.blocks : RecordedBlock(writer, failed.address, failed.size);
    std::vector<std::string> blocks;
    constexpr std::string_view kJoin = "、";
    // Splits at the separator, stepping over its whole encoded length, since "、" takes several
    // bytes in UTF-8. "A、B" gives A, then B; the last piece sets `from` beyond the end, which
    // stops the loop. Empty `names` gives an empty list.
    for (std::size_t from = 0; from < names.size();) {
        std::size_t to = names.find(kJoin, from);
        if (to == std::string::npos)
            to = names.size();
        blocks.push_back(names.substr(from, to - from));
        from = to + kJoin.size();
    }
    return blocks;
}

std::string FailedWriteMessage(const game::PatchWriter &writer, std::string_view command, const WritePart &part,
                               const patches::SuppliedBlocks &files, bool forLog)
{
    const game::PatchWriter::FailedWrite &failed = *writer.firstFailedWrite();
    const std::vector<std::string> blocks = FailedBlocks(writer, part);
    char address[16];
    std::snprintf(address, sizeof address, "0x%08X", failed.address);
    std::string what = std::string(address) + "（" + std::to_string(failed.size) + " 字节";
    // `forLog` stands in the loop condition, so the user's text gets the address and size without
    // block names.
    for (std::size_t k = 0; forLog && k < blocks.size(); ++k)
        what += (k == 0 ? "，块 " : "、") + blocks[k];
    what += "）";
    // The files of the blocks written in that transfer, of those a file supplied.
    std::vector<std::string_view> taken;
    for (const std::string &name : blocks)
        if (const std::string_view file = files.file(name); !file.empty())
            taken.push_back(file);
    std::string text = std::string(failed.read ? "读取" : "写入") + "MORAVPK内存失败：";
    bool named = false;
    // Appends one place with its rules. `named` is shared between the calls: it puts the comma
    // before later places and tells afterwards whether "的" must link them to the address. Place A
    // with rule x and place B without rules read "A规则“x”，B的0x…".
    const auto name = [&](const std::string &where, const std::vector<std::string> &rules) {
        if (where.empty() && rules.empty())
            return;
        text += (named ? "，" : "") + where;
        if (!rules.empty())
            text += "规则" + rules::QuotedRules(rules);
        named = true;
    };
    name(part.where, part.rules);
    for (const auto &[where, rules] : part.others)
        name(where, rules);
    if (named)
        text += "的";
    text += what;
    for (std::size_t k = 0; k < taken.size(); ++k)
        text += (k == 0 ? "，取自块文件 " : "、") + std::string(taken[k]);
    const std::string c(command);
    text += "。" + c + "已就此中止，" +
            (failed.beforeAnyWrite ? NothingWrittenText(part.writtenBefore) : std::string("其后的修改都没有写入")) +
            "！请重新" + c + "；若再次在同一处失败，请";
    // Removing or replacing a block file is suggested just when one supplied a block of this
    // transfer; restarting the game is advised in either case.
    if (!taken.empty())
        text += taken.size() == 1 ? "移除或更换该块文件，或" : "移除或更换这些块文件，或";
    return text + "重新启动游戏后再" + c + "。";
}

std::string WritingEndedMessage(const game::PatchWriter &writer, std::string_view command, const WritePart &part,
                                const patches::SuppliedBlocks &files, bool forLog)
{
    // Comes before the failed write: when both are recorded, the user is told that the game left,
    // not to look for a fault at an address.
    if (writer.gameGone())
        return GameLeftMessage(command);
    if (writer.firstFailedWrite())
        return FailedWriteMessage(writer, command, part, files, forLog);
    return {};
}

std::string CheckFailed(std::string_view page) { return std::string(page) + "的检查未通过"; }

std::string SharesPlacesWith(std::string_view page) { return "与" + std::string(page) + "的修改位于游戏的同一些地方"; }

namespace {

// Rules by page as a line of the refusal names them: "<page>的规则“…”；<part>".
std::string ByPage(const RulesByPage &pages)
{
    std::string text;
    for (std::size_t k = 0; k < pages.size(); ++k) {
        const auto &[where, rules] = pages[k];
        // Two pages, A with rule x and B without rules, become "A的规则“x”；B".
        text += (k == 0 ? "" : "；") + where + (rules.empty() ? std::string() : "的规则" + rules::QuotedRules(rules));
    }
    return text;
}

}  // namespace

std::string RefusalMessage(const std::string &message, std::string_view where, const std::vector<std::string> &leftOut,
                           bool applyEnds, const RulesByPage &others, std::string_view writtenBefore,
                           const RulesByPage &partly)
{
    const std::string page(where);
    // An ended apply wrote nothing of its own, so this text replaces the per-page account:
    // `leftOut`, `others` and `partly` are not used.
    if (applyEnds)
        return message + "\n" + std::string(ApplyCommandName) + "已就此中止，" + NothingWrittenText(writtenBefore) +
               "！";
    std::string text = message + "\n因此" + page;
    // Three cases, from most to least known: the named rules stayed out; the page is listed in
    // `partly`, so it is merely called unfinished and its rules follow in the last line; or
    // neither, and the rest of the page is said to be unwritten.
    if (!leftOut.empty())
        text += "没有写完，以下规则这次都没有写入：" + rules::QuotedRules(leftOut) + "。";
    else if (std::ranges::find(partly, page, &RulesByPage::value_type::first) != partly.end())
        text += "没有写完。";
    else
        text += "的其余修改这次都没有写入。";
    // Why other pages' rules go with it, before what they are.
    if (!others.empty())
        text += "\n以下修改" + SharesPlacesWith(page) + "，因此也没有写入，改正这一项之前保持游戏原样：" +
                ByPage(others) + "。";
    if (!partly.empty())
        text += "\n以下修改只有" + SharesPlacesWith(page) + "的部分没有写入，改正这一项后再" +
                std::string(ApplyCommandName) + "即可写入：" + ByPage(partly) + "。";
    return text;
}

}  // namespace app
