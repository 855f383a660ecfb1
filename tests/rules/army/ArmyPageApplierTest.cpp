// The army page applier through the write-recording fake: the exact writes
// for the form's defaults and for a state with every box on, the messages of
// bad fields and where writing stops, the labels, and the rules that stay as
// the game has them while their blocks are not built.
#include "tests/rules/army/ArmyPageFixture.h"

#include "blocks/rules.h"
#include "rules/army/ArmyPageControls.h"

#include <algorithm>
#include <filesystem>
#include <functional>

using testsupport::ArmyState;
using testsupport::ExpectedArmyPage;
using testsupport::FirstDifference;

namespace {

// Each test sets controls on the form, runs ApplyArmyPage against a fake memory and looks at two
// results: the ordered write log and the bytes that peek returns. Texts shown to the user collect
// in ui.messages. The expected log comes from ExpectedArmyPage for a given ArmyState, and the
// tests of refused fields compare with a prefix of that list, because a failed check ends the page
// where it stands. Form and messages are shared by the rows of one table, so several loops clear
// the log or put fields back before the next row. ArmyCorrections does the same for the correction
// rules.
class ArmyPageApplier : public testsupport::ArmyPage {
protected:
    void SetUp() override
    {
        ArmyPage::SetUp();
        attachFake();
    }
};

// No control is touched here, so a default-built ArmyState has to describe the form as it starts.
// FirstDifference gives an empty text when both lists agree in address, bytes and order; anything
// else it returns is printed by the failed expectation.
TEST_F(ArmyPageApplier, FormDefaultsWriteEveryAddressInOrder)
{
    form->ApplyArmyPage();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedArmyPage(ArmyState{}).list), "");
}

TEST_F(ArmyPageApplier, EveryBoxOnWritesEveryAddressInOrder)
{
    checkEveryArmyBox();
    form->ApplyArmyPage();
    // The streamed front() is evaluated only when the expectation fails, which is exactly when the
    // list has an element. Calling it outside the macro would read from an empty vector on
    // success.
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedArmyPage(EveryArmyBoxState()).list), "");
    // The values of this state.
    EXPECT_EQ(memory->peek(0x005F1E44, 4), (testsupport::Bytes{0x80, 0x96, 0x98, 0x00}));
    // The bytes are little endian: 60 EA 00 00 is 0x0000EA60, or 60000, the highest troop limit of
    // a transport. In the same way 80 96 98 00 above is 10000000, the highest food limit.
    EXPECT_EQ(memory->peek(0x005F1E2C, 4), (testsupport::Bytes{0x60, 0xEA, 0x00, 0x00}));
    // 0x3F800000 is the float 1.0. With the no-halving box off the same address holds 0.5, as the
    // food rate test below shows, so this factor is what the box switches.
    EXPECT_EQ(memory->peek(0x0049D308, 4), (testsupport::Bytes{0x00, 0x00, 0x80, 0x3F}));
    // The command limit is a single byte here, and 0x78 is 120, the top of its range.
    EXPECT_EQ(memory->peek(0x00911B62, 1), testsupport::Bytes{0x78});
}

