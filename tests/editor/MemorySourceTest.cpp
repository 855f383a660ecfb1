// Reading the game's memory into the browser window and saving changes back,
// against the write-recording fake game memory.
#include "editor/EditorUnit.h"
#include "forms/ScriptedUi.h"
#include "tests/editor/EditorTestKit.h"
#include "tests/support/FakeGameMemory.h"

#include <gtest/gtest.h>

#include <functional>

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
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"以下对象的内存数据已在外部发生变动，未保存：武将5(孙权)\n"
                                                     "请重新刷新内存数据后再进行修改！\n以下对象已保存：武将1(刘备)"}));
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

// A write that fails, in the middle of a record's transfer too, leaves the
// record as it was and is named as the program's own failure; the next save
// writes it. When what went in cannot be put back, the message says that
// part of it may be in the game, and the next save writes it whole.
TEST_F(MemorySource, AFailedWriteLeavesTheRecordWholeAndIsToldAsOurs)
{
    const std::uint32_t general1 = t::kGeneralTable + t::kGeneralSize;
    const std::uint32_t city2 = t::kCityTable + 2 * t::kCitySize;
    const std::uint32_t state2 = gamedata::BuildingStateRecord::MemoryAddress(2);
    const struct {
        const char *what;
        bool general;  // else the city
        std::function<void(testsupport::FakeGameMemory &)> fault;
        std::string message;
    } cases[] = {
        {"every write fails", true, [](auto &g) { g.failWrites = true; },
         "以下对象写入MORAV内存失败，未保存：武将1(刘备)"},
        {"the transfer fails half way", true, [&](auto &g) { g.unwritableFrom = {general1 + 200}; },
         "以下对象写入MORAV内存失败，未保存：武将1(刘备)"},
        {"the building state's transfer fails", false, [&](auto &g) { g.unwritable = {state2}; },
         "以下对象写入MORAV内存失败，未保存：城市2(蓟)"},
        {"and the record cannot be put back", false,
         [&](auto &g) {
             g.unwritable = {state2};
             g.unwritableAfter = {{city2 + 4, 1}};  // the record's span begins with the name
         },
         "以下对象写入MORAV内存时失败，可能只写入了一部分，未保存：城市2(蓟)"},
    };
    auto heal = [&] {
        game.failWrites = false;
        game.unwritable.clear();
        game.unwritableFrom.clear();
        game.unwritableAfter.clear();
    };
    const auto start = game.state();
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        game.restore(start);
        heal();
        ui.messages.clear();
        read();
        const auto general1Before = game.peek(general1, t::kGeneralSize);
        const auto city2Before = game.peek(city2, t::kCitySize);
        const auto state2Before = game.peek(state2, 4);
        if (k.general) {
            form.GeneralTable.at(1)->BirthYear = 170;
            form.GeneralTable.at(1)->Loyalty = 33;
            form.GeneralTable.at(1)->Changed = true;
        } else {
            form.CityTable.at(2)->Gold = 4321;
            form.CityTable.at(2)->Durability = 999;
            form.CityTable.at(2)->Changed = true;
        }
        k.fault(game);
        form.SpBtnSaveClick();
        EXPECT_EQ(ui.messages, std::vector<std::string>{k.message});
        EXPECT_TRUE(k.general ? form.GeneralTable.at(1)->Changed : form.CityTable.at(2)->Changed);
        EXPECT_EQ(game.peek(general1, t::kGeneralSize), general1Before);
        EXPECT_EQ(game.peek(state2, 4), state2Before);
        if (k.general) {
            EXPECT_EQ(game.peek(city2, t::kCitySize), city2Before);
        }

        // The game takes writes again: the next save writes the record whole.
        heal();
        form.SpBtnSaveClick();
        EXPECT_EQ(ui.messages.back(), "保存成功！");
        gamedata::TGeneralObject general(1, false);
        gamedata::TCityObject city(2, false);
        ASSERT_TRUE(general.ReadFromMemory(game).ok() && city.ReadFromMemory(game).ok());
        if (k.general) {
            EXPECT_EQ(general.BirthYear, 170);
            EXPECT_EQ(general.Loyalty, 33);
        } else {
            EXPECT_EQ(city.Gold, 4321);
            EXPECT_EQ(city.Durability, 999);
        }
    }
}

// The game ends right after a record's write went in: the save stops at the
// next record's check, and the message names the records that went in and
// those that did not, each of which stays changed.
TEST_F(MemorySource, AStopNamesWhatWentInAndWhatDidNot)
{
    // The fake game, whose transfers all fail once `writes` writes went in.
    struct EndingGame : platform::GameMemory {
        explicit EndingGame(platform::GameMemory &game) : game(game) {}
        bool read(platform::GameAddress address, void *buffer, std::size_t size) override
        {
            return writes > 0 && game.read(address, buffer, size);
        }
        bool write(platform::GameAddress address, const void *buffer, std::size_t size) override
        {
            return writes > 0 && game.write(address, buffer, size) && --writes >= 0;
        }
        platform::GameMemory &game;
        int writes = 2;
    } ending(game);

    read();
    editortest::EditFourRecords(form);
    const auto city2 = game.peek(t::kCityTable + 2 * t::kCitySize, t::kCitySize);
    const auto treasure3 = game.peek(t::kTreasureTable + 3 * t::kTreasureSize, t::kTreasureSize);
    host.game = &ending;
    form.SpBtnSaveClick();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"无法读取MORAV内存数据，保存已中止！\n"
                                                    "以下对象因保存中止未保存：城市2(蓟)、宝物3(倚天剑)\n"
                                                    "以下对象已保存：武将1(刘备)、武将5(孙权)"});
    EXPECT_FALSE(form.GeneralTable.at(1)->Changed);
    EXPECT_FALSE(form.GeneralTable.at(5)->Changed);
    EXPECT_TRUE(form.CityTable.at(2)->Changed);
    EXPECT_TRUE(form.TreasureTable.at(3)->Changed);
    for (int i : {1, 5}) {
        gamedata::TGeneralObject back(i, false);
        ASSERT_TRUE(back.ReadFromMemory(game).ok());
        EXPECT_EQ(back.Loyalty, 40 + i);
    }
    EXPECT_EQ(game.peek(t::kCityTable + 2 * t::kCitySize, t::kCitySize), city2);
    EXPECT_EQ(game.peek(t::kTreasureTable + 3 * t::kTreasureSize, t::kTreasureSize), treasure3);

    // A check that cannot read the game at all writes nothing.
    game.clearLog();
    game.failReads = true;
    host.game = &game;
    form.SpBtnSaveClick();
    EXPECT_EQ(ui.messages.back(), "无法读取MORAV内存数据，保存已中止！\n以下对象因保存中止未保存：城市2(蓟)、宝物3(倚天剑)");
    EXPECT_TRUE(game.log().empty());
}

