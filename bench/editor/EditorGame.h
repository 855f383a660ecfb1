// The stand-in game filled as a game in progress for the browser window's
// benchmarks: every general named, every force and legion in use, 600 army
// units in the field; and the main window as the browser sees it.
#pragma once

#include "editor/EditorUnit.h"
#include "gamedata/Moravdataobject.h"
#include "tests/support/StandInGame.h"

#include <memory>
#include <stdexcept>

namespace editorbench {

using namespace gamedata;
namespace t = gamedata::tables;

inline const char *const kSurnames[] = {"曹", "刘", "孙", "诸葛", "司马", "夏侯"};
inline const char *const kGivenNames[] = {"操", "备", "权", "亮", "懿", "惇"};


// Answers the editor form's questions with fixed values, so a read command finds a confirmed,
// running game at once. The game memory is held by reference and must outlive the host.
class Host : public editor::EditorHost {
public:
    explicit Host(platform::GameMemory &game) : game_(game)
    {
        // 256 rows cover the skill ids that Game hands out as i % 256, so each of them has a row
        // to match.
        for (int i = 0; i < 256; ++i) {
            forms::ListItem &row = skills.add();
            row.Caption = std::to_string(i);
            row.SubItems = {"特技" + std::to_string(i)};
        }
        for (int i = 0; i < 16; ++i)
            levels.addItem("L" + std::to_string(i));
    }
    platform::GameMemory *ConfirmedGame() override { return &game_; }
    platform::ProcessMark GameMark() override { return {1, 1, 1}; }
    bool GameRunning() override { return true; }
    bool BigFiveText() override { return false; }
    const forms::ListView *SkillList() override { return &skills; }
    const forms::ComboBox *LevelNames() override { return &levels; }
    const forms::ListView *StatusList() override { return nullptr; }
    const forms::ComboBox *StatusChoices() override { return nullptr; }
    std::vector<std::string> SettingsText() override { return std::vector<std::string>(7); }
    bool UpdateSettingsText(int, const std::string &, std::string *) override { return true; }

    // Declared before the two controls because both take its address on construction; it is also
    // destroyed after them.
    forms::Form lists{"MainForm"};
    forms::ListView skills{&lists, "LstVwSkill"};
    forms::ComboBox levels{&lists, "CbBxLvLimit"};

private:
    platform::GameMemory &game_;
};

struct Game {
    Game()
    {
        memory = game.openMemory();
        // Turns a failed transfer into an exception, so no benchmark runs on a half-filled game.
        auto must = [](const TransferResult &r) {
            if (!r.ok())
                throw std::runtime_error(r.message);
        };
        for (int i = 0; i < t::kGenerals; ++i) {
            TGeneralObject g(i, false);
            // Surname and given name advance at different rates, giving 36 pairs before they
            // repeat: general 7 gets surname 1 (7 % 6) and given name 1 (7 / 6).
            g.Surname = kSurnames[i % 6];
            g.GivenName = kGivenNames[(i / 6) % 6];
            g.LegionId = i % t::kLegions;
            g.BelongsTo = i % t::kBuildings;
            // These ids start just above the building range and span 600 values, the same number
            // as the armies given a leader below.
            g.LocatedAt = i % 600 + t::kBuildings;
            g.SkillId = i % 256;
            // The modulo keeps the id in range at the end of the table: the last general gets
            // father 6.
            g.FatherId = (i + 7) % t::kGenerals;
            g.LikedIds = {(i + 1) % 1100, (i + 2) % 1100, -1, -1, -1};
            must(g.WriteToMemory(*memory));
        }
        // Forces and legions are filled by writing single 32-bit fields straight to their table
        // addresses; the other bytes of those records stay as they were.
        for (int i = 0; i < t::kForces; ++i)
            put32(t::kForceTable + t::kForceSize * i + 4, i);
        for (int i = 0; i < t::kLegions; ++i) {
            put32(t::kLegionTable + t::kLegionSize * i + 4, i);
            put32(t::kLegionTable + t::kLegionSize * i + 12, i);
        }
        for (int i = 0; i < t::kCities; ++i) {
            TCityObject c(i, false);
            c.Name = "城";
            c.LegionId = i % t::kLegions;
            must(c.WriteToMemory(*memory));
        }
        for (int i = 0; i < t::kArmies; ++i) {
            TArmyObject a(i, false);
            // The first 600 units get a leader and the rest get -1. ReadIntoLists expects exactly
            // 600 army rows, so the two numbers must change together.
            a.LeaderId = i < 600 ? i : -1;
            must(a.WriteToMemory(*memory));
        }
        for (int i = 0; i < t::kTreasures; ++i) {
            TTreasureObject tr(i, false);
            tr.Name = "宝物";
            tr.OwnerId = i;
            must(tr.WriteToMemory(*memory));
        }
    }
    void put32(std::uint32_t address, std::int32_t v)
    {
        if (!memory->write(address, &v, 4))
            throw std::runtime_error("cannot fill the stand-in's tables");
    }

    // Declared before memory, so that the memory handle is destroyed before the game it was opened
    // from.
    testsupport::StandInGame game;
    std::unique_ptr<platform::GameMemory> memory;
};

inline Game &game()
{
    // Filled once, on first use, and then shared by the benchmarks. Call it before a timed loop,
    // or the filling is measured too.
    static Game g;
    return g;
}

}  // namespace editorbench
