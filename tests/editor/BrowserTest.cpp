// The browser window without a source: its start state, the name lookups on
// tables set up by hand, the sort of the lists and the pick lists.
#include "editor/EditorUnit.h"
#include "forms/ScriptedUi.h"
#include "tests/editor/EditorTestKit.h"

#include <gtest/gtest.h>

namespace {

using namespace editor;
using editortest::FakeHost;
namespace t = gamedata::tables;

// Each test gets its own form over a fake host with no source read, so the tables stay unloaded
// until a test calls loadTables.
class Browser : public ::testing::Test {
protected:
    // Every table loaded with fresh records; general g valid under the name "G<g>".
    void loadTables()
    {
        // Before this runs the name lookups fall back on the fixed names and bare numbers.
        // Afterwards they take what the records hold, even an empty name.
        form.GeneralTable.replace(form.GeneralTable.Fresh(false));
        form.ForceTable.replace(form.ForceTable.Fresh(false));
        form.LegionTable.replace(form.LegionTable.Fresh(false));
        form.CityTable.replace(form.CityTable.Fresh(false));
        form.GateTable.replace(form.GateTable.Fresh(false));
        form.PortTable.replace(form.PortTable.Fresh(false));
        form.ArmyTable.replace(form.ArmyTable.Fresh(false));
        form.TreasureTable.replace(form.TreasureTable.Fresh(false));
    }
    // Sets Valid too, because the general lookup gives the bare number for a record that is not
    // valid, whatever names it holds.
    void name(int g, const std::string &surname, const std::string &given)
    {
        auto *r = form.GeneralTable.at(g);
        r->Surname = surname;
        r->GivenName = given;
        r->Valid = true;
    }