// The soldier field counts food for 10000 men, so the rate is the field divided by 10000. The fort
// and horse fields are percentages. The fort rate is also multiplied by the soldier rate, so it
// moves when only the soldier box changes.
TEST_F(ArmyPageApplier, FoodRatesFollowTheirBoxes)
{
    // Every box off: 0.1, 0.025 and 0.0.
    form->ApplyArmyPage();
    // 0x3DCCCCCD is the float nearest to 0.1, and 0x3CCCCCCD in the next line the one nearest to
    // 0.025, a quarter of it. The bytes are compared exactly, with no tolerance.
    EXPECT_EQ(memory->peek(0x008E8288, 4), (testsupport::Bytes{0xCD, 0xCC, 0xCC, 0x3D}));
    EXPECT_EQ(memory->peek(0x008E828C, 4), (testsupport::Bytes{0xCD, 0xCC, 0xCC, 0x3C}));
    EXPECT_EQ(memory->peek(0x008E8290, 4), (testsupport::Bytes{0x00, 0x00, 0x00, 0x00}));
    // 0x3F000000 is 0.5, the halving that stays in force while its box is off.
    EXPECT_EQ(memory->peek(0x0049D308, 4), (testsupport::Bytes{0x00, 0x00, 0x00, 0x3F}));

    // Worked rows: 1007 gives 1007 / 10000 = 0.1007, and the fort rate follows at 25 percent of
    // it. 5000 with 500 gives 0.5 and 5.0 * 0.5 = 2.5, while the horse rate of 500 percent is 5.0
    // and does not depend on the soldier rate.
    const struct {
        const char *soldier, *fort, *horse;  // nullptr: box off
        float soldierRate, baseRate, horseRate;
    } cases[] = {
        {"1007", nullptr, nullptr, 0.1007f, 0.25f * 0.1007f, 0.0f},
        {nullptr, "32", nullptr, 0.1f, 0.32f * 0.1f, 0.0f},
        {nullptr, nullptr, "7", 0.1f, 0.025f, 0.07f},
        {"5000", "500", "500", 0.5f, 2.5f, 5.0f},
        {"1", "0", "0", 0.0001f, 0.0f, 0.0f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.soldier ? c.soldier : "-") << " " << (c.fort ? c.fort : "-") << " "
                                        << (c.horse ? c.horse : "-"));
        // All three boxes are set in each row, since the form keeps its state from the row before.
        form->CkBxSoldierEat.setChecked(c.soldier != nullptr);
        form->CkBxFortEatRate.setChecked(c.fort != nullptr);
        form->CkBxHorseEatRate.setChecked(c.horse != nullptr);
        // A null column leaves the field as an earlier row filled it. In the second row the
        // soldier field still holds 1007 while its box is off, and the expected 0.1 shows that the
        // leftover text is ignored.
        if (c.soldier)
            form->EdSoldierEat.setText(c.soldier);
        if (c.fort)
            form->EdFortEatRate.setText(c.fort);
        if (c.horse)
            form->EdHorseEatRate.setText(c.horse);
        form->ApplyArmyPage();
        // The list serves only as an encoder here: f32 turns each rate into its four bytes, which
        // are then compared with memory. The order of the writes is not examined in this test.
        testsupport::Writes expected;
        expected.f32(0x008E8288, c.soldierRate);
        expected.f32(0x008E828C, c.baseRate);
        expected.f32(0x008E8290, c.horseRate);
        for (const auto &e : expected.list)
            EXPECT_EQ(memory->peek(e.address, 4), e.bytes) << std::hex << e.address;
    }
}

TEST_F(ArmyPageApplier, FieldsOfBoxesThatAreOffAreNeitherReadNorChecked)
{
    // Goes over the controls of the whole form and empties the ranged edits, the only ones the
    // cast accepts. An empty text fails a range check, so a single field read without its box
    // would leave a message.
    for (forms::Control *control : form->controls())
        if (auto *edit = dynamic_cast<rules::RangedEdit *>(control))
            edit->setText("");
    // The static proportions have no box: they are read while their button is down.
    for (rules::RangedEdit *chosen :
         {&form->EdAtkPoAttr1, &form->EdAtkPoAttr2, &form->EdDefPoAttr1, &form->EdDefPoAttr2})
        chosen->setText(std::to_string(chosen->formDefault()));
    // The other kinds of input get contents that would show as well: a text that is no number,
    // attribute choices other than the form's, and a label longer than its four bytes. The result
    // still has to equal the defaults.
    form->EdMoraleDecWinterY.setText("x");
    form->CbBxCommandInitialAttr.setItemIndex(0);
    form->CbBxCommandRecoverAttr.setItemIndex(0);
    form->EdCommandText.setText("长长长长");
    form->ApplyArmyPage();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedArmyPage(ArmyState{}).list), "");
}

