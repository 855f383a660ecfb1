/*
 * Reads one or two portraits from the archive and hands them back as bitmap files in memory.
 * ReadPortraits opens the archive once; readOne finds a portrait's directory entry, checks it and
 * puts the pixels behind a fresh header. A missing portrait leaves its vector empty and the result
 * ok, while a damaged one clears ok, and damage in the first ends the work before the second is
 * tried.
 */
#include "editor/Portrait.h"

#include "platform/Launch.h"
#include "platform/Paths.h"

namespace editor {

namespace {

// Writes the low `width` bytes of v, lowest first. The caller has to see that they fit into `out`.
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

Entry readOne(platform::RegularFile &in, int number, std::vector<std::uint8_t> &out)
{
    const std::uint64_t fileSize = in.size();
    const std::uint64_t at = kPortraitDirectory + 8ull * static_cast<std::uint64_t>(number);
    // A negative number would wrap in the unsigned sum above, so it is tested before the position
    // is used.
    if (number < 0 || at + 8 > fileSize)
        return Entry::None;  // beyond the directory's end: no portrait
    unsigned char entry[8];
    if (!in.readAt(at, entry, 8))
        return Entry::Damaged;
    const std::uint64_t offset = le32(entry), size = le32(entry + 4);
    if (size == 0)
        return Entry::None;
    // The least size is 24 + 172800 = 172824. Both values come from 32 bits, so their 64-bit sum
    // can't wrap past the file size check.
    if (size < kPortraitHeadBytes + kPortraitPixelBytes || offset + size > fileSize)
        return Entry::Damaged;
    out = PortraitBitmapHeader();
    out.resize(54 + kPortraitPixelBytes);
    if (!in.readAt(offset + kPortraitHeadBytes, out.data() + 54, kPortraitPixelBytes)) {
        // Drops the header already in place, so a failed read leaves no picture.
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
    // A negative height tells bitmap readers that the rows run from the top down; -240 is stored
    // as FFFFFF10 hex.
    put(h, 22, static_cast<std::uint32_t>(-kPortraitSide), 4);
    put(h, 26, 1, 2);
    put(h, 28, 24, 2);
    put(h, 34, kPortraitPixelBytes, 4);
    return h;
}

PortraitRead ReadPortraits(const std::string &archivePath, int n, int m, bool withSecond)
{
    PortraitRead result;
    // A folder, a FIFO or a device in the archive's place is not read (nor waited on).
    const auto in = platform::RegularFile::open(archivePath);
    if (!in) {
        result.ok = false;
        return result;
    }
    if (readOne(*in, n, result.first) == Entry::Damaged) {
        result.ok = false;
        return result;
    }
    if (withSecond && readOne(*in, m, result.second) == Entry::Damaged)
        result.ok = false;
    return result;
}

std::string PortraitArchivePath(const std::string &gameExecutable)
{
    // No folder in the line: the archive is looked for in the current folder.
    return platform::splitGamePath(gameExecutable).hostFolder + kPortraitArchive;
}

}  // namespace editor
