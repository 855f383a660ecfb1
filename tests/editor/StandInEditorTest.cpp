// The browser window against a real process: the stand-in game, filled with
// the fixture through the records' writers, read into the eight lists, one
// record changed and saved back.
#include "editor/EditorUnit.h"
#include "editor/Portrait.h"
#include "forms/ScriptedUi.h"
#include "tests/editor/EditorTestKit.h"
#include "tests/support/StandInGame.h"

#include <gtest/gtest.h>

#include <memory>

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

// The stand-in game with the fixture, and the window over it; the editor's
// handle is found by name the way the attach finds the game.
class StandInEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(editortest::WriteGameFixture(*mine));
        platform::OpenResult result{};
        attached = view.openProcess(game.pid(), result);
        ASSERT_TRUE(attached);
        host.game = attached.get();
    }

    testsupport::StandInGame game;
    std::unique_ptr<platform::GameMemory> mine = game.openMemory();  // the test's own view of the game
    testsupport::OnlyProcesses view{game.pid()};
    std::unique_ptr<platform::GameMemory> attached;
    editortest::FakeHost host;
    forms::ScriptedUi ui;
    forms::ScopedUi scope{ui};
    TEditorForm form{&host};
};

TEST_F(StandInEditor, ListsEveryKindAndSavesAChangedRecordExactly)
{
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
    } tables[] = {{t::kGeneralTable, t::kGeneralSize * t::kGenerals},
                  {t::kCityTable, t::kCitySize * t::kCities},
                  {t::kArmyTable, t::kArmySize * t::kArmies},
                  {t::kTreasureTable, t::kTreasureSize * t::kTreasures},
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

namespace {

// The property dialogs on the stand-in game: a name typed into the general
// dialog and a multi-edit of every city's gold reach the game, and nothing
// else of their tables changes.
TEST_F(StandInEditor, DialogChangesReachTheGameAndNothingElse)
{
    form.SpBtnReadMemoryClick();
    ASSERT_EQ(form.CurrentSource(), "内存");

    const Bytes generalsBefore = table(*mine, t::kGeneralTable, t::kGeneralSize * t::kGenerals);
    const Bytes citiesBefore = table(*mine, t::kCityTable, t::kCitySize * t::kCities);

    form.LstVwGeneral.select(1);  // 刘备
    ui.modalScripts.push_back([](forms::Form &f) {
        f.find<forms::Edit>("EdNickName")->setText("玄德");
        return forms::ModalResult::Ok;
    });
    form.LstVwGeneral.OnDblClick();
    for (int i = 0; i < form.LstVwCity.count(); ++i)
        form.LstVwCity.mutableItem(i).Selected = true;
    ui.modalScripts.push_back([](forms::Form &f) {
        f.find<forms::Edit>("EdMoney")->setText("2468");
        return forms::ModalResult::Ok;
    });
    form.PageCtrl.setActivePageIndex(TabCity);
    form.NMultiEdit.click();
    form.SpBtnSaveClick();
    // No portrait archive here: the general dialog says so while it fills.
    EXPECT_EQ(ui.messages, (std::vector<std::string>{kPortraitMessage, "保存成功！"}));

    const Bytes generalsAfter = table(*mine, t::kGeneralTable, t::kGeneralSize * t::kGenerals);
    for (std::size_t i = 0; i < generalsAfter.size(); ++i) {
        const bool courtesy = i >= t::kGeneralSize + 14 && i < t::kGeneralSize + 14 + 5;  // general 1's 字
        if (!courtesy) {
            EXPECT_EQ(generalsAfter[i], generalsBefore[i]) << "general byte " << i;
        }
    }
    const Bytes citiesAfter = table(*mine, t::kCityTable, t::kCitySize * t::kCities);
    const Bytes gold = {0xA4, 0x09, 0, 0};  // 2468
    for (std::size_t i = 0; i < citiesAfter.size(); ++i) {
        const std::size_t inRecord = i % t::kCitySize;
        if (inRecord >= 68 && inRecord < 72)
            EXPECT_EQ(citiesAfter[i], gold[inRecord - 68]) << "city byte " << i;
        else
            EXPECT_EQ(citiesAfter[i], citiesBefore[i]) << "city byte " << i;
    }
    gamedata::TGeneralObject liu(1, false);
    ASSERT_TRUE(liu.ReadFromMemory(*mine).ok());
    EXPECT_EQ(liu.CourtesyName, "玄德");
    EXPECT_EQ(liu.GivenName, "备");
}

// A name whose characters the game's code lacks is said at the dialog's OK
// in the edition the record was read in, with what goes in; the save then
// writes it as the conversion has it (GBK's euro sign, one byte 80 in GBK,
// goes into the Big5 game as "?").
TEST_F(StandInEditor, ANameTheGameGetsOtherThanTypedIsSaidAtTheDialogsOk)
{
    const struct {
        bool big5;
        const char *typed;
        std::vector<std::string> messages;
        Bytes courtesy;
    } cases[] = {
        {true,
         "傈酶",
         {kPortraitMessage, "字“傈酶”中的“傈酶”在游戏所用的Big5编码中没有，游戏中写入“　　”。", "保存成功！"},
         {0xA1, 0x40, 0xA1, 0x40}},
        {false, "傈酶", {kPortraitMessage, "保存成功！"}, {0xC0, 0xFC, 0xC3, 0xB8}},
        {true,
         "玄€",
         {kPortraitMessage, "字“玄€”中的“€”在游戏所用的Big5编码中没有，游戏中写入“玄?”。", "保存成功！"},
         {0xA5, 0xC8, '?', 0x00}},
        {false, "玄€", {kPortraitMessage, "保存成功！"}, {0xD0, 0xFE, 0x80, 0x00}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.big5 ? " (Big5)" : " (GBK)"));
        host.big5 = c.big5;
        ui.messages.clear();
        form.SpBtnReadMemoryClick();
        ASSERT_EQ(form.CurrentSource(), "内存");
        form.LstVwGeneral.select(1);
        ui.modalScripts.push_back([&c](forms::Form &f) {
            f.find<forms::Edit>("EdNickName")->setText(c.typed);
            return forms::ModalResult::Ok;
        });
        form.LstVwGeneral.OnDblClick();
        form.SpBtnSaveClick();
        EXPECT_EQ(ui.messages, c.messages);
        EXPECT_EQ(table(*mine, t::kGeneralTable + t::kGeneralSize + 14, 4), c.courtesy);
    }
}

// A name the user changed and changed back is the record's as read: the OK
// says nothing of it, though the game's code lacks a character of the text
// it reads as (a byte 80 of the Big5 game reads as the euro sign), and the
// save writes the bytes it was read from.
TEST_F(StandInEditor, ANameChangedBackIsNotSaidAndKeepsItsBytes)
{
    const std::uint8_t read[] = {0xA5, 0xC8, 0x80, 0x00};  // 玄, then a byte Big5 has no character for
    ASSERT_TRUE(mine->write(t::kGeneralTable + t::kGeneralSize + 14, read, sizeof read));
    host.big5 = true;
    form.SpBtnReadMemoryClick();
    ASSERT_EQ(form.CurrentSource(), "内存");
    form.LstVwGeneral.select(1);
    ui.messages.clear();
    ui.modalScripts.push_back([](forms::Form &f) {
        auto *nickname = f.find<forms::Edit>("EdNickName");
        EXPECT_EQ(nickname->text(), "玄€");
        nickname->setText("玄");
        nickname->setText("玄€");
        f.find<forms::Edit>("EdLoyalty")->setText("77");
        return forms::ModalResult::Ok;
    });
    form.LstVwGeneral.OnDblClick();
    form.SpBtnSaveClick();
    EXPECT_EQ(ui.messages, (std::vector<std::string>{kPortraitMessage, "保存成功！"}));
    EXPECT_EQ(table(*mine, t::kGeneralTable + t::kGeneralSize + 14, 4), Bytes(read, read + 4));
    gamedata::TGeneralObject liu(1, true);
    ASSERT_TRUE(liu.ReadFromMemory(*mine).ok());
    EXPECT_EQ(liu.Loyalty, 77);
}

// The game ends in the middle of a save of four records, right after the
// first went in: the save stops at the next record's check, names the record
// that went in and those that did not, and keeps those changed.
TEST_F(StandInEditor, AGameThatEndsDuringASaveIsToldRecordByRecord)
{
    form.SpBtnReadMemoryClick();
    ASSERT_EQ(form.CurrentSource(), "内存");

    editortest::EditFourRecords(form);
    int loyalty1 = -1, loyalty5 = -1;
    ui.onProcessMessages = [&] {
        if (!game.running())
            return;
        gamedata::TGeneralObject one(1, false), five(5, false);
        ASSERT_TRUE(one.ReadFromMemory(*mine).ok() && five.ReadFromMemory(*mine).ok());
        loyalty1 = one.Loyalty;
        loyalty5 = five.Loyalty;
        game.stop();
    };
    form.SpBtnSaveClick();
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"无法读取MORAV内存数据，保存已中止！\n"
                                                     "以下对象因保存中止未保存：武将5(孙权)、城市2(蓟)、宝物3(倚天剑)\n"
                                                     "以下对象已保存：武将1(刘备)"}));
    EXPECT_EQ(loyalty1, 41);
    EXPECT_NE(loyalty5, 45);
    EXPECT_FALSE(form.GeneralTable.at(1)->Changed);
    EXPECT_TRUE(form.GeneralTable.at(5)->Changed);
    EXPECT_TRUE(form.CityTable.at(2)->Changed);
    EXPECT_TRUE(form.TreasureTable.at(3)->Changed);
}

}  // namespace
