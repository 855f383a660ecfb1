#include "app/WriteFailure.h"

#include <cstdio>
#include <vector>

namespace app {

std::string GameLeftMessage(std::string_view command)
{
    const std::string c(command);
    return "MORAVPK在" + c + "期间已退出或已更换，修改没有全部写入！请在游戏运行后重新" + c + "。";
}

std::string FailedWriteMessage(const game::PatchWriter::FailedWrite &failed, std::string_view command,
                               std::string_view where, const patches::SuppliedBlocks &files)
{
    char address[16];
    std::snprintf(address, sizeof address, "0x%08X", failed.address);
    std::string what = std::string(address) + "（" + std::to_string(failed.size) + " 字节）";
    if (!failed.block.empty())
        what = "块 " + failed.block + " " + what;
    // The files of the blocks written in that transfer, of those a file supplied.
    std::vector<std::string_view> taken;
    for (std::size_t from = 0; from <= failed.block.size();) {
        std::size_t to = failed.block.find("、", from);
        if (to == std::string::npos)
            to = failed.block.size();
        if (const std::string_view file = files.file(std::string_view(failed.block).substr(from, to - from));
            !file.empty())
            taken.push_back(file);
        from = to + std::string_view("、").size();
    }
    std::string text = std::string(failed.read ? "读取" : "写入") + "MORAVPK内存失败：" + std::string(where) +
                       (where.empty() ? "" : "的") + what;
    for (std::size_t k = 0; k < taken.size(); ++k)
        text += (k == 0 ? "，取自块文件 " : "、") + std::string(taken[k]);
    const std::string c(command);
    text += "。" + c + "已就此中止，其后的修改都没有写入！请重新" + c + "；若再次在同一处失败，请";
    if (!taken.empty())
        text += taken.size() == 1 ? "移除或更换该块文件，或" : "移除或更换这些块文件，或";
    return text + "重新启动游戏后再" + c + "。";
}

std::string WritingEndedMessage(const game::PatchWriter &writer, std::string_view command, std::string_view where,
                                const patches::SuppliedBlocks &files)
{
    if (writer.gameGone())
        return GameLeftMessage(command);
    if (const auto &failed = writer.firstFailedWrite())
        return FailedWriteMessage(*failed, command, where, files);
    return {};
}

}  // namespace app
