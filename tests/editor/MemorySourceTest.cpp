// Reading the game's memory into the browser window and saving changes back,
// against the write-recording fake game memory.
#include "editor/EditorUnit.h"
#include "forms/ScriptedUi.h"
#include "tests/editor/EditorTestKit.h"
#include "tests/support/FakeGameMemory.h"

#include <gtest/gtest.h>

namespace {

using namespace editor;
using editortest::FakeHost;
namespace t = gamedata::tables;

class MemorySource : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(editortest::WriteGameFixture(game));
        game.clearLog();
        host.game = &game;
    }
    // The sub-items of the list's row whose caption is `number`.
    const forms::ListItem *row(const forms::ListView &list, int number)
    {
        for (const auto &item : list.items())
            if (item.Caption == std::to_string(number))
                return &item;
        return nullptr;
    }
    void read()
    {
        form.SpBtnReadMemoryClick();
        ASSERT_EQ(form.CurrentSource(), "内存");
    }

    testsupport::FakeGameMemory game;
    FakeHost host;
    forms::ScriptedUi ui;
    forms::ScopedUi scope{ui};
    TEditorForm form{&host};
};

TEST_F(MemorySource, ListsEveryKindWithItsCells)
{
    read();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(form.LstVwGeneral.count(), 3);
    EXPECT_EQ(form.LstVwCountry.count(), 47);
    EXPECT_EQ(form.LstVwGroup.count(), 47);
    EXPECT_EQ(form.LstVwCity.count(), 42);
    EXPECT_EQ(form.LstVwPass.count(), 10);
    EXPECT_EQ(form.LstVwPort.count(), 35);
    EXPECT_EQ(form.LstVwArmy.count(), 2);
    EXPECT_EQ(form.LstVwTreasure.count(), 100);
    EXPECT_EQ(form.StsBar.panelText(0), "共3个对象");
    EXPECT_EQ(form.StsBar.panelText(1), "选中0个对象");
    EXPECT_EQ(form.StsBar.panelText(3), "");
    // A row per listed record, in record order, filled by its filler.
    EXPECT_EQ(form.LstVwGeneral.item(0).Caption, "0");
    EXPECT_EQ(form.LstVwGeneral.item(2).Caption, "5");
    EXPECT_EQ(ui.pumps, 3 + 47 + 47 + 42 + 10 + 35 + 2 + 100);

    const auto &cao = form.LstVwGeneral.item(0).SubItems;
    ASSERT_EQ(cao.size(), 60u);
    EXPECT_EQ(cao[0], "曹操");
    EXPECT_EQ(cao[1], "孟德");
    EXPECT_EQ(cao[2], "曹操");    // 势力: the ruler of legion 0's force
    EXPECT_EQ(cao[3], "曹操");    // 军团: legion 0's leader
    EXPECT_EQ(cao[4], "许都");    // 所属: city 13 by the name the game holds
    EXPECT_EQ(cao[5], "曹操队");  // 所在: army unit 4, led by general 0
    EXPECT_EQ(cao[6], "君主");
    EXPECT_EQ(cao[7], "100");
    EXPECT_EQ(cao[13], "350");   // 五维和
    EXPECT_EQ(cao[14], "神算");  // skill 12: the row "12", not the row "120"
    EXPECT_EQ(cao[15], "D");     // aptitude level names
    EXPECT_EQ(cao[20], "E");
    EXPECT_EQ(cao[26], "丞相\t");
    EXPECT_EQ(cao[47], "刘备 1050 ");  // liked: names, and the number of a general that is not there
    EXPECT_EQ(cao[48], "");
    EXPECT_EQ(cao[49], "13");  // hidden cells: 所属, 所在, 身份, 特技, aptitudes, rank
    EXPECT_EQ(cao[50], "91");
    EXPECT_EQ(cao[59], "0");

    const auto &sun = row(form.LstVwGeneral, 5)->SubItems;
    EXPECT_EQ(sun[2], "");   // no legion: no force, no legion leader
    EXPECT_EQ(sun[14], "");  // skill -1
    EXPECT_EQ(sun[26], "");  // rank 81: no title, but the hidden cell keeps the number
    EXPECT_EQ(sun[59], "81");

    EXPECT_EQ(form.LstVwCountry.item(0).SubItems, (std::vector<std::string>{"◎", "曹操", "", "0", "0", "0"}));
    EXPECT_EQ(form.LstVwCountry.item(2).SubItems, (std::vector<std::string>{"×", "", "", "", "", ""}));
    EXPECT_EQ(form.LstVwGroup.item(1).SubItems, (std::vector<std::string>{"◎", "刘备", "2", "刘备", "0"}));
    EXPECT_EQ(form.LstVwGroup.item(3).SubItems, (std::vector<std::string>{"×", "", "", "", ""}));

    const auto &city = form.LstVwCity.item(13).SubItems;
    ASSERT_EQ(city.size(), 29u);
    EXPECT_EQ(city[0], "许都");
    EXPECT_EQ(city[1], "曹操");
    EXPECT_EQ(city[3], "曹操");
    EXPECT_EQ(city[5], "13000");
    EXPECT_EQ(city[24], "513");  // 耐久, from the building state
    EXPECT_EQ(city[26], "大城市");
    EXPECT_EQ(city[27], "正常");
    EXPECT_EQ(form.LstVwPass.item(1).SubItems[0], "虎牢关");
    EXPECT_EQ(form.LstVwPass.item(1).SubItems.size(), 22u);
    EXPECT_EQ(form.LstVwPort.item(34).SubItems[0], "巫县港");

    const auto &unit4 = form.LstVwArmy.item(0).SubItems;
    ASSERT_EQ(unit4.size(), 20u);
    EXPECT_EQ(unit4[0], "曹操");
    EXPECT_EQ(unit4[1], "曹操");
    EXPECT_EQ(unit4[2], "刘备");
    EXPECT_EQ(unit4[3], "");
    EXPECT_EQ(unit4[4], "战斗");
    EXPECT_EQ(unit4[5], "5000");
    EXPECT_EQ(unit4[10], "未知");  // status 8
    EXPECT_EQ(unit4[19], "8");
    EXPECT_EQ(form.LstVwArmy.item(1).SubItems[0], "");       // leader without a legion
    EXPECT_EQ(form.LstVwArmy.item(1).SubItems[10], "伪报");  // status 2: row 1 of the status list

    const auto &sword = form.LstVwTreasure.item(3).SubItems;
    ASSERT_EQ(sword.size(), 24u);
    EXPECT_EQ(sword[0], "倚天剑");
    EXPECT_EQ(sword[1], "短柄");
    EXPECT_EQ(sword[2], "已发现");
    EXPECT_EQ(sword[5], "许都");
    EXPECT_EQ(sword[6], "曹操");
    EXPECT_EQ(sword[7], "神算");
    EXPECT_EQ(sword[13], "◎");
    EXPECT_EQ(sword[14], "");
    EXPECT_EQ((std::vector<std::string>(sword.begin() + 19, sword.end())),
              (std::vector<std::string>{"1", "1", "13", "0", "12"}));
}

