// The stratagem page applier through the write-recording fake: the exact
// writes for the form's defaults and for a state with every box on, edge
// values of single settings, the messages of bad fields and where writing
// stops, and the order of blocks before what leads into them.
#include "tests/rules/stratagem/StratagemPageFixture.h"

#include "app/MainUnit.h"
#include "blocks/app.h"
#include "blocks/rules.h"
#include "tests/support/SystemWriteOrder.h"
#include "tests/support/WriteOrderCheck.h"

#include <functional>

using testsupport::ExpectedStratagem;
using testsupport::FirstDifference;
using testsupport::StratagemState;

namespace {

// Gives the suite its name; form, fake memory, recorded messages and helpers come from the shared
// fixture. The tests mostly follow one pattern: set the form, describe the same settings in a
// StratagemState, apply the page, then compare the write log with the list ExpectedStratagem
// builds from that state. FirstDifference returns an empty string when the two agree, order
// included.
class StratagemPageApplier : public testsupport::StratagemPage {};

// An untouched StratagemState stands for the form's defaults, so the two have to be changed
// together. Boxes that are off still produce writes, and those are part of the list.
TEST_F(StratagemPageApplier, FormDefaultsWriteEveryAddressInOrder)
{
    form->ApplyStratagemPage();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedStratagem(StratagemState()).list), "");
}

TEST_F(StratagemPageApplier, EveryBoxOnWritesEveryAddressInOrder)
{
    StratagemState s;
    // Ticks the boxes and records the matching values in s, so it must run before the page is
    // applied and before the expected list is built.
    checkEverything(s);
    form->ApplyStratagemPage();
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedStratagem(s).list), "");
}

// The cost routine replaces the game's and the game calls it at once: it is
// written only after its rest was, and not at all when that write failed.
TEST_F(StratagemPageApplier, EnergyCostRoutineOnlyAfterItsRest)
{
    // Makes the write of the routine's tail fail; 0x0090C098 is the address of
    // StratagemEnergyCostTail.
    memory->unwritable.push_back(0x0090C098);
    form->ApplyStratagemPage();
    bool routine = false, table = false;
    // Goes through the whole log instead of looking at its end, because the page carries on after
    // the failed write: the routine at 0x00495170 must be missing while the table at 0x008E8030 is
    // present.
    for (const auto &w : memory->log()) {
        routine = routine || w.address == 0x00495170;
        table = table || w.address == 0x008E8030;
    }
    EXPECT_FALSE(routine) << "the routine would jump into bytes that are not there";
    EXPECT_TRUE(table) << "the cost table is still written";
}

