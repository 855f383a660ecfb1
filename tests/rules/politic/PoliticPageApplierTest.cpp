// The politics page applier: exact writes for the form's defaults and with
// every box on, bad fields that end only the page, and the blocks that are
// left out (their hooks keep the game's bytes).
#include "tests/rules/politic/PoliticPageFixture.h"

#include "blocks/app.h"
#include "blocks/rules.h"
#include "tests/support/SystemWriteOrder.h"
#include "tests/support/WriteOrderCheck.h"

#include <algorithm>
#include <filesystem>
#include <string>

using testsupport::Bytes;
using testsupport::ExpectedPoliticPage;
using testsupport::FirstDifference;
using testsupport::PoliticPageState;

namespace {

class PoliticPageApplier : public testsupport::PoliticPage {};

// What the page writes with every box on (PoliticPage::checkEverything).
PoliticPageState EveryBoxOnState()
{
    PoliticPageState s;
    s.combine = s.directBuild = s.dockAtPort = s.plusBuilding = true;
    s.bigMarket = s.armyStore = s.allEco = s.allAgr = true;
    s.soldLimit = 1000000;
    s.buildingBonus = 50;
    s.localSearch = s.adviseNoLimit = s.commission = s.keepGeneral = s.keepBuilding = true;
    s.recovery = testsupport::kEveryRecoveryValue;
    std::array<std::uint8_t, 20> costs{};
    for (int i = 0; i < 20; ++i)
        costs[i] = static_cast<std::uint8_t>(12 * (i + 1));
    s.commandCosts = costs;
    s.surcharge = 50;
    s.cityLimit = 42;
    return s;
}

// The last write of the action-point engine's step: its last zero-cost guard.
constexpr std::uint32_t kLastEngineWrite = 0x005FD653;

TEST_F(PoliticPageApplier, FormDefaultsWriteEveryAddressInOrder)
{
    attachFake();
    form->ApplyPoliticPage();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedPoliticPage({}).list), "");
}

TEST_F(PoliticPageApplier, EveryBoxOnWritesEveryAddressInOrder)
{
    attachFake();
    checkEverything();
    form->ApplyPoliticPage();
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedPoliticPage(EveryBoxOnState()).list), "");
}

TEST_F(PoliticPageApplier, KeepGeneralAloneOpensOnlyItsStores)
{
    attachFake();
    form->CkBxKeepGeneral.setChecked(true);
    form->ApplyPoliticPage();
    PoliticPageState s;
    s.keepGeneral = true;
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedPoliticPage(s).list), "");
    EXPECT_EQ(memory->peek(0x008EBA58 + 18, 1), testsupport::Bytes{0x00});
    EXPECT_EQ(memory->peek(0x008EBA58 + 30, 1), testsupport::Bytes{0x05});
}

