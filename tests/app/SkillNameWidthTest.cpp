// The extended skill code and the skill-name width: the code is written as a
// whole or not at all (every block built and rows 0-99 complete), in its
// order, with the UI data file between; blocks of other pages that call it
// are usable only in an apply that wrote it; the apply and the game launch
// run the step right after the base patches.
#include "app/patches/ExtendedSkillCode.h"
#include "blocks/app.h"
#include "blocks/rules.h"
#include "packages/SkillTable.h"
#include "platform/BlockWrites.h"
#include "tests/app/AppFixture.h"
#include "tests/support/BlockBranches.h"
#include "tests/support/FakeProcessSystem.h"
#include "tests/support/WriteOrderCheck.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>

using testsupport::FakeGameMemory;
using testsupport::WriteRecord;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr std::uint32_t kUiRecord = 0x007F1AD0 + 24 * 3;  // the test's UI record 3

// The blocks of the build, with stand-ins (no-operation bytes of the block's
// length) for those the build lacks: shows what the code would write once
// every block is there.
class StandIns {
public:
    const blocks::Block *find(std::string_view name)
    {
        if (const blocks::Block *built = blocks::app::find(name))
            return built;
        for (const auto &write : app::patches::ExtendedSkillWrites())
            if (write.block == name) {
                bytes_.emplace_back(write.length, std::uint8_t(0x90));
                blocks_.push_back({name, write.address, bytes_.back(), {}, {}});
                return &blocks_.back();
            }
        return nullptr;
    }
    app::patches::BlockFinder finder()
    {
        return [this](std::string_view name) { return find(name); };
    }

private:
    std::deque<Bytes> bytes_;
    std::deque<blocks::Block> blocks_;
};

const app::patches::BlockFinder BuildFinder = [](std::string_view name) { return blocks::app::find(name); };

class ExtendedSkillCode : public ::testing::Test {
protected:
    FakeGameMemory memory;
    game::PatchWriter writer{[this] { return &memory; }};
    std::function<void()> uiFile = [this] { memory.write(kUiRecord, "\x5A\xA5", 2); };
};

TEST_F(ExtendedSkillCode, ThisBuildLacksBlocksSoOnlyTheUiDataFileIsApplied)
{
    EXPECT_FALSE(app::patches::ExtendedSkillCodeBuilt(BuildFinder));
    for (const char *absent : {"SkillRecordLookup", "SkillRecordUnpack", "SkillTroopFlag", "SkillTribeTests"})
        EXPECT_EQ(blocks::app::find(absent), nullptr) << absent << " is left out";
    for (bool complete : {false, true}) {
        memory.clearLog();
        EXPECT_FALSE(app::patches::WriteSkillNameWidth(writer, complete, uiFile, BuildFinder));
        EXPECT_EQ(memory.log(), (std::vector<WriteRecord>{{kUiRecord, {0x5A, 0xA5}}})) << complete;
    }
}

TEST_F(ExtendedSkillCode, IncompleteRowsWriteNoneOfTheCode)
{
    StandIns all;
    ASSERT_TRUE(app::patches::ExtendedSkillCodeBuilt(all.finder()));
    EXPECT_FALSE(app::patches::WriteSkillNameWidth(writer, false, uiFile, all.finder()));
    EXPECT_EQ(memory.log(), (std::vector<WriteRecord>{{kUiRecord, {0x5A, 0xA5}}}));
    EXPECT_FALSE(writer.blockWritten(0x0090A198));
}

