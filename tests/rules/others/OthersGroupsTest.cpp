// The page's driver groups and the extension-support applier: exact writes
// for the form's defaults and with every box on, each bad field's message and
// where writing stops, and every hook of a whole apply after its block.
#include "tests/rules/others/OthersPageFixture.h"

#include "blocks/app.h"
#include "blocks/rules.h"
#include "tests/support/SystemWriteOrder.h"
#include "tests/support/WriteOrderCheck.h"

#include <algorithm>
#include <filesystem>
#include <optional>

using namespace testsupport;

namespace {

class OthersGroups : public testsupport::OthersPage {};

TEST_F(OthersGroups, FormDefaultsWriteEveryAddressInOrder)
{
    attachFake();
    form->ApplyRandomModeGroup();
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedRandom({}).list), "");
    memory->clearLog();
    form->ApplyModSupportPage();
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedMod({}).list), "");
    memory->clearLog();
    form->ApplyDuelRebellionAndAIGroups();
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedDuelAI({}).list), "");
    EXPECT_TRUE(ui.messages.empty());

    // Written again at the next apply, byte for byte the same.
    const auto before = memory->peek(0x004AF000, 0x1000);
    memory->clearLog();
    form->ApplyRandomModeGroup();
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedRandom({}).list), "");
    form->ApplyDuelRebellionAndAIGroups();
    EXPECT_EQ(memory->peek(0x004AF000, 0x1000), before);
}

TEST_F(OthersGroups, EveryBoxOnWritesEveryAddressInOrder)
{
    attachFake();
    checkEverything();
    form->ApplyRandomModeGroup();
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedRandom(EverythingRandom()).list), "");
    memory->clearLog();
    form->ApplyModSupportPage();
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedMod(EverythingMod()).list), "");
    memory->clearLog();
    form->ApplyDuelRebellionAndAIGroups();
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedDuelAI(EverythingDuelAI()).list), "");
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
}

// The AI leader-strength cave from a block file: the cave, then the switch
// into it in the box's form; a file of the wrong length writes neither.
TEST_F(OthersGroups, LeaderStrengthFromABlockFile)
{
    const Bytes on = {0xE9, 0x9A, 0x14, 0x2C, 0x00}, game = {0x3D, 0x57, 0x01, 0x00, 0x00};
    const struct {
        std::string contents;
        bool box;
        bool written;
    } cases[] = {{"\x31\xC0\xC3", true, true}, {std::string(204, '\x90'), false, true},
                 {std::string(205, '\x90'), true, false}, {"", true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.contents.size()) + (c.box ? " on" : " off"));
        form->CkBxLeaderAI.setChecked(c.box);
        supplyBlockFile("008AA650.bin", c.contents);
        form->ApplyDuelRebellionAndAIGroups();
        ASSERT_EQ(ui.messages.size(), c.written ? 0u : 1u);
        if (!c.written) {
            EXPECT_NE(ui.messages[0].find("blocks/008AA650.bin"), std::string::npos);
        }
        const auto &log = memory->log();
        const auto cave = std::find_if(log.begin(), log.end(), [](const auto &w) { return w.address == 0x008AA650; });
        const auto hook = std::find_if(log.begin(), log.end(), [](const auto &w) { return w.address == 0x005E91B1; });
        ASSERT_NE(hook, log.end());
        ASSERT_EQ(cave != log.end(), c.written);
        EXPECT_EQ(hook->bytes, c.written && c.box ? on : game);
        if (c.written) {
            Bytes bytes(c.contents.begin(), c.contents.end());
            bytes.resize(204, 0xCC);
            EXPECT_EQ(cave->bytes, bytes);
            EXPECT_LT(cave - log.begin(), hook - log.begin());
        }
    }
}

