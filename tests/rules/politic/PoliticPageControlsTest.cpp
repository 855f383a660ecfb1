// The politics page's controls: form defaults, hints and length limits as the
// window has them, the command-cost panel as a group of its own, and the
// digit filter of the fields and of the command-cost table.
#include "tests/rules/politic/PoliticPageFixture.h"

namespace {

// Puts these tests in a suite of their own; gtest builds the fixture anew for each test, so no
// panel or field state carries over from one to the next.
class PoliticPageControls : public testsupport::PoliticPage {};

TEST_F(PoliticPageControls, FormDefaultsHintsAndLengths)
{
    auto &f = *form;
    const struct {
        rules::RangedEdit *edit;
        const char *text;
        const char *hint;
        int maxLength;
    } fields[] = {
        {&f.EdDevelopSpeed, "100", "范围：0-500", 3},    {&f.EdSoldLimit, "50000", "范围：0-1000000", 7},
        {&f.EdMachDockBase, "10", "范围：1-72", 2},      {&f.EdRecruitFee, "300", "范围：0-5000", 4},
        {&f.EdAmicableCost, "1000", "范围：0-10000", 5}, {&f.EdSPGain, "50", "范围：1-500", 3},
        {&f.EdSPLimit, "10000", "范围：0-60000", 5},     {&f.EdHDSkill, "2", "范围：0-100", 3},
        {&f.EdTQSkill, "5", "范围：0-100", 3},           {&f.EdRapidResearch, "2", "范围：0-50", 2},
        {&f.EdAdminRecoverBase, "10", "范围：0-200", 3}, {&f.EdAdminCostPunish, "10", "范围：0-50", 2},
        {&f.EdAdminCityLimit, "6", "范围：1-42", 2},     {&f.EdPatrolEffi, "100", "范围：0-500", 3},
        {&f.EdPeaceDownProb, "50", "范围：0-100", 3},
    };
    for (const auto &field : fields) {
        // Names the field in a failure, since all fifteen rows fail on the same three lines.
        SCOPED_TRACE(field.edit->name());
        EXPECT_EQ(field.edit->text(), field.text);
        EXPECT_EQ(field.edit->hint(), field.hint);
        // The length is the digit count of the hint's upper bound: 500 gives 3, 1000000 gives 7.
        // It does not enforce the range, as 999 also has three digits.
        EXPECT_EQ(field.edit->maxLength(), field.maxLength);
    }
    EXPECT_EQ(f.CbBxAdminRecoverLeaderAttr.text(), "魅");
    EXPECT_EQ(f.CbBxAdminRecoverAdvisorAttr.text(), "智");
    EXPECT_TRUE(f.RdBtnMilitarySPGainNrml.checked());
    EXPECT_FALSE(f.RdBtnMilitarySPGainHalf.checked());
    // Costs sit in rows 1 to 20, so the count of 21 takes in row 0 too.
    EXPECT_EQ(f.VLEAdminCost.rowCount(), 21);
    EXPECT_EQ(f.VLEAdminCost.key(9), "出征输送");
    EXPECT_EQ(f.VLEAdminCost.value(7), "50");
    EXPECT_EQ(f.PnlAdminCost.caption(), "自定义基准行动力消耗");
    EXPECT_EQ(f.SpBtnAdminCostShow.caption(), "基准行动力消耗");
    EXPECT_FALSE(f.PnlAdminCost.visible());
}

TEST_F(PoliticPageControls, TheCommandCostPanelIsAGroupOfItsOwn)
{
    auto &f = *form;
    f.SpBtnLvExpShow.click();
    ASSERT_TRUE(f.PnlLvExp.visible());
    f.SpBtnAdminCostShow.click();
    EXPECT_TRUE(f.PnlAdminCost.visible());
    EXPECT_TRUE(f.PnlLvExp.visible()) << "opening it hides no other panel";
    f.SpBtnAdminCostClose.click();
    EXPECT_FALSE(f.PnlAdminCost.visible());
    // A second click on a hidden panel's close button must leave it hidden, which a toggle would
    // not.
    f.SpBtnAdminCostClose.click();
    EXPECT_FALSE(f.PnlAdminCost.visible());
}

TEST_F(PoliticPageControls, FieldsAndTheCostTableTakeDigitsOnly)
{
    auto &f = *form;
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (forms::Control *control :
         {static_cast<forms::Control *>(&f.EdSoldLimit), static_cast<forms::Control *>(&f.VLEAdminCost),
          static_cast<forms::Control *>(&f.EdPeaceDownLimit)}) {
        SCOPED_TRACE(control->name());
        auto *edit = dynamic_cast<forms::Edit *>(control);
        // The cost table is no Edit, so the first cast yields null and its own handler is taken.
        auto &handler = edit ? edit->OnKeyPress : dynamic_cast<forms::ValueListEditor *>(control)->OnKeyPress;
        ASSERT_TRUE(handler);
        // 8 is the backspace character, which must pass or typed digits could not be deleted.
        for (char32_t key : {U'0', U'9', char32_t(8)}) {
            char32_t k = key;
            handler(k);
            EXPECT_EQ(k, key);
        }
        ui.messages.clear();
        for (char32_t key : {U'-', U'.', U'中', U'a'}) {
            // The handler refuses a key by setting it to 0 through the reference, so it gets a
            // copy.
            char32_t k = key;
            handler(k);
            EXPECT_EQ(k, 0);
        }
        // One message per refused key; the clear above keeps the count from adding up over the
        // controls.
        EXPECT_EQ(ui.messages.size(), 4u);
    }
}

}  // namespace
