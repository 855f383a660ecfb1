#include "editor/Portrait.h"

#include "platform/Launch.h"

#include <fstream>

namespace editor {

namespace {

void put(std::vector<std::uint8_t> &out, std::size_t at, std::uint32_t v, int width)
{
    for (int k = 0; k < width; ++k, v >>= 8)
        out[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v);
}

std::uint32_t le32(const unsigned char *p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

enum class Entry { None, Picture, Damaged };

Entry readOne(std::ifstream &in, std::uint64_t fileSize, int number, std::vector<std::uint8_t> &out)
{
    const std::uint64_t at = kPortraitDirectory + 8ull * static_cast<std::uint64_t>(number);
    if (number < 0 || at + 8 > fileSize)
        return Entry::None;  // beyond the directory's end: no portrait
    unsigned char entry[8];
    in.seekg(static_cast<std::streamoff>(at));
    if (!in.read(reinterpret_cast<char *>(entry), 8))
        return Entry::Damaged;
    const std::uint64_t offset = le32(entry), size = le32(entry + 4);
    if (size == 0)
        return Entry::None;
    if (size < kPortraitHeadBytes + kPortraitPixelBytes || offset + size > fileSize)
        return Entry::Damaged;
    out = PortraitBitmapHeader();
    out.resize(54 + kPortraitPixelBytes);
    in.seekg(static_cast<std::streamoff>(offset + kPortraitHeadBytes));
    if (!in.read(reinterpret_cast<char *>(out.data() + 54), static_cast<std::streamsize>(kPortraitPixelBytes))) {
        out.clear();
        return Entry::Damaged;
    }
    return Entry::Picture;
}

}  // namespace

std::vector<std::uint8_t> PortraitBitmapHeader()
{
    std::vector<std::uint8_t> h(54, 0);
    h[0] = 'B';
    h[1] = 'M';
    put(h, 2, 54 + kPortraitPixelBytes, 4);
    put(h, 10, 54, 4);
    put(h, 14, 40, 4);
    put(h, 18, kPortraitSide, 4);
    put(h, 22, static_cast<std::uint32_t>(-kPortraitSide), 4);
    put(h, 26, 1, 2);
    put(h, 28, 24, 2);
    put(h, 34, kPortraitPixelBytes, 4);
    return h;
}

PortraitRead ReadPortraits(const std::string &archivePath, int n, int m, bool withSecond)
{
    PortraitRead result;
    std::ifstream in(archivePath, std::ios::binary);
    if (!in) {
        result.ok = false;
        return result;
    }
    in.seekg(0, std::ios::end);
    const auto end = in.tellg();
    if (end < 0) {
        result.ok = false;
        return result;
    }
    const auto fileSize = static_cast<std::uint64_t>(end);
    if (readOne(in, fileSize, n, result.first) == Entry::Damaged) {
        result.ok = false;
        return result;
    }
    if (withSecond && readOne(in, fileSize, m, result.second) == Entry::Damaged)
        result.ok = false;
    return result;
}

std::string PortraitArchivePath(const std::string &gameExecutable)
{
    // No folder in the line: the archive is looked for in the current folder.
    return platform::splitGamePath(gameExecutable).hostFolder + kPortraitArchive;
}

}  // namespace editor