TEST_F(PoliticPageApplier, BadFieldEndsOnlyThePage)
{
    useFakeProcesses();
    const struct {
        const char *box;
        const char *field;  // an edit, or "VLEAdminCost" with its row
        int row;
        const char *text;
        const char *message;
        std::uint32_t lastPageWrite;  // the page's last write before it stopped (the
                                      // engine's step after a refused value of its own)
    } cases[] = {
        {"CkBxSoldLimit", "EdSoldLimit", 0, "1000001", "请正确填写单次商人买卖兵粮上限【0～1000000】!", 0x008EB630},
        {"CkBxSoldLimit", "EdSoldLimit", 0, "", "请正确填写单次商人买卖兵粮上限【0～1000000】!", 0x008EB630},
        {"CkBxAdminRecover", "EdAdminRecoverBase", 0, "201", "请正确填写行动力基础恢复【0～200】", 0x005CA905},
        {"CkBxAdminRecover", "EdAdminRecoverLeaderRate", 0, "201", "请正确填写行动力恢复军团长相关能力比例【0～200】",
         0x005CA905},
        {"CkBxAdminRecoverAdvisor", "EdAdminRecoverAdvisorThd", 0, "101",
         "请正确填写行动力恢复军师相关能力阈值【0～100】", 0x005CA905},
        {"CkBxAdminRecoverAdvisor", "EdAdminRecoverAdvisorRate", 0, "201",
         "请正确填写行动力恢复军师相关能力比例【0～200】", 0x005CA905},
        {"CkBxAdminBuilding", "EdAdminBuilding", 0, "51", "请正确填写符节台额外增加行动力恢复【0～50】", 0x005CA905},
        {"CkBxAdminCost", "VLEAdminCost", 6, "256", "请正确填写商人命令的行动力消耗【0～255】!", kLastEngineWrite},
        {"CkBxAdminCost", "VLEAdminCost", 20, "x", "请正确填写撤除命令的行动力消耗【0～255】!", kLastEngineWrite},
        {"CkBxAdminCost", "EdAdminCostPunish", 0, "51",
         "请正确填写超过直辖城市上限时每座城市的行动力消耗惩罚比例【0～50】", kLastEngineWrite},
        {"CkBxAdminCityLimit", "EdAdminCityLimit", 0, "0", "请正确填写直辖城市上限【1～42】", kLastEngineWrite},
        {"CkBxAdminCityLimit", "EdAdminCityLimit", 0, "43", "请正确填写直辖城市上限【1～42】", kLastEngineWrite},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = \"" + c.text + "\"");
        auto *box = form->find<forms::CheckBox>(c.box);
        ASSERT_TRUE(box);
        const BadField bad{box, form->find(c.field), c.row, c.text};
        applyWithBadField(bad, c.message, memory, [&] { form->BtnApplyClick(); });
        EXPECT_FALSE(form->ProgBar.visible()) << "the apply ran to its end";
        // The page alone stops at its field.
        EXPECT_EQ(applyWithBadField(bad, c.message, memory, [&] { form->ApplyPoliticPage(); }), c.lastPageWrite);
    }
}

// A refused command cost, surcharge or city limit still writes the engine
// and what leads into it, with the values that stand: the costs and the
// surcharge only when all of them pass, the city limit only when it passes
// (the engine's and the recovery routine's own otherwise); nothing after the
// engine's step is written.
TEST_F(PoliticPageApplier, RefusedActionPointValueKeepsTheEngineWithTheValuesThatStand)
{
    const struct {
        const char *field;  // an edit, or "VLEAdminCost" with its row
        int row;
        const char *message;
        bool costs;  // the costs and the surcharge stand
    } cases[] = {
        {"VLEAdminCost", 1, "请正确填写开发命令的行动力消耗【0～255】!", false},
        {"VLEAdminCost", 20, "请正确填写撤除命令的行动力消耗【0～255】!", false},
        {"EdAdminCostPunish", 0, "请正确填写超过直辖城市上限时每座城市的行动力消耗惩罚比例【0～50】", false},
        {"EdAdminCityLimit", 0, "请正确填写直辖城市上限【1～42】", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.row));
        attachFake();
        ui.messages.clear();
        checkEverything();
        if (c.row)
            form->VLEAdminCost.setValue(c.row, "256");
        else
            form->find<forms::Edit>(c.field)->setText("99");
        form->ApplyPoliticPage();
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.message});

        std::vector<testsupport::WriteRecord> expected;
        PoliticPageState state = EveryBoxOnState();
        state.cityLimit = 6;  // the recovery routine's own
        for (const testsupport::WriteRecord &w : ExpectedPoliticPage(state).list) {
            const bool cost = w.bytes.size() == 1 && ((w.address >= 0x008EB030 && w.address < 0x008EB030 + 20) ||
                                                      w.address == 0x008EB0F7);
            const bool cityLimit = w.address == 0x008EB0E8;
            if ((c.costs || !cost) && !cityLimit)
                expected.push_back(w);
            if (w.address == kLastEngineWrite)
                break;
        }
        EXPECT_EQ(FirstDifference(memory->log(), expected), "");
        EXPECT_EQ(memory->peek(0x008EB0E8, 4), (Bytes{6, 0, 0, 0})) << "the engine's own city limit";
    }
}

