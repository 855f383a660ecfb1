#include "app/WriteFailure.h"
#include "app/patches/BasePatches.h"
#include "app/patches/BlockFiles.h"
#include "app/patches/ExtendedSkillCode.h"
#include "blocks/app.h"
#include "blocks/rules.h"
#include "common/Commonfunction.h"
#include "forms/Ui.h"
#include "packages/SkillTable.h"
#include "rules/FieldRange.h"
#include "rules/RuleSteps.h"
#include "tests/app/AppFixture.h"
#include "tests/support/FakeProcessSystem.h"
#include "tests/support/StandInGame.h"
#include "tests/support/SystemWriteOrder.h"
#include "tests/support/WriteOrderCheck.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <span>

using testsupport::AppFixture;
using testsupport::FakeProcessSystem;

namespace {
constexpr platform::GameAddress Readiness = 0x0720195C;

std::vector<std::uint8_t> bytesOf(float f)
{
    std::vector<std::uint8_t> b(4);
    std::memcpy(b.data(), &f, 4);
    return b;
}
}  // namespace

class ApplyDriver : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        memory = &addReadyGame(processes);
    }
    // Every setting, complete skill rows and a file for every block.
    void everything()
    {
        distinctiveEverything();
        completeSkillRows();
        writeBlockFiles();
    }
    // A whole apply of everything, every file taken.
    void applyEverything()
    {
        everything();
        form->BtnApplyClick();
        ASSERT_EQ(ui.messages, std::vector<std::string>{});
        ASSERT_EQ(form->SuppliedBlocks.taken().size(), app::patches::BlockFileRows().size());
    }
    FakeProcessSystem processes;
    testsupport::FakeGameMemory *memory = nullptr;
};

TEST_F(ApplyDriver, NoGameShowsMessageAndChangesNothing)
{
    FakeProcessSystem empty;
    form->Processes = &empty;
    form->BtnApplyClick();
    EXPECT_EQ(ui.messages, std::vector<std::string>{" 没有找到正运行的MORAVPK"});
    EXPECT_FALSE(form->ProgBar.visible());
    EXPECT_TRUE(form->TimerScan.enabled());
}

TEST_F(ApplyDriver, CompleteApplyWritesBaseAndDriverConstantsInOrder)
{
    form->BtnApplyClick();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_EQ(form->PnlStatus.caption(), " 已打开MORAVPK进程");
    EXPECT_EQ(form->PnlStatus.color(), app::ColorAttached);
    EXPECT_TRUE(form->TimerScan.enabled());
    EXPECT_FALSE(form->ProgBar.visible());
    EXPECT_EQ(form->ProgBar.position(), 100);
    EXPECT_EQ(ui.sleeps.back(), 200);

    EXPECT_EQ(memory->peek(0x008E8020, 4), bytesOf(1.0f));
    EXPECT_EQ(memory->peek(0x008E8024, 4), bytesOf(0.5f));
    EXPECT_EQ(memory->peek(0x008A8028, 4), bytesOf(1.0f));
    EXPECT_EQ(memory->peek(0x008A802C, 4), bytesOf(0.5f));
    const std::vector<std::uint8_t> cell = {0x0F, 0xBF, 0x01, 0x0F, 0xBF, 0x49, 0x02, 0x69, 0xC0, 0xC8,
                                            0x00, 0x00, 0x00, 0x01, 0xC8, 0x8D, 0x04, 0x80, 0x8D, 0x04,
                                            0x85, 0x68, 0x0E, 0xFB, 0x06, 0xC3, 0xCC, 0xCC};
    EXPECT_EQ(memory->peek(0x008A9F74, 28), cell);

    // The driver's constants follow the base patches.
    const auto &log = memory->log();
    auto at = [&](platform::GameAddress a) {
        return std::find_if(log.begin(), log.end(), [a](auto &w) { return w.address == a; }) - log.begin();
    };
    EXPECT_LT(at(0x008E8020), at(0x008A8028));
    EXPECT_LT(at(0x008A8028), at(0x008A802C));
    EXPECT_LT(at(0x008A802C), at(0x008A9F74));
}

// Every call, jump and pointer of a whole apply follows what it leads into
// (also a jump-table entry into a patch of the game's code), every table
// goes in before the code that reads it may run, code over the game's own
// goes in whole (with the table that points back into it), every patch of
// the game's code goes in with its operands, and nothing changes a block
// once something leads into it (also through calls from one block into
// another), over five applies that build on one another: the
// shipped default settings; every box on with distinctive values; with a
// complete skill file imported on the skill page; with a block file for
// every block a file may supply; with each file calling the routines its
// row names, where the supply line's first two files and the built block
// after them (0x00911EF0-0x00912070) lead into one another. The last writes the
// places of the one before it, so it is read as a second apply too.
TEST_F(ApplyDriver, EveryHookAndPointerOfTheApplyFollowsWhatItLeadsInto)
{
    const auto check = testsupport::WholeApplyWriteOrderCheck();
    const char *applies[] = {"data/default.varn", "every box on, distinctive values", "a complete skill file",
                             "every block file", "every block file calling what its row names"};
    for (const char *apply : applies) {
        SCOPED_TRACE(apply);
        const std::string which = apply;
        if (which == applies[0]) {
            form->LoadSettingsFile((std::filesystem::path(VARN_SOURCE_DIR) / "data/default.varn").string());
        } else if (which == applies[1]) {
            distinctiveEverything();
        } else if (which == applies[2]) {
            importCompleteSkills();
        } else if (which == applies[3]) {
            writeBlockFiles();
        } else {
            ASSERT_NO_FATAL_FAILURE(writeBlockFilesThatCall());
        }
        memory->clearLog();
        ui.messages.clear();
        form->BtnApplyClick();
        EXPECT_EQ(ui.messages, std::vector<std::string>{});
        EXPECT_EQ(form->ProgBar.position(), 100) << "the whole apply ran";
        EXPECT_EQ(testsupport::Describe(check.run(memory->log())), "");
        if (which == applies[3] || which == applies[4]) {
            EXPECT_EQ(form->SuppliedBlocks.taken().size(), app::patches::BlockFileRows().size());
        }
        if (which == applies[4]) {
            EXPECT_EQ(testsupport::Describe(check.run(memory->log(), testsupport::Apply::Second)), "");
        }
    }
}