TEST_F(MemorySource, SavesOnlyTheChangedRecordsBytes)
{
    read();
    gamedata::TGeneralObject *liu = form.GeneralTable.at(1);
    liu->Loyalty = 77;
    liu->Changed = true;
    gamedata::TCityObject *city = form.CityTable.at(2);
    city->Gold = 4321;
    city->Changed = true;

    form.SpBtnSaveClick();
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"保存成功！"}));
    ASSERT_FALSE(game.log().empty());
    for (const auto &w : game.log()) {
        const bool inGeneral1 = w.address >= t::kGeneralTable + t::kGeneralSize &&
                                w.address + w.bytes.size() <= t::kGeneralTable + 2 * t::kGeneralSize;
        const bool inCity2 = w.address >= t::kCityTable + 2 * t::kCitySize &&
                             w.address + w.bytes.size() <= t::kCityTable + 3 * t::kCitySize;
        const bool inState2 = w.address >= gamedata::BuildingStateRecord::MemoryAddress(2) &&
                              w.address + w.bytes.size() <= gamedata::BuildingStateRecord::MemoryAddress(3);
        EXPECT_TRUE(inGeneral1 || inCity2 || inState2) << std::hex << w.address;
    }
    EXPECT_FALSE(liu->Changed);
    EXPECT_FALSE(city->Changed);
    gamedata::TGeneralObject back(1, false);
    ASSERT_TRUE(back.ReadFromMemory(game).ok());
    EXPECT_EQ(back.Loyalty, 77);

    // A second save writes nothing and still reports success.
    game.clearLog();
    form.SpBtnSaveClick();
    EXPECT_TRUE(game.log().empty());
    EXPECT_EQ(ui.messages.back(), "保存成功！");
}

