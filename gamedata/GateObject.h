// The gates (numbers 0-9) and ports (0-34) of the game. Both kinds have the
// same members and layouts; they differ only in their tables.
#pragma once

#include "gamedata/GameFile.h"
#include "gamedata/RecordText.h"
#include "gamedata/TransferResult.h"
#include "platform/GameMemory.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace gamedata {

enum class GatePortKind { Gate, Port };

template <GatePortKind Kind> class TGatePortObject {
public:
    TGatePortObject(int index, bool isBig5);

    bool Valid = true;  // a gate or port always exists
    bool IsBig5 = false;
    std::int32_t Index = 0;  // gate 0-9 or port 0-34; its building number is 42 + or 52 + it

    std::string Name;  // UTF-8; the game keeps at most 7 bytes
    std::int32_t GovernorId = -1;
    std::int32_t LegionId = -1;
    std::int32_t Troops = 0;
    std::int32_t Gold = 0;
    std::int32_t Food = 0;
    std::int32_t Citizens = 0;
    std::int32_t Farmers = 0;
    std::array<std::int32_t, 8> Weapons{};  // as a city's
    std::int32_t TowerShips = 0;
    std::int32_t BattleShips = 0;
    std::int32_t MaxDurability = 0;
    std::int32_t Durability = 0;  // kept in the building-state record
    std::int32_t Energy = 0;
    bool TrainFlag = false;
    bool Changed = false;
    // The bytes the texts were read from, written back while a text is
    // unchanged; not part of the record's value (see KeptTextBytes).
    KeptTextBytes KeptText;

    TransferResult ReadFromMemory(platform::GameMemory &memory);
    TransferResult WriteToMemory(platform::GameMemory &memory);
    TransferResult ReadFromScenario(GameFile &file);
    TransferResult WriteToScenario(GameFile &file);

    static TransferResult ReadAllFromMemory(platform::GameMemory &memory, std::span<TGatePortObject> records);
    static TransferResult ReadAllFromScenario(GameFile &file, std::span<TGatePortObject> records);

    bool operator==(const TGatePortObject &) const = default;
};

using TGateObject = TGatePortObject<GatePortKind::Gate>;
using TPortObject = TGatePortObject<GatePortKind::Port>;

extern template class TGatePortObject<GatePortKind::Gate>;
extern template class TGatePortObject<GatePortKind::Port>;

}  // namespace gamedata