// A second apply into a game that an earlier one wrote, with every box on,
// complete skill rows and every block file: all that the earlier apply
// wrote is live from the start, so each place goes in whole by its first
// write, with its values, and does not change after it (the check's second
// reading, which holds for a failure at any of its writes). With the same
// settings every write puts back the bytes already there; with other values
// and choices, and with boxes turned off, each place is the old one until
// its one write makes it the new one.
TEST_F(ApplyDriver, ASecondApplyChangesNoPlaceAfterItWentIn)
{
    ASSERT_NO_FATAL_FAILURE(applyEverything());
    const auto check = testsupport::WholeApplyWriteOrderCheck();
    {
        SCOPED_TRACE("the same settings");
        const std::vector<testsupport::WriteRecord> first = memory->log();
        std::vector<std::vector<std::uint8_t>> there;
        for (const testsupport::WriteRecord &w : first)
            there.push_back(memory->peek(w.address, w.bytes.size()));
        memory->clearLog();
        form->BtnApplyClick();
        ASSERT_EQ(ui.messages, std::vector<std::string>{});
        EXPECT_EQ(memory->log(), first) << "the same places in the same order";
        for (std::size_t k = 0; k < first.size() && k < memory->log().size(); ++k)
            EXPECT_EQ(memory->log()[k].bytes, there[k]) << "write #" << k << " at 0x" << std::hex << first[k].address;
        EXPECT_EQ(testsupport::Describe(check.run(memory->log(), testsupport::Apply::Second)), "");
    }
    {
        SCOPED_TRACE("other values and choices");
        distinctiveEverything();
        memory->clearLog();
        form->BtnApplyClick();
        ASSERT_EQ(ui.messages, std::vector<std::string>{});
        EXPECT_EQ(testsupport::Describe(check.run(memory->log(), testsupport::Apply::Second)), "");
    }
    {
        SCOPED_TRACE("every third box off");
        int k = 0;
        for (forms::Control *c : form->controls())
            if (auto *box = dynamic_cast<forms::CheckBox *>(c); box && k++ % 3 == 0)
                box->setChecked(false);
        memory->clearLog();
        form->BtnApplyClick();
        EXPECT_EQ(testsupport::Describe(check.run(memory->log(), testsupport::Apply::Second)), "");
    }
}

// Through the real appliers with a file for every block, every box on and
// complete skill rows: a block the log names as taken but not written is
// one whose bytes the apply did not write, whichever writer writes blocks
// (the battle page's copies, the uprising block in place of the game's code).
TEST_F(ApplyDriver, TheLogNamesNoWrittenBlockAsNotWritten)
{
    ASSERT_NO_FATAL_FAILURE(applyEverything());
    std::vector<std::string> notWritten;
    for (const std::string &line : form->ApplyLogLines)
        if (line.find("但本次应用没有写入它") != std::string::npos)
            notWritten.push_back(line);
    for (const app::patches::BlockFileRow &row : app::patches::BlockFileRows()) {
        // Of two blocks at one address the apply writes the one its options
        // choose; the other is rightly named.
        if (!row.suffix.empty())
            continue;
        const bool written = std::ranges::any_of(memory->log(), [&](const testsupport::WriteRecord &w) {
            return w.address == row.address && w.bytes.size() == row.length;
        });
        const bool named = std::ranges::any_of(notWritten, [&](const std::string &line) {
            return line.rfind("块 " + std::string(row.name) + "（", 0) == 0;
        });
        EXPECT_TRUE(!(written && named)) << row.name << " was written, yet the log says it was not";
    }
    for (const char *name : {"TacticsDamagePlus", "TacticsCounters", "OthersUprising"})
        EXPECT_TRUE(std::ranges::none_of(notWritten, [&](const std::string &line) {
            return line.find(name) != std::string::npos;
        })) << name;
}

// A write that fails while the game runs on ends the apply: nothing is
// tried after it. With a file for every block, every box on and complete
// skill rows, the memory after a failure at write k of the whole apply then
// holds its writes 0 .. k-1, and one pass of the order check over the whole
// log finds every such memory whole (each call, jump and pointer lands on
// bytes of its own write or an earlier one, each table is in before the
// code that reads it may run; code over the game's own goes in by one
// write). Failures at writes of each kind show that the apply writes just
// that much and names what failed, in its message box and its log.
TEST_F(ApplyDriver, AFailedWriteEndsTheApplyWithTheGameWhole)
{
    ASSERT_NO_FATAL_FAILURE(applyEverything());
    memory->clearLog();
    form->BtnApplyClick();
    const std::vector<testsupport::WriteRecord> whole = memory->log();
    ASSERT_EQ(testsupport::Describe(testsupport::WholeApplyWriteOrderCheck().run(whole)), "");
    struct Case {
        platform::GameAddress at;  // its first write fails
        std::string named;         // what the message names: the rules as the window shows them
        std::string advice;        // what it says to do when it fails again there
        std::string blocks;        // what the log adds: the blocks by their own names
    };
    const std::string restart = "请重新应用修改；若再次在同一处失败，请重新启动游戏后再应用修改。";
    const std::string files =
        "请重新应用修改；若再次在同一处失败，请移除或更换这些块文件，或重新启动游戏后再应用修改。";
    const Case cases[] = {
        {0x008E8840, "基础补丁的0x008E8840（", restart, "，块 BaseCellAddress）"},
        // A skill table: nothing of the code that reads it went in.
        {0x00998000, "“特技”页规则“扩展特技数量与组合特技”的0x00998000（", restart, ""},
        // Written by the driver groups of a page, named by their rules.
        {0x004A6D62, "“武将”页规则“功绩获取倍率”的0x004A6D62（5 字节）。", restart, ""},
        {0x0084AECE, "“内政”页规则“军事行动获得技巧”的0x0084AECE（1 字节）。", restart, ""},
        {0x004AFEF3, "“其它”页规则“AI灭势力不释放俘虏”的0x004AFEF3（1 字节）。", restart, ""},
        // Blocks from files: the files the user supplied are named.
        {0x004968CF, "“部队”页规则“部队能力计算规则”、“攻击规则”、“防御规则”、", files,
         "，块 ArmyAbilityStart、ArmyAbilityFormulas、ArmyAbilityMovement、ArmyAbilityEffects、ArmyTechnologyTable）"},
        {0x004968CF,
         "的0x004968CF（749 字节），取自块文件 blocks/004968CF.bin、blocks/004969A4.bin、blocks/00496A61.bin、"
         "blocks/00496B15.bin。",
         files, ""},
        {0x0058E75C,
         "“武将”页规则“忠诚下降基数上限”、“符节台附加减忠”、“有掌握人心则忠诚下降概率为”、"
         "“君主魅力对忠诚下降概率有影响”的0x0058E75C（75 字节），取自块文件 blocks/0058E75C-B.bin。",
         "请重新应用修改；若再次在同一处失败，请移除或更换该块文件，或重新启动游戏后再应用修改。",
         "，块 GeneralLoyaltyCharm）"},
        {0x00912168, "", restart, ""},
        {whole.back().address, "", restart, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "the write at 0x" << std::hex << c.at << " fails");
        const auto k = std::ranges::find(whole, c.at, &testsupport::WriteRecord::address) - whole.begin();
        ASSERT_LT(k, static_cast<std::ptrdiff_t>(whole.size()));
        memory->unwritable = {c.at};
        memory->clearLog();
        ui.messages.clear();
        form->BtnApplyClick();
        EXPECT_TRUE(std::equal(memory->log().begin(), memory->log().end(), whole.begin(), whole.begin() + k) &&
                    memory->log().size() == static_cast<std::size_t>(k))
            << "the writes before it, and none after";
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_NE(ui.messages[0].find(c.named), std::string::npos) << ui.messages[0];
        EXPECT_TRUE(ui.messages[0].ends_with(c.advice)) << ui.messages[0];
        EXPECT_EQ(ui.messages[0].find("块 "), std::string::npos) << "no block by its own name: " << ui.messages[0];
        // The log says it too, with the blocks' own names.
        std::string logged = form->ApplyLogLines.back();
        if (const std::size_t at = logged.find("，块 "); at != std::string::npos)
            logged.replace(at, logged.find("）", at) + std::string("）").size() - at, "）");
        EXPECT_EQ(logged, ui.messages[0]);
        EXPECT_NE(form->ApplyLogLines.back().find(c.blocks), std::string::npos) << form->ApplyLogLines.back();
        EXPECT_FALSE(form->ProgBar.visible());
        if (c.at == 0x00998000) {
            EXPECT_FALSE(std::ranges::any_of(memory->log(), [](const testsupport::WriteRecord &w) {
                return w.address >= app::patches::ExtendedCodeBegin && w.address < app::patches::ExtendedCodeEnd;
            }));
        }
    }
    memory->unwritable.clear();
}