// The message of a command's cost names the row's key as it stands.
TEST_F(PoliticPageApplier, CommandCostMessageNamesTheRowsKey)
{
    attachFake();
    form->CkBxAdminCost.setChecked(true);
    form->VLEAdminCost.setKey(3, "征召");
    form->VLEAdminCost.setValue(3, "-1");
    form->ApplyPoliticPage();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"请正确填写征召命令的行动力消耗【0～255】!"});
}

// The expectations above rest on this block being absent from the build:
// the multi-search cave. The action-point engine is built and written at
// every apply; a page applied alone has not written the extended skill
// code's effect collection (0x0090A198), so the refresh does not call it.
TEST_F(PoliticPageApplier, BlocksLeftOutAreNotBuilt)
{
    for (const char *name : {"PoliticMultiSearch"})
        EXPECT_EQ(blocks::rules::find(name), nullptr) << name;
    EXPECT_NE(blocks::rules::find("PoliticActionPoints"), nullptr);
}

// The recovery routine: its computation, then the routine with the page's
// values in its slots (a box off keeps the routine's own values), after the
// merchant limit and before the 符节台 bonus; the city limit into it after
// that bonus.
TEST_F(PoliticPageApplier, RecoveryRoutineTakesThePagesValues)
{
    const struct {
        bool leader, advisor;
        std::array<std::uint8_t, 6> values;
    } cases[] = {
        {false, false, {4, 20, 10, 2, 60, 50}},
        {true, false, {3, 200, 0, 2, 60, 50}},
        {false, true, {4, 20, 10, 0, 100, 200}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.leader ? "leader" : "") + (c.advisor ? " advisor" : ""));
        attachFake();
        form->CkBxAdminRecover.setChecked(c.leader);
        form->CbBxAdminRecoverLeaderAttr.setItemIndex(3);
        form->EdAdminRecoverLeaderRate.setText("200");
        form->EdAdminRecoverBase.setText("0");
        form->CkBxAdminRecoverAdvisor.setChecked(c.advisor);
        form->CbBxAdminRecoverAdvisorAttr.setItemIndex(0);
        form->EdAdminRecoverAdvisorThd.setText("100");
        form->EdAdminRecoverAdvisorRate.setText("200");
        form->CkBxAdminCityLimit.setChecked(true);
        form->EdAdminCityLimit.setText("42");
        form->ApplyPoliticPage();
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        PoliticPageState s;
        s.recovery = c.values;
        s.cityLimit = 42;
        EXPECT_EQ(FirstDifference(memory->log(), ExpectedPoliticPage(s).list), "");
        EXPECT_EQ(memory->peek(0x00598728, 4), (Bytes{0x2A, 0x00, 0x00, 0x00}));
    }
    // No attribute chosen (a settings file's index outside 0-4) writes the
    // form's default one.
    attachFake();
    form->CkBxAdminRecover.setChecked(true);
    form->CbBxAdminRecoverLeaderAttr.setItemIndex(-1);
    form->ApplyPoliticPage();
    EXPECT_EQ(memory->peek(0x005986FC + 5, 1), Bytes{4});
}

