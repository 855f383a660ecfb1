// The field-building applier: exact writes for the form's defaults and with
// every box on, the encodings at their edges, every message and where
// writing stops.
#include "tests/rules/shelter/ShelterPageFixture.h"

#include <cstring>
#include <functional>

using testsupport::ExpectedShelter;
using testsupport::FirstDifference;
using testsupport::ShelterState;

namespace {

// Adds readers for the emulated game memory, so a test can check single encoded values after an
// apply. The tests set the form's controls, run applyShelter() and then look at three things: the
// messages shown, the write log, and the bytes left in memory. The log comparisons cover the whole
// page in order, while the readers serve the tests that care about a few encodings only.
class ShelterApplier : public testsupport::ShelterPage {
protected:
    std::uint32_t u32(std::uint32_t address) { return memory->peek32(address); }
    std::uint32_t peek8(std::uint32_t address)
    {
        // Starts at 0 so that a failed read, which the expectation reports, does not return an
        // uninitialised byte.
        std::uint8_t b = 0;
        EXPECT_TRUE(memory->read(address, &b, 1));
        return b;
    }
};

// Unusable text is put into two edits whose boxes are off. If either were read, a message would
// appear and the log would break off early. The comparison takes in the whole log, so a write
// added to or moved within the applier needs the same change in ExpectedShelter.
TEST_F(ShelterApplier, FormDefaultsWriteEveryAddressInOrder)
{
    // No edit is read while its box is off.
    form->EdBuildSpeed.setText("x");
    form->EdArchDefCity.setText("");
    applyShelter();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedShelter({}).list), "");
}

TEST_F(ShelterApplier, EveryBoxOnWritesEveryAddressInOrder)
{
    // The boxes and texts set here must describe the same settings as everythingState(), so change
    // the two together.
    checkShelterEverything();
    applyShelter();
    // The front() call is evaluated only when the expectation fails, that is when there is a
    // message to show, so an empty list does no harm.
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedShelter(everythingState()).list), "");
}

// Floats are compared by their bit patterns, so rounding in the last place counts too.
TEST_F(ShelterApplier, EncodingsAtTheirEdges)
{
    auto &f = *form;
    f.CkBxBuildSpeed.setChecked(true);
    f.EdBuildSpeed.setText("100");
    f.CkBxCampArmyDefend.setChecked(true);
    // A reduction of 15 percent is stored as the share that remains: 1 - 15 / 100 = 0.85. As a
    // float that is 1.7 x 2^-1, so 0x3F000000 plus 0.7 x 2^23 rounded to 0x59999A, giving
    // 0x3F59999A.
    f.EdArmyDefCamp1.setText("15");
    f.CkBxCampArmyDining.setChecked(true);
    f.CkBxFortArmyDefend.setChecked(true);  // the form's values give the defaults
    f.CkBxBuildingTG.setChecked(true);
    f.CbBxBuildingTGAttack.setItemIndex(0);
    f.CkBxBuildingSBProb.setChecked(true);
    f.EdBuildingSBProb.setText("0");
    applyShelter();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(u32(0x008E8218), 0x3E000000u);  // 0.125
    EXPECT_EQ(u32(0x008E826C), 0x3F59999Au);  // 0.85
    EXPECT_EQ(u32(0x0049D343), 0x3F547AE1u);  // 0.83
    EXPECT_EQ(u32(0x0049D339), 0x3F2B851Fu);  // 0.67
    EXPECT_EQ(u32(0x0049D32F), 0x3F000000u);  // 0.5
    EXPECT_EQ(u32(0x008E827C), 0x3F0CCCCDu);  // 0.55
    EXPECT_EQ(u32(0x008E8280), 0x3EE66666u);  // 0.45
    EXPECT_EQ(u32(0x008E8284), 0x3F19999Au);  // 0.6
    EXPECT_EQ(peek8(0x008EA560 + 10), 0u);
    EXPECT_EQ(peek8(0x008EA560 + 26), 0u);
    // Zero has the same bits as an integer and as a float, so this line does not tell which
    // encoding is used.
    EXPECT_EQ(u32(0x008E8278), 0u);

    // The multiplier stays 1 while the drum tower's box is off.
    f.CkBxBuildingTG.setChecked(false);
    // Item 4 is neither the index chosen before nor the expected 1, so the byte read below has to
    // come from the box being off.
    f.CbBxBuildingTGAttack.setItemIndex(4);
    applyShelter();
    EXPECT_EQ(peek8(0x008EA560 + 10), 1u);
}

