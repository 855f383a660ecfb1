// A city of the game (numbers 0-41), and the building-state record that holds
// the durability of every building.
#pragma once

#include "gamedata/GameFile.h"
#include "gamedata/GameTables.h"
#include "gamedata/RecordText.h"
#include "gamedata/TransferResult.h"
#include "platform/GameMemory.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace gamedata {

// The game's state of one building, by building number (cities 0-41, gates
// 42-51, ports 52-86). Of it the system uses the durability only: 4 bytes at
// the start of the 56-byte record in memory, 2 bytes every 18 bytes in a
// scenario file. The city, gate and port records read and write it.
struct BuildingStateRecord {
    static constexpr int kDurabilityOffset = 0;

    static constexpr std::uint32_t MemoryAddress(int building)
    {
        return tables::kBuildingStateTable + tables::kBuildingStateSize * static_cast<std::uint32_t>(building);
    }
    static constexpr std::int64_t ScenarioOffset(int building)
    {
        return tables::kScenarioDurability + tables::kScenarioDurabilityStep * building;
    }
};

class TCityObject {
public:
    TCityObject(int index, bool isBig5);

    bool Valid = true;  // a city always exists
    bool IsBig5 = false;
    std::int32_t Index = 0;  // city number, which is also its building number

    std::string Name;  // UTF-8; the game keeps at most 5 bytes
    std::int32_t GovernorId = -1;
    std::int32_t LegionId = -1;
    std::int32_t MaxTroops = 0;
    std::int32_t Troops = 0;
    std::int32_t Gold = 0;
    std::int32_t Food = 0;
    std::int32_t Citizens = 0;
    std::int32_t Farmers = 0;
    // Spears, halberds, crossbows, horses, rams, siege towers, catapults, wooden beasts.
    std::array<std::int32_t, 8> Weapons{};
    std::int32_t TowerShips = 0;
    std::int32_t BattleShips = 0;
    std::int32_t FoodPrice = 0;
    bool Merchant = false;
    std::int32_t Commerce = 0;
    std::int32_t Agriculture = 0;
    std::int32_t MaxDurability = 0;
    std::int32_t Durability = 0;  // kept in the building-state record
    std::int32_t Energy = 0;
    std::int32_t Safety = 0;
    std::array<bool, 6> Features{};  // 枪 戟 弩 骑 工 水
    bool Plague = false;
    bool Locust = false;
    bool Harvest = false;
    bool BookedPlague = false;
    bool BookedLocust = false;
    bool BookedHarvest = false;
    bool CheckFlag = false;
    bool TradeFlag = false;
    bool TrainFlag = false;
    std::array<std::int32_t, 5> EmptyCounts{};  // barracks, forges, stables, workshops, shipyards
    // The word whose low byte is Commerce and high byte Agriculture; read, never written.
    std::int32_t LP7E = 0;
    std::int32_t LP80 = 0;
    bool Useless = false;
    bool Changed = false;
    // The bytes the texts were read from, written back while a text is
    // unchanged; not part of the record's value (see KeptTextBytes).
    KeptTextBytes KeptText;

    // The specialities as one text ("大城市" when there are none).
    std::string GetFeatureText() const;
    // The current state, "瘟疫|丰收" and so on ("正常" when there is none).
    std::string GetStateText() const;

    TransferResult ReadFromMemory(platform::GameMemory &memory);
    TransferResult WriteToMemory(platform::GameMemory &memory);
    TransferResult ReadFromScenario(GameFile &file);
    TransferResult WriteToScenario(GameFile &file);

    static TransferResult ReadAllFromMemory(platform::GameMemory &memory, std::span<TCityObject> records);
    static TransferResult ReadAllFromScenario(GameFile &file, std::span<TCityObject> records);

    bool operator==(const TCityObject &) const = default;
};

}  // namespace gamedata
