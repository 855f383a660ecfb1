// What the user reads when a command could not write everything into the
// game: the game left while it ran, or a write (or the read a write rests
// on) failed and so ended the writing. The writer keeps the facts
// (game::PatchWriter::firstFailedWrite); the words are the apply's, and the
// package commands use them through their host (PackageHost).
#pragma once

#include "app/patches/BlockFiles.h"
#include "platform/PatchForms.h"

#include <string>
#include <string_view>

namespace app {

// The apply command, as its messages name it; the custom package command.
inline constexpr std::string_view ApplyCommandName = "应用修改";
inline constexpr std::string_view CustomPackageCommandName = "应用自定义修改";

// `command` ended early because its game ended or was replaced while it ran.
std::string GameLeftMessage(std::string_view command);

// The failed write (or read) that ended `command`, in its part `where` (a
// page or a step of the apply; empty: none named): "写入MORAVPK内存失败："
// (or "读取…") with the address and length, the block when the writer knows
// it and the block file it was taken from (`files`); that nothing after it
// was written; and what to do when it fails again at the same place.
std::string FailedWriteMessage(const game::PatchWriter::FailedWrite &failed, std::string_view command,
                               std::string_view where, const patches::SuppliedBlocks &files);

// What ended the writing of `command` since the writer's counts were reset:
// the game left (GameLeftMessage), else a failed write (FailedWriteMessage);
// empty when the writing did not end.
std::string WritingEndedMessage(const game::PatchWriter &writer, std::string_view command, std::string_view where,
                                const patches::SuppliedBlocks &files);

}  // namespace app
