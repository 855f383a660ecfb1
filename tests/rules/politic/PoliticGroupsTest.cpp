// The driver's politics and national groups (construction and production,
// public order, ruses, diplomacy, research): exact writes for the form's
// defaults and with every box on, the edge cases of single settings, and bad fields
// that end the whole apply.
#include "tests/rules/politic/PoliticPageFixture.h"

using testsupport::ExpectedPoliticGroups;
using testsupport::FirstDifference;
using testsupport::PoliticGroupState;

namespace {

// The tests share one pattern: attach a fake memory, set controls on the form, run the politics
// step, then compare the recorded writes with a list built from a PoliticGroupState. That state
// holds expected results, so a test names just the values that should differ from the defaults.
// The comparison follows the log's order, so moving a write in the apply fails here even when its
// bytes stay the same. The bad-field test goes through the apply button instead, because it has to
// see whether later steps still run.
class PoliticGroups : public testsupport::PoliticPage {};

TEST_F(PoliticGroups, FormDefaultsWriteEveryAddressInOrder)
{
    attachFake();
    form->ApplyPoliticsAndNationalGroups();
    EXPECT_TRUE(ui.messages.empty());
    // An empty result means that no record differs. Comparing with "" lets a failure print the
    // text that FirstDifference returned.
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedPoliticGroups({}).list), "");
}

TEST_F(PoliticGroups, EveryBoxOnWritesEveryAddressInOrder)
{
    attachFake();
    checkEverything();
    form->ApplyPoliticsAndNationalGroups();
    // front() is evaluated just when the assertion fails, which is when the list holds a message,
    // so it does not touch an empty vector.
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();

    // These are the results the step should reach from what checkEverything sets, not always the
    // field texts: several are derived, so a change in the fixture's inputs has to be followed
    // through the arithmetic here.
    PoliticGroupState s;
    s.developSpeed = 250;
    s.noTimeLimit = true;
    s.barracks = {150, 0};
    s.production = {120, 300, 80, 500};
    s.baseTime = 20;
    // The time left after the reduction, not the reduction itself: 20 less 5 gives 15.
    s.reducedTime = 15;
    s.amount = 10;
    s.training = 200;
    // The bonus counts on top of 100: a bonus of 200 in the single-setting cases expects 300.
    s.trainingPlus = 100;
    s.fee = 5000;
    s.discount = 100;
    s.politics = true;
    s.patrol = 500;
    s.declineLimit = 20;
    // The complement of the probability in the field: a decline probability of 0 expects 100
    // below, so 0 here stands for a probability of 100.
    s.declineChance = 0;
    s.rumour = 30;
    s.drive = 40;
    s.rivalry = 50;
    // The office's addition comes on top of the rumour value in force: 30 + 5 = 35 here, but 10 +
    // 5 = 15 when the ruse box is off.
    s.rumourWithOffice = 35;
    s.cost = 2000;
    // The largest reduction accepted for a cost of 2000, since the reduction must stay strictly
    // below the cost.
    s.reduction = 1999;
    // 10000 divided by the gain rate, with the fraction dropped: 10000 / 3 gives 3333. The edge
    // cases below give 10000 for rate 1 and 20 for rate 500.
    s.divisor = 3333;
    s.pointLimit = 60000;
    s.emperor = 100;
    s.seal = 0;
    s.terrace = 7;
    s.militaryMode = 1;
    s.researchFactor = 119;
    s.talentAmount = 50;
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedPoliticGroups(s).list), "");
}

