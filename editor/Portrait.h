// The game's portrait archive (media\face\MoravFace00.fce in the game's
// folder), read only. A directory of 8-byte entries (offset, size) at 8820
// holds one entry per portrait number; a record is a 24-byte head followed
// by 240 x 240 pixels of 3 bytes (blue, green, red), rows from the top down.
//
// The archive is outside input: an entry is used only when its record lies
// inside the file and is large enough for the head and all the pixels, and
// exactly the pixels of one picture are read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace editor {

inline constexpr int kPortraitSide = 240;
inline constexpr std::size_t kPortraitPixelBytes = 240 * 240 * 3;  // 172800
inline constexpr std::size_t kPortraitHeadBytes = 24;
inline constexpr std::size_t kPortraitDirectory = 8820;
inline constexpr const char *kPortraitArchive = "media/face/MoravFace00.fce";
inline constexpr const char *kPortraitMessage = "未能正确读取头像文件MoravFace00.fce，请至少用一键加载打开一次游戏！";

struct PortraitRead {
    // False when the archive could not be opened or read, or an entry that
    // names a record does not hold a whole picture inside the file.
    bool ok = true;
    // The pictures as bitmap files (54-byte header and the pixels); empty
    // where the archive has no such portrait.
    std::vector<std::uint8_t> first;
    std::vector<std::uint8_t> second;
};

// Reads portrait `n` and, when `withSecond`, portrait `m`. An entry beyond
// the end of the file, or of size 0, gives no picture and no failure.
PortraitRead ReadPortraits(const std::string &archivePath, int n, int m, bool withSecond);

// The 54-byte bitmap header put in front of the pixels (top-down, 24 bits).
std::vector<std::uint8_t> PortraitBitmapHeader();

// The archive's path for the game executable's path of the settings text
// file's line 0 (its folder up to the last "\", "media\face\..." after it).
std::string PortraitArchivePath(const std::string &gameExecutable);

}  // namespace editor