// A block and the values other steps write into it are one place, and the
// read of the game's bytes that a transfer of blocks rests on is named as
// that transfer: when the place's write (or that read) fails, the user's box
// names the rules of every step that wrote into it and the block files, the
// log the blocks' own names too.
TEST_F(ApplyDriver, AFailedValueOrReadNamesItsBlocks)
{
    everything();
    form->BtnApplyClick();
    const auto placeOf = [&](platform::GameAddress at) {
        for (const game::Place &p : form->Game().places())
            if (p.address <= at && at < p.end())
                return p.address;
        return at;
    };
    const struct {
        const char *what;
        platform::GameAddress at;  // the write of the place holding it fails, or the read of `read` bytes there
        std::size_t read;
        std::string named;   // in the box
        std::string logged;  // in the log
    } cases[] = {
        // Written by the army page and its troop statuses.
        {"the ability routine's float table", 0x008E82A8, 0,
         "“部队”页规则“部队能力计算规则”、“运输队攻防衰减”、“每一级适性加成”、“建设力”、“部队状态”的",
         "（84 字节，块 ArmyAbilityFloats）"},
        // With the costs and the delegated corps' slots written into it.
        {"the action-point engine's first cost", 0x008EB030, 0,
         "“内政”页规则“各项命令行动力消耗”、“军团直辖城市限制”、“委任军团不移动武将”、“委任军团不拆内政设施”的",
         "（1416 字节，块 PoliticActionPoints）"},
        {"the population labels", 0x00910000, 0, "“人口”页规则“开启人口系统”的", "（24 字节，块 PopulationLabels）"},
        {"the game's bytes between the ability routine and its table", 0x00496B85, 7,
         "读取MORAVPK内存失败：“部队”页规则“部队能力计算规则”、“攻击规则”、“防御规则”、",
         "（7 字节，块 ArmyAbilityStart、ArmyAbilityFormulas、ArmyAbilityMovement、ArmyAbilityEffects、"
         "ArmyTechnologyTable），取自块文件 blocks/004968CF.bin、blocks/004969A4.bin、blocks/00496A61.bin、"
         "blocks/00496B15.bin。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.read)
            memory->unreadable = {{c.at, c.read}};
        else
            memory->unwritable = {placeOf(c.at)};
        ui.messages.clear();
        memory->clearLog();
        form->BtnApplyClick();
        memory->unreadable.clear();
        memory->unwritable.clear();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_NE(ui.messages[0].find(c.named), std::string::npos) << ui.messages[0];
        // The read is one the apply makes while it gathers its writes:
        // nothing went in, and the box says so.
        const bool beforeAnyWrite = c.read != 0;
        EXPECT_EQ(memory->log().empty(), beforeAnyWrite);
        EXPECT_EQ(ui.messages[0].find("应用修改已就此中止，这次没有写入任何修改！") != std::string::npos,
                  beforeAnyWrite)
            << ui.messages[0];
        EXPECT_EQ(ui.messages[0].find("其后的修改都没有写入") != std::string::npos, !beforeAnyWrite) << ui.messages[0];
        EXPECT_EQ(ui.messages[0].find("块 "), std::string::npos) << ui.messages[0];
        EXPECT_NE(form->ApplyLogLines.back().find(c.logged), std::string::npos) << form->ApplyLogLines.back();
    }
}

// A block of several pieces whose file for one piece is missing is refused
// with the rules whose code it is, as the window shows them, and the file
// that is missing; never by the group's own name.
TEST_F(ApplyDriver, AGroupMissingAFileIsNamedByItsRules)
{
    std::set<std::string_view> groups;
    for (const app::patches::BlockFileRow &row : app::patches::BlockFileRows())
        if (!row.group.empty())
            groups.insert(row.group);
    ASSERT_FALSE(groups.empty());
    for (std::string_view group : groups) {
        SCOPED_TRACE(group);
        const app::patches::BlockFileRow *missing = nullptr;
        for (const app::patches::BlockFileRow &row : app::patches::BlockFileRows())
            if (row.group == group)
                missing = &row;
        writeBlockFiles([&](const app::patches::BlockFileRow &row) { return row.group == group && &row != missing; });
        ui.messages.clear();
        form->LoadBlockFiles();
        ASSERT_EQ(ui.messages.size(), 1u);
        const std::string &message = ui.messages[0];
        EXPECT_TRUE(message.starts_with("规则“")) << message;
        EXPECT_NE(message.find("”的代码缺少块文件 blocks/" + app::patches::BlockFileStem(*missing) + ".bin（或 .txt）"),
                  std::string::npos)
            << message;
        EXPECT_EQ(message.find(group), std::string::npos) << message;
        if (group == "SkillNumberLayer") {
            EXPECT_TRUE(message.starts_with("规则“扩展特技数量与组合特技”的代码")) << message;
        }
    }
}

// A failed write names the steps that wrote the place it was: the apply's
// own steps by what they write, a page's steps by the tab whose settings
// they write (the package pages' steps: tests/packages/PackageApplyTest.cpp).
TEST_F(ApplyDriver, AFailedWriteNamesItsStep)
{
    const std::map<std::string, std::string> named = {
        {"InstallBasePatches", "基础补丁"},
        {"DriverConstants", "公用常量与地图格子例程"},
        {"ApplySkillNameWidth", "特技扩展代码"},
        {"ApplyGeneralPage", "“武将”页"},
        {"GeneralGroups", "“武将”页"},
        {"ApplyTreasurePage", "“武将”页"},
        {"ApplyArmyPage", "“部队”页"},
        {"ApplyStatusPage", "“部队”页"},
        {"ApplyTacticsPage", "“战斗”页"},
        {"NavyGroup", "“战斗”页"},
        {"ApplySpecialEffectPage", "“战斗”页"},
        {"ApplyStratagemPage", "“计略”页"},
        {"CastleGroups", "“城池”页"},
        {"ApplyShelterPage", "“工事”页"},
        {"ApplyAuraPage", "“工事”页"},
        {"PoliticsAndNationalGroups", "“内政”页"},
        {"ApplyPoliticPage", "“内政”页"},
        {"ApplyPopulationPage", "“人口”页"},
        {"RandomModeGroup", "“其它”页"},
        {"ApplyModSupportPage", "“其它”页"},
        {"DuelRebellionAndAIGroups", "“其它”页"},
        {"ApplySkillTable", "“特技”页"},
    };
    completeSkillRows();
    form->BtnApplyClick();
    const std::vector<game::Place> places(form->Game().places().begin(), form->Game().places().end());
    for (const auto &[step, where] : named) {
        SCOPED_TRACE(step);
        // A place that only this step writes.
        const auto place = std::ranges::find_if(places, [&](const game::Place &p) {
            return std::ranges::all_of(p.origins, [&](const game::Origin &o) { return o.step && o.step == step; });
        });
        ASSERT_NE(place, places.end());
        memory->unwritable = {place->address};
        ui.messages.clear();
        form->BtnApplyClick();
        memory->unwritable.clear();
        ASSERT_EQ(ui.messages.size(), 1u);
        // After the part, the rules of the page's step it failed in.
        const std::string named = "写入MORAVPK内存失败：" + where;
        EXPECT_TRUE(ui.messages[0].starts_with(named + "的") || ui.messages[0].starts_with(named + "规则“"))
            << ui.messages[0];
    }
}

// Every transfer of a whole apply (every box on, complete skill rows, a file
// for every block) names the rules it writes, as a failed place names them
// (TMainForm::WritingPart): the rules of the step of its page's steps it was
// made in, each named as the window shows it. Only the driver's own steps,
// which write what every rule rests on and which no box turns off, name
// their caption alone.
TEST_F(ApplyDriver, EveryTransferOfTheApplyNamesItsRules)
{
    const std::set<std::string_view> driverOwn = {"InstallBasePatches", "DriverConstants"};
    ASSERT_NO_FATAL_FAILURE(applyEverything());
    const std::span<const game::PlannedTransfer> gathered = form->Game().gathered();
    ASSERT_FALSE(gathered.empty());
    // The transfers that name no rule, by the apply's step (and the step of
    // its page's steps), with their addresses.
    std::map<std::string, std::vector<platform::GameAddress>> unnamed;
    for (const game::PlannedTransfer &t : gathered) {
        if (t.origin.step && driverOwn.contains(t.origin.step))
            continue;
        std::vector<std::string> rules;
        const rules::StepTrail *page = nullptr;
        for (const auto &[name, trail] : form->StepTrails)
            if (t.origin.trail && trail.serial == t.origin.trail) {
                page = &trail;
                rules = trail.rulesOf(t.origin.ruleStep);
            }
        if (!rules.empty() && std::ranges::none_of(rules, &std::string::empty))
            continue;
        std::string where = t.origin.step ? t.origin.step : "(no step)";
        if (page && t.origin.ruleStep >= 0 && static_cast<std::size_t>(t.origin.ruleStep) < page->steps.size())
            where += std::string("/") + page->steps[static_cast<std::size_t>(t.origin.ruleStep)].name;
        unnamed[where].push_back(t.address);
    }
    std::string said;
    for (const auto &[where, addresses] : unnamed) {
        char first[16];
        std::snprintf(first, sizeof first, "0x%08X", addresses.front());
        said += "\n" + where + ": " + std::to_string(addresses.size()) + " transfers, the first at " + first;
    }
    EXPECT_EQ(said, "");
}

// The record of written blocks belongs to the game it was written into: a
// game attached in its place (a launch, a restart) starts with none.
TEST_F(ApplyDriver, AnotherGameStartsWithAnEmptyRecord)
{
    form->BtnApplyClick();
    ASSERT_FALSE(form->Game().writtenBlocks().empty());
    form->BtnAttachedClick();
    EXPECT_FALSE(form->Game().writtenBlocks().empty()) << "the same game keeps it";
    processes.removeProcess(20);
    processes.addProcess(21, "MORAVPK.EXE").poke32(Readiness, 1);
    form->BtnAttachedClick();
    ASSERT_TRUE(form->GameConfirmed);
    EXPECT_TRUE(form->Game().writtenBlocks().empty());
}

TEST_F(ApplyDriver, ReadinessZeroEndsTheWaitAtOnce)
{
    memory->poke32(Readiness, 0);
    form->BtnApplyClick();
    EXPECT_EQ(ui.sleeps, std::vector<int>{200}) << "only the closing pause";
}

TEST_F(ApplyDriver, NegativeReadinessPollsHundredTimesThenApplies)
{
    memory->poke32(Readiness, 0xFFFFFFFF);
    form->BtnApplyClick();
    EXPECT_EQ(std::count(ui.sleeps.begin(), ui.sleeps.end(), 600), 99);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(memory->peek(0x008A8028, 4), bytesOf(1.0f)) << "the apply goes on after the last poll";
}

TEST_F(ApplyDriver, ReadinessTurnsReadyDuringTheWait)
{
    memory->poke32(Readiness, 0xFFFFFFFF);
    int pumps = 0;
    ui.onProcessMessages = [&] {
        if (++pumps == 3)
            memory->poke32(Readiness, 5);
    };
    form->BtnApplyClick();
    EXPECT_EQ(std::count(ui.sleeps.begin(), ui.sleeps.end(), 600), 3);
}

TEST_F(ApplyDriver, FailedReadinessReadCountsAsNotReady)
{
    memory->unreadable = {{Readiness, 4}};
    form->BtnApplyClick();
    EXPECT_EQ(std::count(ui.sleeps.begin(), ui.sleeps.end(), 600), 99);
    EXPECT_EQ(memory->peek(0x008A8028, 4), bytesOf(1.0f));
}

namespace {
void failingGroup(app::TMainForm &) { common::ValidatedInt("abc", 0, 10, "请正确填写测试值【0～10】!"); }
void failingPage(app::TMainForm &)
{
    try {
        common::ValidatedInt("99", 0, 10, "请正确填写页面值【0～10】!");
    } catch (const common::ValidationFailed &) {
    }
}
}  // namespace

// An apply that did not run whole names no block as not written: the reason
// it gives would not be the cause.
TEST_F(ApplyDriver, AnApplyThatDidNotRunWholeNamesNoBlockAsNotWritten)
{
    writeBlockFiles();
    const std::function<void(app::TMainForm &)> ends[] = {
        [](app::TMainForm &f) { f.FormCloseQuery(); },  // a close stops it (confirmed)
        failingGroup,                                   // a driver group's check ends it
        [this](app::TMainForm &) { memory->failWrites = true; },
    };
    for (const auto &end : ends) {
        form->ApplyOrder = app::TMainForm::DefaultApplySteps();
        insertAfter("ApplySkillNameWidth", end);
        memory->failWrites = false;
        form->BtnApplyClick();
        EXPECT_FALSE(form->ApplyLogLines.empty()) << "the taken blocks are logged";
        EXPECT_TRUE(std::ranges::none_of(
            form->ApplyLogLines, [](const std::string &line) { return line.find("没有写入它") != std::string::npos; }));
    }
}

TEST_F(ApplyDriver, FailedDriverGroupEndsApplyWithProgressStanding)
{
    insertAfter("ApplySkillNameWidth", failingGroup);
    form->BtnApplyClick();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"请正确填写测试值【0～10】!"});
    EXPECT_TRUE(form->ProgBar.visible());
    EXPECT_EQ(form->ProgBar.position(), 1);
    EXPECT_TRUE(form->TimerScan.enabled());
    EXPECT_EQ(form->PnlStatus.caption(), " 已打开MORAVPK进程");
}