// Single settings at their edges, each against the form's defaults.
TEST_F(PoliticGroups, SingleSettingsTakeEffect)
{
    // One input paired with its effect: set changes the form, and expect changes a default state
    // in the same way. An empty expect says that the setting must leave the defaults' writes as
    // they are.
    struct Case {
        const char *what;
        std::function<void(app::TMainForm &)> set;
        std::function<void(PoliticGroupState &)> expect;
    };
    const Case cases[] = {
        {"base 5, reduction 10: at least 1",
         [](auto &f) {
             // 5 - 10 would be negative, so the expected time stops at 1. The base itself is still
             // expected as 5.
             f.CkBxMachDockBase.setChecked(true), f.EdMachDockBase.setText("5");
             f.CkBxMachDockPlus.setChecked(true), f.EdMachDockPlus.setText("10");
         },
         [](auto &s) { s.baseTime = 5, s.reducedTime = 1; }},
        {"base off, reduction 3: 10 - 3",
         [](auto &f) { f.CkBxMachDockPlus.setChecked(true), f.EdMachDockPlus.setText("3"); },
         [](auto &s) { s.reducedTime = 7; }},
        {"base 20, reduction off: 20 and 8",
         [](auto &f) { f.CkBxMachDockBase.setChecked(true), f.EdMachDockBase.setText("20"); },
         [](auto &s) { s.baseTime = 20, s.reducedTime = 8; }},
        {"fee 0", [](auto &f) { f.CkBxRecruitFee.setChecked(true), f.EdRecruitFee.setText("0"); },
         [](auto &s) { s.fee = 0; }},
        {"training-ground bonus 200",
         [](auto &f) { f.CkBxTrainingPlus.setChecked(true), f.EdTrainingPlus.setText("200"); },
         [](auto &s) { s.trainingPlus = 300; }},
        {"decline probability 0", [](auto &f) { f.CkBxPeaceDownProb.setChecked(true), f.EdPeaceDownProb.setText("0"); },
         [](auto &s) { s.declineChance = 100; }},
        {"rumour with office, ruse effects off",
         [](auto &f) { f.CkBxRumorPlus.setChecked(true), f.EdRumorPlus.setText("5"); },
         [](auto &s) { s.rumourWithOffice = 15; }},
        {"cost 100, reduction box off",
         [](auto &f) { f.CkBxAmicableCost.setChecked(true), f.EdAmicableCost.setText("100"); },
         [](auto &s) { s.cost = 100; }},
        {"gain rate 1", [](auto &f) { f.CkBxSPGain.setChecked(true), f.EdSPGain.setText("1"); },
         [](auto &s) { s.divisor = 10000; }},
        {"gain rate 500", [](auto &f) { f.CkBxSPGain.setChecked(true), f.EdSPGain.setText("500"); },
         [](auto &s) { s.divisor = 20; }},
        {"military gain zero",
         [](auto &f) { f.CkBxMilitarySPGain.setChecked(true), f.RdBtnMilitarySPGainZero.setChecked(true); },
         [](auto &s) { s.militaryMode = 2; }},
        {"military gain box off with 减半 checked", [](auto &f) { f.RdBtnMilitarySPGainHalf.setChecked(true); },
         [](auto &) {}},
        {"military gain on with no button checked",
         [](auto &f) {
             f.CkBxMilitarySPGain.setChecked(true);
             // Clearing this button as well leaves the group without a choice while its box is on.
             // The defaults are expected then, so the step has to cope with no selection.
             f.RdBtnMilitarySPGainNrml.setChecked(false);
         },
         [](auto &) {}},
        {"research rate 2 gives the factor 0",
         [](auto &f) { f.CkBxResearchDuration.setChecked(true), f.EdResearchDuration.setText("2"); },
         [](auto &s) { s.researchFactor = 0; }},
        {"research rate 3 gives the factor 1",
         [](auto &f) { f.CkBxResearchDuration.setChecked(true), f.EdResearchDuration.setText("3"); },
         [](auto &s) { s.researchFactor = 1; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from a fresh page so that boxes checked by an earlier case do not leak into this
        // one. It has to come before the set call, which works on the form as it stands after the
        // reset.
        resetPage();
        attachFake();
        c.set(*form);
        form->ApplyPoliticsAndNationalGroups();
        EXPECT_TRUE(ui.messages.empty());
        // Built anew in each round, so that expect alters nothing but the defaults.
        PoliticGroupState s;
        c.expect(s);
        EXPECT_EQ(FirstDifference(memory->log(), ExpectedPoliticGroups(s).list), "");
    }
}

TEST_F(PoliticGroups, MilitaryGainHalvedKeepsTheFixedEntries)
{
    attachFake();
    form->CkBxMilitarySPGain.setChecked(true);
    form->RdBtnMilitarySPGainHalf.setChecked(true);
    form->ApplyPoliticsAndNationalGroups();
    // Entries lie 16 bytes apart, so index 6 is at 0x0084A9BE + 0x60 = 0x0084AA1E. The test reads
    // single bytes back instead of comparing the log, which pins the final values whatever the
    // order of writes.
    EXPECT_EQ(memory->peek(0x0084A9BE + 16 * 6, 1), testsupport::Bytes{15});
    EXPECT_EQ(memory->peek(0x0084A9BE + 16 * 4, 1), testsupport::Bytes{1});
    EXPECT_EQ(memory->peek(0x0084A9BE + 16 * 81, 1), testsupport::Bytes{5});
    EXPECT_EQ(memory->peek(0x004BF15B, 1), testsupport::Bytes{25});
}

TEST_F(PoliticGroups, BadFieldEndsTheWholeApply)
{
    // The whole apply runs from the button here, so the fake processes take the place of the
    // attachFake used by the tests that call the step directly.
    useFakeProcesses();
    // The helper's own fatal assertions would leave just the helper; this wrapper ends the test
    // too, since without the extra step the check of laterStepRan would prove nothing.
    ASSERT_NO_FATAL_FAILURE(addLaterStepAfter("PoliticsAndNationalGroups"));

    const struct {
        const char *box;
        const char *field;
        // Mostly one past a limit, or text that is no number. The reductions 1001 and 1000 are in
        // range but fail against the cost of 1000 that holds while the cost box is off.
        const char *text;
        const char *message;
        // Shows how far the step got before it refused the field. Both barracks fields share one
        // address, so a bad second field must not leave the first one's value written.
        std::uint32_t lastWrite;  // the last write of the apply
    } cases[] = {
        {"CkBxDevelopSpeed", "EdDevelopSpeed", "501", "请正确填写内政实施建设速度倍率【0～500】!", 0x008A9DE8},
        {"CkBxBarracks", "EdBarracksBC", "x", "请正确填写大都市征兵倍率【0～500】!", 0x005BB26A},
        {"CkBxBarracks", "EdBarracksNC", "-1", "请正确填写普通都市征兵倍率【0～500】!", 0x005BB26A},
        {"CkBxSmithProduce", "EdSmithSpecial", "", "请正确填写特产城市锻造产量倍率【0～500】!", 0x005C3710},
        {"CkBxSmithProduce", "EdSmithNoneSpec", "501", "请正确填写非特产城市锻造产量倍率【0～500】!", 0x005C3710},
        {"CkBxHorseProduce", "EdHorseSpecial", "501", "请正确填写特产城市马匹产量倍率【0～500】!", 0x005C3710},
        {"CkBxHorseProduce", "EdHorseNoneSpec", "501", "请正确填写非特产城市马匹产量倍率【0～500】!", 0x005C3710},
        {"CkBxMachDockBase", "EdMachDockBase", "0", "请正确填写攻具舰船生产基准耗时【1～72】!", 0x005C6E11},
        {"CkBxMachDockPlus", "EdMachDockPlus", "73", "请正确填写练兵所减少攻具舰船生产耗时【1～72】!", 0x005C6D7A},
        {"CkBxMachDockProd", "EdMachDockProd", "11", "请正确填写攻具舰船单次产量【1～10】!", 0x005C6E07},
        {"CkBxTraining", "EdTraining", "501", "请正确填写训练效果倍率【0～500】!", 0x008A9DD4},
        {"CkBxTrainingPlus", "EdTrainingPlus", "201", "请正确填写练兵所附加训练效果比例【0～200】!", 0x008A9DD4},
        {"CkBxRecruitFee", "EdRecruitFee", "5001", "请正确填写征兵费用【0～5000】!", 0x005C4046},
        {"CkBxSpecialOff", "EdSpecialOff", "101", "请正确填写特产城市费用折扣【0～100】!", 0x005C3C88},
        {"CkBxPatrolEffi", "EdPatrolEffi", "501", "请正确填写巡查速度倍率【0～500】!", 0x005ED66A},
        {"CkBxPeaceDownLimit", "EdPeaceDownLimit", "101", "请正确填写治安下降上限【0～100】!", 0x005CBA83},
        {"CkBxPeaceDownProb", "EdPeaceDownProb", "101", "请正确填写整备政令的治安下降概率【0～100】!", 0x005CBA83},
        // The ruse patches, the reduction patch and the point gain patch go
        // in only with their operands.
        {"CkBxRuseEffect", "EdRumor", "501", "请正确填写流言效果参数【0～500】!", 0x0058D776},
        {"CkBxRuseEffect", "EdRebell", "501", "请正确填写驱虎吞狼效果参数【0～500】!", 0x0058D776},
        {"CkBxRuseEffect", "EdFaction", "501", "请正确填写二虎竞食效果参数【0～500】!", 0x0058D776},
        {"CkBxRumorPlus", "EdRumorPlus", "501", "请正确填写计略府增加流言效果【0～500】!", 0x005BF719},
        {"CkBxAmicableCost", "EdAmicableCost", "10001", "请正确填写亲善费用【0～10000】!", 0x005D04E4},
        {"CkBxAmicableCostReduce", "EdAmicableCostReduce", "10001", "请正确填写外交府减少亲善费用【0～10000】!",
         0x005D04E4},
        {"CkBxAmicableCostReduce", "EdAmicableCostReduce", "1001", "外交府减少亲善费用必须小于亲善费用!", 0x005D04E4},
        // A reduction equal to the cost is refused too: the message asks for less.
        {"CkBxAmicableCostReduce", "EdAmicableCostReduce", "1000", "外交府减少亲善费用必须小于亲善费用!", 0x005D04E4},
        {"CkBxSPGain", "EdSPGain", "0", "请正确填写技巧点获取速度倍率【1～500】!", 0x005C2FD6},
        {"CkBxSPLimit", "EdSPLimit", "60001", "请正确填写技巧点上限【0～60000】!", 0x004B646D},
        {"CkBxSPAutoGain", "EdHDSkill", "101", "请正确填写皇帝每月获得技巧点【0～100】!", 0x00481A9C},
        {"CkBxSPAutoGain", "EdYXSkill", "101", "请正确填写玉玺每月获得技巧点【0～100】!", 0x00481A9C},
        {"CkBxSPAutoGain", "EdTQSkill", "101", "请正确填写铜雀台每月获得技巧点【0～100】!", 0x00481A9C},
        {"CkBxResearchDuration", "EdResearchDuration", "301", "请正确填写技巧研究耗时倍率【1～300】!", 0x004BF156},
        {"CkBxRapidResearch", "EdRapidResearch", "0", "请正确填写人才府缩短技巧研究耗时【1～50】!", 0x004BF156},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = \"" + c.text + "\"");
        auto *box = form->find<forms::CheckBox>(c.box);
        // A misspelt control name ends the test here, before the null pointer is used.
        ASSERT_TRUE(box);
        // Cleared in each round, because the flag would otherwise carry a result over from the
        // case before.
        laterStepRan = false;
        // The 0 is the row, which matters for list editors and not for these plain edits. The call
        // returns the address of the last write, compared with the case's lastWrite.
        EXPECT_EQ(
            applyWithBadField({box, form->find(c.field), 0, c.text}, c.message, memory, [&] { form->BtnApplyClick(); }),
            c.lastWrite);
        // An apply that reaches its end hides the bar, so a visible bar shows that this one
        // stopped on the way.
        EXPECT_TRUE(form->ProgBar.visible());
        EXPECT_EQ(form->ProgBar.position(), 4) << "where the tactics page left it";
        EXPECT_FALSE(laterStepRan);
    }
}

TEST_F(PoliticGroups, FieldsOfBoxesThatAreOffAreNotRead)
{
    attachFake();
    // Walks all controls instead of naming fields, so a ranged edit added later is covered as
    // well. Controls of other types give a null cast and are skipped.
    for (forms::Control *c : form->controls())
        if (auto *edit = dynamic_cast<rules::RangedEdit *>(c))
            edit->setText("bad");
    form->ApplyPoliticsAndNationalGroups();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedPoliticGroups({}).list), "");
}

}  // namespace