// The AI's defence food is a slot of the army page's second consumption
// block, which only a block file supplies: the army page and the AI group
// both put the value there, and it goes in with the block, before the army
// page's hook into the block.
TEST_F(OthersGroups, DefenceFoodLandsInASuppliedSecondConsumptionBlock)
{
    useFakeProcesses();
    writeFile("blocks/008EB6A8.bin", std::string(64, '\x90'));
    for (const char *days : {"", "37"}) {
        SCOPED_TRACE(*days ? days : "box off");
        form->CkBxAIEatDayDef.setChecked(*days != 0);
        if (*days)
            form->EdAIEatDayDef.setText(days);
        memory->clearLog();
        form->BtnApplyClick();
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        const std::uint8_t value = *days ? 37 : 10;
        EXPECT_EQ(memory->peek(0x008EB6B0, 1), Bytes{value});
        const auto &log = memory->log();
        auto at = [&](std::uint32_t a) {
            return std::find_if(log.begin(), log.end(), [a](const auto &w) { return w.address == a; }) - log.begin();
        };
        // The block goes in once, with the value, before the hook into it.
        ASSERT_LT(at(0x008EB6A8), std::ssize(log));
        EXPECT_EQ(log[at(0x008EB6A8)].bytes.at(8), value);
        const auto holdsTheSlot = [](const testsupport::WriteRecord &w) {
            return w.address <= 0x008EB6B0 && 0x008EB6B0 - w.address < w.bytes.size();
        };
        EXPECT_EQ(std::ranges::count_if(log, holdsTheSlot), 1);
        ASSERT_LT(at(0x005EF0CC), std::ssize(log));
        EXPECT_LT(at(0x008EB6A8), at(0x005EF0CC)) << "the value before the hook into the block";
        // Both the army page and the AI group put it there.
        std::vector<std::string> putBy;
        for (const game::PlannedTransfer &t : form->Game().gathered())
            if (t.address == 0x008EB6B0) {
                EXPECT_EQ(t.bytes, Bytes{value});
                putBy.emplace_back(t.origin.step ? t.origin.step : "");
            }
        EXPECT_EQ(putBy, (std::vector<std::string>{"ApplyArmyPage", "DuelRebellionAndAIGroups"}));
        auto check = testsupport::SystemWriteOrderCheck();
        EXPECT_EQ(testsupport::Describe(check.run(log)), "");
    }
    // A field that fails its check writes nothing of the apply, so the slot
    // keeps the earlier apply's value, and shows its message once.
    form->EdAIEatDayDef.setText("101");
    memory->clearLog();
    form->BtnApplyClick();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"请正确填写AI防御带兵粮旬数【1～100】!\n"
                                                    "应用修改已就此中止，这次没有写入任何修改！"});
    EXPECT_EQ(memory->peek(0x008EB6B0, 1), Bytes{37});
    EXPECT_TRUE(memory->log().empty());
}

// The AI search and recruitment from block files: the three caves, then the
// two switches into them; without the comparison neither cave is written.
TEST_F(OthersGroups, SearchAndHireFromBlockFiles)
{
    form->CkBxAISearchAndHire.setChecked(true);
    for (const bool compare : {true, false}) {
        SCOPED_TRACE(compare ? "all three" : "without the comparison");
        std::filesystem::remove_all(dir / "blocks");
        writeFile("blocks/008EB708.bin", "\xC3");
        writeFile("blocks/008EB780.txt", "C3");
        if (compare)
            writeFile("blocks/008EB990.bin", std::string(112, '\x90'));
        attachFake();
        ui.messages.clear();
        form->LoadBlockFiles();
        form->ApplyDuelRebellionAndAIGroups();
        EXPECT_EQ(ui.messages.size(), compare ? 0u : 1u);
        std::vector<std::uint32_t> order;
        for (const auto &w : memory->log())
            if (w.address == 0x008EB708 || w.address == 0x008EB780 || w.address == 0x008EB990 ||
                (w.address == 0x005F2828 && w.bytes[0] == 0xE9) || (w.address == 0x005F29B0 && w.bytes[0] == 0xE9))
                order.push_back(w.address);
        EXPECT_EQ(order, compare
                             ? (std::vector<std::uint32_t>{0x008EB708, 0x008EB780, 0x008EB990, 0x005F2828, 0x005F29B0})
                             : std::vector<std::uint32_t>{});
    }
}