TEST_F(MemorySource, ARecordTheGameChangedIsNotWrittenAndIsNamed)
{
    read();
    form.GeneralTable.at(1)->Loyalty = 60;
    form.GeneralTable.at(1)->Changed = true;
    form.GeneralTable.at(5)->Loyalty = 61;
    form.GeneralTable.at(5)->Changed = true;
    // The game changes a byte of general 5 and a byte of general 9, which nobody edited.
    game.poke(t::kGeneralTable + t::kGeneralSize * 5 + 300, {0x5A});
    game.poke(t::kGeneralTable + t::kGeneralSize * 9 + 300, {0x5A});

    form.SpBtnSaveClick();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("武将5(孙权)"), std::string::npos) << ui.messages[0];
    EXPECT_EQ(ui.messages[0].find("武将1("), std::string::npos);
    EXPECT_FALSE(form.GeneralTable.at(1)->Changed);  // saved
    EXPECT_TRUE(form.GeneralTable.at(5)->Changed);   // kept for the user
    for (const auto &w : game.log())
        EXPECT_LT(w.address, t::kGeneralTable + 2 * t::kGeneralSize);
    EXPECT_EQ(game.peek(t::kGeneralTable + t::kGeneralSize * 5 + 300, 1)[0], 0x5A);

    // General 1 can be saved again after a further edit: its snapshot follows the save.
    form.GeneralTable.at(1)->Loyalty = 59;
    form.GeneralTable.at(1)->Changed = true;
    game.clearLog();
    form.GeneralTable.at(5)->Changed = false;
    form.SpBtnSaveClick();
    EXPECT_EQ(ui.messages.back(), "保存成功！");
    EXPECT_FALSE(game.log().empty());
}

TEST_F(MemorySource, FailedWritesAndFailedChecksAreReported)
{
    read();
    form.TreasureTable.at(3)->Value = 9;
    form.TreasureTable.at(3)->Changed = true;
    game.failWrites = true;
    form.SpBtnSaveClick();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("有1个对象保存失败！"), std::string::npos);
    EXPECT_TRUE(form.TreasureTable.at(3)->Changed);

    game.failWrites = false;
    game.failReads = true;
    form.SpBtnSaveClick();
    EXPECT_NE(ui.messages.back().find("保存已中止"), std::string::npos);
    EXPECT_TRUE(game.log().empty());
    EXPECT_TRUE(form.TreasureTable.at(3)->Changed);
}

