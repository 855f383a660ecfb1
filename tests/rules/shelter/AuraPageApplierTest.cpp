// The aura applier: the engine, the tables and the extra auras 1-5 for the
// form's defaults and with every aura on, colour texts, every message and
// where writing stops, and the placeholders of other pages that it writes
// only when their blocks were written in this apply.
#include "tests/rules/shelter/ShelterPageFixture.h"

#include "blocks/rules.h"
#include "tests/support/StandInGame.h"

using testsupport::AuraState;
using testsupport::ExpectedAura;
using testsupport::FirstDifference;

namespace {

class AuraApplier : public testsupport::ShelterPage {};

TEST_F(AuraApplier, FormDefaultsWriteTheOffTables)
{
    // Fields of auras that are off are not read.
    form->EdGHRange.setText("9");
    form->EdGH2Max.setText("x");
    form->PnlGH3Color.setCaption("#GG");
    applyAura();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedAura({}).list), "");
}

TEST_F(AuraApplier, EveryAuraOnFillsTheTables)
{
    checkAuraEverything();
    applyAura();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedAura(auraEverythingState()).list), "");
}

TEST_F(AuraApplier, TheBlocksLeftOutHaveNothingLeadingIntoThem)
{
    for (const char *name : {"AuraBase", "AuraMorale", "AuraDisplay"})
        EXPECT_EQ(blocks::rules::find(name), nullptr) << name;
    checkAuraEverything();
    form->SpBtnCommand.setDown(true);
    applyAura();
    for (const auto &w : memory->log()) {
        EXPECT_FALSE(w.address >= 0x00912600 && w.address < 0x00912660) << std::hex << w.address << " (base aura)";
        EXPECT_FALSE(w.address >= 0x00912770 && w.address < 0x009128A8) << std::hex << w.address << " (sixth aura)";
        for (std::uint32_t hook : {0x00496A16u, 0x00911E05u, 0x005A0EBDu, 0x005A1772u, 0x005A19E0u})
            EXPECT_NE(w.address, hook);
    }
}

TEST_F(AuraApplier, AnEngineBlockThatFailsToWriteKeepsTheAurasOut)
{
    checkAuraEverything();
    attachFake();
    for (platform::GameAddress block : {0x005AE8B5u, 0x008EA180u, 0x008EA1B0u})  // the battle page's, in this apply
        testsupport::NoteBlockWritten(form->Game(), block);
    memory->unwritable = {0x00912480};
    ui.messages.clear();
    form->ApplyAuraPage();
    // The failed write ends the writing: nothing after it is tried.
    for (const auto &w : memory->log()) {
        EXPECT_FALSE(w.address >= 0x00912660 && w.address < 0x009127B0) << std::hex << w.address;
        for (platform::GameAddress after : {0x009123C9u, 0x005AE8B5u, 0x0058721Au})
            EXPECT_NE(w.address, after) << std::hex << after;
    }
    EXPECT_TRUE(form->Game().writingEnded());
}

TEST_F(AuraApplier, PlaceholdersOfTheBattlePageOnlyWhenWrittenInThisApply)
{
    attachFake();
    for (platform::GameAddress block : {0x005AE8B5u, 0x008EA1B0u})  // the battle page's, in this apply
        testsupport::NoteBlockWritten(form->Game(), block);
    ui.messages.clear();
    form->ApplyAuraPage();
    AuraState s;
    s.critRateCall = true;
    s.critDamageBuildings = true;
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedAura(s).list), "");
}

// The third and fourth auras enter the stratagem page's rate patch at
// 0x005AF4A0: written by that page in the same apply, it takes their hooks,
// on or off as their boxes are.
TEST_F(AuraApplier, TheStratagemPagesRatePatchTakesTheThirdAndFourthAuras)
{
    checkAuraEverything();
    for (bool fourthOn : {true, false}) {
        SCOPED_TRACE(fourthOn ? "both on" : "the fourth off");
        form->CkBxGH4.setChecked(fourthOn);
        attachFake();
        ui.messages.clear();
        form->ApplyStratagemPage();
        ASSERT_EQ(memory->peek(0x005AF4A0, 4), (testsupport::Bytes{0x89, 0x44, 0x24, 0x10}));
        memory->clearLog();
        form->ApplyAuraPage();
        EXPECT_TRUE(ui.messages.empty());
        if (fourthOn) {
            AuraState s = auraEverythingState();
            s.stratagemRate = true;
            EXPECT_EQ(FirstDifference(memory->log(), ExpectedAura(s).list), "");
        }
        EXPECT_EQ(memory->peek(0x005AF4A4, 5), (testsupport::Bytes{0xE9, 0x0F, 0x32, 0x36, 0x00}));
        const testsupport::Bytes fourth = {0xE9, std::uint8_t(fourthOn ? 0x42 : 0), std::uint8_t(fourthOn ? 0x32 : 0),
                                           std::uint8_t(fourthOn ? 0x36 : 0), 0x00};
        EXPECT_EQ(memory->peek(0x005AF4A9, 5), fourth);
    }
}