// Rows follow the order in which the page checks its fields. Several rows may share one last
// write: the three food fields all name 0x008EA858, so no write falls between their checks.
TEST_F(ArmyPageApplier, BadFieldShowsItsMessageAndEndsThePage)
{
    const struct {
        const char *box, *field, *text, *message;
        // The address is inclusive, so the write to it is part of the expected log. For example, a
        // bad innovation value is found after the minimum troops were written to 0x006472FC, and
        // that write stays.
        std::uint32_t lastWrite;  // the last write before the check; 0: none
    } cases[] = {
        {"CkBxArmyMandatory", "EdArmyMandatory", "0", "请正确填写部队出征最小要求兵力【1～5000】!", 0},
        {"CkBxArmyMandatory", "EdArmyMandatory", "5001", "请正确填写部队出征最小要求兵力【1～5000】!", 0},
        {"CkBxArmyInnovation", "EdArmyInnovation", "10001", "请正确填写军制改革增加的兵力上限【0～10000】!",
         0x006472FC},
        // A limit function's tail goes in only with both its limits.
        {"CkBxAMLimit", "EdAMLimit", "100001", "请正确填写部队金钱上限【0～100000】!", 0x004CB636},
        {"CkBxARLimit", "EdARLimit", "abc", "请正确填写部队粮草上限【0～1000000】!", 0x00647E3A},
        {"CkBxTMLimit", "EdTMLimit", "1000001", "请正确填写运输队金钱上限【0～1000000】!", 0x00647D9E},
        {"CkBxTRLimit", "EdTRLimit", "10000001", "请正确填写运输队粮草上限【0～10000000】!", 0x005F1E6A},
        {"CkBxTSLimit", "EdTSLimit", "60001", "请正确填写运输队兵力上限【0～60000】!", 0x005F1E44},
        {"CkBxTEqLimit", "EdTEqLimit", "500001", "请正确填写运输队兵装上限【0～500000】!", 0x005F1E2C},
        {"CkBxSoldierEat", "EdSoldierEat", "0", "请正确填写10000士兵耗粮基数【1～5000】!", 0x008EA858},
        {"CkBxFortEatRate", "EdFortEatRate", "501", "请正确填写据点中士兵耗粮倍率【0～500】!", 0x008EA858},
        {"CkBxHorseEatRate", "EdHorseEatRate", "-1", "请正确填写马匹耗粮倍率【0～500】!", 0x008EA858},
        {"CkBxLogistic", "EdLogisticRange", "9", "请正确填写粮道范围（最久运输回合数）【10～50】!", 0x00642C61},
        {"CkBxLogistic", "EdLogisticRemain", "100001", "请正确填写据点保留粮草【0～100000】!", 0x00642C61},
        {"CkBxLogistic", "EdLogisticRate", "101", "请正确填写据点供给粮草百分比【0～100】!", 0x00642C61},
        {"CkBxCommandLimit", "EdCommandLimit", "121", "请正确填写战力上限【0～120】!", 0x00633607},
        {"CkBxCommandInitial", "EdCommandInitial", "101", "请正确填写战力初始化系数【0～100】!", 0x00911B62},
        {"CkBxCommandInitial", "EdCommandInitialT", "101", "请正确填写战力初始化（熟练兵）系数【0～100】!", 0x00911B62},
        {"CkBxCommandInitial", "EdCommandInitialB", "101", "请正确填写战力初始化（军事府）系数【0～100】!", 0x00911B62},
        {"CkBxCommandInitial", "EdCommandInitialM", "", "请正确填写战力初始化士气系数【0～100】!", 0x00911B62},
        {"CkBxCommandRecover", "EdCommandRecover", "101", "请正确填写战力每回合恢复系数【0～100】!", 0x00911BDB},
        {"CkBxMoraleLimit", "EdMoraleLimit", "251", "请正确填写士气上限【1～250】!", 0x007E9E68},
        {"CkBxMoraleLimit", "EdMoraleLimitT", "0", "请正确填写士气（熟练兵）上限【1～250】!", 0x007E9E68},
        {"CkBxMoraleInc", "EdMoraleIncA", "101", "请正确填写战法成功加士气【0～100】!", 0x004BA06B},
        {"CkBxMoraleInc", "EdMoraleIncB", "101", "请正确填写暴击加士气【0～100】!", 0x004BA06B},
        {"CkBxMoraleInc", "EdMoraleIncD", "101", "请正确填写灭队加士气【0～100】!", 0x004BA06B},
        {"CkBxMoraleDecTurn", "EdMoraleDecTurnRate", "101", "请正确填写减士气的回合数比例【0～100】!", 0x004BA06B},
        {"CkBxMoraleDecTurn", "EdMoraleDecTurnBegin", "51", "请正确填写开始减士气的回合数【0～50】!", 0x004BA06B},
        {"CkBxMoraleDecTurn", "EdMoraleDecTurnLimit", "101", "请正确填写减士气的上限【0～100】!", 0x004BA06B},
        {"CkBxMoraleDecSeason", "EdMoraleDecWinter", "101", "请正确填写冬天减士气【0～100】!", 0x004BA06B},
        {"CkBxMoraleDecSeason", "EdMoraleDecSummer", "101", "请正确填写夏天减士气【0～100】!", 0x004BA06B},
        {"CkBxMoraleDecSeason", "EdMoraleDecWinterY", "-2", "请正确填写冬天减士气的纵坐标界限值【-1～200】!",
         0x004BA06B},
        {"CkBxMoraleDecSeason", "EdMoraleDecSummerY", "201", "请正确填写夏天减士气的纵坐标界限值【-1～200】!",
         0x004BA06B},
        {"CkBxMoraleDecLandform", "EdMoraleDecInFire", "101", "请正确填写火格中减士气【0～100】!", 0x004BA06B},
        {"CkBxMoraleDecLandform", "EdMoraleDecLandform", "101", "请正确填写特殊地形减士气【0～100】!", 0x004BA06B},
        {"CkBxMoraleDecLogistic", "EdMoraleDecNoFood", "101", "请正确填写断粮减士气【0～100】!", 0x004BA06B},
        {"CkBxMoraleDecLogistic", "EdMoraleDecNoLogistic", "101", "请正确填写粮道不通减士气【0～100】!", 0x004BA06B},
    };
    // With the boxes off the page writes the same addresses in the same
    // order: a failed check leaves exactly the writes before it.
    const auto all = addresses(ExpectedArmyPage(ArmyState{}).list);
    // Each row relies on the other fields being valid or their boxes being off. A bad field left
    // over from an earlier row would end the page too soon and the prefix would not match.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = \"" + c.text + "\"");
        auto *box = form->find<forms::CheckBox>(c.box);
        ASSERT_TRUE(box);
        applyWithBadField({box, form->find(c.field), 0, c.text}, c.message, memory, [&] { form->ApplyArmyPage(); });
        const auto written = addresses(memory->log());
        // Zero stands for a check that comes before the page's first write, so the log must be
        // empty and not merely short.
        if (c.lastWrite == 0) {
            EXPECT_TRUE(written.empty());
        } else {
            // Looks for the first occurrence of the address. The assertion below guards the end +
            // 1 that follows, which would step past the list if the address were missing.
            const auto end = std::find(all.begin(), all.end(), c.lastWrite);
            ASSERT_NE(end, all.end());
            EXPECT_EQ(written, std::vector<std::uint32_t>(all.begin(), end + 1));
        }
    }
}

