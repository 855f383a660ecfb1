#include "app/patches/UiDataFile.h"

#include "common/Commonfunction.h"
#include "forms/TextLines.h"
#include "platform/Paths.h"

#include <sys/stat.h>

#include <map>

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
        throw UiDataFileError("无法打开界面数据文件 " + forms::ShownPath(path.string()) + "！");
    std::string text, why;
    bool more = false;
    if (!file->readStart(text.max_size() - 1, text, more, &why))
        throw UiDataFileError("无法读取界面数据文件 " + forms::ShownPath(path.string()) + "：" + why + "！");
    return text;
}

namespace {

// The writes of a file as last read, with what identifies that version of
// it: every apply writes the same few files, which rarely change.
struct ReadFile {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified, changed;
    std::vector<UiDataWrite> writes;
    bool sameAs(const struct stat &s) const
    {
        return s.st_dev == device && s.st_ino == inode && s.st_size == size &&
               s.st_mtim.tv_sec == modified.tv_sec && s.st_mtim.tv_nsec == modified.tv_nsec &&
               s.st_ctim.tv_sec == changed.tv_sec && s.st_ctim.tv_nsec == changed.tv_nsec;
    }
};

// The file's writes, read again whenever it is not the version read last.
const std::vector<UiDataWrite> &UiDataWrites(const std::filesystem::path &path)
{
    static std::map<std::string, ReadFile> read;
    struct stat s {};
    const bool regular = ::stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode);
    if (regular)
        if (const auto known = read.find(path.string()); known != read.end() && known->second.sameAs(s))
            return known->second.writes;
    ReadFile file{s.st_dev, s.st_ino, s.st_size, s.st_mtim, s.st_ctim, ParseUiData(ReadUiDataFile(path))};
    if (!regular)
        file.size = -1;  // never the same as a file read later
    return read.insert_or_assign(path.string(), std::move(file)).first->second.writes;
}

}  // namespace

void ApplyUiDataFile(game::PatchWriter &writer, const std::filesystem::path &path)
{
    for (const UiDataWrite &write : UiDataWrites(path))
        writer.write(write.address(), write.bytes);
}

std::filesystem::path UiDataPath(const std::filesystem::path &appPath, std::string_view name)
{
    return appPath / uidata::kFolder / name;
}

}  // namespace app::patches