// A skill row the list's check refuses ends the apply as a driver group's
// refused field does: its box and the apply's log say so, and nothing is
// written.
TEST_F(ApplyDriver, ARefusedSkillRowEndsTheApplyAndSaysSo)
{
    completeSkillRows();
    form->LstVwSkill.mutableItem(0) = packages::ReadSkillLine("0,技0,说明,行军,x,1,,,,,,,,,,,,OOOOOO,");
    const std::optional<std::string> refused = packages::CheckSkillRows(form->LstVwSkill.items());
    ASSERT_TRUE(refused);
    form->BtnApplyClick();
    const std::string shown = *refused + "\n应用修改已就此中止，这次没有写入任何修改！";
    EXPECT_EQ(ui.messages, std::vector<std::string>{shown});
    EXPECT_EQ(memory->log().size(), 0u);
    std::string line = "“特技”页的检查未通过：" + shown;
    std::ranges::replace(line, '\n', ' ');
    ASSERT_FALSE(form->ApplyLogLines.empty());
    EXPECT_EQ(form->ApplyLogLines.back(), line) << "the log's last line: the refusal and the apply's end";
}

TEST_F(ApplyDriver, FailedPageApplierEndsOnlyItsPage)
{
    insertAfter("ApplySkillNameWidth", failingPage);
    form->BtnApplyClick();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"请正确填写页面值【0～10】!"});
    EXPECT_FALSE(form->ProgBar.visible()) << "the apply went on to the end";
}