// The attack and defence formulas and their morale corrections are checked
// after the morale rules and before the corrections; nothing of theirs is
// written, so a bad field leaves exactly the writes up to the morale rules.
TEST_F(ArmyPageApplier, BadFormulaFieldShowsItsMessageBeforeTheCorrections)
{
    // The choice column names either a radio button or a check box; the loop finds out which by
    // looking it up. The message column repeats for attack and defence, so the field has to be
    // taken from the trace.
    const struct {
        const char *choice, *field, *text, *message;
    } cases[] = {
        {"RdBtnAtk1", "EdAtkPoAttr1", "121", "请正确填写属性1百分比【0～120】!"},
        {"RdBtnAtk1", "EdAtkPoAttr2", "x", "请正确填写属性2百分比【0～120】!"},
        {"RdBtnAtk2", "EdAtkThreshold", "30001", "请正确填写兵力阈值【0～30000】!"},
        {"RdBtnDef1", "EdDefPoAttr1", "-1", "请正确填写属性1百分比【0～120】!"},
        {"RdBtnDef1", "EdDefPoAttr2", "121", "请正确填写属性2百分比【0～120】!"},
        {"RdBtnDef2", "EdDefThreshold", "", "请正确填写兵力阈值【0～30000】!"},
        {"CkBxMoralePlusA", "EdMPAThreshold", "0", "请正确填写使攻击修正的气力阈值【1～250】!"},
        {"CkBxMoralePlusA", "EdMoralePlusA", "101", "请正确填写气力造成的攻击最大修正倍率【0～100】!"},
        {"CkBxMoralePlusD", "EdMPDThreshold", "251", "请正确填写使防御修正的气力阈值【1～250】!"},
        {"CkBxMoralePlusD", "EdMoralePlusD", "101", "请正确填写气力造成的防御最大修正倍率【0～100】!"},
    };
    const auto all = addresses(ExpectedArmyPage(ArmyState{}).list);
    // This is the first write of the corrections. Used as the end of the range it is exclusive,
    // unlike lastWrite in the test above, so the expected log stops one write before it.
    const auto corrections = std::find(all.begin(), all.end(), 0x00495B09u);
    ASSERT_NE(corrections, all.end());
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = \"" + c.text + "\"");
        auto *edit = form->find<forms::Edit>(c.field);
        ASSERT_TRUE(edit);
        // Kept so that the row can put the valid text back at its end. Without that, the next
        // row's apply would stop at this row's field.
        const std::string previous = edit->text();
        edit->setText(c.text);
        // A lookup as a check box yields null when the name belongs to a radio button, and that
        // selects the other branch. The same test is used again further down to switch the choice
        // off.
        if (auto *box = form->find<forms::CheckBox>(c.choice))
            box->setChecked(true);
        else
            form->find<forms::RadioButton>(c.choice)->setChecked(true);
        memory->clearLog();
        ui.messages.clear();

        form->ApplyArmyPage();

        // The whole list is compared, so a second message after the first bad field would fail as
        // well.
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(addresses(memory->log()), std::vector<std::uint32_t>(all.begin(), corrections));

        // With the other formula chosen, or the box off, the field is not read.
        if (auto *box = form->find<forms::CheckBox>(c.choice)) {
            // The bad text stays in the field. Only the box changes, so the silence that follows
            // comes from the field not being read.
            box->setChecked(false);
        } else {
            // Swaps the last digit to get the partner button: RdBtnAtk1 becomes RdBtnAtk2, and
            // RdBtnDef2 becomes RdBtnDef1. Setting the partner is what releases the chosen button.
            const std::string name = c.choice;
            form->find<forms::RadioButton>(name.substr(0, name.size() - 1) + (name.back() == '1' ? "2" : "1"))
                ->setChecked(true);
        }
        ui.messages.clear();
        form->ApplyArmyPage();
        EXPECT_TRUE(ui.messages.empty());
        // Both static buttons go down again, because every row assumes that state for the formula
        // it does not test. Their fields hold valid defaults, so they cannot stop the page first.
        form->RdBtnAtk1.setChecked(true);
        form->RdBtnDef1.setChecked(true);
        edit->setText(previous);
    }
}

