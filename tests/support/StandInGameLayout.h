// The address ranges that the stand-in game maps at the game's own addresses,
// and the values it holds there. Shared by the stand-in and the tests.
#pragma once

#include <cstdint>

namespace testsupport::standin {

struct Range {
    std::uint32_t begin;
    std::uint32_t end;  // one past the last byte
    bool writable;      // false: read + execute only, like the game's code
    const char *what;
};

inline constexpr Range kRanges[] = {
    {0x00400000, 0x00401000, true, "image header"},
    {0x00401000, 0x007F0000, false, "code (read + execute)"},
    {0x007F0000, 0x00A00000, true, "image data and caves"},
    // Map cells (0x06FB0E68...), the main object (0x07201958), the entity
    // tables from cities (0x07201B30) to army units (ending 0x073A69A8).
    {0x06F00000, 0x07400000, true, "game data and entity tables"},
    {0x09549000, 0x0954A000, true, "unit movement costs (second copy)"},
    {0x09A91000, 0x09A92000, true, "politics switches"},
};

inline constexpr std::uint32_t kCodeBegin = 0x00401000;
inline constexpr std::uint32_t kCodeEnd = 0x007F0000;

inline constexpr std::uint32_t kIdentificationAddress = 0x07201958;
inline constexpr std::uint32_t kReadinessAddress = 0x0720195C;
inline constexpr std::uint32_t kSupportedVersion = 0x0079C134;

// The Windows stand-in (run under Wine) is an image based at kWindowsImageBase
// whose zero-filled static area holds every game address from a few pages
// above the image base (after the stand-in's own code and data) up to
// kWindowsAreaEnd. The game's ranges above begin inside that area.
inline constexpr std::uint32_t kWindowsImageBase = 0x00400000;
inline constexpr std::uint32_t kWindowsAreaEnd = 0x0A000000;

}  // namespace testsupport::standin
