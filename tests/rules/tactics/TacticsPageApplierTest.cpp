// The tactics page applier through the write-recording fake: the exact
// writes for the form's defaults and for a state with every box on, the
// messages of bad fields and where writing stops, the counter grid's checks,
// and the placeholders that the aura page may hook into.
#include "tests/rules/tactics/TacticsPageFixture.h"

#include "app/MainUnit.h"
#include "blocks/app.h"
#include "blocks/rules.h"
#include "tests/support/SystemWriteOrder.h"
#include "tests/support/FakeProcessSystem.h"
#include "tests/support/WriteOrderCheck.h"

#include <algorithm>
#include <functional>

using testsupport::ExpectedTactics;
using testsupport::FirstDifference;
using testsupport::TacticsState;

namespace {

class TacticsPageApplier : public testsupport::TacticsPage {};

TEST_F(TacticsPageApplier, FormDefaultsWriteEveryAddressInOrder)
{
    form->ApplyTacticsPage();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedTactics(TacticsState()).list), "");
}

// The damage bonus and the unit-type counters from block files: each cave
// with its slots set from the page, then the hook into it; a file of the
// wrong length writes neither.
TEST_F(TacticsPageApplier, DamageBonusAndCountersFromBlockFiles)
{
    using testsupport::Bytes;
    Bytes bonus(120, 0x90);
    for (const auto &[offset, value] : {std::pair{16, 2}, {26, 80}, {32, 30}, {59, 0}, {82, 0xC0}, {92, 0xC0}})
        bonus[offset] = static_cast<std::uint8_t>(value);
    Bytes counters(128, 0x90);
    counters[31] = 0;
    const struct {
        const char *file;
        std::size_t length;
        std::uint32_t block, hook;
        Bytes bytes, hookOn;
    } cases[] = {
        {"008EA470.bin", 120, 0x008EA470, 0x005B03A1, bonus, {0xE9, 0xF2, 0xA0, 0x33, 0x00}},
        {"008EA3F0.bin", 128, 0x008EA3F0, 0x005B0123, counters, {0xE9, 0xC8, 0xA2, 0x33, 0x00, 0x90}},
    };
    for (const auto &c : cases) {
        for (const std::size_t length : {c.length, c.length + 1}) {
            SCOPED_TRACE(std::string(c.file) + " of " + std::to_string(length) + " bytes");
            reset();
            auto &f = *form;
            f.CkBxDamagePlus.setChecked(true);
            f.CbBxDamagePlusAttr.setItemIndex(2);
            f.EdDamagePlusThreshold.setText("80");
            f.EdDamagePlusMul.setText("30");
            f.CbBxDamagePlusScen.setItemIndex(1);
            f.CbBxDamagePlusFilter.setItemIndex(1);
            f.CkBxArmyVsArmy.setChecked(true);
            f.CbBxArmyVsArmyScen.setItemIndex(1);
            writeFile(std::string("blocks/") + c.file, std::string(length, '\x90'));
            form->AppPath = dir.string();  // where the apply finds the "blocks" folder
            form->LoadBlockFiles();
            form->ApplyTacticsPage();
            const auto &log = memory->log();
            const auto block = std::find_if(log.begin(), log.end(), [&](const auto &w) { return w.address == c.block; });
            const auto on = std::find_if(log.begin(), log.end(),
                                         [&](const auto &w) { return w.address == c.hook && w.bytes == c.hookOn; });
            if (length != c.length) {
                ASSERT_EQ(ui.messages.size(), 1u);
                EXPECT_EQ(block, log.end());
                EXPECT_EQ(on, log.end());
                continue;
            }
            EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
            ASSERT_NE(block, log.end());
            ASSERT_NE(on, log.end());
            EXPECT_EQ(block->bytes, c.bytes);
            EXPECT_LT(block - log.begin(), on - log.begin());
        }
    }
}