// Complements the refused values above: 10000001 is turned away there, and 10000000 has to pass
// here. The minimum troops and the morale limit start at 1, the command limit at 0.
TEST_F(ArmyPageApplier, BoundsOfTheRangesAreAccepted)
{
    const struct {
        const char *box, *field, *text;
        std::uint32_t address;
        testsupport::Bytes bytes;
    } cases[] = {
        {"CkBxTRLimit", "EdTRLimit", "10000000", 0x0049581E, {0x80, 0x96, 0x98, 0x00}},
        {"CkBxArmyMandatory", "EdArmyMandatory", "1", 0x006472FC, {0x01, 0x00, 0x00, 0x00}},
        {"CkBxCommandLimit", "EdCommandLimit", "0", 0x00911B3F, {0x00}},
        {"CkBxMoraleLimit", "EdMoraleLimit", "1", 0x00496530, {0x01}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        // Boxes stay checked from row to row, so each later apply also carries the earlier bounds
        // and must still accept them.
        form->find<forms::CheckBox>(c.box)->setChecked(true);
        form->find<forms::Edit>(c.field)->setText(c.text);
        form->ApplyArmyPage();
        EXPECT_TRUE(ui.messages.empty());
        // The size of the expected bytes decides how much is read. The food limit and minimum
        // troops take four bytes, the command and morale limits one.
        EXPECT_EQ(memory->peek(c.address, c.bytes.size()), c.bytes);
    }
}

// A label the game gets other than typed (cut to its four bytes, or with a
// character its code lacks) is said for each label, with what goes in.
TEST_F(ArmyPageApplier, LabelsAreFourBytesOfGameTextCutOnACharacterBoundary)
{
    // Worked case: in "A战力" the letter takes one byte and 战 two. 力 would need bytes four and five,
    // so it is dropped whole and the fourth byte is zero. A character without a code is replaced,
    // so "丂默" still fills four bytes.
    const struct {
        const char *text;
        // True picks SpBtnSChn, which gives Big5 bytes, so 战 becomes BE D4. False picks SpBtnTChn
        // and gives the GBK bytes, D5 BD. The same text can therefore need a message in one
        // setting and none in the other.
        bool simplifiedDown;
        testsupport::Bytes bytes;
        std::string why;  // of the message, after the label's text; empty: none
    } cases[] = {
        {"战力", true, {0xBE, 0xD4, 0xA4, 0x4F}, ""},
        {"战力", false, {0xD5, 0xBD, 0xC1, 0xA6}, ""},  // GBK as it is
        {"战斗力量", true, {0xBE, 0xD4, 0xA4, 0xE6}, "超过4个字节（2个汉字），游戏中只写入“战斗”。"},
        {"A战力", true, {0x41, 0xBE, 0xD4, 0x00}, "超过4个字节（2个汉字），游戏中只写入“A战”。"},  // never half of 力
        {"AB", true, {0x41, 0x42, 0x00, 0x00}, ""},
        {"", true, {0x00, 0x00, 0x00, 0x00}, ""},
        {"丂默", true, {0xA1, 0x40, 0xC0, 0x71}, "中的“丂”在游戏所用的Big5编码中没有，游戏中写入“　默”。"},
        {"丂默", false, {0x81, 0x40, 0xC4, 0xAC}, ""},
        {"€默", true, {'?', 0xC0, 0x71, 0x00}, "中的“€”在游戏所用的Big5编码中没有，游戏中写入“?默”。"},
        {"€默", false, {0x80, 0xC4, 0xAC, 0x00}, ""},
    };
    form->CkBxCommandText.setChecked(true);
    form->CkBxMoraleText.setChecked(true);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.simplifiedDown ? " (converted)" : ""));
        // Both labels get the same text, so one row of bytes checks the command label and the
        // morale label together.
        form->EdCommandText.setText(c.text);
        form->EdMoraleText.setText(c.text);
        (c.simplifiedDown ? form->SpBtnSChn : form->SpBtnTChn).setDown(true);
        memory->clearLog();
        ui.messages.clear();
        form->ApplyArmyPage();
        EXPECT_EQ(memory->peek(0x0091216C, 4), c.bytes);
        // The morale label goes to more than one place in the game, and each copy has to be
        // encoded alike.
        for (std::uint32_t a : {0x007E8884u, 0x007E9E68u})
            EXPECT_EQ(memory->peek(a, 4), c.bytes) << std::hex << a;
        const std::string typed = std::string("“") + c.text + "”";
        // The command label's message comes first, then the morale label's. These messages do not
        // end the page, as the bytes checked above are written in the same apply.
        std::vector<std::string> told;
        if (!c.why.empty())
            told = {"战力标签" + typed + c.why, "士气标签" + typed + c.why};
        EXPECT_EQ(ui.messages, told);
    }
    // With its box off the morale label is "士气", the command label not written.
    form->CkBxCommandText.setChecked(false);
    form->CkBxMoraleText.setChecked(false);
    form->SpBtnSChn.setDown(true);
    // Clears the earlier rows' writes to 0x0091216C, which would otherwise fail the loop at the
    // end of this test.
    memory->clearLog();
    form->ApplyArmyPage();
    EXPECT_EQ(memory->peek(0x007E9910, 4), (testsupport::Bytes{0xA4, 0x68, 0xC9, 0x61}));
    for (const auto &write : memory->log())
        EXPECT_NE(write.address, 0x0091216Cu);
}

