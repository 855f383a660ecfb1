// The other-options page's controls as the window starts: form defaults,
// ranges and hints, item lists and selections, and the key filters.
#include "tests/rules/others/OthersPageFixture.h"

#include "rules/FieldRange.h"

namespace {

class OthersControls : public testsupport::OthersPage {};

// Each row of the table drives every check for one edit: its starting text, its range, and the
// hint that must spell out that same range. The spin edits and the length limits are checked
// apart, below the loop.
TEST_F(OthersControls, FieldsStartWithTheirDefaultsRangesAndHints)
{
    auto &f = *form;
    const struct {
        const rules::RangedEdit *edit;
        const char *text;
        int min, max;
    } fields[] = {
        {&f.EdDTCapture, "80", 0, 100},
        {&f.EdDTDeathMedium, "2", 0, 100},
        {&f.EdDTDeathHigh, "5", 0, 100},
        {&f.EdDTMoraleWin, "15", 0, 120},
        {&f.EdDTMoraleLost, "15", 0, 120},
        {&f.EdDTMoraleReq, "10", 0, 120},
        {&f.EdDTMoraleRef, "5", 0, 120},
        {&f.EdRebellionCond, "80", 0, 100},
        {&f.EdRebellionArmy, "8000", 5000, 50000},
        {&f.EdRebellionGeneral1, "2", 1, 6},
        {&f.EdRebellionGeneral2, "1", 1, 16},
        {&f.EdGeneralIntro, "10000", 0, 40000},
        {&f.EdTreasureIntro, "11140", 0, 40000},
        {&f.EdTreasureCGExpand, "2100", 0, 3000},
        {&f.EdNGContribution1, "3000", 0, 60000},
        {&f.EdNGContribution2, "1000", 0, 60000},
        {&f.EdFamousRemark, "20000", 0, 40000},
        {&f.EdAILimitSoldierAtk, "5000", 1, 20000},
        {&f.EdAILimitSoldierDef, "1000", 1, 20000},
        {&f.EdAIEatDayAtk, "20", 1, 100},
        {&f.EdAIEatDayDef, "10", 1, 100},
    };
    for (const auto &field : fields) {
        SCOPED_TRACE(field.edit->name());
        EXPECT_EQ(field.edit->text(), field.text);
        EXPECT_EQ(field.edit->range().min, field.min);
        EXPECT_EQ(field.edit->range().max, field.max);
        // The hint is rebuilt from the row's own bounds, so EdRebellionArmy must read
        // 范围：5000-50000. Changing a range without its hint fails here.
        EXPECT_EQ(field.edit->hint(), "范围：" + std::to_string(field.min) + "-" + std::to_string(field.max));
        // The handler takes the key by reference and swallows it by setting it to zero, so a
        // letter must come back as 0.
        char32_t key = U'a';
        field.edit->OnKeyPress(key);
        EXPECT_EQ(key, 0u) << "digits only";
    }
    EXPECT_EQ(f.EdSpinEGStart.text(), "700");
    EXPECT_EQ(f.EdSpinEGStart.minValue, 700);
    // The start may go to 800, one past the highest end of 799, so the two maxima are not
    // interchangeable.
    EXPECT_EQ(f.EdSpinEGStart.maxValue, 800);
    EXPECT_EQ(f.EdSpinEGStart.hint(), "范围：700-800");
    EXPECT_EQ(f.EdSpinEGEnd.text(), "799");
    EXPECT_EQ(f.EdSpinEGEnd.maxValue, 799);
    // The length limits match the digits of the largest value: five for 40000, four for 3000,
    // three for 799.
    EXPECT_EQ(f.EdFamousRemark.maxLength(), 5);
    EXPECT_EQ(f.EdTreasureCGExpand.maxLength(), 4);
    EXPECT_EQ(f.EdSpinEGEnd.maxLength(), 3);
    // The box starts disabled, yet checkEverything() still ticks it through setChecked().
    EXPECT_FALSE(f.CkBxSZOption.enabled());
}

TEST_F(OthersControls, ComboBoxesStartWithTheirItems)
{
    auto &f = *form;
    // Selections are stored as indexes, so the item order is part of the contract: index 4 is 骑兵
    // here, and index 2 of the ships is 斗舰. CbBxRebellionTL5 spells out its own list because it
    // alone ends with 随机, at index 5.
    const std::vector<std::string> land = {"剑兵", "枪兵", "戟兵", "弩兵", "骑兵"};
    const std::vector<std::string> ships = {"走舸", "楼船", "斗舰"};
    const struct {
        const forms::ComboBox *combo;
        std::vector<std::string> items;
        int index;
    } combos[] = {
        {&f.CbBxRebellionTL1, land, 4},
        {&f.CbBxRebellionTL2, land, 1},
        {&f.CbBxRebellionTL3, land, 4},
        {&f.CbBxRebellionTL4, land, 2},
        {&f.CbBxRebellionTL5, {"剑兵", "枪兵", "戟兵", "弩兵", "骑兵", "随机"}, 0},
        {&f.CbBxRebellionTS1, ships, 0},
        {&f.CbBxRebellionTS2, ships, 2},
        {&f.CbBxRebellionTS3, ships, 0},
        {&f.CbBxRebellionTS4, ships, 2},
        {&f.CbBxRebellionTS5, ships, 0},
        {&f.CbBxUseEditedData, {"默认有效", "默认无效", "禁用有效", "禁用无效"}, 0},
        {&f.CbBxAIArmyPolicy, {"偏重进攻", "攻防均衡", "偏重防御"}, 0},
    };
    for (const auto &c : combos) {
        SCOPED_TRACE(c.combo->name());
        EXPECT_EQ(c.combo->items(), c.items);
        EXPECT_EQ(c.combo->itemIndex(), c.index);
    }
}

}  // namespace