// With every block there and complete rows: writes 1-32 (each cave before
// what leads into it: 6 before 5, 8 before 7), the UI data file, 34 and 35.
TEST_F(ExtendedSkillCode, CompleteRowsWriteTheWholeCodeInItsOrder)
{
    StandIns all;
    ASSERT_TRUE(app::patches::WriteSkillNameWidth(writer, true, uiFile, all.finder()));
    std::vector<std::uint32_t> order;
    for (const WriteRecord &w : memory.log())
        order.push_back(w.address);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{0x0090A000, 0x00490C6A, 0x004915EA, 0x004899D0, 0x0090A060, 0x004890F0,
                                                 0x0090A090, 0x0048B973, 0x0090A0C8, 0x0090A208, 0x0090A120, 0x0090A198,
                                                 0x0090A160, 0x0090A290, 0x004C8169, 0x0090A2A8, 0x004C87FD, 0x0090A260,
                                                 0x0090A2C0, 0x004C93E3, 0x0049DD10, 0x004CEA3B, 0x0048A271, 0x005F6E6E,
                                                 0x0090A2D8, 0x005E9BA7, 0x005E9CB2, 0x005E9CB9, 0x005ED9C6, 0x005ED9CD,
                                                 0x005F843D, 0x005F8480, kUiRecord,  0x008AB9FC, 0x008ACF54}));
    auto at = [&](std::uint32_t a) {
        for (const WriteRecord &w : memory.log())
            if (w.address == a)
                return w.bytes;
        return Bytes{};
    };
    // Given bytes, as written.
    EXPECT_EQ(at(0x004899D0),
              (Bytes{0x8B, 0x44, 0x24, 0x04, 0x83, 0xF8, 0xFF, 0x74, 0x0B, 0x85, 0xC0, 0x7C, 0x0D, 0x3D, 0xE8, 0x03,
                     0x00, 0x00, 0x7D, 0x06, 0x89, 0x81, 0xE8, 0x00, 0x00, 0x00, 0xC2, 0x04, 0x00, 0xCC, 0xCC, 0xCC}));
    EXPECT_EQ(at(0x0048A271), (Bytes{0x74, 0x1D, 0x8B, 0xCF, 0x6A, 0x63, 0xE8, 0x74, 0xEE, 0xFF, 0xFF, 0x85, 0xC0,
                                     0x75, 0x0D, 0x8B, 0xCE, 0x6A, 0x63, 0xE8, 0x67, 0xEE, 0xFF, 0xFF, 0x85, 0xC0,
                                     0x74, 0x03, 0x83, 0xC3, 0x01, 0xEB, 0x05, 0x90, 0x90, 0x90, 0x90, 0x90}));
    EXPECT_EQ(at(0x005F8480), (Bytes{0x8D, 0x7F, 0x00, 0x4B, 0x75, 0xC1}));
    EXPECT_EQ(at(0x008AB9FC), Bytes{0x08});
    EXPECT_EQ(at(0x008ACF54), Bytes{0x08});
    for (const auto &write : app::patches::ExtendedSkillWrites())
        EXPECT_EQ(at(write.address).size(), write.length) << std::hex << write.address;
    // Caves and routines count as written blocks of this apply; patches do not.
    for (std::uint32_t block : {0x0090A000u, 0x004899D0u, 0x004890F0u, 0x0090A198u, 0x0090A290u, 0x0090A2C0u})
        EXPECT_TRUE(writer.blockWritten(block)) << std::hex << block;
    EXPECT_FALSE(writer.blockWritten(0x0048A271));
}

TEST_F(ExtendedSkillCode, EveryCallAndJumpOfTheCodeFollowsWhatItEnters)
{
    StandIns all;
    app::patches::WriteSkillNameWidth(writer, true, uiFile, all.finder());
    testsupport::WriteOrderCheck check;
    check.caveAreas = testsupport::SystemCaveAreas();
    // Calls and jumps inside the given bytes, and those of the built blocks.
    check.branchSites = {0x0048B98A, 0x0090A2A1, 0x0090A2B4, 0x004C8169, 0x004CEA42, 0x0048A277, 0x0048A284};
    testsupport::AddBlockBranches(check, blocks::app::all());
    EXPECT_EQ(testsupport::Describe(check.run(memory.log())), "");

    // Where the given calls and jumps land.
    const struct {
        std::uint32_t at;
        std::uint32_t target;
    } lands[] = {
        {0x00490C6A, 0x0090A000}, {0x004915EA, 0x0090A020}, {0x0048B98A, 0x0090A090}, {0x0090A2A1, 0x004C816E},
        {0x004C8169, 0x0090A290}, {0x0090A2B4, 0x004C8802}, {0x004C87FD, 0x0090A2A8}, {0x0049DD10, 0x0090A2C0},
        {0x004CEA42, 0x0090A208}, {0x0048A277, 0x004890F0}, {0x0048A284, 0x004890F0}, {0x005F6E6E, 0x0090A260},
        {0x005E9BA7, 0x0090A2D8}, {0x005E9CB9, 0x0090A300}, {0x005ED9CD, 0x0090A300},
    };
    for (const auto &l : lands) {
        Bytes five = memory.peek(l.at, 5);
        std::uint32_t target = 0;
        ASSERT_TRUE(game::Rel32Target(l.at, five, target)) << std::hex << l.at;
        EXPECT_EQ(target, l.target) << std::hex << l.at;
    }
}