TEST_F(ArmyPageApplier, RulesWithoutTheirBlocksStayAsTheGameHasThem)
{
    // The supply line and the morale rules need routines this build does not
    // have: the supply line writes the Disable file and the game's bytes, and
    // the values of the missing blocks' slots are checked but not written.
    // Of their built blocks, the morale change (it calls only the game) is
    // written, the supply state (it calls the supply turns) is not.
    checkEveryArmyBox();
    form->ApplyArmyPage();
    EXPECT_EQ(memory->peek(0x0059C075, 5), (testsupport::Bytes{0xE8, 0x66, 0x12, 0xF0, 0xFF}));
    EXPECT_EQ(memory->peek(0x007F1AD0 + 24 * 4, 1), testsupport::Bytes{0x41}) << "ArmyLogistic-Disable";
    // The block is taken from the table of built blocks, so the test follows its bytes if it is
    // rebuilt. Its size must stay 32, since that many bytes are read back.
    const blocks::Block &change = *blocks::rules::find("ArmyMoraleChange");
    EXPECT_EQ(memory->peek(0x00911C88, 32), testsupport::Bytes(change.bytes.begin(), change.bytes.end()));
    for (const auto &write : memory->log()) {
        // The ranges are half open and look at the start address of a write. The morale change
        // goes in as one write at 0x00911C88, so that single address is exempt and not its 32
        // bytes.
        EXPECT_FALSE(write.address >= 0x00911C40 && write.address < 0x00911EF0 && write.address != 0x00911C88)
            << std::hex << write.address;
        EXPECT_FALSE(write.address >= 0x00911EF0 && write.address < 0x00912168) << std::hex << write.address;
        // The stretch between this range and the one before is left out on purpose: the command
        // label at 0x0091216C lies in it and is written while its box is on.
        EXPECT_FALSE(write.address >= 0x00912188 && write.address < 0x00912310) << std::hex << write.address;
    }
}