// The new damage formula's three entries from block files: the formula's
// blocks in order, then its three hooks and five redirected calls in their
// on form, then the normal-attack power of the page. A file of the wrong
// length, or a missing one, writes no entry, and the game keeps its own
// damage code.
TEST_F(TacticsPageApplier, NewDamageFormulaEntriesFromBlockFiles)
{
    using testsupport::Bytes;
    const std::pair<const char *, std::size_t> files[] = {
        {"00911A68.bin", 80}, {"00911AB8.bin", 56}, {"00911AF0.bin", 64}};
    const std::uint32_t blocksInOrder[] = {0x00911800, 0x00911878, 0x009118E8, 0x00911928,
                                           0x00911990, 0x00911A68, 0x00911AB8, 0x00911AF0};
    const std::pair<std::uint32_t, Bytes> leadIns[] = {
        {0x005AFFC2, {0xE9, 0xA1, 0x1A, 0x36, 0x00}},
        {0x005B0901, {0xE9, 0xB2, 0x11, 0x36, 0x00}},
        {0x005B0F9C, {0x8B, 0x44, 0x24, 0x30, 0x8B, 0x54, 0x24, 0x2C, 0xE9, 0x47, 0x0B, 0x36, 0x00}},
        {0x005AFFD3, {0xA1, 0x18, 0x36, 0x00}},
        {0x005B00BD, {0xB7, 0x17, 0x36, 0x00}},
        {0x005B090F, {0x65, 0x0F, 0x36, 0x00}},
        {0x005B09A0, {0xD4, 0x0E, 0x36, 0x00}},
        {0x005B0FB3, {0xC1, 0x08, 0x36, 0x00}},
    };
    const struct {
        const char *name;
        std::size_t files;       // how many of the three are there
        std::size_t firstLength;  // of the first file
        bool taken;
    } cases[] = {
        {"all three", 3, 80, true},
        {"a shorter first one, padded", 3, 1, true},
        {"a first one too long", 3, 81, false},
        {"one missing", 2, 80, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        form->CkBxNewDamageRule.setChecked(true);
        form->EdNormalAtk.setText("7");
        for (std::size_t i = 0; i < c.files; ++i)
            writeFile(std::string("blocks/") + files[i].first,
                      std::string(i == 0 ? c.firstLength : files[i].second, '\x90'));
        form->AppPath = dir.string();  // where the apply finds the "blocks" folder
        form->LoadBlockFiles();
        form->ApplyTacticsPage();
        ASSERT_EQ(ui.messages.size(), c.taken ? 0u : 1u) << ui.messages.front();
        const auto &log = memory->log();
        auto at = [&log](std::uint32_t address, const Bytes *bytes = nullptr) {
            return std::find_if(log.begin(), log.end(),
                                [&](const auto &w) { return w.address == address && (!bytes || w.bytes == *bytes); });
        };
        for (std::size_t i = 5; i < 8; ++i)
            EXPECT_EQ(at(blocksInOrder[i]) != log.end(), c.taken) << std::hex << blocksInOrder[i];
        for (const auto &[address, on] : leadIns)
            EXPECT_EQ(at(address, &on) != log.end(), c.taken) << std::hex << address;
        EXPECT_EQ(memory->peek32(0x005AFDEF), c.taken ? 7u : 10u) << "the normal-attack power";
        EXPECT_EQ(memory->peek32(0x005AFD8C), c.taken ? 7u : 0u);
        if (!c.taken)
            continue;
        Bytes first(std::min<std::size_t>(c.firstLength, 80), 0x90);
        first.resize(80, 0xCC);
        EXPECT_EQ(at(0x00911A68)->bytes, first);
        for (std::size_t i = 1; i < 8; ++i)
            EXPECT_LT(at(blocksInOrder[i - 1]), at(blocksInOrder[i])) << std::hex << blocksInOrder[i];
        for (const auto &[address, on] : leadIns)
            EXPECT_LT(at(blocksInOrder[7]), at(address, &on)) << std::hex << address;
    }
}

TEST_F(TacticsPageApplier, BoxesOffWriteTheirOffValues)
{
    form->ApplyTacticsPage();
    const std::pair<std::uint32_t, testsupport::Bytes> slots[] = {
        {0x008E8208, {0x6F, 0x12, 0x03, 0x3C}}, {0x008E820C, {0x00, 0x00, 0x40, 0x3F}},
        {0x008E8210, {0xCD, 0xCC, 0xCC, 0x3E}}, {0x008E8214, {0x66, 0x66, 0x66, 0x3F}},
        {0x008E821C, {0xCD, 0xCC, 0x8C, 0x3F}}, {0x008E8220, {0x33, 0x33, 0x93, 0x3F}},
        {0x008E8224, {0x33, 0x33, 0xB3, 0x3F}}, {0x008E8228, {0x9A, 0x99, 0x99, 0x3F}},
    };
    for (const auto &[address, bytes] : slots)
        EXPECT_EQ(memory->peek(address, 4), bytes) << std::hex << address;
    EXPECT_EQ(memory->peek(0x008E8000, 19),
              (testsupport::Bytes{0x46, 0x46, 0x3C, 0x46, 0x46, 0x41, 0x4B, 0x46, 0x41, 0x46, 0x41, 0x3C, 0x64, 0x64,
                                  0x64, 0x64, 0x64, 0x41, 0x64}));
    EXPECT_EQ(memory->peek(0x008E80D0 + 32 * 7 + 4 * 5, 4), (testsupport::Bytes{0xCD, 0xCC, 0x4C, 0x3F})) << "0.8";
}

TEST_F(TacticsPageApplier, EveryBoxOnWritesEveryAddressInOrder)
{
    TacticsState s;
    checkEverything(s);
    form->ApplyTacticsPage();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedTactics(s).list), "");
}