TEST_F(ApplyDriver, UncaughtErrorEndsApplyAndIsShown)
{
    insertAfter("ApplySkillNameWidth", [](app::TMainForm &) { throw std::runtime_error("bad hex"); });
    form->BtnApplyClick();
    EXPECT_EQ(ui.errors, std::vector<std::string>{"bad hex\n这次没有写入任何修改。"});
    EXPECT_EQ(memory->log().size(), 0u);
    EXPECT_TRUE(form->ProgBar.visible());
    EXPECT_EQ(form->ProgBar.position(), 1);
}

TEST_F(ApplyDriver, MissingUiDataFileEndsApply)
{
    // A step that applies a UI data file the program folder does not have.
    std::filesystem::remove(dir / "ui-data" / "WidthOfSkillName-Enable.vui");
    insertAfter("ApplySkillNameWidth",
                [](app::TMainForm &f) { f.ApplyUIDataFile("\\ui-data\\WidthOfSkillName-Enable.vui"); });
    form->BtnApplyClick();
    EXPECT_EQ(ui.errors, std::vector<std::string>{"无法打开界面数据文件 " +
                                                  (dir / "ui-data" / "WidthOfSkillName-Enable.vui").string() +
                                                  "！应用修改已中止，这次没有写入任何修改。"});
    EXPECT_EQ(memory->log().size(), 0u);
    EXPECT_FALSE(form->ProgBar.visible()) << "no bar left standing as if the apply still ran";
    EXPECT_EQ(form->PnlStatus.caption(), " 已打开MORAVPK进程");
}

TEST_F(ApplyDriver, FailedWritesAreReported)
{
    memory->unwritable = {0x008E8020};
    form->BtnApplyClick();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0],
              "写入MORAVPK内存失败：基础补丁的0x008E8020（4 字节）。应用修改已就此中止，其后的修改都没有写入！"
              "请重新应用修改；若再次在同一处失败，请重新启动游戏后再应用修改。");
}

TEST_F(ApplyDriver, SecondPressDuringApplyDoesNothing)
{
    insertAfter("ApplySkillNameWidth", [](app::TMainForm &f) { f.BtnApplyClick(); });
    form->BtnApplyClick();
    EXPECT_TRUE(ui.messages.empty());
    std::size_t cellWrites =
        std::count_if(memory->log().begin(), memory->log().end(), [](auto &w) { return w.address == 0x008A9F74; });
    EXPECT_EQ(cellWrites, 1u);
}

// The apply writes into the process it started with: a scan tick inside it
// (the timer runs again after the readiness wait) neither reopens nor swaps
// the handle.
TEST_F(ApplyDriver, TimerTickInsideApplyKeepsTheHandle)
{
    FakeProcessSystem *list = &processes;
    insertAfter("ApplySkillNameWidth", [&](app::TMainForm &f) {
        processes.addProcess(10, "MORAVPK.EXE");  // a game first in the list
        f.TimerScan.advance(10000);
        f.BtnAttachedClick();
    });
    form->BtnApplyClick();
    EXPECT_EQ(list->opened, std::vector<long>{20});
    EXPECT_EQ(memory->peek(0x008A9F74, 1), std::vector<std::uint8_t>{0x0F});
    EXPECT_TRUE(processes.memoryOf(10).log().empty());
    EXPECT_TRUE(ui.messages.empty());
}

// A game that ends during the apply, replaced by a new one (the same number
// or another): the apply stops at once, says so, and the new game gets
// nothing; the steps after it do not run.
TEST_F(ApplyDriver, GameReplacedDuringTheApplyStopsIt)
{
    for (long nextPid : {20L, 21L}) {
        SCOPED_TRACE(nextPid);
        FakeProcessSystem list;
        auto *first = &list.addProcess(20, "MORAVPK.EXE");
        first->poke32(Readiness, 1);
        testsupport::FakeGameMemory *next = nullptr;
        form->Processes = &list;
        form->ApplyOrder = app::TMainForm::DefaultApplySteps();
        int laterSteps = 0;
        insertAfter("ApplySkillNameWidth", [&](app::TMainForm &) { ++laterSteps; });
        insertAfter("ApplySkillNameWidth", [&](app::TMainForm &f) {
            list.removeProcess(20);
            next = &list.addProcess(nextPid, "MORAVPK.EXE");
            next->poke32(Readiness, 1);
            f.TimerScan.advance(10000);
        });
        ui.messages.clear();
        form->BtnApplyClick();
        ASSERT_NE(next, nullptr);
        EXPECT_TRUE(next->log().empty()) << "nothing reached the new game";
        EXPECT_EQ(laterSteps, 0) << "no step runs after the change";
        EXPECT_EQ(ui.messages, std::vector<std::string>{app::GameLeftMessage(app::ApplyCommandName)});
        EXPECT_EQ(form->ApplyLogLines.back(), app::GameLeftMessage(app::ApplyCommandName)) << "the log says it too";
        EXPECT_FALSE(form->ProgBar.visible());
        // The next apply writes the whole of it into the new game.
        ui.messages.clear();
        form->ApplyOrder = app::TMainForm::DefaultApplySteps();
        form->BtnApplyClick();
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(next->peek(0x008A9F74, 1), std::vector<std::uint8_t>{0x0F});
        form->Processes = &processes;
    }
}

// A game gone during the readiness wait ends the wait at once.
TEST_F(ApplyDriver, GameGoneDuringTheReadinessWaitEndsIt)
{
    memory->poke32(Readiness, 0xFFFFFFFF);
    int pumps = 0;
    ui.onProcessMessages = [&] {
        if (++pumps == 2)
            processes.removeProcess(20);
    };
    form->BtnApplyClick();
    EXPECT_EQ(std::count(ui.sleeps.begin(), ui.sleeps.end(), 600), 2);
    EXPECT_EQ(ui.messages, std::vector<std::string>{app::GameLeftMessage(app::ApplyCommandName)});
    EXPECT_EQ(memory->peek(0x008A8028, 4), std::vector<std::uint8_t>(4, 0));
    EXPECT_FALSE(form->ProgBar.visible());
    EXPECT_TRUE(form->TimerScan.enabled());
}