TEST_F(ArmyPageApplier, SlotsOfTheCommandRoutinesWaitForTheirBlock)
{
    // A failed write of the command routines: nothing is written into them
    // and nothing leads into them in that apply.
    memory->unwritable.push_back(0x00911B30);
    // The box is on with a valid 50, so the missing write to 0x00911B3F, where this limit goes,
    // can only come from the failed block and not from an unused option.
    form->CkBxCommandLimit.setChecked(true);
    form->EdCommandLimit.setText("50");
    form->ApplyArmyPage();
    for (const auto &write : memory->log()) {
        EXPECT_NE(write.address, 0x00911B3Fu);
        EXPECT_NE(write.address, 0x00912310u);
        EXPECT_NE(write.address, 0x004CC848u);
        EXPECT_NE(write.address, 0x0079CC80u);
    }
}

TEST_F(ArmyPageApplier, TheSplitWaitsForTheUnitGuard)
{
    // A failed write of the unit guard: the set-out and recovery routines
    // that call it are not written, nor their values, and the split's
    // entries keep the game's bytes (nothing is written after the failure).
    memory->unwritable.push_back(0x008E9CC0);
    checkEveryArmyBox();
    form->ApplyArmyPage();
    // Checks the routines' own range and the two single addresses outside it. A jump written there
    // while the routines are absent would lead the game into bytes that were never filled.
    for (const auto &write : memory->log())
        EXPECT_FALSE((write.address >= 0x00911B98 && write.address < 0x00911C40) || write.address == 0x005DB535 ||
                     write.address == 0x0059A2F0)
            << std::hex << write.address;
    // Confirms that the failure ended writing for the whole apply.
    EXPECT_TRUE(form->Game().writingEnded());
}

TEST_F(ArmyPageApplier, ComboBoxesWithoutSelectionAndTheLandformSet)
{
    // Neither can fail; with no selection the form default is taken.
    form->CkBxCommandInitial.setChecked(true);
    // The recovery box is on together with the initial one, so both attribute boxes are read with
    // index -1. The expected list is that of the untouched form, which means these choices alter
    // none of its writes.
    form->CkBxCommandRecover.setChecked(true);
    form->CbBxCommandInitialAttr.setItemIndex(-1);
    form->CbBxCommandRecoverAttr.setItemIndex(-1);
    form->CkBxMoraleDecLandform.setChecked(true);
    for (int i = 0; i < 20; ++i)
        form->CkLstMoraleDecArea.setChecked(i, true);
    form->ApplyArmyPage();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedArmyPage(ArmyState{}).list), "");
}

TEST_F(ArmyPageApplier, MissingUiDataFileEndsTheApplyWithItsError)
{
    // The file is removed before the apply, since it is the apply that loads it. It is needed
    // although every box is off, because the supply line is disabled through it.
    std::filesystem::remove(dir / "ui-data" / "ArmyLogistic-Disable.vui");
    EXPECT_ANY_THROW(form->ApplyArmyPage()) << "no page handler catches it: the apply shows it and ends";
    // An assertion and not an expectation, because back() on an empty log is undefined.
    ASSERT_FALSE(memory->log().empty());
    // The address is 0x007F1AD0 + 48 = 0x007F1B00. The writes made before the missing file are not
    // taken back.
    EXPECT_EQ(memory->log().back().address, 0x007F1AD0u + 24 * 2) << "nothing after the file before it";
}

}  // namespace

