// A treasure of the game (numbers 0-99).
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

class TTreasureObject {
public:
    TTreasureObject(int index, bool isBig5);

    bool Valid = false;  // the treasure exists: Name is not empty
    bool IsBig5 = false;
    std::int32_t Index = 0;

    std::string Name;        // UTF-8; the game keeps at most 13 bytes
    std::int32_t State = 2;  // 0 undiscovered, 1 discovered, 2 does not exist
    std::int32_t Kind = 0;   // 0-7
    std::int32_t Value = 0;
    std::int32_t Picture = 0;
    std::int32_t Location = -1;  // building 0-86
    std::int32_t OwnerId = -1;
    std::array<std::int32_t, 5> StatBonus{};  // 统 武 智 政 魅
    std::array<bool, 6> AptitudeUp{};         // 枪 戟 弩 骑 工 水
    std::int32_t SkillId = -1;
    bool Changed = false;
    // The bytes the texts were read from, written back while a text is
    // unchanged; not part of the record's value (see KeptTextBytes).
    KeptTextBytes KeptText;

    std::string GetKindText() const;
    std::string GetStateText() const;

    // Game memory and scenario files: treasures 0-99.
    TransferResult ReadFromMemory(platform::GameMemory &memory);
    TransferResult WriteToMemory(platform::GameMemory &memory);
    TransferResult ReadFromScenario(GameFile &file);
    TransferResult WriteToScenario(GameFile &file);
    // Creation file: treasures 50-98.
    TransferResult ReadFromMakeData(GameFile &file);
    TransferResult WriteToMakeData(GameFile &file);

    static TransferResult ReadAllFromMemory(platform::GameMemory &memory, std::span<TTreasureObject> records);
    static TransferResult ReadAllFromScenario(GameFile &file, std::span<TTreasureObject> records);
    static TransferResult ReadAllFromMakeData(GameFile &file, std::span<TTreasureObject> records);

    bool operator==(const TTreasureObject &) const = default;
};

}  // namespace gamedata
