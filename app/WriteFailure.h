// What the user reads when a command could not write everything into the
// game: the game left while it ran, a write (or the read a write rests on)
// failed and so ended the writing, or a field was refused. The writer keeps
// the facts of a write (game::PatchWriter::firstFailedWrite); the words are
// the apply's, and the package commands use them through their host
// (PackageHost). The user's boxes name rules as the window shows them, and
// the block files the user supplied; the log adds the blocks' own names.
#pragma once

#include "app/patches/BlockFiles.h"
#include "platform/PatchForms.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

// The apply command, as its messages name it; the custom package command.
inline constexpr std::string_view ApplyCommandName = "应用修改";
inline constexpr std::string_view CustomPackageCommandName = "应用自定义修改";
inline constexpr std::string_view LaunchCommandName = "打开游戏并自动加载修改";
// What an apply that ended before its places went in says of the game.
inline constexpr std::string_view NothingWritten = "这次没有写入任何修改";
// The same, with what went in before the apply in the same command
// (`writtenBefore`, as messages name it: a launch's early writes), when
// anything did.
std::string NothingWrittenText(std::string_view writtenBefore);

// Rules by where they are: a page, or a part of the apply without rules of
// its own (named alone, with no rules).
using RulesByPage = std::vector<std::pair<std::string, std::vector<std::string>>>;

// `command` ended early because its game ended or was replaced while it ran:
// that not every change went in, or `wentIn`, what went in before the game
// left, when given.
std::string GameLeftMessage(std::string_view command, std::string_view wentIn = {});
// `command` wrote nothing because its game had ended or been replaced
// before it began.
std::string GameGoneBeforeMessage(std::string_view command);

// What a failed write (or the read a write rests on) was part of, as the
// messages name it.
struct WritePart {
    // The page or step of the apply, or the package, it was written for
    // (empty: none named).
    std::string where;
    // The rules it was writing, as the window shows them (empty: not known).
    std::vector<std::string> rules;
    // For a failed read: the blocks of the transfer it was to prepare, names
    // joined by "、" (empty: the blocks the writer knows).
    std::string blocks;
    // A place that several pages or steps write: the others, each as above.
    RulesByPage others;
    // What went in before the command's own writes (NothingWrittenText).
    std::string writtenBefore;
};

// The blocks the failed write of `writer` wrote: those the writer names,
// else (a failed read) those of `part`, else the block the writer recorded
// at that address; empty when it knows none.
std::vector<std::string> FailedBlocks(const game::PatchWriter &writer, const WritePart &part);

// The failed write (or read) of `writer` that ended `command`:
// "写入MORAVPK内存失败：" (or "读取…") with the part it was written for and its
// rules, the address and length, and the block files its blocks were taken
// from (`files`); that nothing after it was written (nothing at all when
// nothing had gone in: a read while the apply gathered its writes, or its
// first place); and what to do when it
// fails again at the same place (its blocks: FailedBlocks). The user reads
// the rules; the log (`forLog`) also gets the blocks' own names.
std::string FailedWriteMessage(const game::PatchWriter &writer, std::string_view command, const WritePart &part,
                               const patches::SuppliedBlocks &files, bool forLog = false);

// What ended the writing of `command` since the writer's record was started
// (PatchWriter::startApplyRecord): the game left (GameLeftMessage), else a
// failed write (FailedWriteMessage); empty when the writing did not end.
std::string WritingEndedMessage(const game::PatchWriter &writer, std::string_view command, const WritePart &part,
                                const patches::SuppliedBlocks &files, bool forLog = false);

// "<page>的检查未通过": a field of `page` was refused (how the log tells the
// refusal and the blocks it left out).
std::string CheckFailed(std::string_view page);
// "与<page>的修改位于游戏的同一些地方": why changes of other steps went with
// a refused page.
std::string SharesPlacesWith(std::string_view page);

// A refused field's `message` with what the refusal left out: of the page
// `where`, the rules `leftOut`, none of whose bytes went in (none known: the
// rest of the page); when `applyEnds` (a driver group's field), that the
// apply ended there and nothing of it was written (NothingWrittenText of
// `writtenBefore`). `others`: rules of other pages none of whose bytes went
// in either (what they write leads into, or lies in, what the refused page
// did not write), by page, on a line of their own that says why. `partly`:
// rules of any page, the refused one too, whose places shared with it stayed
// out while their others went in, by page, on a line that says only those
// places stayed out. A part without rules is named alone.
std::string RefusalMessage(const std::string &message, std::string_view where, const std::vector<std::string> &leftOut,
                           bool applyEnds, const RulesByPage &others = {}, std::string_view writtenBefore = {},
                           const RulesByPage &partly = {});

}  // namespace app