// Replacements of the game's own code from block files: each at its place in
// its group's order, and only with exactly its length.
TEST_F(OthersGroups, CodeReplacementsFromBlockFiles)
{
    const struct {
        const char *file;
        std::uint32_t address, length, before, after;  // written between these two
        bool random;                                   // of the random mode group
    } cases[] = {
        {"004C6EDC.bin", 0x004C6EDC, 96, 0x005AE439, 0x008A9CA8, true},
        {"005A82B6.bin", 0x005A82B6, 41, 0x0057EB88, 0x005AB331, true},
        {"005DCE56.bin", 0x005DCE56, 386, 0x005DE33F, 0x005F2828, false},
    };
    for (const auto &c : cases) {
        for (const std::uint32_t length : {c.length, c.length - 1}) {
            SCOPED_TRACE(std::string(c.file) + " of " + std::to_string(length) + " bytes");
            std::filesystem::remove_all(dir / "blocks");
            supplyBlockFile(c.file, std::string(length, '\x90'));
            if (c.random)
                form->ApplyRandomModeGroup();
            else
                form->ApplyDuelRebellionAndAIGroups();
            const auto &log = memory->log();
            const auto at = [&](std::uint32_t address) {
                return std::size_t(
                    std::find_if(log.begin(), log.end(), [&](const auto &w) { return w.address == address; }) -
                    log.begin());
            };
            if (length != c.length) {
                ASSERT_EQ(ui.messages.size(), 1u);
                EXPECT_NE(ui.messages[0].find(std::string("blocks/") + c.file), std::string::npos);
                EXPECT_EQ(at(c.address), log.size());
                continue;
            }
            EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
            ASSERT_LT(at(c.address), log.size());
            EXPECT_EQ(log[at(c.address)].bytes, Bytes(length, 0x90));
            EXPECT_LT(at(c.before), at(c.address));
            EXPECT_LT(at(c.address), at(c.after));
            EXPECT_LT(at(c.after), log.size());
        }
    }
}