TEST_F(TacticsPageApplier, EdgeValuesOfSingleSettings)
{
    struct Case {
        const char *name;
        std::function<void(app::TMainForm &)> set;
        std::function<void(TacticsState &)> expect;
    };
    const Case cases[] = {
        {"abnormal box on with 战法必成功: the edit is not read",
         [](app::TMainForm &f) {
             f.CkBxAtkHitsToEx.setChecked(true);
             f.EdAtkHitsToEx.setText("x");
         },
         [](TacticsState &) {}},
        {"aptitude threshold index 0",
         [](app::TMainForm &f) {
             f.CkBxAtkHitsPlusLv.setChecked(true);
             f.CbBxAtkHitsPlusLv.setItemIndex(0);
         },
         [](TacticsState &s) { s.aptitudeThreshold = 0; }},
        {"aptitude list without a selection: its default",
         [](app::TMainForm &f) {
             f.CkBxAtkHitsPlusLv.setChecked(true);
             f.CbBxAtkHitsPlusLv.setItemIndex(-1);
         },
         [](TacticsState &) {}},
        {"critical damage 0 on both",
         [](app::TMainForm &f) {
             f.CkBxBurstDamage.setChecked(true);
             f.EdBurstDamage2Army.setText("0");
             f.EdBurstDamage2Arch.setText("0");
         },
         [](TacticsState &s) { s.toUnits = s.toBuildings = 100; }},
        {"decay 25 is the imul form with 75",
         [](app::TMainForm &f) {
             f.CkBxHardDec.setChecked(true);
             f.EdHardDec.setText("25");
         },
         [](TacticsState &s) { s.decayFactor = 75; }},
        {"capture base 100",
         [](app::TMainForm &f) {
             f.CkBxCaptureBase.setChecked(true);
             f.EdCaptureBase.setText("100");
         },
         [](TacticsState &s) { s.capture = 0x64; }},
        {"counter factor 5 is accepted", [](app::TMainForm &f) { f.GridArmyVsArmy.setCell(4, 3, "5"); },
         [](TacticsState &s) { s.counters[8 * 2 + 3] = 5.0f; }},
        {"the counter box on: without its block the game keeps its own counters",
         [](app::TMainForm &f) { f.CkBxArmyVsArmy.setChecked(true); }, [](TacticsState &) {}},
        {"the new formula on: its front widths are written, but without its entries the game keeps its own "
         "damage code",
         [](app::TMainForm &f) {
             f.CkBxNewDamageRule.setChecked(true);
             f.EdNormalAtk.setText("0");
         },
         [](TacticsState &s) {
             s.frontWidths = {4000, 4000, 4000, 3000, 3000, 3000, 3000, 4000, 4000, 4000, 4000,
                              1000, 3000, 3000, 3000, 1000, 4000, 4000, 4000, 2000};
             std::fill(s.frontWidths->begin() + 20, s.frontWidths->end(), 4000);
         }},
        {"the new formula's values: P, RR and RR / 2",
         [](app::TMainForm &f) {
             f.CkBxNewDamageRule.setChecked(true);
             f.EdGlobalDamageFloor.setText("0");
             f.EdRangeDamageReduce.setText("15");
             for (int n = 0; n < 32; ++n)
                 f.VLEBattleFrontWidth.setValue(n + 1, "1");
         },
         [](TacticsState &s) {
             s.formulaP = 0;
             s.rangedReduce = 15;
             s.frontWidths.emplace();
             s.frontWidths->fill(1);
         }},
        {"the attribute damage bonus on: without its block its hook stays off",
         [](app::TMainForm &f) { f.CkBxDamagePlus.setChecked(true); }, [](TacticsState &) {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        c.set(*form);
        TacticsState s;
        c.expect(s);
        form->ApplyTacticsPage();
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        EXPECT_EQ(FirstDifference(memory->log(), ExpectedTactics(s).list), "");
    }
}

// A bad field: its message, and the last write before the page ended.
struct BadFieldCase {
    const char *name;
    std::function<void(app::TMainForm &)> set;
    const char *message;
    std::uint32_t lastWrite;  // 0: nothing written
};

TEST_F(TacticsPageApplier, BadFieldShowsItsMessageAndEndsThePage)
{
    const BadFieldCase cases[] = {
        {"rate of tactic 5 empty",
         [](app::TMainForm &f) {
             f.CkBxAtkBHits.setChecked(true);
             f.VLEAtkBHits.setValue(6, "");
         },
         "请正确填写战法基本成功率【0～100】!", 0x005AF908},
        {"rate of tactic 31 above 100",
         [](app::TMainForm &f) {
             f.CkBxAtkBHits.setChecked(true);
             f.VLEAtkBHits.setValue(32, "101");
         },
         "请正确填写战法基本成功率【0～100】!", 0x005AF908},
        {"aptitude step 21",
         [](app::TMainForm &f) {
             f.CkBxAtkHitsPlusLv.setChecked(true);
             f.EdAtkHitsPlusLv.setText("21");
         },
         "请正确填写每级适性提升战法成功率【0～20】!", 0x005AF908},
        {"abnormal bonus 101",
         [](app::TMainForm &f) {
             f.CkBxAtkHitsToEx.setChecked(true);
             f.RdBtnAtkHitsToExB.setChecked(true);
             f.EdAtkHitsToEx.setText("101");
         },
         "请正确填写异常状态部队增加战法成功率【0～100】!", 0x005AF8E4},
        {"higher percentage",
         [](app::TMainForm &f) {
             f.CkBxAtkHitsPlusAttr.setChecked(true);
             f.EdAtkHitsPlusAttrH.setText("-1");
         },
         "请正确填写属性较高时，属性差对对战法成功率的加成比例【0～100】!", 0x005AF8E0},
        {"lower percentage",
         [](app::TMainForm &f) {
             f.CkBxAtkHitsPlusAttr.setChecked(true);
             f.EdAtkHitsPlusAttrL.setText("");
         },
         "请正确填写属性较低时，属性差对战法成功率的衰减比例【0～100】!", 0x005AF8E0},
        {"lower limit",
         [](app::TMainForm &f) {
             f.CkBxAtkHitsLL.setChecked(true);
             f.EdAtkHitsLL.setText("abc");
         },
         "请正确填写战法成功率下限【0～100】!", 0x005AF8E0},
        {"upper limit",
         [](app::TMainForm &f) {
             f.CkBxAtkHitsUL.setChecked(true);
             f.EdAtkHitsUL.setText("101");
         },
         "请正确填写战法成功率上限【0～100】!", 0x005AF8E0},
        {"base critical rate",
         [](app::TMainForm &f) {
             f.CkBxAtkBBurst.setChecked(true);
             f.EdAtkBBurst.setText("101");
         },
         "请正确填写基本暴击率【0～100】!", 0x005AE67F},
        {"critical rate per level",
         [](app::TMainForm &f) {
             f.CkBxAtkBurstPlus1.setChecked(true);
             f.EdAtkBurstPlus1.setText("11");
         },
         "请正确填写每级兵科适性所增加的暴击率【0～10】!", 0x005AE67F},
        {"critical attribute threshold",
         [](app::TMainForm &f) {
             f.CkBxAtkBurstPlus2.setChecked(true);
             f.EdAtkBurstPlus2Threshold.setText("251");
         },
         "请正确填写部队属性对暴击率加成阈值【0～250】!", 0x005AE67F},
        {"critical attribute percentage",
         [](app::TMainForm &f) {
             f.CkBxAtkBurstPlus2.setChecked(true);
             f.EdAtkBurstPlus2Mul.setText("101");
         },
         "请正确填写部队属性对暴击率的加成比例【0～100】!", 0x005AE67F},
        {"relation 亲密 (QM and ZJ read, none written)",
         [](app::TMainForm &f) {
             f.CkBxAtkBurstPlus3.setChecked(true);
             f.EdAtkBurstPlus3QM.setText("101");
         },
         "请正确填写副将亲爱主将所增加的暴击率【0～100】!", 0x005AE814},
        {"relation 仲介",
         [](app::TMainForm &f) {
             f.CkBxAtkBurstPlus3.setChecked(true);
             f.EdAtkBurstPlus3ZJ.setText("101");
         },
         "请正确填写主将与副将仲介所增加的暴击率【0～100】!", 0x005AE814},
        {"relation 厌恶",
         [](app::TMainForm &f) {
             f.CkBxAtkBurstPlus3.setChecked(true);
             f.EdAtkBurstPlus3YW.setText("x");
         },
         "请正确填写副将厌恶主将所减少的暴击率【0～100】!", 0x005AE814},
        {"morale threshold: neither the block nor its call",
         [](app::TMainForm &f) {
             f.CkBxAtkBurstPlus4.setChecked(true);
             f.EdAtkBurstPlus4Threshold.setText("121");
         },
         "请正确填写部队气力对暴击率加成阈值【0～120】!", 0x005AE8A1},
        {"morale percentage",
         [](app::TMainForm &f) {
             f.CkBxAtkBurstPlus4.setChecked(true);
             f.EdAtkBurstPlus4Mul.setText("101");
         },
         "请正确填写部队气力对暴击率的加成比例【0～100】!", 0x005AE8A1},
        {"critical damage to units: the blocks keep 115, no jumps into them",
         [](app::TMainForm &f) {
             f.CkBxBurstDamage.setChecked(true);
             f.EdBurstDamage2Army.setText("201");
         },
         "请正确填写对部队暴击伤害加成【0～200】!", 0x008EA1B0},
        {"critical damage to buildings",
         [](app::TMainForm &f) {
             f.CkBxBurstDamage.setChecked(true);
             f.EdBurstDamage2Arch.setText("201");
         },
         "请正确填写对建筑暴击伤害加成【0～200】!", 0x008EA1B0},
        {"formula K",
         [](app::TMainForm &f) {
             f.CkBxNewDamageRule.setChecked(true);
             f.EdGlobalDamageRatio.setText("1001");
         },
         "请正确填写新伤害公式的系数K【0～1000】!", 0x00911990},
        {"formula C",
         [](app::TMainForm &f) {
             f.CkBxNewDamageRule.setChecked(true);
             f.EdGlobalDamageSlope.setText("1001");
         },
         "请正确填写新伤害公式的常数C【0～1000】!", 0x00911990},
        {"formula P",
         [](app::TMainForm &f) {
             f.CkBxNewDamageRule.setChecked(true);
             f.EdGlobalDamageFloor.setText("101");
         },
         "请正确填写新伤害公式的常数P【0～100】!", 0x00911990},
        {"normal-attack power",
         [](app::TMainForm &f) {
             f.CkBxNewDamageRule.setChecked(true);
             f.EdNormalAtk.setText("251");
         },
         "请正确填写新伤害公式的普攻威力【0～250】!", 0x00911990},
        {"front width 0",
         [](app::TMainForm &f) {
             f.CkBxNewDamageRule.setChecked(true);
             f.VLEBattleFrontWidth.setValue(3, "0");
         },
         "请正确填写地形对应的战线宽度【1～25000】!", 0x00911A26},
        {"front width 25001",
         [](app::TMainForm &f) {
             f.CkBxNewDamageRule.setChecked(true);
             f.VLEBattleFrontWidth.setValue(32, "25001");
         },
         "请正确填写地形对应的战线宽度【1～25000】!", 0x00911A60},
        {"ranged attenuation",
         [](app::TMainForm &f) {
             f.CkBxNewDamageRule.setChecked(true);
             f.EdRangeDamageReduce.setText("51");
         },
         "请正确填写新伤害公式的远程衰减【0～50】!", 0x00911A62},
        {"attribute damage threshold",
         [](app::TMainForm &f) {
             f.CkBxDamagePlus.setChecked(true);
             f.EdDamagePlusThreshold.setText("251");
         },
         "请正确填写造成伤害加成的属性阈值【0～250】!", 0x005B0783},
        {"attribute damage percentage",
         [](app::TMainForm &f) {
             f.CkBxDamagePlus.setChecked(true);
             f.EdDamagePlusMul.setText("101");
         },
         "请正确填写属性造成伤害加成的比例【0～100】!", 0x005B0783},
        {"exercised troops",
         [](app::TMainForm &f) {
             f.CkBxExerPlus.setChecked(true);
             f.EdExerPlus.setText("101");
         },
         "请正确填写锻炼X兵伤害加成【0～100】!", 0x005B03A1},
        {"elite troops",
         [](app::TMainForm &f) {
             f.CkBxElitePlus.setChecked(true);
             f.EdElitePlus.setText("101");
         },
         "请正确填写精锐X兵伤害加成【0～100】!", 0x005B0A97},
        {"ladders of ordinary units",
         [](app::TMainForm &f) {
             f.CkBxSLadderPlus.setChecked(true);
             f.EdSLadderPlusNormal.setText("101");
         },
         "请正确填写一般部队云梯伤害加成【0～100】!", 0x005B0A7E},
        {"ladders of siege weapons",
         [](app::TMainForm &f) {
             f.CkBxSLadderPlus.setChecked(true);
             f.EdSLadderPlusWeapon.setText("101");
         },
         "请正确填写攻城武器云梯伤害加成【0～100】!", 0x005B0A7E},
        {"reflected damage of tactics",
         [](app::TMainForm &f) {
             f.CkBxReflectDamage.setChecked(true);
             f.EdReflectDamage2Tactis.setText("201");
         },
         "请正确填写战法反伤倍率【0～200】!", 0x005B05C4},
        {"reflected damage of normal attacks",
         [](app::TMainForm &f) {
             f.CkBxReflectDamage.setChecked(true);
             f.EdReflectDamage2Normal.setText("201");
         },
         "请正确填写普攻反伤倍率【0～200】!", 0x005B05C4},
        {"combined attack",
         [](app::TMainForm &f) {
             f.CkBxCoAtk.setChecked(true);
             f.EdCoAtk.setText("201");
         },
         "请正确填写齐攻伤害倍率【0～200】!", 0x005B0314},
        {"decay",
         [](app::TMainForm &f) {
             f.CkBxHardDec.setChecked(true);
             f.EdHardDec.setText("101");
         },
         "请正确填写超级难度玩家伤害衰减【0～100】!", 0x0058669B},
        {"counter factor 0 (box off: the grid is read anyway)",
         [](app::TMainForm &f) { f.GridArmyVsArmy.setCell(1, 1, "0"); }, "请正确填写兵种相克的伤害倍率【0～5】!",
         0x008E80C4},
        {"counter factor 5.01 after the cells before it",
         [](app::TMainForm &f) { f.GridArmyVsArmy.setCell(2, 1, "5.01"); }, "请正确填写兵种相克的伤害倍率【0～5】!",
         0x008E80D0},
        {"counter factor empty", [](app::TMainForm &f) { f.GridArmyVsArmy.setCell(8, 8, ""); },
         "请正确填写兵种相克的伤害倍率【0～5】!", 0x008E80D0 + 4 * 62},
        {"counter factor with a comma", [](app::TMainForm &f) { f.GridArmyVsArmy.setCell(1, 2, "0,85"); },
         "请正确填写兵种相克的伤害倍率【0～5】!", 0x008E80D0 + 4 * 7},
        {"capture base -101",
         [](app::TMainForm &f) {
             f.CkBxCaptureBase.setChecked(true);
             f.EdCaptureBase.setText("-101");
         },
         "请正确填写击破部队基本捕获概率【-100～100】!", 0x005B0305},
        {"assist 仲介",
         [](app::TMainForm &f) {
             f.CkBxHelpAttack.setChecked(true);
             f.EdHelpAttackZJ.setText("101");
         },
         "请正确填写仲介关系的辅助攻击率【0～100】!", 0x004B1403},
        {"assist 亲密: 仲介 read, nothing written",
         [](app::TMainForm &f) {
             f.CkBxHelpAttack.setChecked(true);
             f.EdHelpAttackQM.setText("x");
         },
         "请正确填写亲密关系的辅助攻击率【0～100】!", 0x004B1403},
        {"assist 一族",
         [](app::TMainForm &f) {
             f.CkBxHelpAttack.setChecked(true);
             f.EdHelpAttackYZ.setText("101");
         },
         "请正确填写一族关系的辅助攻击率【0～100】!", 0x004B1403},
    };
    for (const BadFieldCase &c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        const std::uint32_t last =
            applyWithBadField([&] { c.set(*form); }, c.message, memory, [&] { form->ApplyTacticsPage(); });
        EXPECT_EQ(last, c.lastWrite) << std::hex << last;
    }
}

TEST_F(TacticsPageApplier, FieldsUnderBoxesThatAreOffAreNotRead)
{
    for (forms::Control *control : form->controls())
        if (auto *edit = dynamic_cast<rules::RangedEdit *>(control))
            edit->setText("x");
    for (int row = 1; row <= 32; ++row) {
        form->VLEAtkBHits.setValue(row, "x");
        form->VLEBattleFrontWidth.setValue(row, "x");
    }
    form->ApplyTacticsPage();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedTactics(TacticsState()).list), "");
}