// A save into a process other than the one read (the game ended and another
// started, the same records or not) writes nothing, says so and keeps the
// edits; the process read takes them.
TEST_F(MemorySource, SavesOnlyIntoTheProcessRead)
{
    read();
    form.GeneralTable.at(1)->Loyalty = 41;
    form.GeneralTable.at(1)->Changed = true;
    const platform::ProcessMark read = host.mark;
    for (const platform::ProcessMark other : {platform::ProcessMark{read.pid + 1, read.start + 9, read.attach + 1},
                                              platform::ProcessMark{read.pid, read.start, read.attach + 1},
                                              platform::ProcessMark{read.pid, read.start + 1, read.attach}}) {
        host.mark = other;
        form.SpBtnSaveClick();
        EXPECT_EQ(ui.messages.back(), msg::OtherGame);
        EXPECT_TRUE(game.log().empty());
        EXPECT_TRUE(form.GeneralTable.at(1)->Changed);
        EXPECT_EQ(form.GeneralTable.at(1)->Loyalty, 41);
        EXPECT_EQ(form.CurrentSource(), "内存");
        EXPECT_EQ(form.LstVwGeneral.count(), 3);
    }
    host.mark = read;
    form.SpBtnSaveClick();
    EXPECT_EQ(ui.messages.back(), "保存成功！");
    EXPECT_FALSE(form.GeneralTable.at(1)->Changed);
}

// The game read ends: the save writes nothing, says so and keeps the edits
// shown; a read without a game keeps them too, without a question; the read
// of a new game asks first, and only the user's OK drops them.
TEST_F(MemorySource, EditsOutliveTheGameReadUntilTheUserDropsThem)
{
    read();
    form.GeneralTable.at(0)->Loyalty = 7;
    form.GeneralTable.at(0)->Changed = true;
    form.PageCtrl.setActivePageIndex(TabCity);
    auto editsShown = [&] {
        EXPECT_TRUE(game.log().empty());
        EXPECT_EQ(form.CurrentSource(), "内存");
        EXPECT_EQ(form.LstVwGeneral.count(), 3);
        EXPECT_EQ(form.LstVwCity.count(), 42);
        EXPECT_EQ(form.GeneralTable.at(0)->Loyalty, 7);
        EXPECT_TRUE(form.HasUnsavedChanges());
    };

    host.confirmed = false;
    for (int twice = 0; twice < 2; ++twice)
        form.SpBtnSaveClick();
    EXPECT_EQ(ui.messages, (std::vector<std::string>{msg::GameEnded, msg::GameEnded}));
    editsShown();

    form.SpBtnReadMemoryClick();
    EXPECT_EQ(ui.messages.back(), "未连接到MORAV内存区！");
    EXPECT_TRUE(ui.confirmations.empty());
    editsShown();

    // Another game: its read asks; Cancel keeps the edits.
    host.confirmed = true;
    host.mark = {host.mark.pid + 1, host.mark.start + 5, host.mark.attach + 1};
    ui.confirmAnswers = {false};
    form.SpBtnReadMemoryClick();
    EXPECT_EQ(ui.confirmations, (std::vector<std::string>{msg::DropChanges}));
    editsShown();
    ui.confirmAnswers = {true};
    form.SpBtnReadMemoryClick();
    EXPECT_EQ(ui.confirmations.size(), 2u);
    EXPECT_EQ(form.GeneralTable.at(0)->Loyalty, 100);
    EXPECT_FALSE(form.HasUnsavedChanges());

    // With nothing to keep, a read without a game empties the lists and
    // leaves no source; the save then does nothing and says nothing.
    host.confirmed = false;
    form.SpBtnReadMemoryClick();
    EXPECT_EQ(ui.messages.back(), "未连接到MORAV内存区！");
    EXPECT_EQ(form.LstVwCity.count(), 0);
    EXPECT_EQ(form.PageCtrl.activePageIndex(), TabGeneral);
    EXPECT_EQ(form.StsBar.panelText(0), "共0个对象");
    EXPECT_EQ(form.StsBar.panelText(1), "选中0个对象");
    EXPECT_EQ(form.CurrentSource(), "无");
    const auto said = ui.messages.size();
    form.SpBtnSaveClick();
    EXPECT_EQ(ui.messages.size(), said);
    EXPECT_TRUE(game.log().empty());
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