// The multi-search cave from a block file: written only in an apply that
// wrote the engine and its search cost function (not when the engine's write
// failed), after them and before its thirteen patches, which take their on
// form with the box on; a file longer than the cave, or too short for its
// last entry, writes nothing of it.
TEST_F(PoliticPageApplier, MultiSearchFromABlockFile)
{
    form->CkBxMultiSearch.setChecked(true);
    const struct {
        bool engine;
        std::size_t length;
        bool written;
    } cases[] = {{true, 304, true}, {true, 0x109, true}, {false, 304, false}, {true, 0x108, false}, {true, 305, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " bytes" + (c.engine ? ", with the engine" : ""));
        std::filesystem::remove_all(dir / "blocks");
        supplyBlockFile("008EBA80.bin", std::string(c.length, '\xC3'));
        startApplyRecord();
        memory->unwritable.clear();
        if (!c.engine)
            memory->unwritable = {0x008EB030};
        form->ApplyPoliticPage();
        EXPECT_EQ(ui.messages.size(), c.length > 304 || c.length < 0x109 ? 1u : 0u);
        const auto &log = memory->log();
        const auto at = [&](std::uint32_t address) {
            return std::size_t(
                std::find_if(log.begin(), log.end(), [&](const auto &w) { return w.address == address; }) -
                log.begin());
        };
        ASSERT_EQ(at(0x008EBA80) < log.size(), c.written);
        if (!c.engine) {
            EXPECT_EQ(at(0x0060E265), log.size()) << "nothing after the engine's failed write";
            EXPECT_TRUE(form->Game().writingEnded());
            continue;
        }
        ASSERT_LT(at(0x0060E265), log.size());
        const Bytes on = {0xE9, 0x16, 0xD8, 0x2D, 0x00}, game = {0xE8, 0x86, 0xFD, 0xFF, 0xFF};
        EXPECT_EQ(log[at(0x0060E265)].bytes, c.written ? on : game);
        if (!c.written)
            continue;
        Bytes cave(std::min<std::size_t>(c.length, 304), 0xC3);
        cave.resize(304, 0xCC);
        EXPECT_EQ(log[at(0x008EBA80)].bytes, cave);
        EXPECT_LT(at(0x008EB030), at(0x008EBA80));
        EXPECT_LT(at(0x005D1F30), at(0x008EBA80));
        EXPECT_LT(at(0x008EBA80), at(0x0060E265));
        EXPECT_EQ(log[at(0x005757EE)].bytes,
                  (Bytes{0x53, 0x8B, 0x1D, 0x00, 0xFC, 0x99, 0x00, 0xE9, 0x8E, 0x63, 0x37, 0x00, 0x5B}));
    }
}

// With the effect collection written earlier in the same apply, the engine
// is written whole with the refresh's call of it, then the values of the
// action-point settings into it, everything that leads into it, and the
// delegated-corps call in its slot.
TEST_F(PoliticPageApplier, EngineCallsTheEffectCollectionOfTheSameApply)
{
    attachFake();
    for (bool everything : {false, true}) {
        SCOPED_TRACE(everything ? "every box on" : "form defaults");
        if (everything)
            checkEverything();
        PoliticPageState s = everything ? EveryBoxOnState() : PoliticPageState();
        s.effects = true;
        startApplyRecord();
        testsupport::NoteBlockWritten(form->Game(), 0x0090A198);
        memory->clearLog();
        form->ApplyPoliticPage();
        ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
        EXPECT_EQ(FirstDifference(memory->log(), ExpectedPoliticPage(s).list), "");
    }
    // 42 reaches the engine as 2A 00 00 00.
    EXPECT_EQ(memory->peek(0x008EB0E8, 4), (testsupport::Bytes{0x2A, 0x00, 0x00, 0x00}));
}

// Whole applies: with today's skill rows, with every box on, and with
// complete skill rows (the effect layer, then the engine whose refresh calls
// it). The engine and its refresh hooks are written in each.
TEST_F(PoliticPageApplier, EveryHookOfTheApplyFollowsItsBlock)
{
    useFakeProcesses();
    const std::uint32_t slot = blocks::rules::find("PoliticActionPoints")->addressOf("slot_effects");
    for (int round : {0, 1, 2}) {
        SCOPED_TRACE(round == 0 ? "form defaults" : round == 1 ? "every box on" : "complete skill rows");
        if (round == 1)
            checkEverything();
        if (round == 2)
            completeSkillRows();
        memory->clearLog();
        form->BtnApplyClick();
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        const auto &log = memory->log();
        const auto at = [&](std::uint32_t address) {
            return std::find_if(log.begin(), log.end(), [&](const auto &w) { return w.address == address; });
        };
        ASSERT_NE(at(0x008EB030), log.end());
        EXPECT_LT(at(0x008EB030), at(0x00575471));
        EXPECT_LT(at(0x008EB030), at(0x005DD9BC));
        ASSERT_NE(at(0x005DD9BC), log.end());
        EXPECT_EQ(at(0x008EB030)->bytes[slot - 0x008EB030] == 0xE8, round == 2) << "the call of the effect collection";
        // The slot's call counts as a call of the engine when it is there.
        auto check = testsupport::WholeApplyWriteOrderCheck();
        check.branchSites.push_back(slot);
        EXPECT_EQ(testsupport::Describe(check.run(log)), "");
    }
}

}  // namespace