// A failed check ends only the page: the apply command goes on to its end,
// and nothing the page gathered goes in.
TEST_F(TacticsPageApplier, FailedCheckThroughTheApplyCommandEndsOnlyThePage)
{
    form->AppPath = dir.string();
    installUiData();
    testsupport::FakeProcessSystem processes;
    form->Processes = &processes;
    testsupport::FakeGameMemory &game = processes.addProcess(20, "MORAVPK.EXE");
    game.poke32(0x0720195C, 1);
    form->CkBxCoAtk.setChecked(true);
    form->EdCoAtk.setText("201");
    form->BtnApplyClick();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(
        ui.messages[0].starts_with("请正确填写齐攻伤害倍率【0～200】!\n因此“战斗”页没有写完，以下规则这次都没有写入："
                                   "“一齐攻击伤害倍率”、"))
        << ui.messages[0];
    EXPECT_FALSE(form->ProgBar.visible()) << "the apply ran to its end";
    EXPECT_EQ(form->ProgBar.position(), 100);
    EXPECT_EQ(game.peek(0x005B0314, 4), (testsupport::Bytes{0, 0, 0, 0})) << "gathered before the check";
    EXPECT_EQ(game.peek(0x0058669B, 4), (testsupport::Bytes{0, 0, 0, 0})) << "the rest of the page";
    EXPECT_EQ(game.peek(0x004B1403, 1), (testsupport::Bytes{0x00}));
    form->Processes = nullptr;
}