// Closing the window during the apply or its readiness wait asks first; on
// yes the apply stops at the next step boundary (a step runs whole) and the
// window closes once it has stopped; on no the apply goes on.
TEST_F(ApplyDriver, CloseDuringTheApplyAsksThenStopsBetweenSteps)
{
    struct Case {
        const char *name;
        bool duringWait;
        bool answer;
    } cases[] = {
        {"close during the steps, yes", false, true},
        {"close during the steps, no", false, false},
        {"close during the readiness wait, yes", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeProcessSystem list;
        auto &game = list.addProcess(20, "MORAVPK.EXE");
        game.poke32(Readiness, c.duringWait ? 0xFFFFFFFF : 1);
        form->Processes = &list;
        form->ApplyOrder = app::TMainForm::DefaultApplySteps();
        int closes = 0;
        form->OnCloseAfterStop = [&] { ++closes; };
        bool mayClose = true;
        insertAfter("InstallBasePatches", [&](app::TMainForm &f) {
            f.Game().value(0x0FFF0000, 1, 4);
            if (!c.duringWait)
                mayClose = f.FormCloseQuery();
            f.Game().value(0x0FFF0004, 2, 4);  // the rest of the step is written
        });
        if (c.duringWait)
            ui.onProcessMessages = [&] { mayClose = form->FormCloseQuery(); };
        ui.confirmations.clear();
        ui.confirmAnswers = {c.answer};
        form->BtnApplyClick();
        ui.onProcessMessages = nullptr;

        EXPECT_FALSE(mayClose) << "the window waits for the apply";
        EXPECT_EQ(ui.confirmations, std::vector<std::string>{"正在应用修改，确定要停止应用并退出么？"});
        EXPECT_EQ(closes, c.answer ? 1 : 0);
        const std::vector<std::uint8_t> two{2, 0, 0, 0};
        EXPECT_EQ(game.peek(0x0FFF0004, 4) == two, !c.answer) << "a stopped apply writes nothing";
        EXPECT_EQ(game.peek(0x008A9F74, 1) == std::vector<std::uint8_t>{0x0F}, !c.answer)
            << "the step after the close runs only when the user said no";
        EXPECT_FALSE(form->CommandRunning());
        EXPECT_TRUE(form->FormCloseQuery()) << "nothing runs: the window may close";
    }
    form->Processes = &processes;
}

// The user's input while an apply runs, from any of its message pumps (the
// readiness wait's, those between its steps), changes nothing of what it
// writes: input that turns every box on and changes every value reaches
// the window only once the apply has ended, and the game gets what an apply
// of the window as it began writes, write for write.
TEST_F(ApplyDriver, TheUsersInputDuringAnApplyReachesTheWindowOnlyAfterIt)
{
    const auto applyToFreshGame = [&](bool waits) {
        FakeProcessSystem list;
        auto &game = list.addProcess(20, "MORAVPK.EXE");
        game.poke32(Readiness, waits ? 0xFFFFFFFF : 1);
        int pumps = 0;
        ui.onProcessMessages = [&] {
            if (++pumps == 2)
                game.poke32(Readiness, 1);
        };
        form->Processes = &list;
        form->BtnApplyClick();
        form->Processes = &processes;
        ui.onProcessMessages = nullptr;
        EXPECT_EQ(ui.messages, std::vector<std::string>{});
        return game.log();
    };
    const std::vector<testsupport::WriteRecord> asItBegan = applyToFreshGame(false);
    ASSERT_FALSE(asItBegan.empty());
    for (const bool waits : {false, true}) {
        SCOPED_TRACE(waits ? "from the readiness wait on" : "between the steps");
        reset();
        int inputs = 0;
        ui.onUserInput = [&] {
            ++inputs;
            distinctiveEverything();
        };
        const std::vector<testsupport::WriteRecord> written = applyToFreshGame(waits);
        EXPECT_EQ(inputs, 0) << "no input reached the window during the apply";
        EXPECT_EQ(written, asItBegan);
        EXPECT_FALSE(form->CkBxNoAdaptionADPlus.checked());
        ui.processMessages();
        ui.onUserInput = nullptr;
        EXPECT_EQ(inputs, 1) << "the next pump after the apply takes it";
        EXPECT_TRUE(form->CkBxNoAdaptionADPlus.checked());
    }
}

// A close confirmed while a refused page's box shows, before the places go
// in, stops the apply: nothing of it goes in.
TEST_F(ApplyDriver, ACloseWhileARefusalShowsStopsTheApply)
{
    everything();
    form->EdAdminBuilding.setText("51");
    int closes = 0;
    form->OnCloseAfterStop = [&] { ++closes; };
    bool mayClose = true;
    ui.duringMessage = [&](const std::string &) {
        ui.duringMessage = nullptr;
        mayClose = form->FormCloseQuery();
    };
    ui.confirmAnswers = {true};
    memory->clearLog();
    testing::internal::CaptureStderr();
    form->BtnApplyClick();
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(mayClose);
    EXPECT_EQ(ui.confirmations, std::vector<std::string>{"正在应用修改，确定要停止应用并退出么？"});
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(memory->log().size(), 0u) << "a stopped apply writes nothing";
    ASSERT_FALSE(form->ApplyLogLines.empty());
    EXPECT_EQ(form->ApplyLogLines.back(), "应用修改已停止，这次没有写入任何修改。");
}

// A close stops the apply after any of its steps, in a first apply and in
// one into a game an earlier apply wrote: nothing of it goes in, so every
// live place stays as it was, and the log and the console say so.
TEST_F(ApplyDriver, AStoppedApplyWritesNothingAndSaysSo)
{
    everything();
    const std::vector<app::TMainForm::ApplyStep> steps = app::TMainForm::DefaultApplySteps();
    form->SpBtnLog.setDown(true);
    for (const bool second : {false, true}) {
        SCOPED_TRACE(second ? "a second apply" : "a first apply");
        if (second) {
            form->ApplyOrder = steps;
            form->BtnApplyClick();
            ASSERT_EQ(ui.messages, std::vector<std::string>{});
        }
        for (const app::TMainForm::ApplyStep &step : steps) {
            SCOPED_TRACE(step.name);
            form->ApplyOrder = steps;
            insertAfter(step.name, [](app::TMainForm &f) { f.FormCloseQuery(); });
            ui.confirmAnswers = {true};
            memory->clearLog();
            form->BtnApplyClick();
            EXPECT_EQ(memory->log().size(), 0u);
            EXPECT_EQ(ui.messages, std::vector<std::string>{});
            ASSERT_FALSE(form->ApplyLogLines.empty());
            EXPECT_EQ(form->ApplyLogLines.back(), "应用修改已停止，这次没有写入任何修改。");
        }
    }
}

// A close asked for while the bar shows the end of the apply, once its
// places went in: nothing is left to stop, so nothing is asked; the window
// closes when the apply ends, and the console and the log say that the
// apply went in, wholly or but for what a refused page left out.
TEST_F(ApplyDriver, ACloseAfterThePlacesWentInSaysTheApplyWentIn)
{
    everything();
    const struct {
        const char *what;
        std::function<void()> set;
        std::string line;
    } cases[] = {
        {"a whole apply", [] {}, "应用修改已完成，修改已全部写入。"},
        {"a page's refused field", [this] { form->EdAdminBuilding.setText("51"); },
         "应用修改已完成，除检查未通过而没有写入的规则外，其余修改已全部写入。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        int closes = 0;
        form->OnCloseAfterStop = [&] { ++closes; };
        bool asked = false;
        ui.onProcessMessages = [&] {
            if (!asked && !form->Game().gathering() && form->Game().placesWritten() > 0) {
                asked = true;
                EXPECT_FALSE(form->FormCloseQuery());
            }
        };
        ui.confirmations.clear();
        memory->clearLog();
        testing::internal::CaptureStderr();
        form->BtnApplyClick();
        const std::string console = testing::internal::GetCapturedStderr();
        ui.onProcessMessages = nullptr;
        EXPECT_TRUE(asked);
        EXPECT_EQ(ui.confirmations, std::vector<std::string>{}) << "nothing to stop, nothing asked";
        EXPECT_EQ(closes, 1);
        EXPECT_FALSE(memory->log().empty());
        ASSERT_FALSE(form->ApplyLogLines.empty());
        EXPECT_EQ(form->ApplyLogLines.back(), c.line);
        EXPECT_NE(console.find(c.line + "\n"), std::string::npos) << console;
    }
}

// A place that fails first of all the apply's places leaves nothing of the
// apply in the game, and the box and the log say so; one that fails after
// it says that nothing after it went in.
TEST_F(ApplyDriver, AFailureAtTheFirstPlaceSaysNothingWentIn)
{
    form->BtnApplyClick();
    const std::vector<testsupport::WriteRecord> whole = memory->log();
    ASSERT_GE(whole.size(), 2u);
    for (const std::size_t place : {0u, 1u}) {
        SCOPED_TRACE(place);
        memory->unwritable = {whole[place].address};
        memory->clearLog();
        ui.messages.clear();
        form->BtnApplyClick();
        memory->unwritable.clear();
        EXPECT_EQ(memory->log().size(), place);
        ASSERT_EQ(ui.messages.size(), 1u);
        for (const std::string &said : {ui.messages[0], form->ApplyLogLines.back()}) {
            EXPECT_EQ(said.find("应用修改已就此中止，这次没有写入任何修改！") != std::string::npos, place == 0) << said;
            EXPECT_EQ(said.find("其后的修改都没有写入") != std::string::npos, place != 0) << said;
        }
    }
}

// A driver group's refusal (the castle group's limits) in a game an earlier
// apply wrote leaves every place as it was, the hooks the 工事 page wrote
// into other pages' code among them, and its box says that nothing went in.
TEST_F(ApplyDriver, ADriverGroupsRefusalWritesNothing)
{
    ASSERT_NO_FATAL_FAILURE(applyEverything());
    const std::vector<std::uint8_t> auraHook = memory->peek(0x00496A16, 5);
    form->RdBtnCAL.setChecked(true);
    form->EdBCArmyLimit.setText("100");
    form->EdNCArmyLimit.setText("200");
    memory->clearLog();
    form->BtnApplyClick();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"普通城市兵力上限不能大于大城市兵力上限!\n"
                                                    "应用修改已就此中止，这次没有写入任何修改！"});
    EXPECT_EQ(memory->log().size(), 0u);
    EXPECT_EQ(memory->peek(0x00496A16, 5), auraHook);
}

