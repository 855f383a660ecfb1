#include "app/patches/UiDataFile.h"

#include "common/Commonfunction.h"
#include "forms/TextLines.h"
#include "platform/Paths.h"

namespace app::patches {

std::vector<UiDataWrite> ParseUiData(std::string_view text)
{
    std::vector<UiDataWrite> writes;
    for (const std::string &line : forms::SplitLines(text)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        int record = 0;
        try {
            record = common::StrToInt(line.substr(0, colon));
        } catch (const common::ConvertError &) {
            continue;
        }
        if (record < 0 || record >= kInterfaceRecordCount)
            continue;
        UiDataWrite write;
        write.record = record;
        write.bytes.resize(kInterfaceRecordSize);
        const int count =
            common::HexTextToBytes(line.substr(colon + 1), write.bytes.data(), static_cast<int>(kInterfaceRecordSize));
        if (count <= 0)
            continue;
        write.bytes.resize(static_cast<std::size_t>(count));
        writes.push_back(std::move(write));
    }
    return writes;
}

std::string ReadUiDataFile(const std::filesystem::path &path)
{
    // A folder, a FIFO or a device is not opened as a file (and not waited on).
    const auto file = platform::RegularFile::open(path.string());
    if (!file)
        throw UiDataFileError("无法打开界面数据文件 " + path.string() + "！");
    std::string text(static_cast<std::size_t>(file->size()), '\0');
    if (!file->readAt(0, text.data(), text.size()))
        throw UiDataFileError("无法读取界面数据文件 " + path.string() + "！");
    return text;
}

void ApplyUiDataFile(game::PatchWriter &writer, const std::filesystem::path &path)
{
    for (const UiDataWrite &write : ParseUiData(ReadUiDataFile(path)))
        writer.write(write.address(), write.bytes);
}

std::filesystem::path UiDataPath(const std::filesystem::path &appPath, std::string_view name)
{
    return appPath / uidata::kFolder / name;
}

}  // namespace app::patches