TEST_F(TacticsPageApplier, AuraPlaceholdersCountAsBlocksWrittenInThisApply)
{
    form->ApplyTacticsPage();
    for (platform::GameAddress block : {0x005AE8B5u, 0x008EA180u, 0x008EA1B0u})
        EXPECT_TRUE(form->Game().blockWritten(block)) << std::hex << block;
    EXPECT_EQ(memory->peek(0x005AE8B5, 5), (testsupport::Bytes{0xE9, 0, 0, 0, 0}));
    EXPECT_EQ(memory->peek(0x008EA195, 5), (testsupport::Bytes{0xE9, 0, 0, 0, 0}));
    EXPECT_EQ(memory->peek(0x008EA1C1, 5), (testsupport::Bytes{0xE9, 0, 0, 0, 0}));

    // A page that ends before the morale block leaves the call unwritten.
    form->CkBxAtkBBurst.setChecked(true);
    form->EdAtkBBurst.setText("x");
    form->Game().startApplyRecord();  // the next apply
    form->ApplyTacticsPage();
    EXPECT_FALSE(form->Game().blockWritten(0x005AE8B5));
    EXPECT_FALSE(form->Game().blockWritten(0x008EA180));
}

TEST_F(TacticsPageApplier, EveryHookFollowsItsBlock)
{
    for (bool everything : {false, true}) {
        SCOPED_TRACE(everything ? "every box on" : "form defaults");
        reset();
        TacticsState s;
        if (everything)
            checkEverything(s);
        // The base routines the blocks call, as the apply writes them first.
        form->InstallBasePatches();
        form->ApplyTacticsPage();
        auto check = testsupport::SystemWriteOrderCheck();
        check.branchSites.push_back(0x005AE8BA);  // the call of the morale block
        check.branchSites.push_back(0x005AFAD5);  // the jump of the attribute hook
        EXPECT_EQ(testsupport::Describe(check.run(memory->log())), "");
    }
}

}  // namespace
