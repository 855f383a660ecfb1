// What the entity editor's tests share: a host that stands for the main
// window, and a small fixture of records that the tests write into a game
// (fake or stand-in) through the records' own writers.
#pragma once

#include "editor/EditorUnit.h"
#include "forms/Controls.h"
#include "gamedata/Moravdataobject.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace editortest {

namespace t = gamedata::tables;

class FakeHost : public editor::EditorHost {
public:
    FakeHost()
    {
        // "120" comes first: a skill is found by its whole number, not by a prefix.
        for (auto [caption, name] : {std::pair{"120", "乱世"}, std::pair{"12", "神算"}, std::pair{"7", "火神"}}) {
            forms::ListItem &row = skills.add();
            row.Caption = caption;
            row.SubItems = {name, "x"};
        }
        for (const char *level :
             {"E", "D", "C", "B", "A", "S", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9", "SS"})
            levels.addItem(level);
        for (const char *status : {"混乱", "伪报", "挑衅", "沉着", "鼓舞", "中毒", "定身"})
            statuses.add().Caption = status;
        // The army page's choices, 中毒 switched off there (its list row keeps the name).
        statusChoices.setItems({"混乱", "伪报", "挑衅", "沉着", "鼓舞", "- 6 -", "定身"});
    }

    platform::GameMemory *ConfirmedGame() override { return confirmed ? game : nullptr; }
    platform::ProcessMark GameMark() override { return mark; }
    bool GameRunning() override { return running; }
    bool BigFiveText() override { return big5; }
    const forms::ListView *SkillList() override { return &skills; }
    const forms::ComboBox *LevelNames() override { return &levels; }
    const forms::ListView *StatusList() override { return &statuses; }
    const forms::ComboBox *StatusChoices() override { return &statusChoices; }
    std::vector<std::string> SettingsText() override
    {
        auto lines = settings;
        while (lines.size() < 7)
            lines.emplace_back();
        return lines;
    }
    bool UpdateSettingsText(int line, const std::string &text, std::string *error) override
    {
        if (beforeUpdate)
            beforeUpdate();
        if (failSettingsSave) {
            if (error)
                *error = "该文件只读";
            return false;
        }
        settings = SettingsText();
        settings[static_cast<std::size_t>(line)] = text;
        return true;
    }

    std::string ProgramFolder() override { return programFolder; }

    platform::GameMemory *game = nullptr;
    platform::ProcessMark mark{100, 1, 1};  // the process of `game`
    std::string programFolder = ".";
    bool confirmed = true;
    bool running = false;
    bool big5 = false;
    bool failSettingsSave = false;
    // Runs as an update of the settings text file begins (another instance's
    // update just before it).
    std::function<void()> beforeUpdate;
    std::vector<std::string> settings;
    forms::Form lists{"MainForm"};
    forms::ListView skills{&lists, "LstVwSkill"};
    forms::ComboBox levels{&lists, "CbBxLvLimit"};
    forms::ListView statuses{&lists, "LstVwStatus"};
    forms::ComboBox statusChoices{&lists, "CbBxStraFBStat"};
};

// The fixture in the game's memory:
//   generals 0 曹操 (legion 0), 1 刘备 (legion 1), 5 孙权 (no legion); the others empty;
//   forces 0 (ruler 0) and 1 (ruler 1); legions 0 (force 0, leader 0) and 1 (force 1, leader 1);
//   cities, gates and ports under their standard names but city 13, "许都";
//   army units 4 (leader 0, deputy 1, status 8) and 7 (leader 5); treasure 3 "倚天剑".
// Returns false when a write failed.
bool WriteGameFixture(platform::GameMemory &game);

// The fixture's general 0 as written.
gamedata::TGeneralObject FixtureGeneral0();

// Changes four records of the window read from the fixture, in the order a
// save writes them: generals 1 and 5 (loyalty 41 and 45), city 2 (gold
// 4321) and treasure 3 (value 9).
void EditFourRecords(editor::TEditorForm &form);

}  // namespace editortest
