// An army unit of the game (slots 0-999), held in the game's memory only.
#pragma once

#include "gamedata/TransferResult.h"
#include "platform/GameMemory.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace gamedata {

class TArmyObject {
public:
    TArmyObject(int index, bool isBig5);

    bool Valid = false;   // the slot is in use: LeaderId is not -1
    bool IsBig5 = false;  // kept only; the record holds no text
    std::int32_t Index = 0;
    std::int32_t LeaderId = -1;
    std::int32_t Deputy1Id = -1;
    std::int32_t Deputy2Id = -1;
    // 1 transport unit, whose record holds ten cargo slots where a combat
    // unit keeps its four combat values; 0 combat unit (IsTransportKind).
    std::int32_t Kind = 0;
    std::int32_t Direction = 0;
    std::int32_t Troops = 0;
    std::int32_t Morale = 0;
    std::int32_t Command = 0;  // combat units only
    std::int32_t Gold = 0;
    std::int32_t Food = 0;
    std::int32_t StatusId = 0;
    std::int32_t Turns = 0;
    bool Acted = false;
    std::int32_t PosX = 0;
    std::int32_t PosY = 0;
    std::array<std::int32_t, 5> Stats{1, 1, 1, 1, 1};
    std::array<std::int32_t, 6> Aptitudes{};
    std::int32_t Attack = 1;
    std::int32_t Defence = 1;
    std::int32_t Build = 1;
    std::int32_t Move = 1;
    // Slots 0 and 1 are every unit's equipment; slots 2-11 a transport's cargo.
    std::array<std::int32_t, 12> SlotKinds{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::array<std::int32_t, 12> SlotAmounts{};
    std::int32_t ReactionFlag = 0;  // combat units only
    std::int32_t ReactionMove = 0;  // combat units only
    std::int32_t OutTurn = 0;       // combat units only
    bool Changed = false;

    bool IsValid() const { return Valid; }
    // Whether a unit of this kind is a transport, as the game tells one: kind
    // 1. The game's routines take a transport's command as 0 by its kind 1,
    // and read the command of a unit of any other kind (2 and -1 too) from
    // the combat values; the reader, the writer, the dialog and the
    // multi-edit all ask this.
    static bool IsTransportKind(std::int32_t kind) { return kind == 1; }
    bool IsTransport() const { return IsTransportKind(Kind); }
    std::string GetKindText() const;   // "战斗", "运输", or empty
    std::string GetActedText() const;  // "完" or "未"

    TransferResult ReadFromMemory(platform::GameMemory &memory);
    // The flags word is read first: only its bit 0 (Acted) is written.
    TransferResult WriteToMemory(platform::GameMemory &memory);

    static TransferResult ReadAllFromMemory(platform::GameMemory &memory, std::span<TArmyObject> records);

    bool operator==(const TArmyObject &) const = default;
};

}  // namespace gamedata