TEST_F(MemorySource, NeedsAConfirmedGameToReadAndToSave)
{
    read();
    form.GeneralTable.at(0)->Changed = true;
    form.PageCtrl.setActivePageIndex(TabCity);

    // The version no longer reads as confirmed: the save refuses, writes nothing
    // and leaves no source to save to.
    host.confirmed = false;
    form.SpBtnSaveClick();
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"未连接到MORAV内存区！"}));
    EXPECT_TRUE(game.log().empty());
    EXPECT_EQ(form.LstVwGeneral.count(), 0);
    EXPECT_EQ(form.LstVwCity.count(), 42);  // only the general list is emptied
    EXPECT_EQ(form.CurrentSource(), "无");
    EXPECT_EQ(form.StsBar.panelText(0), "共0个对象");

    // The read refuses too: every list empty, the tables kept.
    form.SpBtnReadMemoryClick();
    EXPECT_EQ(ui.messages.back(), "未连接到MORAV内存区！");
    EXPECT_EQ(form.LstVwCity.count(), 0);
    EXPECT_EQ(form.PageCtrl.activePageIndex(), TabGeneral);
    EXPECT_EQ(form.StsBar.panelText(1), "选中0个对象");
    EXPECT_TRUE(form.GeneralTable.at(0)->Changed);

    // With no source the save does nothing and says nothing.
    const auto said = ui.messages.size();
    form.SpBtnSaveClick();
    EXPECT_EQ(ui.messages.size(), said);
}

TEST_F(MemorySource, AFailedReadKeepsTheTables)
{
    read();
    form.GeneralTable.at(0)->Loyalty = 1;
    game.unreadable.push_back({t::kArmyTable, 4});
    form.SpBtnReadMemoryClick();
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"读取MORAV内存数据失败！"}));
    EXPECT_EQ(form.CurrentSource(), "无");
    EXPECT_EQ(form.GeneralTable.at(0)->Loyalty, 1);
}

TEST_F(MemorySource, AReadThatWouldDropChangesAsksFirst)
{
    read();
    form.CityTable.at(0)->Gold = 1;
    form.CityTable.at(0)->Changed = true;
    ui.confirmAnswers = {false};
    form.SpBtnReadMemoryClick();
    EXPECT_EQ(ui.confirmations.size(), 1u);
    EXPECT_EQ(form.CityTable.at(0)->Gold, 1);
    EXPECT_EQ(form.LstVwCity.count(), 42);

    ui.confirmAnswers = {true};
    form.SpBtnReadMemoryClick();
    EXPECT_EQ(ui.confirmations.size(), 2u);
    EXPECT_FALSE(form.CityTable.at(0)->Changed);
    EXPECT_NE(form.CityTable.at(0)->Gold, 1);

    // No changes: no question.
    form.SpBtnReadMemoryClick();
    EXPECT_EQ(ui.confirmations.size(), 2u);
}

TEST_F(MemorySource, CommandsDoNotStartWhileOneRuns)
{
    read();
    form.GeneralTable.at(1)->Changed = true;
    int nested = 0;
    ui.onProcessMessages = [&] {
        // The user presses the other commands while the read fills its lists.
        ++nested;
        ui.onProcessMessages = nullptr;
        form.SpBtnSaveClick();
        form.SpBtnReadMemoryClick();
        form.SpBtnReadScenClick();
        EXPECT_FALSE(form.SpBtnSave.enabled());
    };
    ui.confirmAnswers = {true};
    form.SpBtnReadMemoryClick();
    EXPECT_EQ(nested, 1);
    EXPECT_TRUE(game.log().empty());
    EXPECT_TRUE(ui.fileDialogs.empty());
    EXPECT_EQ(ui.confirmations.size(), 1u);
    EXPECT_EQ(form.LstVwGeneral.count(), 3);
    EXPECT_TRUE(form.SpBtnSave.enabled());
    EXPECT_FALSE(form.Busy());
}

TEST_F(MemorySource, TheCountFollowsTheTabShownWhileTheListsFill)
{
    ui.onProcessMessages = [&] {
        if (form.LstVwGeneral.count() == 2)
            form.PageCtrl.setActivePageIndex(TabTreasure);
    };
    read();
    EXPECT_EQ(form.StsBar.panelText(0), "共100个对象");
    form.PageCtrl.setActivePageIndex(TabGeneral);
    EXPECT_EQ(form.StsBar.panelText(0), "共3个对象");
    form.PageCtrl.setActivePageIndex(TabBuilding);  // the building tab has no list
    EXPECT_EQ(form.StsBar.panelText(0), "共0个对象");
    EXPECT_EQ(form.StsBar.panelText(1), "选中0个对象");
}

}  // namespace
