#include "common/Commonfunction.h"
#include "forms/Controls.h"

#include <gtest/gtest.h>

using namespace common;

namespace {

void AddRow(forms::ListView &view, std::string caption, std::vector<std::string> subItems)
{
    // Taken by reference so that the assignments below fill the row held by the view.
    forms::ListItem &item = view.add();
    item.Caption = std::move(caption);
    item.SubItems = std::move(subItems);
}

TEST(TIdMap, StoresBothDirectionsWithinRange)
{
    TIdMap map;
    EXPECT_EQ(map.RowOf(0), 0);
    EXPECT_EQ(map.IdOf(59999), 0);
    EXPECT_TRUE(map.Set(255, 3));
    EXPECT_TRUE(map.Set(59999, 59999));
    EXPECT_EQ(map.RowOf(255), 3);
    EXPECT_EQ(map.IdOf(3), 255);
    EXPECT_EQ(map.RowOf(254), 0);
    EXPECT_EQ(map.RowOf(59999), 59999);

    map.Clear();
    EXPECT_EQ(map.RowOf(255), 0);
    EXPECT_EQ(map.IdOf(3), 0);
    EXPECT_EQ(map.RowOf(59999), 0);
}

TEST(TIdMap, RefusesAndReadsZeroOutsideTheRange)
{
    TIdMap map;
    ASSERT_TRUE(map.Set(1, 1));
    // Each pair has just one number outside 0 to 59999, so both arguments have to be checked.
    const std::pair<int, int> refused[] = {{60000, 1}, {1, -1}, {-1, 2}, {2, 60000}, {INT32_MIN, 0}};
    for (const auto &[id, row] : refused) {
        SCOPED_TRACE(std::to_string(id) + "," + std::to_string(row));
        EXPECT_FALSE(map.Set(id, row));
    }
    // {1, -1} and {60000, 1} each share a valid number with the stored pair, so a half-done write
    // would show here.
    EXPECT_EQ(map.RowOf(1), 1);  // unchanged
    EXPECT_EQ(map.IdOf(1), 1);
    EXPECT_EQ(map.RowOf(-1), 0);
    EXPECT_EQ(map.RowOf(60000), 0);
    EXPECT_EQ(map.IdOf(-1), 0);
    EXPECT_EQ(map.IdOf(60000), 0);
}

TEST(ListViewToPickList, BuildsLinesAndMapsCaptionsToLines)
{
    forms::ListView view(nullptr, "LstVwSkill");
    AddRow(view, "0", {"飞将", "desc"});
    AddRow(view, "255", {"神算"});
    AddRow(view, "$10", {});         // the parser's hex form; no sub-item
    AddRow(view, "255", {"again"});  // a later duplicate wins the ID's line
    AddRow(view, "70000", {"far"});  // outside the map: line listed, no entry

    TIdMap map;
    const auto lines = ListViewToPickList(view, map);
    EXPECT_EQ(lines, (std::vector<std::string>{"无", "0: 飞将", "255: 神算", "$10: ", "255: again", "70000: far"}));
    EXPECT_EQ(map.RowOf(0), 1);
    EXPECT_EQ(map.RowOf(255), 4);
    EXPECT_EQ(map.IdOf(2), 255);
    EXPECT_EQ(map.IdOf(4), 255);
    EXPECT_EQ(map.RowOf(16), 3);
    EXPECT_EQ(map.RowOf(254), 0);
    EXPECT_EQ(map.IdOf(5), 0);
}

TEST(ListViewToPickList, EmptyListAndBadCaption)
{
    TIdMap map;
    forms::ListView empty(nullptr, "LstVwEmpty");
    EXPECT_EQ(ListViewToPickList(empty, map), std::vector<std::string>{"无"});
    EXPECT_EQ(map.IdOf(1), 0);

    forms::ListView bad(nullptr, "LstVwBad");
    AddRow(bad, "7", {"a"});
    AddRow(bad, "x7z", {"b"});
    // The throw comes in mid-list and nothing is rolled back, so a caller that catches it holds a
    // partly filled map.
    EXPECT_THROW(ListViewToPickList(bad, map), ConvertError);
    EXPECT_EQ(map.RowOf(7), 1);  // rows before the bad one were recorded
}

}  // namespace
