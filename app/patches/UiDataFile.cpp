#include "app/patches/UiDataFile.h"

#include "common/Commonfunction.h"
#include "forms/TextLines.h"

#include <fstream>
#include <iterator>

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
    std::error_code ec;
    std::ifstream in;
    if (!std::filesystem::is_directory(path, ec))
        in.open(path, std::ios::binary);
    if (!in.is_open())
        throw UiDataFileError("无法打开界面数据文件 " + path.string() + "！");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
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