namespace {

// Has the same set-up as ArmyPageApplier and covers the rules whose writes begin at 0x00495B09:
// ability, building and movement.
class ArmyCorrections : public testsupport::ArmyPage {
protected:
    void SetUp() override
    {
        ArmyPage::SetUp();
        attachFake();
    }
};

TEST_F(ArmyCorrections, BadFieldsStopThePageAfterTheirGroupsWrites)
{
    const struct {
        // Points into the form, so the form object must outlive the table and must not be replaced
        // inside the loop.
        forms::CheckBox *box;
        // Puts a refused or an accepted value into the row's field. For the movement table it
        // changes row 3, where 11 is over the limit of 10 and 4 is the value the table starts
        // with.
        std::function<void(app::TMainForm &, bool bad)> set;
        const char *message;
        std::uint32_t lastWrite;  // the page's last write before the check (0: the last before the group)
    } cases[] = {
        {&form->CkBxLvADPlus, [](auto &f, bool bad) { f.EdLvADPlus.setText(bad ? "21" : "10"); },
         "请正确填写每级适性所增加的攻防倍率【0～20】!", 0},
        {&form->CkBxBuild, [](auto &f, bool bad) { f.EdBuildPlus.setText(bad ? "101" : "50"); },
         "请正确填写部队建设力基本常量【0～100】!", 0x00495B26},
        {&form->CkBxTransmitBuild, [](auto &f, bool bad) { f.EdTransmitBuild.setText(bad ? "201" : "40"); },
         "请正确填写运输部队建设系数【0～200】!", 0x00495B26},
        {&form->CkBxMovePlus, [](auto &f, bool bad) { f.VLEMovePlus.setValue(3, bad ? "11" : "4"); },
         "请正确填写移动力增加范围【0～10】!", 0x005A4547},
        {&form->CkBxTransitBaseMov, [](auto &f, bool bad) { f.EdTransitBaseMov.setText(bad ? "51" : "16"); },
         "请正确填写运输队基础移动力【0～50】!", 0x005A4547},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        attachFake();
        // This form of the helper takes a function that prepares the bad state, because a table
        // row cannot be named as a plain edit can. It returns the address of the last write.
        const std::uint32_t last = applyWithBadField(
            [&] {
                c.box->setChecked(true);
                c.set(*form, true);
            },
            c.message, memory, [&] { form->ApplyArmyPage(); });
        const auto all = addresses(ExpectedArmyPage(ArmyState{}).list);
        const auto group = std::find(all.begin(), all.end(), 0x00495B09u);
        ASSERT_NE(group, all.begin());
        // The ability check comes before the group writes anything, so its row expects the write
        // just ahead of 0x00495B09. The other rows name a write inside the group.
        EXPECT_EQ(last, c.lastWrite ? c.lastWrite : *(group - 1));
        // Restores a valid value and then switches the box off, so the next row's page reaches its
        // own check.
        c.set(*form, false);
        c.box->setChecked(false);
    }
}

TEST_F(ArmyCorrections, SlotsOfTheAbilityRoutineAndTheSupplyCaveAreNotWritten)
{
    // With every box on, a value meant for these places would be written if the page did not hold
    // it back; with the boxes off the test would prove little.
    checkEveryArmyBox();
    form->ApplyArmyPage();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    for (const auto &w : memory->log()) {
        // Three separate half-open ranges: the slots of the ability routine, those of the supply
        // cave, and the cave's float table, which lies apart from it.
        EXPECT_FALSE(w.address >= 0x004968CF && w.address < 0x00496C00) << std::hex << w.address;
        EXPECT_FALSE(w.address >= 0x00911F80 && w.address < 0x00912008) << std::hex << w.address;
        EXPECT_FALSE(w.address >= 0x008E82A8 && w.address < 0x008E82FC) << std::hex << w.address << " (its float table)";
    }
    // The correction group itself still runs, and this entry is written although the slots above
    // are not.
    EXPECT_EQ(memory->peek(0x00495B26, 2), (testsupport::Bytes{0xEB, 0x58}));
}

}  // namespace
