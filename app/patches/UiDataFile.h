// UI data files (*.vui): layout changes of the game's interface, kept beside
// the program in the folder "ui-data" and written into the game's interface
// table of 24-byte records.
//
// Each line that matters is "N:hex bytes": the record number N (the integer
// syntax of common::StrToInt: leading blanks, optional sign, decimal or
// "$"/"0x" hexadecimal, nothing after it) and at most 24 bytes of hex text
// (common::HexTextToBytes), written from the start of record N. Lines are
// written in file order. A line is skipped when it has no ":", when its
// number does not parse, when its hex text holds no byte, or when its record
// lies outside the game's table.
#pragma once

#include "platform/PatchForms.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace app::patches {

using platform::GameAddress;

inline constexpr GameAddress kInterfaceTable = 0x007F1AD0;
inline constexpr std::uint32_t kInterfaceRecordSize = 24;
// Records of the interface table that lines may write: those that lie wholly
// below the game's next table (the military gain table at 0x0084A9B1).
inline constexpr int kInterfaceRecordCount = 15177;

// Game address of interface record n.
constexpr GameAddress InterfaceRecordAddress(int n)
{
    return kInterfaceTable + static_cast<GameAddress>(n) * kInterfaceRecordSize;
}

// One write of a UI data file.
struct UiDataWrite {
    int record = 0;
    std::vector<std::uint8_t> bytes;  // 1 to 24 bytes
    GameAddress address() const { return InterfaceRecordAddress(record); }
    bool operator==(const UiDataWrite &) const = default;
};

// A UI data file that cannot be opened or read.
class UiDataFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The writes of a UI data file's text, in file order (CR, LF or CR LF end a line).
std::vector<UiDataWrite> ParseUiData(std::string_view text);

// Reads a UI data file whole; throws UiDataFileError when it cannot be
// opened or read.
std::string ReadUiDataFile(const std::filesystem::path &path);

// Reads the file and writes its records into the game, one write per line.
// Throws UiDataFileError (before any write) when the file cannot be read.
void ApplyUiDataFile(game::PatchWriter &writer, const std::filesystem::path &path);

// The UI data files the system applies, relative to the program's folder.
namespace uidata {
inline constexpr std::string_view kFolder = "ui-data";
inline constexpr std::string_view kWidthOfSkillNameEnable = "WidthOfSkillName-Enable.vui";
inline constexpr std::string_view kWidthOfGeneralNameEnable = "WidthOfGeneralName-Enable.vui";
inline constexpr std::string_view kWidthOfGeneralNameDisable = "WidthOfGeneralName-Disable.vui";
inline constexpr std::string_view kWidthOfCityHealthEnable = "WidthOfCityHealth-Enable.vui";
inline constexpr std::string_view kArmyCmdAndLgstEnable = "ArmyCmdAndLgst-Enable.vui";
inline constexpr std::string_view kArmyLogisticEnable = "ArmyLogistic-Enable.vui";
inline constexpr std::string_view kArmyLogisticDisable = "ArmyLogistic-Disable.vui";
inline constexpr std::string_view kArmyCommandBigMapEnable = "ArmyCommandBigMap-Enable.vui";
inline constexpr std::string_view kArmyCommandBigMapDisable = "ArmyCommandBigMap-Disable.vui";
inline constexpr std::string_view kPopulationSystemEnable = "PopulationSystem-Enable.vui";
inline constexpr std::string_view kPopulationSystemDisable = "PopulationSystem-Disable.vui";
inline constexpr std::string_view kAll[] = {
    kWidthOfSkillNameEnable,   kWidthOfGeneralNameEnable, kWidthOfGeneralNameDisable, kWidthOfCityHealthEnable,
    kArmyCmdAndLgstEnable,     kArmyLogisticEnable,       kArmyLogisticDisable,       kArmyCommandBigMapEnable,
    kArmyCommandBigMapDisable, kPopulationSystemEnable,   kPopulationSystemDisable,
};
}  // namespace uidata

// appPath / "ui-data" / name.
std::filesystem::path UiDataPath(const std::filesystem::path &appPath, std::string_view name);

}  // namespace app::patches