    // The order of the members matters: the form takes the host's address and is built under the
    // scripted UI, so it comes last and is destroyed first.
    FakeHost host;
    forms::ScriptedUi ui;
    forms::ScopedUi scope{ui};
    TEditorForm form{&host};
};

TEST_F(Browser, StartsEmptyWithItsCommandsAndNameTables)
{
    EXPECT_EQ(form.caption(), "内置修改工具");
    EXPECT_EQ(form.clientWidth, 992);
    EXPECT_EQ(form.clientHeight, 575);
    EXPECT_EQ(form.SpBtnReadMemory.caption(), "读取内存");
    EXPECT_EQ(form.SpBtnReadMake.hint(), "修改新武将和新宝物数据");
    EXPECT_FALSE(form.SpBtnReadSave.enabled());
    EXPECT_EQ(form.SpBtnSave.caption(), "保存修改");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(form.StsBar.panelText(i), (std::vector<std::string>{"共0个对象", "选中0个对象", "无", ""}[i]));
    EXPECT_EQ(form.StsBar.panelWidth(0), 120);
    EXPECT_EQ(form.PageCtrl.pages().size(), 9u);
    EXPECT_EQ(form.PageCtrl.activePageIndex(), 0);
    EXPECT_EQ(form.SortColumn, 0);
    // With column 0 and direction 1 as the start state, a first click on column 0 counts as a
    // repeated click and turns the direction to -1.
    EXPECT_EQ(form.SortDirection, 1);
    EXPECT_FALSE(form.GeneralTable.loaded());

    // The 87 buildings are numbered through: 42 cities (0-41), 10 gates (42-51) and 35 ports
    // (52-86). Items 41 and 42 are the border between cities and gates.
    EXPECT_EQ(form.CbBxFixTown.items().size(), 87u);
    EXPECT_EQ(form.CbBxFixTown.items()[41], "云南");
    EXPECT_EQ(form.CbBxFixTown.items()[42], "壶关");
    EXPECT_EQ(form.CbBxFixTown.items()[86], "巫县港");
    EXPECT_EQ(form.CbBxGlobalOfficer.items().size(), 81u);
    // The tab is part of the item's text and the comparison is exact, so trimming the list would
    // fail here.
    EXPECT_EQ(form.CbBxGlobalOfficer.items()[80], "无官职\t");
    EXPECT_EQ(form.CbBxFixXN.items().size(), 850u);
    EXPECT_EQ(form.CbBxFixXN.items()[1], "韦");
    EXPECT_EQ(form.CbBxFixZI.items()[1], "弘嗣\t");
    EXPECT_FALSE(form.CbBxFixXN.visible());

    // The columns as the lists show them.
    EXPECT_EQ(form.LstVwGeneral.columns().size(), 50u);
    EXPECT_EQ(form.LstVwCountry.columns().size(), 7u);
    EXPECT_EQ(form.LstVwGroup.columns().size(), 6u);
    EXPECT_EQ(form.LstVwCity.columns().size(), 30u);
    EXPECT_EQ(form.LstVwPass.columns().size(), 23u);
    EXPECT_EQ(form.LstVwPort.columns().size(), 23u);
    EXPECT_EQ(form.LstVwArmy.columns().size(), 20u);
    EXPECT_EQ(form.LstVwTreasure.columns().size(), 20u);
    const auto &g = form.LstVwGeneral.columns();
    // A column is given as caption, width and tag, where the tag chooses the sort rule.
    EXPECT_EQ(g[27], (forms::ListColumn{"官职", 80, 60}));
    EXPECT_EQ(g[21], (forms::ListColumn{"水", 40, 59}));
    EXPECT_EQ(g[49], (forms::ListColumn{"厌恶武将", 150, 1}));
    EXPECT_EQ(form.LstVwCity.columns()[29], (forms::ListColumn{"粮价", 40, 0}));
    EXPECT_EQ(form.LstVwCity.columns()[18], (forms::ListColumn{"木兽", 40, 0}));
    EXPECT_EQ(form.LstVwPass.columns()[22], (forms::ListColumn{"最大耐久", 60, 0}));
    EXPECT_EQ(form.LstVwTreasure.columns()[8], (forms::ListColumn{"+ 特技", 60, 24}));
    EXPECT_EQ(form.LstVwTreasure.columns()[19], (forms::ListColumn{"水↑", 40, 1}));
}

TEST_F(Browser, NameLookups)
{
    // Nothing read yet: building names from the fixed list, units by number.
    EXPECT_EQ(form.GeneralNameById(3), "3");
    EXPECT_EQ(form.BaseNameById(13), "许昌");
    // Units follow the 87 buildings in the location numbers: 92 - 87 = unit 5.
    EXPECT_EQ(form.LocationNameById(92), "5队");
    EXPECT_EQ(form.ForceRulerName(0), "");

    loadTables();
    name(3, "关", "羽");
    form.GeneralTable.at(4)->Surname = "张";  // a record that is not valid
    form.CityTable.at(13)->Name = "许都";
    form.GateTable.at(0)->Name = "";
    form.PortTable.at(1)->Name = "高唐";
    // Sets up a chain of lookups: legion 6 belongs to force 2, whose ruler is general 3, so both
    // the force and the legion's force read as 关羽. The legion's leader is general 4, who is not
    // valid and shows as "4".
    form.ForceTable.at(2)->RulerId = 3;
    form.ForceTable.at(2)->Valid = true;
    form.LegionTable.at(6)->ForceId = 2;
    form.LegionTable.at(6)->LeaderId = 4;
    form.LegionTable.at(6)->Valid = true;
    form.LegionTable.at(7)->ForceId = 2;  // not valid
    form.ArmyTable.at(5)->LeaderId = 4;
    // There are 1100 generals (0-1099), so 5000 lies outside the table and the unit has to fall
    // back on its own number.
    form.ArmyTable.at(6)->LeaderId = 5000;

    // The names are looked up while the array is filled, after all records are set. The numbers
    // probe the borders: base 53 is port 1 (53 - 52), base 87 is past the last port, location 1086
    // is unit 999 (1086 - 87), and 1087 is past the last unit and comes back as a number.
    struct Case {
        std::string got, want;
    } cases[] = {
        {form.GeneralNameById(-1), ""},
        {form.GeneralNameById(3), "关羽"},
        {form.GeneralNameById(4), "4"},
        {form.GeneralNameById(1100), "1100"},
        {form.ForceRulerName(2), "关羽"},
        {form.ForceRulerName(47), ""},
        {form.ForceRulerName(-1), ""},
        {form.LegionForceName(6), "关羽"},
        {form.LegionLeaderName(6), "4"},
        {form.LegionForceName(7), ""},
        {form.LegionLeaderName(47), ""},
        {form.BaseNameById(-1), ""},
        {form.BaseNameById(13), "许都"},
        {form.BaseNameById(42), ""},  // the table's own, empty name
        {form.BaseNameById(53), "高唐"},
        {form.BaseNameById(87), "87"},
        {form.LocationNameById(13), "许都"},
        {form.LocationNameById(92), "张队"},  // the leader's record, valid or not
        {form.LocationNameById(93), "6队"},   // a leader outside the general table
        {form.LocationNameById(1086), "999队"},
        {form.LocationNameById(1087), "1087"},
        {form.SkillNameById(12), "神算"},
        {form.SkillNameById(1), ""},
        {form.SkillNameById(-1), ""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

TEST_F(Browser, PickLists)
{
    common::TIdMap forces, legions;
    // Row 0 of a pick list is "无" even when no table is loaded, so a list is not empty and row 0
    // can stand for no choice.
    EXPECT_EQ(form.BuildForcePickList(forces), (std::vector<std::string>{"无"}));
    EXPECT_EQ(form.BuildLegionPickList(legions), (std::vector<std::string>{"无"}));
    auto bases = form.BuildBasePickList();
    // "无" and 87 buildings make 88 rows, and a row is the building's number plus 1: row 87 is
    // building 86.
    ASSERT_EQ(bases.size(), 88u);
    EXPECT_EQ(bases[1], "襄平");
    EXPECT_EQ(bases[87], "巫县港");
    auto places = form.BuildLocationPickList();
    // 1 + 87 + 1000 = 1088 rows. Unit n stands in row n + 88, so row 88 is unit 0.
    ASSERT_EQ(places.size(), 1088u);
    EXPECT_EQ(places[88], "0队");
    EXPECT_EQ(places[1087], "999队");

    loadTables();
    name(12, "张", "辽");
    name(3, "关", "羽");
    // Force 5 gets ruler -1 and stays not valid. It must be missing from the list, which is why
    // the rows there do not follow the force numbers.
    for (auto [force, ruler] : {std::pair{1, 12}, std::pair{4, 3}, std::pair{5, -1}}) {
        form.ForceTable.at(force)->RulerId = ruler;
        form.ForceTable.at(force)->Valid = ruler != -1;
    }
    form.LegionTable.at(9)->ForceId = 1;
    form.LegionTable.at(9)->LeaderId = 3;
    form.LegionTable.at(9)->Valid = true;
    form.ArmyTable.at(5)->LeaderId = 12;
    EXPECT_EQ(form.BuildForcePickList(forces), (std::vector<std::string>{"无", "张辽", "关羽"}));
    // The map ties the closed-up rows to the numbers: forces 1 and 4 take rows 1 and 2. Force 5
    // has no row and gives 0, the "无" row.
    EXPECT_EQ(forces.RowOf(1), 1);
    EXPECT_EQ(forces.RowOf(4), 2);
    EXPECT_EQ(forces.RowOf(5), 0);
    EXPECT_EQ(forces.IdOf(2), 4);
    EXPECT_EQ(form.BuildLegionPickList(legions), (std::vector<std::string>{"无", "关羽"}));
    EXPECT_EQ(legions.IdOf(1), 9);
    places = form.BuildLocationPickList();
    // Row 93 is unit 93 - 88 = 5, led by general 12. Unit 6 in the next row has no leader to name
    // and shows its number.
    EXPECT_EQ(places[93], "张辽队");
    EXPECT_EQ(places[94], "6队");
    EXPECT_EQ(form.BuildBasePickList()[1], "");  // a loaded table gives its own (empty) names
}

TEST_F(Browser, SortsByTheColumnsRule)
{
    // Three treasure rows: kind (hidden cell 20), value (numbers and an empty cell), name.
    auto add = [&](const char *number, const char *name, const char *value, const char *kind) {
        forms::ListItem &row = form.LstVwTreasure.add();
        row.Caption = number;
        // The caption is cell 0 and SubItems[n - 1] is cell n. 24 entries therefore reach hidden
        // cell 24, the highest that a treasure column's tag points to, and the kind in
        // SubItems[19] is cell 20.
        row.SubItems.assign(24, "");
        row.SubItems[0] = name;
        row.SubItems[3] = value;
        row.SubItems[19] = kind;
    };
    add("2", "b", "10", "7");
    add("10", "B", "", "0");
    add("1", "a", "-5", "3");
    auto order = [&] {
        std::string s;
        for (const auto &r : form.LstVwTreasure.items())
            s += r.Caption + " ";
        return s;
    };

    // Right after start the first click on 编号 sorts descending.
    form.LstVwColumnClick(form.LstVwTreasure, 0);
    // Shows that the numbers are compared as numbers: as text, "2" would come before "10" in
    // descending order.
    EXPECT_EQ(order(), "10 2 1 ");
    EXPECT_EQ(form.SortDirection, -1);
    // Another column keeps the direction; an empty number cell counts as -60000.
    form.LstVwColumnClick(form.LstVwTreasure, 4);
    // Descending by value: 10, then -5, then the empty cell at -60000.
    EXPECT_EQ(order(), "2 1 10 ");
    form.LstVwColumnClick(form.LstVwTreasure, 4);
    EXPECT_EQ(order(), "10 1 2 ");
    // Text ignoring the case of A-Z (stable for equal texts), then by the hidden kind cell.
    form.LstVwColumnClick(form.LstVwTreasure, 1);
    // The direction is 1 again after the second click on column 4. "B" and "b" count as equal, so
    // rows 10 and 2 keep the order that the last sort left them in.
    EXPECT_EQ(order(), "1 10 2 ");
    form.LstVwColumnClick(form.LstVwTreasure, 2);
    // Ascending by the hidden kinds 0, 3 and 7, which belong to rows 10, 1 and 2.
    EXPECT_EQ(order(), "10 1 2 ");
    // The sort state is shared: the same column of another list reverses it.
    form.LstVwColumnClick(form.LstVwGeneral, 2);
    EXPECT_EQ(form.SortDirection, -1);
}

// Text columns sort by the GBK codes of their texts, as the game orders its
// names: the Unicode order of these names is another one (关 刘 孙 张 曹 诸).
// A pair's second byte is no letter: 孉 (8C41) comes before 宎 (8C61).
TEST_F(Browser, TextColumnsSortByTheirGbkCodes)
{
    const char *names[] = {"关羽", "刘备", "孙权", "张飞", "曹操", "诸葛亮", "Zhou", "abc", "宎曹", "孉张"};
    for (int i = 0; i < 10; ++i) {
        forms::ListItem &row = form.LstVwGeneral.add();
        row.Caption = std::to_string(i);
        row.SubItems.assign(60, "");
        row.SubItems[0] = names[i];
        // Takes the names in reverse, so that the order left by sorting column 1 cannot pass for a
        // sort by column 4.
        row.SubItems[3] = names[9 - i];  // 军团 (a name column too)
    }
    auto column = [&](int cell) {
        std::string s;
        for (const auto &r : form.LstVwGeneral.items())
            s += r.SubItems[static_cast<std::size_t>(cell)] + " ";
        return s;
    };
    // The form starts on column 0, so this first click on column 1 keeps direction 1 and sorts
    // ascending. The next click reverses it, and the later change to column 4 keeps it reversed.
    form.LstVwColumnClick(form.LstVwGeneral, 1);
    EXPECT_EQ(column(0), "abc Zhou 孉张 宎曹 曹操 关羽 刘备 孙权 张飞 诸葛亮 ");
    form.LstVwColumnClick(form.LstVwGeneral, 1);
    EXPECT_EQ(column(0), "诸葛亮 张飞 孙权 刘备 关羽 曹操 宎曹 孉张 Zhou abc ");
    form.LstVwColumnClick(form.LstVwGeneral, 4);
    EXPECT_EQ(column(3), "诸葛亮 张飞 孙权 刘备 关羽 曹操 宎曹 孉张 Zhou abc ");
}

TEST_F(Browser, CountsFollowTheShownTabAndTheSelection)
{
    for (int i = 0; i < 4; ++i)
        form.LstVwCity.add().Caption = std::to_string(i);
    form.LstVwCity.mutableItem(1).Selected = true;
    form.LstVwCity.mutableItem(3).Selected = true;
    // Showing a tab takes both counts from that tab's list, so the rows and selections made before
    // it are counted here.
    form.PageCtrl.setActivePageIndex(TabCity);
    EXPECT_EQ(form.StsBar.panelText(0), "共4个对象");
    EXPECT_EQ(form.StsBar.panelText(1), "选中2个对象");
    form.LstVwCity.mutableItem(0).Selected = true;
    // The selection is set in code, so the test calls the click handler itself to have the count
    // taken again.
    form.LstVwClick(form.LstVwCity);
    EXPECT_EQ(form.StsBar.panelText(1), "选中3个对象");
    form.PageCtrl.setActivePageIndex(TabBuilding);
    EXPECT_EQ(form.StsBar.panelText(0), "共0个对象");
}

}  // namespace

namespace {

// "caption width tag" of each column, one text per list.
std::string columnsOf(const forms::ListView &list)
{
    // Each entry ends with a comma and a blank, the last one too, and the expected texts below end
    // the same way.
    std::string s;
    for (const auto &c : list.columns())
        s += c.caption + " " + std::to_string(c.width) + " " + std::to_string(c.tag) + ", ";
    return s;
}

}  // namespace

// The tag is the sort rule: 0 compares numbers, 1 text, and a larger tag names the hidden cell to
// sort by. 类型 has tag 20, the cell that the sort test fills through SubItems[19]. Hidden cells
// start after the shown ones, at 50 for generals and at 20 for units and treasures, so a new
// column there moves these tags too.
TEST(BrowserColumns, EveryListHasItsCaptionsWidthsAndSortRules)
{
    editortest::FakeHost host;
    TEditorForm form(&host);
    const struct {
        const forms::ListView &list;
        std::string columns;
    } cases[] = {
        {form.LstVwGeneral,
         "编号 40 0, 姓名 80 1, 字 40 1, 势力 80 1, 军团 80 1, 所属 80 50, 所在 80 51, 身份 50 52, 忠诚 40 0, "
         "统 40 0, 武 40 0, 智 40 0, 政 40 0, 魅 40 0, 五维和 50 0, 特技 72 53, 枪 40 54, 戟 40 55, 弩 40 56, "
         "骑 40 57, 工 40 58, 水 40 59, 性别 40 1, 体力 40 0, 健康 50 1, 相性 40 0, 勋功 50 0, 官职 80 60, "
         "统经验 50 0, 武经验 50 0, 智经验 50 0, 政经验 50 0, 魅经验 50 0, 枪经验 50 0, 戟经验 50 0, 弩经验 50 0, "
         "骑经验 50 0, 工经验 50 0, 水经验 50 0, 出生年 50 0, 登场年 50 0, 死亡年 50 0, 血缘 80 1, 世代 40 0, "
         "父亲 80 1, 母亲 80 1, 配偶 80 1, 结义 80 1, 亲爱武将 150 1, 厌恶武将 150 1, "},
        {form.LstVwCountry, "编号 40 0, 存在 40 1, 君主 80 1, 军师 80 1, 爵位 60 0, 国号 60 0, 势力色 60 0, "},
        {form.LstVwGroup, "编号 40 0, 存在 40 1, 势力 80 1, 番号 50 0, 军团长 80 1, 行动力 60 0, "},
        {form.LstVwCity,
         "编号 40 0, 名称 60 1, 势力 80 1, 军团 80 1, 太守 80 1, 最大士兵 60 0, 士兵 60 0, 钱 60 0, 粮 60 0, "
         "市民 60 0, 农民 60 0, 枪 60 0, 戟 60 0, 弩 60 0, 马 60 0, 冲车 40 0, 井栏 40 0, 投石 40 0, 木兽 40 0, "
         "楼船 40 0, 斗舰 40 0, 气力 40 0, 治安 40 0, 商业 40 0, 农业 40 0, 耐久 60 0, 最大耐久 60 0, 特色 80 1, "
         "状态 80 1, 粮价 40 0, "},
        {form.LstVwPass,
         "编号 40 0, 名称 60 1, 势力 80 1, 军团 80 1, 太守 80 1, 士兵 60 0, 钱 60 0, 粮 60 0, 市民 60 0, "
         "农民 60 0, 枪 60 0, 戟 60 0, 弩 60 0, 马 60 0, 冲车 40 0, 井栏 40 0, 投石 40 0, 木兽 40 0, 楼船 40 0, "
         "斗舰 40 0, 气力 40 0, 耐久 60 0, 最大耐久 60 0, "},
        {form.LstVwArmy,
         "编号 40 0, 势力 80 1, 主将 80 1, 副将1 80 1, 副将2 80 1, 种类 60 1, 兵力 60 0, 钱 60 0, 粮 60 0, "
         "士气 40 0, 战力 40 0, 状态 50 20, 回合数 50 0, 已行动 50 1, 坐标X 50 0, 坐标Y 50 0, 攻击 40 0, "
         "防御 40 0, 建设 40 0, 移动 40 0, "},
        {form.LstVwTreasure,
         "编号 40 0, 名称 100 1, 类型 60 20, 状态 60 21, 价值 50 0, 图片 50 0, 位置 80 22, 归属 80 23, "
         "+ 特技 60 24, + 统 40 0, + 武 40 0, + 智 40 0, + 政 40 0, + 魅 40 0, 枪↑ 40 1, 戟↑ 40 1, 弩↑ 40 1, "
         "骑↑ 40 1, 工↑ 40 1, 水↑ 40 1, "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(columnsOf(c.list), c.columns) << c.list.name();
    // Ports are held against the gate list, whose text is checked above, so the two lists have to
    // change together.
    EXPECT_EQ(columnsOf(form.LstVwPort), columnsOf(form.LstVwPass));
}