TEST_F(ExtendedSkillCode, AMissingUiDataFileStopsBeforeTheLastTwoValues)
{
    StandIns all;
    auto missing = [] { throw std::runtime_error("cannot open WidthOfSkillName-Enable.vui"); };
    EXPECT_THROW(app::patches::WriteSkillNameWidth(writer, true, missing, all.finder()), std::runtime_error);
    EXPECT_EQ(memory.log().back().address, 0x005F8480u) << "writes 1-32 stay written";
    EXPECT_EQ(memory.peek(0x008AB9FC, 1), Bytes{0});
}

TEST_F(ExtendedSkillCode, OtherBlocksThatCallTheCodeNeedItWrittenInThisApply)
{
    const blocks::Branch intoBase[] = {{3, 0x0090A198}};
    const blocks::Branch intoLookup[] = {{0, 0x0090A070}};  // inside the effect look-up
    const blocks::Branch intoGame[] = {{3, 0x004890F0}};    // the game's skill test, there either way
    const Bytes code(16, 0x90);
    const blocks::Block callsBase{"CallsBase", 0x008EB1E0, code, {}, intoBase};
    const blocks::Block callsLookup{"CallsLookup", 0x008EA258, code, {}, intoLookup};
    const blocks::Block callsGame{"CallsGame", 0x00912400, code, {}, intoGame};

    EXPECT_EQ(app::patches::BlockUsableInApply(&callsBase, writer), nullptr);
    EXPECT_EQ(app::patches::BlockUsableInApply(&callsLookup, writer), nullptr);
    EXPECT_EQ(app::patches::BlockUsableInApply(&callsGame, writer), &callsGame);
    EXPECT_EQ(app::patches::BlockUsableInApply(nullptr, writer), nullptr);

    writer.noteBlockWritten(0x0090A060);
    EXPECT_EQ(app::patches::BlockUsableInApply(&callsLookup, writer), &callsLookup);
    EXPECT_EQ(app::patches::BlockUsableInApply(&callsBase, writer), nullptr);
    writer.noteBlockWritten(0x0090A198);
    EXPECT_EQ(app::patches::BlockUsableInApply(&callsBase, writer), &callsBase);
    writer.resetCounts();  // the next apply
    EXPECT_EQ(app::patches::BlockUsableInApply(&callsBase, writer), nullptr);
}

TEST_F(ExtendedSkillCode, NoBuiltBlockOfAnotherPageEntersTheCodeInAnApplyWithoutIt)
{
    int calling = 0;
    for (const auto all : {blocks::app::all(), blocks::rules::all()})
        for (const blocks::Block &b : all) {
            bool enters = false;
            for (const blocks::Branch &branch : b.branches)
                enters |=
                    branch.target >= app::patches::ExtendedCodeBegin && branch.target < app::patches::ExtendedCodeEnd;
            if (!enters || (b.address >= app::patches::ExtendedCodeBegin && b.address < app::patches::ExtendedCodeEnd))
                continue;
            ++calling;
            EXPECT_EQ(app::patches::BlockUsableInApply(&b, writer), nullptr) << b.name;
        }
    EXPECT_GE(calling, 1) << "the treasure effect test calls the effect look-up";
}

