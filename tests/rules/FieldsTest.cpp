// The numeric fields of the rule pages and their checked reads: a field holds
// its range and form default, and an applier gets a checked value, or the
// form default while the field's check box is off, in one call.
#include "forms/ScriptedUi.h"
#include "rules/FieldRange.h"
#include "rules/Page.h"

#include <gtest/gtest.h>

namespace {

constexpr rules::FieldRange kPercent{0, 100, "请正确填写测试值【0～100】!"};
// The negative lower bound is what separates this range from kPercent: it lets "-" through the key
// filter and makes -10 a valid value.
constexpr rules::FieldRange kGain{-10, 10, "请正确填写增减【-10～10】!"};

struct Fields : ::testing::Test {
    forms::Form form{"Form"};
    forms::CheckBox box{&form, "CkBxTest"};
    rules::RangedEdit edit{&form, "EdTest", 50, kPercent};
    // Rows count from 1 in the tests' calls: value(1) is "3" and value(2) is "-2".
    rules::RangedValueList list{&form, "VLETest", "键", "值", {{"甲", 3}, {"乙", -2}}, kGain};
    forms::ComboBox combo{&form, "CbBxTest", {"零", "一", "二", "三"}, 2};
    forms::ScriptedUi messages;  // the context's Ui, not the one in force
    game::PatchWriter writer{[] { return nullptr; }};
    // Members are initialised in declaration order, so writer and messages have to stand above the
    // context that is built from them.
    rules::ApplyContext context{.game = writer, .ui = messages};
};

TEST_F(Fields, AFieldStartsWithItsDefaultItsHintAndItsKeyFilter)
{
    EXPECT_EQ(edit.text(), "50");
    EXPECT_EQ(edit.hint(), "范围：0-100");
    EXPECT_EQ(list.value(1), "3");
    EXPECT_EQ(list.value(2), "-2");
    EXPECT_EQ(list.hint(), "范围：-10-10");
    forms::ScriptedUi typing;
    forms::ScopedUi scope(typing);
    EXPECT_FALSE(edit.type(U'-')) << "a range without negative values takes digits only";
    EXPECT_TRUE(edit.type(U'7'));
    // The handler takes the key by reference, so a key that comes back unchanged was accepted.
    char32_t minus = U'-';
    list.OnKeyPress(minus);
    EXPECT_EQ(minus, U'-') << "a range with negative values takes \"-\" too";
}

TEST_F(Fields, ValueOrGivesTheFormDefaultWhileTheBoxIsOffWithoutReadingTheText)
{
    // Each field now holds something other than its default: unreadable text, 99 outside -10 to
    // 10, and index 3 instead of 2. The results 50, -2 and 2 can therefore only be the form
    // defaults.
    edit.setText("abc");
    list.setValue(2, "99");
    combo.setItemIndex(3);
    EXPECT_EQ(context.valueOr(box, edit), 50);
    EXPECT_EQ(context.valueOr(box, list, 2), -2);
    EXPECT_EQ(context.itemOr(box, combo, 4), 2);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(Fields, ValueOrChecksTheFieldWhileTheBoxIsOn)
{
    box.setChecked(true);
    const struct {
        const char *text;
        int value;  // -1000: refused
    } cases[] = {{"0", 0}, {"100", 100}, {"077", 77}, {"101", -1000}, {"-1", -1000}, {"", -1000}, {"1x", -1000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Messages pile up across cases, and the checks below expect exactly one or none from the
        // current text.
        messages.messages.clear();
        edit.setText(c.text);
        if (c.value == -1000) {
            EXPECT_THROW(context.valueOr(box, edit), common::ValidationFailed);
            EXPECT_EQ(messages.messages, std::vector<std::string>{kPercent.message});
        } else {
            EXPECT_EQ(context.valueOr(box, edit), c.value);
            EXPECT_TRUE(messages.messages.empty());
        }
    }
    // The lower bound itself is accepted, while 11, one past the upper bound, is refused.
    list.setValue(1, "-10");
    EXPECT_EQ(context.valueOr(box, list, 1), -10);
    list.setValue(1, "11");
    EXPECT_THROW(context.valueOr(box, list, 1), common::ValidationFailed);
}

TEST_F(Fields, AComboBoxWithoutASelectionInTheTableGivesItsFormDefault)
{
    box.setChecked(true);
    const struct {
        int index;
        std::size_t count;
        int item;
    } cases[] = {{3, 4, 3}, {0, 4, 0}, {-1, 4, 2}, {3, 3, 2}};
    for (const auto &c : cases) {
        combo.setItemIndex(c.index);
        EXPECT_EQ(context.itemOr(box, combo, c.count), c.item) << c.index << " of " << c.count;
        EXPECT_EQ(context.item(combo, c.count), c.item) << c.index << " of " << c.count;
    }
    // Selecting other items in the loop leaves the default untouched.
    EXPECT_EQ(combo.defaultIndex(), 2);
}

}  // namespace