TEST_F(AuraApplier, ColourTexts)
{
    struct Case {
        const char *caption;
        std::uint32_t colour;  // in the game: 0x00RRGGBB
    };
    const Case cases[] = {
        {"#80FFFF", 0x00FFFF80}, {"#80ffff", 0x00FFFF80},   {"#", 0}, {"", 0}, {"#FFF", 0x00FF0F00},
        {"80FFFF", 0x00FFFF00},  {"#80FFFF00", 0x00FFFF80},
    };
    form->CkBxGHBase.setChecked(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        form->PnlGHBaseColor.setCaption(c.caption);
        applyAura();
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(memory->peek32(0x00912368), c.colour);
    }
}

TEST_F(AuraApplier, BadFieldShowsItsMessageAndWritesNoTable)
{
    struct Case {
        const char *control;
        const char *text;
        const char *message;
    };
    const Case cases[] = {
        {"EdGHRange", "", "请正确填写基本光环范围【0～2】!"},
        {"EdGHRange", "3", "请正确填写基本光环范围【0～2】!"},
        {"EdGHThreshold1", "121", "请正确填写一级光环阈值【0～120】!"},
        {"EdGHThreshold2", "121", "请正确填写二级光环阈值【0～120】!"},
        {"EdGHThreshold3", "121", "请正确填写三级光环阈值【0～120】!"},
        {"EdGHBaseMul", "201", "请正确填写基础光环增加攻防比例系数【0～200】!"},
        {"EdGHBaseMin", "101", "请正确填写基础光环增加攻防最小值【0～100】!"},
        {"EdGHBaseMax", "101", "请正确填写基础光环增加攻防最大值【0～100】!"},
        {"PnlGHBaseColor", "#80FFGF", "基础光环颜色值不正确，请重新设置颜色!"},
        {"EdGH1Threshold", "121", "请正确填写战法暴击率属性阈值【0～120】!"},
        {"EdGH2Mul", "201", "请正确填写暴击伤害比例系数【0～200】!"},
        {"EdGH3Min", "101", "请正确填写计策成功率最小值【0～100】!"},
        {"EdGH4Max", "101", "请正确填写计策识破率最大值【0～100】!"},
        {"PnlGH5Color", "# 80FFF", "辅助攻击颜色值不正确，请重新设置颜色!"},
        {"EdGH6Threshold", "x", "请正确填写气力回复属性阈值【0～120】!"},
    };
    checkAuraEverything();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control);
        applyWithBadField({nullptr, form->find(c.control), 0, c.text}, c.message, memory, [&] { applyAura(); });
        // Only the engine (and, after the base group, its range operands):
        // no table, no aura block, no hook.
        for (const auto &w : memory->log())
            EXPECT_TRUE((w.address >= 0x00912388 && w.address < 0x00912600) ||
                        (w.address >= 0x008E9A00 && w.address < 0x008E9AA0))
                << std::hex << w.address;
    }
    // The largest threshold passes.
    form->EdGH1Threshold.setText("120");
    applyAura();
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(AuraApplier, ExtraAuraMessagesNameTheCaptionOfTheMoment)
{
    form->CkBxGH1.setChecked(true);
    form->CkBxGH1.setCaption("暴击");
    form->EdGH1Mul.setText("300");
    applyAura();
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"请正确填写暴击比例系数【0～200】!"}));
    form->EdGH1Mul.setText("80");
    form->PnlGH1Color.setCaption("#XYZ");
    applyAura();
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"暴击颜色值不正确，请重新设置颜色!"}));
}

TEST_F(AuraApplier, AnExtraAuraThatIsOffKeepsTheOffValues)
{
    checkAuraEverything();
    form->CkBxGH2.setChecked(false);
    applyAura();
    AuraState s = auraEverythingState();
    s.attribute[2] = 0xFF;
    s.threshold[2] = 90;
    s.mul[2] = 50;
    s.min[2] = 5;
    s.max[2] = 30;
    s.colour[2] = 0;
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedAura(s).list), "");
}

// A whole apply with the assist aura on reaches the stand-in game: the
// engine, the aura's block and its hook in place of the game's call.
TEST_F(AuraApplier, TheAssistAuraReachesTheStandInGame)
{
    form->CkBxGH5.setChecked(true);
    testsupport::StandInGame game;
    applyToStandInGame(game);
    for (const char *name : {"AuraRangeLeader", "AuraRange", "AuraCategoryBonus", "AuraValue", "AuraCompare",
                             "AuraUnitGives", "AuraSource", "AuraAssist"}) {
        const blocks::Block *b = blocks::rules::find(name);
        ASSERT_NE(b, nullptr) << name;
        testsupport::Bytes expected(b->bytes.begin(), b->bytes.end());
        if (std::string(name) == "AuraRange")
            expected[0x35] = 0xFF;  // the base aura off: no base attribute
        EXPECT_EQ(game.read(b->address, b->size()), expected) << name;
    }
    EXPECT_EQ(game.read(0x0058721A, 5), (testsupport::Bytes{0xE9, 0x19, 0xB5, 0x38, 0x00}));
    EXPECT_EQ(game.read(0x00912340 + 5, 1), testsupport::Bytes{3}) << "its attribute, 政治";
}

}  // namespace