TEST_F(ApplyDriver, EndToEndAgainstStandIn)
{
    testsupport::StandInGame game;
    testsupport::OnlyProcesses view{game.pid()};
    form->Processes = &view;
    form->BtnApplyClick();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_FALSE(form->ProgBar.visible());
    auto mem = game.openMemory();
    auto read = [&](platform::GameAddress a, std::size_t n) {
        std::vector<std::uint8_t> b(n);
        EXPECT_TRUE(mem->read(a, b.data(), n));
        return b;
    };
    EXPECT_EQ(read(0x008E8020, 4), bytesOf(1.0f));
    EXPECT_EQ(read(0x008E8024, 4), bytesOf(0.5f));
    EXPECT_EQ(read(0x008A8028, 4), bytesOf(1.0f));
    EXPECT_EQ(read(0x008A802C, 4), bytesOf(0.5f));
    const blocks::Block *cell = blocks::app::find("DriverCellAddress");
    EXPECT_EQ(read(0x008A9F74, 28), std::vector<std::uint8_t>(cell->bytes.begin(), cell->bytes.end()));
    for (const auto &entry : app::patches::BaseBlocks()) {
        if (const blocks::Block *b = app::patches::BaseBlockBuilt(entry)) {
            EXPECT_EQ(read(b->address, b->size()), std::vector<std::uint8_t>(b->bytes.begin(), b->bytes.end()))
                << entry.name;
        }
    }
    std::uint32_t fixup = 0;
    mem->read(app::patches::kFixupValueAddress, &fixup, 4);
    EXPECT_EQ(fixup, app::patches::kFixupValue);
}

// The stand-in game replaced by another in the middle of the apply (and a
// scan tick right after): the apply stops at once and says so; the new game
// has none of its writes, not even the base patches that the later steps'
// hooks lead into. The next apply writes it whole.
TEST_F(ApplyDriver, EndToEndGameReplacedDuringTheApply)
{
    auto first = std::make_unique<testsupport::StandInGame>();
    std::unique_ptr<testsupport::StandInGame> second;
    testsupport::OnlyProcesses view{first->pid()};
    form->Processes = &view;
    insertAfter("ApplySkillNameWidth", [&](app::TMainForm &f) {
        first->stop();
        second = std::make_unique<testsupport::StandInGame>();
        view.show({second->pid()});
        f.TimerScan.advance(10000);
    });
    form->BtnApplyClick();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ui.messages, std::vector<std::string>{app::GameLeftMessage(app::ApplyCommandName)});
    auto mem = second->openMemory();
    for (platform::GameAddress address : {0x008E8020u, 0x008A8028u, 0x008A9F74u, app::patches::kFixupValueAddress}) {
        std::uint32_t value = 0xFFFFFFFF;
        ASSERT_TRUE(mem->read(address, &value, 4));
        EXPECT_EQ(value, 0u) << std::hex << address;
    }

    ui.messages.clear();
    form->ApplyOrder = app::TMainForm::DefaultApplySteps();
    form->BtnApplyClick();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    float one = 0;
    ASSERT_TRUE(mem->read(0x008A8028, &one, 4));
    EXPECT_EQ(one, 1.0f);
    form->Processes = nullptr;
}

namespace {

// The log's lines about blocks taken from files that the apply did not write.
std::vector<std::string> NotWrittenLines(const app::TMainForm &form)
{
    std::vector<std::string> lines;
    for (const std::string &line : form.ApplyLogLines)
        if (line.find("但本次应用没有写入它") != std::string::npos)
            lines.push_back(line);
    return lines;
}

}  // namespace