// A bad field: its message, and the last write made before writing stopped.
TEST_F(ShelterApplier, BadFieldShowsItsMessageAndStopsThePage)
{
    // One row: the box to tick, the edit that gets the bad text, the message expected, and the
    // address of the last write before the stop.
    struct Case {
        forms::CheckBox *box;
        // Refers to the form's own edit, whose address is passed on below; a copy would leave the
        // form unchanged.
        std::reference_wrapper<rules::RangedEdit> edit;
        const char *text;
        const char *message;
        std::uint32_t lastWrite;  // 0: nothing written
    };
    auto &f = *form;
    // Rows follow the order in which the page writes. Edits sharing a last write are checked
    // before their group writes anything: all three fort durability edits stop after 0x005AE202.
    // The drum tower differs: a bad range stops after 0x0049D32F, a bad effect only after
    // 0x005B07D2, so writes lie between its two checks. Moving a check or a write in the applier
    // changes these addresses.
    const Case cases[] = {
        {&f.CkBxBuildSpeed, f.EdBuildSpeed, "501", "请正确填写工事建设速度倍率【0～500】!", 0},
        {&f.CkBxBuildSpeed, f.EdBuildSpeed, "", "请正确填写工事建设速度倍率【0～500】!", 0},
        {&f.CkBxBuildSpeed, f.EdBuildSpeed, "1a", "请正确填写工事建设速度倍率【0～500】!", 0},
        {&f.CkBxBuildLimit, f.EdBuildLimitFix, "5001", "请正确填写工事单次建设上限固定值【0～5000】!", 0x005A35A7},
        {&f.CkBxBuildingCDamage, f.EdZHCDamage, "5001", "请正确填写阵的反击伤害参数【0～5000】!", 0x005A41DA},
        {&f.CkBxBuildingCDamage, f.EdZICDamage, "-1", "请正确填写砦的反击伤害参数【0～5000】!", 0x005A41DA},
        {&f.CkBxBuildingCDamage, f.EdCSCDamage, "x", "请正确填写城塞的反击伤害参数【0～5000】!", 0x005A41DA},
        {&f.CkBxBuildingADamage, f.EdJLADamage, "5001", "请正确填写箭楼攻击伤害参数【0～5000】!", 0x005A41DA},
        {&f.CkBxBuildingADamage, f.EdLNADamage, "5001", "请正确填写连弩楼攻击伤害参数【0～5000】!", 0x005A41DA},
        {&f.CkBxBuildingADamage, f.EdTSADamage, "5001", "请正确填写投石台攻击伤害参数【0～5000】!", 0x005A41DA},
        {&f.CkBxFortArchDefend, f.EdArchDefCity, "101", "请正确填写城市耐久减伤比例【0～100】!", 0x005AE202},
        {&f.CkBxFortArchDefend, f.EdArchDefPass, "101", "请正确填写关隘耐久减伤比例【0～100】!", 0x005AE202},
        {&f.CkBxFortArchDefend, f.EdArchDefPort, "101", "请正确填写港口耐久减伤比例【0～100】!", 0x005AE202},
        {&f.CkBxCampArchDefend, f.EdArchDefCamp1, "101", "请正确填写阵耐久减伤比例【0～100】!", 0x005AE202},
        {&f.CkBxCampArchDefend, f.EdArchDefCamp2, "101", "请正确填写砦耐久减伤比例【0～100】!", 0x005AE202},
        {&f.CkBxCampArchDefend, f.EdArchDefCamp3, "101", "请正确填写城塞耐久减伤比例【0～100】!", 0x005AE202},
        {&f.CkBxWallArchDefend, f.EdArchDefEarth, "101", "请正确填写土垒耐久减伤比例【0～100】!", 0x005AE202},
        {&f.CkBxWallArchDefend, f.EdArchDefStone, "101", "请正确填写石墙耐久减伤比例【0～100】!", 0x005AE202},
        {&f.CkBxFortArmyDefend, f.EdArmyDefCity, "101", "请正确填写城市部队减伤比例【0～100】!", 0x005B0561},
        {&f.CkBxFortArmyDefend, f.EdArmyDefPass, "101", "请正确填写关隘部队减伤比例【0～100】!", 0x005B0561},
        {&f.CkBxFortArmyDefend, f.EdArmyDefPort, "101", "请正确填写港口部队减伤比例【0～100】!", 0x005B0561},
        {&f.CkBxBuildingARange, f.EdJLARange, "0", "请正确填写箭楼攻击范围【1～4】!", 0x005B00E4},
        {&f.CkBxBuildingARange, f.EdLNARange, "5", "请正确填写连弩楼攻击范围【1～4】!", 0x005B00E4},
        {&f.CkBxBuildingARange, f.EdTSARange, "5", "请正确填写投石台攻击范围【1～4】!", 0x005B00E4},
        {&f.CkBxCampArmyDefend, f.EdArmyDefCamp1, "101", "请正确填写阵周边部队减伤比例【0～100】!", 0x0727BE94},
        {&f.CkBxCampArmyDefend, f.EdArmyDefCamp2, "101", "请正确填写砦周边部队减伤比例【0～100】!", 0x0727BE94},
        {&f.CkBxCampArmyDefend, f.EdArmyDefCamp3, "101", "请正确填写城塞周边部队减伤比例【0～100】!", 0x0727BE94},
        {&f.CkBxCampArmyDining, f.EdArmyDineCamp1, "101", "请正确填写阵周边部队省粮比例【0～100】!", 0x005B0C34},
        {&f.CkBxCampArmyDining, f.EdArmyDineCamp2, "101", "请正确填写砦周边部队省粮比例【0～100】!", 0x005B0C34},
        {&f.CkBxCampArmyDining, f.EdArmyDineCamp3, "", "请正确填写城塞周边部队省粮比例【0～100】!", 0x005B0C34},
        {&f.CkBxBuildingTG, f.EdBuildingTGRange, "5", "请正确填写太鼓台范围【1～4】!", 0x0049D32F},
        {&f.CkBxBuildingTG, f.EdBuildingTGEffect, "101", "请正确填写太鼓台增加单挑率【0～100】!", 0x005B07D2},
        {&f.CkBxBuildingJY, f.EdBuildingJYRange, "5", "请正确填写军乐台范围【1～4】!", 0x0058AC0F},
        {&f.CkBxBuildingJY, f.EdBuildingJYEffect, "121", "请正确填写军乐台回复气力【0～120】!", 0x0727C034},
        {&f.CkBxBuildingSBRange, f.EdBuildingSBRange, "0", "请正确填写石兵八阵范围【1～5】!", 0x005A0A2F},
        {&f.CkBxBuildingSBEffectMax, f.EdBuildingSBEffectMax, "6", "请正确填写石兵八阵最大眩晕回合数【1～5】",
         0x005A09D3},
        {&f.CkBxBuildingSBProb, f.EdBuildingSBProb, "501", "请正确填写石兵八阵至晕基础概率【0～500】!", 0x005A09C1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // The form is shared by all rows, so each bad text must be gone, or its box off, before
        // the next row; otherwise the page would stop at the earlier field with the wrong message.
        EXPECT_EQ(applyWithBadField({c.box, &c.edit.get(), 0, c.text}, c.message, memory, [&] { applyShelter(); }),
                  c.lastWrite);
    }
    // The largest values pass.
    f.CkBxBuildingJY.setChecked(true);
    // The table refuses 121 for this edit, so 120 pins the upper bound from the other side. The
    // empty message list also shows that no bad text from the table is still being read.
    f.EdBuildingJYEffect.setText("120");
    applyShelter();
    EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