// The uprising block from a block file: its slots set from the page, the
// block, then the jump table into it; a file of another length writes
// neither.
TEST_F(OthersGroups, UprisingFromABlockFile)
{
    const Bytes table = {0x3E, 0xF1, 0x4A, 0x00, 0x48, 0xF1, 0x4A, 0x00,
                         0x52, 0xF1, 0x4A, 0x00, 0x5C, 0xF1, 0x4A, 0x00};
    const std::string file(184, '\x90');
    Bytes chosen(184, 0x90);  // with the boxes on below
    const std::pair<std::size_t, std::uint8_t> slots[] = {{28, 0},   {34, 10}, {38, 1},  {44, 11},    {48, 4},
                                                          {54, 9},   {58, 2},  {64, 11}, {107, 0xE8}, {108, 0x29},
                                                          {116, 11}, {72, 3},  {83, 3},  {121, 7}};
    for (const auto &[offset, value] : slots)
        chosen[offset] = value;
    const struct {
        const char *name;
        std::size_t length;
        bool boxes;
        std::optional<Bytes> written;
    } cases[] = {
        {"boxes off: the file's bytes", 184, false, Bytes(184, 0x90)},
        {"types and leaders chosen", 184, true, chosen},
        {"one byte short", 183, true, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        form->CkBxRebellionType.setChecked(c.boxes);
        form->CkBxRebellionGeneral.setChecked(c.boxes);
        form->CbBxRebellionTL1.setItemIndex(0);
        form->CbBxRebellionTS1.setItemIndex(1);
        form->CbBxRebellionTL5.setItemIndex(5);  // 随机
        form->CbBxRebellionTS5.setItemIndex(2);
        form->EdRebellionGeneral1.setText("3");
        form->EdRebellionGeneral2.setText("7");
        supplyBlockFile("004AF123.bin", file.substr(0, c.length));
        form->ApplyDuelRebellionAndAIGroups();
        EXPECT_EQ(ui.messages.size(), c.written ? 0u : 1u);
        const auto &log = memory->log();
        const auto block = std::find_if(log.begin(), log.end(), [](const auto &w) { return w.address == 0x004AF123; });
        const auto jumps = std::find_if(log.begin(), log.end(), [](const auto &w) { return w.address == 0x004AF3E4; });
        ASSERT_EQ(block != log.end(), c.written.has_value());
        ASSERT_EQ(jumps != log.end(), c.written.has_value());
        if (c.written) {
            EXPECT_EQ(block->bytes, *c.written);
            EXPECT_EQ(jumps->bytes, table);
            EXPECT_LT(block - log.begin(), jumps - log.begin());
        }
    }
}

TEST_F(OthersGroups, SingleChoicesWriteTheGamesValues)
{
    attachFake();
    auto &f = *form;
    // Army policy item 2, attack food 5 and 100.
    f.CkBxAIArmyPolicy.setChecked(true);
    f.CbBxAIArmyPolicy.setItemIndex(1);
    f.CkBxAIEatDayAtk.setChecked(true);
    f.EdAIEatDayAtk.setText("5");
    f.ApplyDuelRebellionAndAIGroups();
    EXPECT_EQ(memory->peek(0x005F6D87, 4), (Bytes{0xDC, 0x05, 0, 0}));  // 1500
    EXPECT_EQ(memory->peek(0x005F6E98, 4), (Bytes{0x98, 0x3A, 0, 0}));  // 15000
    EXPECT_EQ(memory->peek(0x005EFCC3, 1), Bytes{0});
    f.EdAIEatDayAtk.setText("100");
    f.CbBxAIArmyPolicy.setItemIndex(-1);  // no selection: the form default, item 0
    f.ApplyDuelRebellionAndAIGroups();
    EXPECT_EQ(memory->peek(0x005EFCC3, 1), Bytes{95});
    EXPECT_EQ(memory->peek(0x005F6D87, 4), (Bytes{0xD0, 0x07, 0, 0}));  // 2000

    // Edited data by item; an unchecked box behaves like "默认有效".
    const struct {
        bool on;
        int item;
        std::uint8_t a, b;
    } edited[] = {{true, 0, 1, 1}, {true, 1, 0, 1},  {true, 2, 0, 0},
                  {true, 3, 1, 0}, {false, 2, 1, 1}, {true, -1, 1, 1}};
    for (const auto &e : edited) {
        SCOPED_TRACE(e.item);
        f.CkBxUseEditedData.setChecked(e.on);
        f.CbBxUseEditedData.setItemIndex(e.item);
        f.ApplyModSupportPage();
        EXPECT_EQ(memory->peek(0x8EA5C9, 1), Bytes{e.a});
        EXPECT_EQ(memory->peek(0x8EA5D6, 1), Bytes{e.b});
    }

    // Event generals: text that is no number reads as 700; values are kept
    // within the spin edits' bounds, and the spin edits show them; a start
    // above the end is written as it is.
    f.CkBxEventGeneral.setChecked(true);
    const struct {
        const char *start, *end;
        std::uint32_t s, e;
    } ranges[] = {{"abc", "760", 700, 760}, {"800", "700", 800, 700}, {"950", "900", 800, 799}, {"", "5", 700, 700}};
    for (const auto &r : ranges) {
        SCOPED_TRACE(std::string(r.start) + "-" + r.end);
        f.EdSpinEGStart.setText(r.start);
        f.EdSpinEGEnd.setText(r.end);
        f.ApplyModSupportPage();
        EXPECT_EQ(memory->peek(0x4CF670, 4), (Bytes{std::uint8_t(r.s), std::uint8_t(r.s >> 8), 0, 0}));
        EXPECT_EQ(memory->peek(0x4CF678, 4), (Bytes{std::uint8_t(r.e), std::uint8_t(r.e >> 8), 0, 0}));
        EXPECT_EQ(memory->peek(0x495119, 2), (Bytes{std::uint8_t(r.s - 1), std::uint8_t((r.s - 1) >> 8)}));
        EXPECT_EQ(memory->peek(0x495120, 2), (Bytes{std::uint8_t(r.e + 1), std::uint8_t((r.e + 1) >> 8)}));
        EXPECT_EQ(f.EdSpinEGStart.text(), std::to_string(r.s));
        EXPECT_EQ(f.EdSpinEGEnd.text(), std::to_string(r.e));
    }
    // Unchecked, the range is the game's own and the texts stay as typed.
    f.CkBxEventGeneral.setChecked(false);
    f.EdSpinEGStart.setText("950");
    f.ApplyModSupportPage();
    EXPECT_EQ(memory->peek(0x4CF670, 4), (Bytes{0xBC, 0x02, 0, 0}));
    EXPECT_EQ(f.EdSpinEGStart.text(), "950");
    // The bandits' random land type needs the uprising block, which is absent:
    // nothing is written at the block's place.
    f.CkBxRebellionType.setChecked(true);
    f.CbBxRebellionTL5.setItemIndex(5);
    memory->clearLog();
    f.ApplyDuelRebellionAndAIGroups();
    for (const WriteRecord &w : memory->log())
        EXPECT_FALSE(w.address >= 0x004AF123 && w.address < 0x004AF123 + 184) << std::hex << w.address;
    EXPECT_TRUE(std::none_of(memory->log().begin(), memory->log().end(),
                             [](const WriteRecord &w) { return w.address == 0x004AF3E4; }));
}

// A bad field of the driver's groups ends the whole apply with the progress
// bar at 4; a bad field of the extension-support applier ends only itself.
TEST_F(OthersGroups, BadFieldsShowTheirMessageAndStopTheirStepOrTheApply)
{
    useFakeProcesses();
    ASSERT_NO_FATAL_FAILURE(addLaterStepAfter("DuelRebellionAndAIGroups"));

    const struct {
        const char *box;
        const char *field;
        const char *text;
        const char *message;
        std::uint32_t lastWrite;
        bool endsApply;
    } cases[] = {
        {"CkBxDTCapture", "EdDTCapture", "101", "请正确填写单挑失败被捕概率【0～100】!", 0x006884B6, true},
        {"CkBxDTDeath", "EdDTDeathMedium", "x", "请正确填写“一般战死”下单挑失败死亡概率【0～100】!", 0x005092F7, true},
        {"CkBxDTDeath", "EdDTDeathHigh", "101", "请正确填写“高战死”下单挑失败死亡概率【0～100】!", 0x005092F7, true},
        {"CkBxDTMorale", "EdDTMoraleWin", "121", "请正确填写单挑胜利加气【0～120】!", 0x0050920B, true},
        {"CkBxDTMorale", "EdDTMoraleLost", "", "请正确填写单挑失败减气【0～120】!", 0x0050920B, true},
        {"CkBxDTMorale", "EdDTMoraleReq", "-1", "请正确填写单挑被拒绝加气【0～120】!", 0x0050920B, true},
        {"CkBxDTMorale", "EdDTMoraleRef", "500", "请正确填写单挑拒绝减气【0～120】!", 0x0050920B, true},
        {"CkBxRebellionCond", "EdRebellionCond", "101", "请正确填写出现贼军和异民族的治安阈值【0～100】!", 0x00523995,
         true},
        {"CkBxRebellionArmy", "EdRebellionArmy", "4999", "请正确填写贼军和异民族的兵力【5000～50000】!", 0x0058CFE3,
         true},
        {"CkBxRebellionGeneral", "EdRebellionGeneral1", "7", "请正确填写异民族的随机将领数量【1～6】!", 0x0049D4FF,
         true},
        {"CkBxRebellionGeneral", "EdRebellionGeneral2", "0", "请正确填写贼军的随机将领数量【1～16】!", 0x0049D4FF,
         true},
        {"CkBxAILimitSoldierAtk", "EdAILimitSoldierAtk", "0", "请正确填写AI攻击带兵下限【1～20000】!", 0x005F6E98,
         true},
        {"CkBxAILimitSoldierDef", "EdAILimitSoldierDef", "20001", "请正确填写AI防御驻军下限【1～20000】!", 0x005F80F2,
         true},
        {"CkBxAIEatDayAtk", "EdAIEatDayAtk", "0", "请正确填写AI攻击带兵粮旬数【1～100】!", 0x005F824E, true},
        {"CkBxAIEatDayDef", "EdAIEatDayDef", "101", "请正确填写AI防御带兵粮旬数【1～100】!", 0x005EFCC3, true},
        // The extension-support applier: the apply goes on (the AI group's
        // last write is the captives byte).
        {"CkBxGeneralIntro", "EdGeneralIntro", "40001", "请正确填写武将列传起始编号【0～40000】!", 0x004AFEF3, false},
        {"CkBxTreasureIntro", "EdTreasureIntro", "x", "请正确填写宝物列传起始编号【0～40000】!", 0x004AFEF3, false},
        {"CkBxTreasureCGExpand", "EdTreasureCGExpand", "3001", "请正确填写宝物图片起始编号【0～3000】!", 0x004AFEF3,
         false},
        {"CkBxNGContribution", "EdNGContribution1", "60001", "请正确填写有血缘关系的新武将勋功【0～60000】!",
         0x004AFEF3, false},
        {"CkBxNGContribution", "EdNGContribution2", "", "请正确填写无血缘关系的新武将勋功【0～60000】!", 0x004AFEF3,
         false},
        {"CkBxFamousRemark", "EdFamousRemark", "40001", "请正确填写话痨消息起始编号【0～40000】!", 0x004AFEF3, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = \"" + c.text + "\"");
        auto *box = form->find<forms::CheckBox>(c.box);
        ASSERT_TRUE(box);
        laterStepRan = false;
        const std::uint32_t last =
            applyWithBadField({box, form->find(c.field), 0, c.text}, c.message, memory, [&] { form->BtnApplyClick(); });
        ASSERT_NE(last, 0u);
        if (c.endsApply) {
            EXPECT_TRUE(form->ProgBar.visible());
            EXPECT_EQ(form->ProgBar.position(), 4);
            EXPECT_FALSE(laterStepRan);
            EXPECT_EQ(last, c.lastWrite);
        } else {
            EXPECT_TRUE(laterStepRan);
            EXPECT_FALSE(form->ProgBar.visible());
            auto duel = std::find_if(memory->log().begin(), memory->log().end(),
                                     [](const WriteRecord &w) { return w.address == 0x005092F7; });
            ASSERT_NE(duel, memory->log().end()) << "the duel group ran after the applier";
        }
    }
}

// Where each extension-support failure stops inside the applier.
TEST_F(OthersGroups, ModSupportStopsRightAtTheFailingStep)
{
    attachFake();
    auto &f = *form;
    auto lastBefore = [&](std::uint32_t address) {
        const auto &log = memory->log();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().address, address) << std::hex << log.back().address;
    };
    // The general biography count and start are not written.
    f.CkBxGeneralIntro.setChecked(true);
    f.EdGeneralIntro.setText("40001");
    f.ApplyModSupportPage();
    lastBefore(0x43ABED);
    f.CkBxGeneralIntro.setChecked(false);
    // Every field of the treasure-picture step is checked before its writes:
    // the picture-count bytes are not written either.
    memory->clearLog();
    f.CkBxTreasureCGExpand.setChecked(true);
    f.EdTreasureCGExpand.setText("3001");
    f.ApplyModSupportPage();
    lastBefore(0x8EA7C0);
    f.EdTreasureCGExpand.setText("3000");
    f.CkBxTreasureCGExpand.setChecked(false);
    // Both merits are checked before either is written.
    memory->clearLog();
    f.CkBxNGContribution.setChecked(true);
    f.EdNGContribution2.setText("60001");
    f.ApplyModSupportPage();
    lastBefore(0x4A0580);
    f.CkBxNGContribution.setChecked(false);
    // The chatter cave is written, its start number and hook are not.
    memory->clearLog();
    f.CkBxFamousRemark.setChecked(true);
    f.EdFamousRemark.setText("40001");
    f.ApplyModSupportPage();
    lastBefore(0x8EA628);
    EXPECT_EQ(ui.messages.size(), 4u);
}

TEST_F(OthersGroups, EveryHookOfTheApplyFollowsItsBlock)
{
    useFakeProcesses();
    for (bool everything : {false, true}) {
        SCOPED_TRACE(everything ? "every box on" : "form defaults");
        if (everything)
            checkEverything();
        memory->clearLog();
        form->BtnApplyClick();
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        auto check = testsupport::SystemWriteOrderCheck();
        EXPECT_EQ(testsupport::Describe(check.run(memory->log())), "");
    }
}

// The expectations rest on these blocks being absent: their inputs are not known.
TEST_F(OthersGroups, BlocksWithUnknownInputsAreNotBuilt)
{
    for (const char *name : {"AILeaderStrength", "AISearch", "AIHire"})
        EXPECT_EQ(blocks::rules::find(name), nullptr) << name;
    for (std::uint32_t a :
         {0x004AF123u, 0x004C6EDCu, 0x005A82B6u, 0x008AA650u, 0x005DCE56u, 0x008EB708u, 0x008EB780u, 0x008EB990u})
        for (const blocks::Block &b : blocks::rules::all())
            EXPECT_FALSE(b.contains(a)) << b.name << " holds " << std::hex << a;
}

}  // namespace