TEST_F(StratagemPageApplier, EdgeValuesOfSingleSettings)
{
    // set changes the form, and expect makes the matching change to a default state. An empty
    // expect claims that the setting has no effect on the writes at all.
    struct Case {
        const char *name;
        std::function<void(app::TMainForm &)> set;
        std::function<void(StratagemState &)> expect;
    };
    const Case cases[] = {
        {"boxes off: bad texts are not read",
         [](app::TMainForm &f) {
             // None of these texts would pass as a value for its field. With their boxes off they
             // must cause neither a message nor a changed write.
             f.EdStraHitsLL.setText("x");
             f.EdStoneDamageA.setText("");
             f.VLEFDA.setValue(3, "bad");
             f.EdFireDamageReduce1.setText("9999");
         },
         [](StratagemState &) {}},
        {"calm box on with nothing checked: mask 0",
         [](app::TMainForm &f) {
             f.CkBxCalmStatus.setChecked(true);
             for (int i = 0; i < 7; ++i)
                 f.CkLstCalmStatus.setChecked(i, false);
         },
         [](StratagemState &s) { s.calmMask = 0; }},
        {"calm box on with items 0 and 1: mask 6",
         [](app::TMainForm &f) {
             f.CkBxCalmStatus.setChecked(true);
             // Item i of the list stands for bit i + 1 of the mask. Clearing items 2 to 6 leaves 0
             // and 1 checked, which gives 2 + 4 = 6.
             for (int i = 2; i < 7; ++i)
                 f.CkLstCalmStatus.setChecked(i, false);
         },
         [](StratagemState &s) { s.calmMask = 6; }},
        {"terrain box on with the form's list: forest 20h",
         [](app::TMainForm &f) { f.CkBxStraFBArea.setChecked(true); }, [](StratagemState &) {}},
        {"terrain box on with every terrain: FFFFFh",
         [](app::TMainForm &f) {
             f.CkBxStraFBArea.setChecked(true);
             // Here item i stands for bit i itself, without the shift of the calm list: twenty
             // items give the twenty bits of FFFFFh, and forest, 20h, is item 5.
             for (int i = 0; i < 20; ++i)
                 f.CkLstStraFBArea.setChecked(i, true);
         },
         [](StratagemState &s) { s.ambushTerrains = 0xFFFFF; }},
        {"terrain box off: the game's forest rule whatever the list holds",
         [](app::TMainForm &f) {
             // Leaves only item 3 checked. If the list were read despite the box being off, the
             // mask would be 8 instead of the forest bit.
             for (int i = 0; i < 20; ++i)
                 f.CkLstStraFBArea.setChecked(i, i == 3);
         },
         [](StratagemState &) {}},
        {"status box on without a selected status: status 0",
         [](app::TMainForm &f) {
             f.CkBxStraFBStatus.setChecked(true);
             // An index of -1 means no selection; it has to end up as status 0 and not be written
             // as a number.
             f.CbBxStraFBStat.setItemIndex(-1);
         },
         [](StratagemState &s) { s.ambushStatus = 0; }},
        {"status box off: status 1 and 30 whatever the fields hold",
         [](app::TMainForm &f) {
             f.CbBxStraFBStat.setItemIndex(4);
             f.EdStraFBProb.setText("x");
         },
         [](StratagemState &) {}},
        {"ambush damage box on with the form default 30",
         [](app::TMainForm &f) { f.CkBxStraFBDamage.setChecked(true); },
         [](StratagemState &s) { s.ambushPercent = 30; }},
        {"fire-trap box on with the form defaults: halves as second values",
         [](app::TMainForm &f) { f.CkBxFireTrapDamage.setChecked(true); },
         [](StratagemState &s) {
             // Only the second values differ from the default state; everything else is expected
             // exactly as with the box off.
             s.u2 = {150, 200, 150, 200, 200, 250, 250};
             s.g2 = {50, 100, 100, 150, 100, 200, 150};
         }},
        {"death box off, injury box on",
         [](app::TMainForm &f) {
             f.CkBxFireInjure.setChecked(true);
             f.EdFireInjure.setText("55");
             // The death rate's box stays off, so its bad text must not hold up the injury rate
             // that shares the group.
             f.EdFireDeathNDM.setText("x");
         },
         [](StratagemState &s) { s.injure = 55; }},
        {"base damage box on with the form defaults: halves",
         [](app::TMainForm &f) { f.CkBxFireBaseDamage.setChecked(true); },
         [](StratagemState &s) {
             s.baseA2 = 150;
             s.baseB2 = 50;
         }},
        {"attenuation boxes on without a selected ability: the form's 统",
         [](app::TMainForm &f) {
             f.CkBxFireDamageReduce1.setChecked(true);
             f.CkBxFireDamageReduce2.setChecked(true);
             // Without a selection the rule falls back to ability byte C4h, the offset of the
             // first item, together with the form's R of 50.
             f.CbBxFireDamageReduce2.setItemIndex(-1);
         },
         [](StratagemState &s) {
             s.threshold = 500;
             s.ability = {0xC4, 50};
         }},
        {"strength rule with N = 0",
         [](app::TMainForm &f) {
             f.CkBxFireDamageReduce1.setChecked(true);
             // 0 is an accepted threshold and is written as it is; the strength rule handles N = 0
             // by leaving the damage alone.
             f.EdFireDamageReduce1.setText("0");
         },
         [](StratagemState &s) { s.threshold = 0; }},
        {"ability rule with 魅 and R = 100",
         [](app::TMainForm &f) {
             f.CkBxFireDamageReduce2.setChecked(true);
             // The item index is added to C4h to give the offset of the ability byte in the unit:
             // item 4 gives C8h.
             f.CbBxFireDamageReduce2.setItemIndex(4);
             f.EdFireDamageReduce2.setText("100");
         },
         [](StratagemState &s) { s.ability = {0xC8, 100}; }},
        {"lower limit above the upper",
         [](app::TMainForm &f) {
             f.CkBxStraHitsLL.setChecked(true);
             // Crossed limits are accepted and written as typed, not swapped. In the clamp block
             // the upper limit then wins, so each rate ends at 0.
             f.EdStraHitsLL.setText("100");
             f.CkBxStraHitsUL.setChecked(true);
             f.EdStraHitsUL.setText("0");
         },
         [](StratagemState &s) {
             s.lower = 100;
             s.upper = 0;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Brings form, log and messages back to their starting state; otherwise the settings and
        // writes of the previous case would count in this one.
        reset();
        c.set(*form);
        StratagemState s;
        c.expect(s);
        form->ApplyStratagemPage();
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(FirstDifference(memory->log(), ExpectedStratagem(s).list), "");
    }
}

TEST_F(StratagemPageApplier, BadFieldShowsItsMessageAndStopsThePage)
{
    // lastWrite is the address of the last write made before the page stops at the bad field. It
    // pins down where in the page's order the field is read, so moving a setting changes these
    // numbers.
    struct Case {
        std::function<void(app::TMainForm &)> set;
        const char *message;
        std::uint32_t lastWrite;
    };
    // Builds the setter for the common case of one box and one edit field, named by pointers to
    // members. The inner lambda captures by value because it is called after edit has returned.
    auto edit = [](forms::CheckBox app::TMainForm::*box, rules::RangedEdit app::TMainForm::*field, const char *text) {
        return [=](app::TMainForm &f) {
            (f.*box).setChecked(true);
            (f.*field).setText(text);
        };
    };
    using F = app::TMainForm;
    // The bad texts lie mostly one step outside the range, such as 101, 0 or 6, or are no numbers
    // at all. For several settings the last write is a block: a bad ambush damage stops at
    // 0x008EA168, before the hook at 0x005B0ECF is written, and a bad attenuation value stops at
    // 0x008EA108, whose rules are skipped as built.
    const Case cases[] = {
        {edit(&F::CkBxStraHitsLL, &F::EdStraHitsLL, "101"), "请正确填写计策成功率下限【0～100】!", 0x008EA060},
        {edit(&F::CkBxStraHitsUL, &F::EdStraHitsUL, ""), "请正确填写计策成功率上限【0～100】!", 0x008EA060},
        {edit(&F::CkBxStraHitsToEx, &F::EdStraHitsToEx, "1a"),
         "请正确填写对异常状态部队施放计策的成功概率增加值【0～100】!", 0x005AF499},
        {[](F &f) {
             f.CkBxStraPoint.setChecked(true);
             f.VLEStraPoint.setValue(9, "121");
         },
         "请正确填写计略耗气【0～120】!", 0x005AEA94},
        {[](F &f) {
             f.CkBxStraRange.setChecked(true);
             f.VLEStraRange.setValue(4, "0");
         },
         "请正确填写计略施放距离【1～5】!", 0x005A4DA5},
        {edit(&F::CkBxFarFireRange, &F::EdFarFireRange, "6"), "请正确填写神火计所增加的火计距离【0～5】!", 0x005A3F70},
        {edit(&F::CkBxStraFBDamage, &F::EdStraFBDamage, "401"), "请正确填写伏兵伤害倍率【0～400】!", 0x008EA168},
        {edit(&F::CkBxStraFBMorale, &F::EdStraFBMorale, "121"), "请正确填写伏兵减少士气值【0～120】!", 0x005B0ECF},
        {edit(&F::CkBxStraFBStatus, &F::EdStraFBProb, "101"), "请正确填写伏兵触发异常状态概率【0～100】!", 0x005B0EC4},
        {edit(&F::CkBxFireBaseDamage, &F::EdFireBaseDamageB, "5001"), "请正确填写基础火对耐久之基础伤害【0～5000】!",
         0x005B1239},
        {edit(&F::CkBxFireTechDamage, &F::EdFireTechDamageA, "-1"),
         "请正确填写练成炸药科技对部队之附加伤害【0～5000】!", 0x005B120F},
        {[](F &f) {
             f.CkBxFireTrapDamage.setChecked(true);
             f.VLEFDB.setValue(1, "x");
         },
         "请正确填写火陷阱对耐久的附加伤害【0～5000】!", 0x008EA088},
        {edit(&F::CkBxFireDamageReduce1, &F::EdFireDamageReduce1, "3001"),
         "请正确填写使火伤害衰减的兵力阈值【0～3000】!", 0x008EA108},
        {edit(&F::CkBxFireDamageReduce2, &F::EdFireDamageReduce2, "101"),
         "请正确填写使部队统率对火伤害的衰减倍率【0～100】!", 0x008EA108},
        {edit(&F::CkBxHQExtend, &F::EdHQExtend2, "6"), "请正确填写火焰球扩张范围【1～5】!", 0x00597C81},
        {edit(&F::CkBxHZExtend, &F::EdHZExtend2, "5"), "请正确填写火焰种、业火种扩张范围【1～4】!", 0x005A1649},
        {edit(&F::CkBxFireChaos, &F::EdFireChaosHC, "101"), "请正确填写火船致晕率【0～100】!", 0x0727C854},
        {edit(&F::CkBxFireDeath, &F::EdFireDeathHDM, "x"), "请正确填写高战死模式下的爆药致死率【0～100】!", 0x00597961},
        {edit(&F::CkBxFireInjure, &F::EdFireInjure, "x"), "请正确填写爆药致伤率【0～100】!", 0x00597961},
        {edit(&F::CkBxStoneDamage, &F::EdStoneDamageB, "5001"), "请正确填写落石对建筑之伤害【0～5000】!", 0x00597446},
        {edit(&F::CkBxThunderDamage, &F::EdThunderDamageA, "x"), "请正确填写落雷对部队之伤害【0～5000】!", 0x005B1722},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        reset();
        // The helper sets the bad field, applies the page, checks the message and returns the
        // address of the last write in the log.
        const std::uint32_t last =
            applyWithBadField([&] { c.set(*form); }, c.message, memory, [&] { form->ApplyStratagemPage(); });
        EXPECT_EQ(last, c.lastWrite) << std::hex << last;
    }
}

// A box switched off must write the off bytes over the earlier ones; leaving the address out would
// keep the old setting in the running game.
TEST_F(StratagemPageApplier, SwitchingOffWritesTheOffForms)
{
    form->CkBxStraFireHitsPlus1.setChecked(true);
    form->CkBxStraFireHitsPlus2.setChecked(true);
    form->CkBxFireChaosYHQ.setChecked(true);
    form->ApplyStratagemPage();
    // Confirms that the first pass really wrote the on form. Without this the check after
    // switching off could pass on bytes that had never changed.
    EXPECT_EQ(memory->peek(0x00597961, 2), (testsupport::Bytes{0x15, 0x7C}));
    form->CkBxStraFireHitsPlus1.setChecked(false);
    form->CkBxStraFireHitsPlus2.setChecked(false);
    form->CkBxFireChaosYHQ.setChecked(false);
    // Empties only the log, so the comparison sees the second pass alone, while the memory keeps
    // what the first pass wrote.
    memory->clearLog();
    form->ApplyStratagemPage();
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedStratagem(StratagemState()).list), "");
    EXPECT_EQ(memory->peek(0x00597961, 2), (testsupport::Bytes{0x16, 0x75}));
    EXPECT_EQ(memory->peek(0x005AEA94, 1), (testsupport::Bytes{0xB8}));
}

TEST_F(StratagemPageApplier, EveryHookFollowsItsBlock)
{
    // Both states are checked because the boxes decide which hooks are written.
    for (bool everything : {false, true}) {
        SCOPED_TRACE(everything ? "every box on" : "form defaults");
        reset();
        StratagemState s;
        if (everything)
            checkEverything(s);
        // The base patches go first and into the same log, so that blocks of the page that rest on
        // base routines find them already written when the order is checked.
        form->InstallBasePatches();
        form->ApplyStratagemPage();
        // Starts from the check shared by the system and adds this page's branch sites. A new jump
        // or call into a block needs its address added here, or its order is not checked.
        auto check = testsupport::SystemWriteOrderCheck();
        check.branchSites.push_back(0x005AF4AE);  // the jump into the clamp block
        check.branchSites.push_back(0x005B125D);  // the jumps into the attenuation caves
        check.branchSites.push_back(0x005B167C);
        check.branchSites.push_back(0x00597C81);  // the spread's call of the ring list
        // An empty description means that no branch was written ahead of the block it leads to.
        EXPECT_EQ(testsupport::Describe(check.run(memory->log())), "");
    }
}

}  // namespace
