// A general of the game (numbers 0-1099) and its layouts in the game's memory,
// its scenario and creation files and its edit file.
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

class TGeneralObject {
public:
    // Stats run leadership, war, intelligence, politics, charm; aptitudes
    // spear, halberd, crossbow, cavalry, siege, navy.
    using Stat5 = std::array<std::int32_t, 5>;
    using Aptitude6 = std::array<std::int32_t, 6>;

    TGeneralObject(int index, bool isBig5);

    bool Valid = false;   // the general exists: Surname or GivenName is not empty
    bool IsBig5 = false;  // text goes through the Big5 tables (the game's traditional edition)
    std::int32_t Index = 0;

    // UTF-8; the game keeps at most 8, 8 and 5 bytes of them.
    std::string Surname;
    std::string GivenName;
    std::string CourtesyName;
    std::int32_t LegionId = -1;
    std::int32_t Position = 9;
    std::int32_t BelongsTo = -1;  // building 0-86
    std::int32_t LocatedAt = -1;  // building 0-86, or 87 + army unit
    std::int32_t Sex = 0;
    std::int32_t BirthYear = 150;
    std::int32_t AppearYear = 165;
    std::int32_t DeathYear = 249;
    std::int32_t Compatibility = 0;
    std::int32_t Loyalty = 0;
    std::int32_t Merit = 0;
    std::int32_t OfficialRank = 80;  // 80: no rank
    Stat5 Stats{1, 1, 1, 1, 1};
    Stat5 StatShown{1, 1, 1, 1, 1};
    Stat5 StatExp{};
    Stat5 StatGrowth{};
    Aptitude6 Aptitudes{};
    Aptitude6 AptitudeExp{};
    std::int32_t SkillId = -1;
    std::int32_t Stamina = 0;
    std::int32_t Health = 0;
    std::int32_t Counter = 0;
    std::int32_t CaptureCount = 0;
    std::int32_t OwnedBy = -1;
    std::int32_t PreferLeaderId = -1;
    std::int32_t ForbidLeaderId = -1;
    std::int32_t ForbidTurns = 0;
    bool Finished = false;
    bool Rewarded = false;
    bool BookDead = false;
    std::int32_t Hometown = 0;
    std::int32_t Regional = 0;
    std::int32_t Advantage = 0;
    std::int32_t DeathType = 0;
    std::int32_t Morality = 0;
    std::int32_t Character = 0;
    std::int32_t Voice = 0;
    std::int32_t Tone = 0;
    std::int32_t Ambition = 0;
    std::int32_t RoyalFaith = 0;
    std::int32_t Strategic = 0;  // 0-3, packed with AILevel in the game
    std::int32_t AILevel = 0;
    std::int32_t DebateTopic = 0;  // 0-2, packed with SkillId in the files
    std::array<bool, 5> DebateSkills{};
    std::int32_t PhotoId = 0;
    std::int32_t PhotoChange = -1;
    std::array<std::int8_t, 12> Model3D{0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1};
    std::int32_t BloodLine = 0;
    std::int32_t Generation = 0;
    std::int32_t FatherId = -1;
    std::int32_t MotherId = -1;
    std::int32_t SpouseId = -1;
    std::int32_t SwornId = -1;
    std::array<std::int32_t, 5> LikedIds{-1, -1, -1, -1, -1};
    std::array<std::int32_t, 5> DislikedIds{-1, -1, -1, -1, -1};
    bool Changed = false;
    // The bytes the texts were read from, written back while a text is
    // unchanged; not part of the record's value (see KeptTextBytes).
    KeptTextBytes KeptText;

    bool IsValid() const { return Valid; }
    std::string GetPositionText() const;
    std::string GetSexText() const;
    std::string GetHealthText() const;

    // Game memory: generals 0-1099.
    TransferResult ReadFromMemory(platform::GameMemory &memory);
    TransferResult WriteToMemory(platform::GameMemory &memory);
    // Scenario file: generals 0-849.
    TransferResult ReadFromScenario(GameFile &file);
    TransferResult WriteToScenario(GameFile &file);
    // Creation file: generals 850-999.
    TransferResult ReadFromMakeData(GameFile &file);
    TransferResult WriteToMakeData(GameFile &file);
    // Edit file: generals 0-849; no names (the caller sets them before reading).
    TransferResult ReadFromEditPrsn(GameFile &file);
    TransferResult WriteToEditPrsn(GameFile &file);

    // Reads every record of `records` with one transfer per table.
    static TransferResult ReadAllFromMemory(platform::GameMemory &memory, std::span<TGeneralObject> records);
    static TransferResult ReadAllFromScenario(GameFile &file, std::span<TGeneralObject> records);
    static TransferResult ReadAllFromMakeData(GameFile &file, std::span<TGeneralObject> records);
    static TransferResult ReadAllFromEditPrsn(GameFile &file, std::span<TGeneralObject> records);

    bool operator==(const TGeneralObject &) const = default;
};

}  // namespace gamedata
