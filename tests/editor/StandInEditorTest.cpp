// The browser window against a real process: the stand-in game, filled with
// the fixture through the records' writers, read into the eight lists, one
// record changed and saved back.
#include "editor/EditorUnit.h"
#include "forms/ScriptedUi.h"
#include "tests/editor/EditorTestKit.h"
#include "tests/support/StandInGame.h"

#include <gtest/gtest.h>

namespace {

using namespace editor;
namespace t = gamedata::tables;
using Bytes = std::vector<std::uint8_t>;

Bytes table(platform::GameMemory &m, std::uint32_t address, std::size_t size)
{
    Bytes b(size);
    EXPECT_TRUE(m.read(address, b.data(), size));
    return b;
}

TEST(StandInEditor, ListsEveryKindAndSavesAChangedRecordExactly)
{
    testsupport::StandInGame game;
    auto mine = game.openMemory();  // the test's own view of the game
    ASSERT_TRUE(editortest::WriteGameFixture(*mine));

    // The editor's handle, found by name the way the attach finds the game.
    testsupport::OnlyProcesses view{game.pid()};
    platform::OpenResult result{};
    auto attached = view.openProcess(game.pid(), result);
    ASSERT_TRUE(attached);

    editortest::FakeHost host;
    host.game = attached.get();
    forms::ScriptedUi ui;
    forms::ScopedUi scope(ui);
    TEditorForm form(&host);
    form.SpBtnReadMemoryClick();
    ASSERT_TRUE(ui.messages.empty());
    EXPECT_EQ(form.CurrentSource(), "内存");
    const std::vector<std::pair<const forms::ListView *, int>> counts = {
        {&form.LstVwGeneral, 3}, {&form.LstVwCountry, 47}, {&form.LstVwGroup, 47}, {&form.LstVwCity, 42},
        {&form.LstVwPass, 10},   {&form.LstVwPort, 35},    {&form.LstVwArmy, 2},   {&form.LstVwTreasure, 100}};
    for (auto [list, n] : counts)
        EXPECT_EQ(list->count(), n) << list->name();
    EXPECT_EQ(form.LstVwGeneral.item(0).SubItems[0], "曹操");
    EXPECT_EQ(form.LstVwArmy.item(0).SubItems[1], "曹操");
    EXPECT_EQ(form.LstVwCity.item(13).SubItems[0], "许都");
    EXPECT_EQ(form.LstVwTreasure.item(3).SubItems[0], "倚天剑");

    // Sorting the general list by 五维和 descending puts 曹操 first.
    form.LstVwColumnClick(form.LstVwGeneral, 14);
    form.LstVwColumnClick(form.LstVwGeneral, 14);
    EXPECT_EQ(form.LstVwGeneral.item(0).Caption, "0");

    const struct {
        std::uint32_t address;
        std::size_t size;
    } tables[] = {{t::kGeneralTable, t::kGeneralSize * t::kGenerals}, {t::kCityTable, t::kCitySize * t::kCities},
                  {t::kArmyTable, t::kArmySize * t::kArmies},         {t::kTreasureTable, t::kTreasureSize * t::kTreasures},
                  {t::kBuildingStateTable, t::kBuildingStateSize * t::kBuildings}};
    std::vector<Bytes> before;
    for (const auto &tb : tables)
        before.push_back(table(*mine, tb.address, tb.size));

    gamedata::TArmyObject *unit = form.ArmyTable.at(7);
    unit->Troops = 12345;
    unit->Acted = true;
    unit->Changed = true;
    form.SpBtnSaveClick();
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"保存成功！"}));

    const std::uint32_t first = t::kArmyTable + t::kArmySize * 7, end = first + t::kArmySize;
    for (std::size_t k = 0; k < std::size(tables); ++k) {
        const Bytes after = table(*mine, tables[k].address, tables[k].size);
        for (std::size_t i = 0; i < after.size(); ++i) {
            const std::uint32_t at = tables[k].address + static_cast<std::uint32_t>(i);
            if (after[i] != before[k][i]) {
                EXPECT_TRUE(at >= first && at < end) << std::hex << at;
            }
        }
    }
    gamedata::TArmyObject back(7, false);
    ASSERT_TRUE(back.ReadFromMemory(*mine).ok());
    EXPECT_EQ(back.Troops, 12345);
    EXPECT_TRUE(back.Acted);
    EXPECT_EQ(back.LeaderId, 5);
}

}  // namespace
