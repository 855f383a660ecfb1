// Where the game ("MORAVPK.EXE", version "PK1.1") keeps its entity tables, in
// its memory and in its scenario, creation and edit files. Record i of a table
// lies at the table's start + record size * i; values are little-endian.
#pragma once

#include <cstdint>

namespace gamedata::tables {

// ---- Game memory (absolute addresses in the game process) ----
inline constexpr std::uint32_t kCityTable = 0x7201B30, kCitySize = 584;
inline constexpr std::uint32_t kGateTable = 0x7207B00, kGateSize = 144;
inline constexpr std::uint32_t kPortTable = 0x72080A0, kPortSize = 144;
inline constexpr std::uint32_t kForceTable = 0x7209450, kForceSize = 300;
inline constexpr std::uint32_t kLegionTable = 0x720CB64, kLegionSize = 80;
inline constexpr std::uint32_t kGeneralTable = 0x720DA14, kGeneralSize = 400;
inline constexpr std::uint32_t kTreasureTable = 0x72790D4, kTreasureSize = 84;
inline constexpr std::uint32_t kBuildingStateTable = 0x728B098, kBuildingStateSize = 56;
inline constexpr std::uint32_t kArmyTable = 0x736B088, kArmySize = 244;

// ---- Record counts (entity numbers run from 0) ----
inline constexpr int kCities = 42, kGates = 10, kPorts = 35, kForces = 47, kLegions = 47;
inline constexpr int kGenerals = 1100, kTreasures = 100, kArmies = 1000;
inline constexpr int kBuildings = 87;

// Building numbers: cities 0-41, gates 42-51, ports 52-86.
inline constexpr int kFirstGateBuilding = 42, kFirstPortBuilding = 52;

// ---- Scenario file ("scen???.mrv"), offsets from the start of the file ----
inline constexpr std::int64_t kScenarioDurability = 16196, kScenarioDurabilityStep = 18;
inline constexpr std::int64_t kScenarioGenerals = 17760, kScenarioGeneralSize = 152;
inline constexpr int kScenarioGeneralCount = 850;
inline constexpr std::int64_t kScenarioTreasures = 146960, kScenarioTreasureSize = 57;
inline constexpr std::int64_t kScenarioForces = 152660, kScenarioForceSize = 72;
inline constexpr std::int64_t kScenarioLegions = 156044, kScenarioLegionSize = 8;
inline constexpr std::int64_t kScenarioCities = 156420, kScenarioCitySize = 81;
inline constexpr std::int64_t kScenarioGates = 159822, kScenarioGateSize = 64;
inline constexpr std::int64_t kScenarioPorts = 160462, kScenarioPortSize = 64;
// The tables end here; a scenario file must be at least this long.
inline constexpr std::uint64_t kScenarioFileSize = 162702;

// ---- Creation file ("makedata.mrv") ----
// General i (850-999) at 90 + 757 * (i - 850); treasure i (50-98) at 97540 + 322 * i.
inline constexpr std::int64_t kMakeDataGenerals = 90, kMakeDataGeneralSize = 757;
inline constexpr int kMakeDataFirstGeneral = 850, kMakeDataLastGeneral = 999;
inline constexpr std::int64_t kMakeDataTreasureBase = 97540, kMakeDataTreasureSize = 322;
inline constexpr int kMakeDataFirstTreasure = 50, kMakeDataLastTreasure = 98;
// The end of the last treasure record (98).
inline constexpr std::uint64_t kMakeDataFileSize = 97540 + 322 * 99;

// ---- Edit file ("EditPrsn.mrv") ----
inline constexpr std::int64_t kEditPrsnGenerals = 4, kEditPrsnGeneralSize = 164;
inline constexpr int kEditPrsnGeneralCount = 850;
inline constexpr std::uint64_t kEditPrsnFileSize = 4 + 164 * 850;  // 139404

static_assert(kMakeDataFileSize == 129418);
static_assert(kEditPrsnFileSize == 139404);
static_assert(kScenarioPorts + 35 * kScenarioPortSize == kScenarioFileSize);
static_assert(kMakeDataGenerals + 150 * kMakeDataGeneralSize == kMakeDataTreasureBase + 322 * 50);

}  // namespace gamedata::tables
