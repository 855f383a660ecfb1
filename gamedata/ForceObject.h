// The forces and legions of the game (numbers 0-46 each). Both are read only.
#pragma once

#include "gamedata/GameFile.h"
#include "gamedata/TransferResult.h"
#include "platform/GameMemory.h"

#include <cstdint>
#include <span>

namespace gamedata {

class TForceObject {
public:
    TForceObject(int index, bool isBig5);

    bool Valid = false;   // the force exists: RulerId is not -1
    bool IsBig5 = false;  // kept only; the record holds no text
    std::int32_t Index = 0;
    std::int32_t RulerId = -1;
    std::int32_t StrategistId = -1;
    std::int32_t Title = -1;
    std::int32_t CountryNameId = -1;
    std::int32_t Colour = -1;
    bool Changed = false;

    bool IsValid() const { return Valid; }

    TransferResult ReadFromMemory(platform::GameMemory &memory);
    TransferResult ReadFromScenario(GameFile &file);

    static TransferResult ReadAllFromMemory(platform::GameMemory &memory, std::span<TForceObject> records);
    static TransferResult ReadAllFromScenario(GameFile &file, std::span<TForceObject> records);

    bool operator==(const TForceObject &) const = default;
};

class TLegionObject {
public:
    TLegionObject(int index, bool isBig5);

    bool Valid = false;  // the legion exists: ForceId is not -1
    bool IsBig5 = false;
    std::int32_t Index = 0;
    std::int32_t ForceId = -1;
    std::int32_t Number = 0;  // the legion's ordinal number
    std::int32_t LeaderId = -1;
    std::int32_t ActionPoints = 0;
    bool Changed = false;

    bool IsValid() const { return Valid; }

    TransferResult ReadFromMemory(platform::GameMemory &memory);
    TransferResult ReadFromScenario(GameFile &file);

    static TransferResult ReadAllFromMemory(platform::GameMemory &memory, std::span<TLegionObject> records);
    static TransferResult ReadAllFromScenario(GameFile &file, std::span<TLegionObject> records);

    bool operator==(const TLegionObject &) const = default;
};

}  // namespace gamedata