// Through the real appliers, a block taken from a file and not written is
// named with the one cause the apply knows: one case per cause, each with
// the files and settings that bring it about.
TEST_F(ApplyDriver, EachBlockNotWrittenIsLoggedWithItsOneCause)
{
    const auto of = [](std::vector<std::string_view> names) {
        return [names](const app::patches::BlockFileRow &row) {
            return std::ranges::any_of(names, [&](std::string_view n) { return row.name == n || row.group == n; });
        };
    };
    const struct {
        const char *cause;
        std::function<bool(const app::patches::BlockFileRow &)> files;
        std::function<void(app::TMainForm &)> settings;
        std::vector<const char *> blocks;
        std::string because;  // what the line gives after "没有写入它："
    } cases[] = {
        {"skill rows incomplete (the unit ability routine)",
         of({"ArmyAbilityRoutine"}),
         {},
         {"ArmyStaticFormulas"},
         "特技页中 0～99 号特技的数据不完整"},
        {"skill rows incomplete (the skill number layer)",
         of({"SkillNumberLayer"}),
         {},
         {"SkillRecordLookup"},
         "特技页中 0～99 号特技的数据不完整"},
        {"the other variant, the box on",
         of({"GeneralLoyaltyBound", "GeneralLoyaltyCharm"}),
         [](app::TMainForm &f) { f.CkBxCharmToLoyalty.setChecked(true); },
         {"GeneralLoyaltyBound"},
         "选项“君主魅力对忠诚下降概率有影响”已选中，选的是同一地址的另一块 GeneralLoyaltyCharm"},
        {"the other variant, the box off, the chosen one without its file",
         of({"GeneralLoyaltyCharm"}),
         [](app::TMainForm &f) { f.CkBxCharmToLoyalty.setChecked(false); },
         {"GeneralLoyaltyCharm"},
         "选项“君主魅力对忠诚下降概率有影响”未选中，选的是同一地址的另一块 GeneralLoyaltyBound"},
        {"a missing block it returns into", of({"AuraBase"}), {}, {"AuraBase"}, "它所需的块 ArmyAbilityRoutine 未写入"},
        {"a missing block it is called from",
         of({"AuraMorale"}),
         {},
         {"AuraMorale"},
         "它所需的块 ArmyMoraleRoutines 未写入"},
        {"its page's check failed after the page asked for it",
         of({"ArmyBaseFood"}),
         [](app::TMainForm &f) {
             f.CkBxAMLimit.setChecked(true);
             f.EdAMLimit.setText("x");
         },
         {"ArmyBaseFood"},
         "“部队”页的检查未通过"},
        {"its page's check failed before the page asked for it",
         of({"TacticsCounters"}),
         [](app::TMainForm &f) {
             f.CkBxAtkBHits.setChecked(true);
             f.VLEAtkBHits.setValue(1, "x");
         },
         {"TacticsCounters"},
         "“战斗”页的检查未通过"},
        {"another page's check failed, whose hook lies in it",
         of({"ArmyAbilityRoutine", "AuraBase"}),
         [this](app::TMainForm &f) {
             completeSkillRows();
             f.CkBxGHBase.setChecked(true);
             f.EdGHRange.setText("x");
         },
         {"ArmyAbilityFormulas"},
         "“工事”页的检查未通过，它与该页的修改位于游戏的同一些地方"},
        // The page writes its ability routines as one transfer: each of
        // them is its own.
        {"its page's check failed, its blocks written as one transfer",
         of({"ArmyAbilityRoutine"}),
         [this](app::TMainForm &f) {
             completeSkillRows();
             f.CkBxAMLimit.setChecked(true);
             f.EdAMLimit.setText("x");
         },
         {"ArmyAbilityFormulas", "ArmyAbilityMovement", "ArmyAbilityEffects"},
         "“部队”页的检查未通过"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cause);
        form->LoadSettingsFile((std::filesystem::path(VARN_SOURCE_DIR) / "data/default.varn").string());
        ui.messages.clear();
        if (c.settings)
            c.settings(*form);
        writeBlockFiles(c.files);
        form->BtnApplyClick();
        const bool checkFails = std::string(c.because).find("检查未通过") != std::string::npos;
        EXPECT_EQ(ui.messages.size(), checkFails ? 1u : 0u);
        const std::vector<std::string> lines = NotWrittenLines(*form);
        for (const char *block : c.blocks) {
            const auto line = std::ranges::find_if(
                lines, [&](const std::string &l) { return l.rfind("块 " + std::string(block) + "（", 0) == 0; });
            ASSERT_NE(line, lines.end()) << block;
            EXPECT_NE(line->find("但本次应用没有写入它：" + c.because + "。"), std::string::npos) << *line;
        }
    }
}

// With every file at each data level, every block the apply leaves out is
// logged with a cause.
TEST_F(ApplyDriver, EveryBlockNotWrittenHasACause)
{
    writeBlockFiles();
    const std::function<void()> levels[] = {
        [] {},
        [this] { distinctiveEverything(); },
        [this] { completeSkillRows(); },
        [this] {
            for (forms::Control *c : form->controls())
                if (auto *box = dynamic_cast<forms::CheckBox *>(c))
                    box->setChecked(false);
        },
    };
    for (const auto &level : levels) {
        level();
        ui.messages.clear();
        form->BtnApplyClick();
        ASSERT_EQ(ui.messages, std::vector<std::string>{});
        const std::vector<std::string> lines = NotWrittenLines(*form);
        EXPECT_FALSE(lines.empty()) << "one of the loyalty blocks at least";
        for (const std::string &line : lines)
            EXPECT_NE(line.find("没有写入它："), std::string::npos) << line;
    }
}

// The step each block is written in, by which a failed check of its page is
// told, is the step whose applier first asks for it in a real apply (both
// blocks at the loyalty address asked over two applies).
TEST_F(ApplyDriver, EachBlockFileIsAskedForInItsWritingStep)
{
    everything();
    std::map<std::string, std::string> askedIn;
    auto &order = form->ApplyOrder;
    for (app::TMainForm::ApplyStep &step : order) {
        step.run = [run = step.run, name = std::string(step.name), &askedIn](app::TMainForm &f) {
            // The blocks not asked for yet are the lines of an apply that
            // wrote every address.
            const auto notAsked = [&f] {
                std::set<std::string> blocks;
                for (const std::string &line : f.SuppliedBlocks.notWritten([](platform::GameAddress) { return true; }))
                    blocks.insert(line.substr(0, line.find("（")));
                return blocks;
            };
            const std::set<std::string> before = notAsked();
            if (run)
                run(f);
            const std::set<std::string> after = notAsked();
            for (const std::string &block : before)
                if (!after.contains(block))
                    askedIn.emplace(block.substr(std::string("块 ").size()), name);
        };
    }
    for (const bool charm : {true, false}) {
        form->CkBxCharmToLoyalty.setChecked(charm);
        form->BtnApplyClick();
        ASSERT_EQ(ui.messages, std::vector<std::string>{});
    }
    for (const app::patches::BlockFileRow &row : app::patches::BlockFileRows()) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(askedIn.contains(std::string(row.name))) << "never asked for";
        EXPECT_EQ(askedIn[std::string(row.name)], app::patches::WritingStep(row));
    }
}