// The step in the whole apply: with today's default skill rows and with a
// complete set of 101 lines.
class SkillNameWidthApply : public testsupport::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        form->AppPath = dir.string();
        installUiData();
        writeFile("ui-data/WidthOfSkillName-Enable.vui", "3:5A A5\r\n");
        form->Processes = &processes;
        memory = &processes.addProcess(20, "MORAVPK.EXE");
        memory->poke32(0x0720195C, 1);
    }
    void completeRows()
    {
        form->LstVwSkill.clear();
        for (int n = 0; n < 100; ++n)
            form->LstVwSkill.add() =
                packages::ReadSkillLine(std::to_string(n) + ",技" + std::to_string(n) + ",说明,行军,2," +
                                        std::to_string(n + 1) + ",,,,,,,,,,,,OOOOOO,");
        form->LstVwSkill.add() = packages::ReadSkillLine("255,    ,无特技,,0,,,,,,,,,,,,,XXXXXX,");
        ASSERT_TRUE(packages::DefaultSkillsComplete(form->LstVwSkill.items()));
    }
    std::ptrdiff_t first(std::uint32_t address) const
    {
        const auto &log = memory->log();
        for (std::size_t i = 0; i < log.size(); ++i)
            if (log[i].address == address)
                return std::ptrdiff_t(i);
        return -1;
    }
    bool wroteInto(std::uint32_t begin, std::uint32_t end) const
    {
        for (const WriteRecord &w : memory->log())
            if (w.address < end && w.address + w.bytes.size() > begin)
                return true;
        return false;
    }
    testsupport::FakeProcessSystem processes;
    FakeGameMemory *memory = nullptr;
};

TEST_F(SkillNameWidthApply, WithoutTheExtendedCodeTheWidthFollowsTheBasePatchesAndPrecedesTheTreasures)
{
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "complete rows" : "today's default rows");
        if (complete)
            completeRows();
        else
            ASSERT_FALSE(packages::DefaultSkillsComplete(form->LstVwSkill.items()));
        memory->clearLog();
        form->BtnApplyClick();
        EXPECT_TRUE(ui.errors.empty());
        const std::ptrdiff_t width = first(kUiRecord);
        ASSERT_GE(width, 0);
        EXPECT_LT(first(0x008A802C), width) << "after the base patches and the driver's constants";
        EXPECT_LT(width, first(0x008EA370)) << "before the treasure options";
        EXPECT_LT(first(0x008EA370), first(0x00998000)) << "treasures before the skill tables";
        // None of the extended code, nor the treasure writes into it.
        for (const auto &write : app::patches::ExtendedSkillWrites())
            EXPECT_FALSE(wroteInto(write.address, write.address + write.length)) << std::hex << write.address;
        EXPECT_EQ(first(0x008AB9FC), -1);
        EXPECT_EQ(first(0x008ACF54), -1);
    }
}

TEST_F(SkillNameWidthApply, OnceEveryBlockIsThereACompleteListGetsTheCodeBeforeTheSkillTables)
{
    completeRows();
    StandIns all;
    for (auto &step : form->ApplyOrder)
        if (std::string(step.name) == "ApplySkillNameWidth")
            step.run = [&](app::TMainForm &f) {
                app::patches::WriteSkillNameWidth(
                    f.Game(), packages::DefaultSkillsComplete(f.LstVwSkill.items()),
                    [&] { f.ApplyUIDataFile(app::patches::SkillNameWidthFile); }, all.finder());
            };
    form->BtnApplyClick();
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_LT(first(0x008A802C), first(0x0090A000));
    EXPECT_LT(first(0x005F8480), first(kUiRecord));
    EXPECT_LT(first(kUiRecord), first(0x008ACF54));
    EXPECT_LT(first(0x008ACF54), first(0x008EA370)) << "the treasure options after the code";
    EXPECT_LT(first(0x008EA370), first(0x00998000)) << "the skill tables after both";

    // The next apply with a row missing its data writes none of it again.
    form->LstVwSkill.mutableItem(42).SubItems[4].clear();
    memory->clearLog();
    form->BtnApplyClick();
    EXPECT_EQ(first(0x0090A000), -1);
    EXPECT_GE(first(kUiRecord), 0);
}

}  // namespace
