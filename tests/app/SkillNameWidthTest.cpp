// The extended skill code and the skill-name width: each layer of the code
// is written only with rows 0-99 complete and every block of it built (the
// number layer whole or not at all), in the code's order, with the UI data
// file between; exact bytes that lead into a block follow it; blocks of
// other pages that call the code are usable only in an apply that wrote
// what they call; the apply and the game launch run the step right after
// the base patches and the skill tables.
#include "app/patches/BasePatches.h"
#include "app/patches/ExtendedSkillCode.h"
#include "blocks/app.h"
#include "blocks/rules.h"
#include "packages/SkillTable.h"
#include "platform/BlockWrites.h"
#include "tests/app/AppFixture.h"
#include "tests/support/SystemWriteOrder.h"
#include "tests/support/FakeProcessSystem.h"
#include "tests/support/WriteOrderCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>

using testsupport::FakeGameMemory;
using testsupport::NoteBlockWritten;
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
    // The base routines some of its blocks call: written, as every apply
    // writes them first. The game's free memory as the program knows it.
    void SetUp() override
    {
        writer.setFreeMemory(app::patches::FreeMemoryBegin, app::patches::FreeMemoryEnd);
        for (const app::patches::BaseBlock &base : app::patches::BaseBlocks())
            writer.noteBlockWritten(base.address, base.length);
    }
    FakeGameMemory memory;
    game::PatchWriter writer{[this] { return &memory; }};
    std::function<void()> uiFile = [this] { memory.write(kUiRecord, "\x5A\xA5", 2); };
};

// The writes of the effect layer, in their order.
const std::vector<std::uint32_t> kEffectLayer = {
    0x0090A060, 0x004890F0, 0x0090A0C8, 0x0090A208, 0x0090A120, 0x0090A198, 0x0090A160, 0x0090A290, 0x004C8169,
    0x0090A2A8, 0x004C87FD, 0x0090A260, 0x0090A2C0, 0x0049DD10, 0x004CEA3B, 0x0048A271, 0x005F6E6E, 0x0090A2D8,
    0x005E9BA7, 0x005E9CB2, 0x005E9CB9, 0x005ED9C6, 0x005ED9CD, 0x005F843D, 0x005F8480};

// Writes 1-32, the UI data file, 34 and 35: the whole code in its order.
const std::vector<std::uint32_t> kWholeCode = {
    0x0090A000, 0x00490C6A, 0x004915EA, 0x004899D0, 0x0090A060, 0x004890F0, 0x0090A090, 0x0048B973, 0x0090A0C8,
    0x0090A208, 0x0090A120, 0x0090A198, 0x0090A160, 0x0090A290, 0x004C8169, 0x0090A2A8, 0x004C87FD, 0x0090A260,
    0x0090A2C0, 0x004C93E3, 0x0049DD10, 0x004CEA3B, 0x0048A271, 0x005F6E6E, 0x0090A2D8, 0x005E9BA7, 0x005E9CB2,
    0x005E9CB9, 0x005ED9C6, 0x005ED9CD, 0x005F843D, 0x005F8480, kUiRecord,  0x008AB9FC, 0x008ACF54};

// Calls and jumps inside the exact bytes.
const std::vector<std::uint32_t> kExactBranchSites = {0x0048B98A, 0x0090A2A1, 0x0090A2B4, 0x004C8169,
                                                      0x004CEA42, 0x0048A277, 0x0048A284};

Bytes Of(std::span<const std::uint8_t> bytes) { return Bytes(bytes.begin(), bytes.end()); }

std::vector<std::uint32_t> Addresses(const std::vector<WriteRecord> &log)
{
    std::vector<std::uint32_t> order;
    for (const WriteRecord &w : log)
        order.push_back(w.address);
    return order;
}

TEST_F(ExtendedSkillCode, ThisBuildWritesTheEffectLayerOnlyWithCompleteRows)
{
    EXPECT_TRUE(app::patches::SkillLayerBuilt(app::patches::SkillLayer::Effects, BuildFinder));
    EXPECT_FALSE(app::patches::SkillLayerBuilt(app::patches::SkillLayer::Numbers, BuildFinder));
    for (const char *absent : {"SkillRecordLookup", "SkillRecordUnpack"})
        EXPECT_EQ(blocks::app::find(absent), nullptr) << absent << " is left out";
    for (const char *built : {"SkillTroopFlag", "SkillTribeTests"})
        EXPECT_NE(blocks::app::find(built), nullptr) << built << " is built";

    auto layers = app::patches::WriteSkillNameWidth(writer, false, uiFile, BuildFinder);
    EXPECT_FALSE(layers.effects || layers.numbers);
    EXPECT_EQ(memory.log(), (std::vector<WriteRecord>{{kUiRecord, {0x5A, 0xA5}}}));

    memory.clearLog();
    layers = app::patches::WriteSkillNameWidth(writer, true, uiFile, BuildFinder);
    EXPECT_TRUE(layers.effects);
    EXPECT_FALSE(layers.numbers);
    std::vector<std::uint32_t> expected = kEffectLayer;
    expected.push_back(kUiRecord);
    EXPECT_EQ(Addresses(memory.log()), expected) << "nothing of the number layer, nor 34 and 35";
    for (const auto &write : app::patches::ExtendedSkillWrites()) {
        if (write.layer != app::patches::SkillLayer::Effects)
            continue;
        EXPECT_EQ(memory.peek(write.address, write.length).size(), write.length);
        if (!write.block.empty())
            EXPECT_EQ(memory.peek(write.address, write.length), Of(blocks::app::find(write.block)->bytes)) << write.block;
        else
            EXPECT_EQ(memory.peek(write.address, write.length), write.bytes) << std::hex << write.address;
    }
    for (std::uint32_t block : {0x0090A060u, 0x004890F0u, 0x0090A0C8u, 0x0090A208u, 0x0090A198u, 0x0090A2C0u})
        EXPECT_TRUE(writer.blockWritten(block)) << std::hex << block;
    EXPECT_FALSE(writer.blockWritten(0x0090A000));
}

// The code goes in block before what leads into it, and a failed write
// ends the writing: after a failure at any write of the effect layer, what
// went in is the layer's writes before it (and the UI data file, which is
// not the writer's).
TEST_F(ExtendedSkillCode, AFailedWriteLeavesTheWritesBeforeIt)
{
    for (auto failing = kEffectLayer.begin(); failing != kEffectLayer.end(); ++failing) {
        SCOPED_TRACE(std::to_string(*failing));
        memory.clearLog();
        memory.unwritable = {*failing};
        writer.startApplyRecord();
        SetUp();  // the base routines of this apply
        app::patches::WriteSkillNameWidth(writer, true, uiFile, BuildFinder);
        std::vector<std::uint32_t> expected(kEffectLayer.begin(), failing);
        expected.push_back(kUiRecord);
        EXPECT_EQ(Addresses(memory.log()), expected);
    }
}

TEST_F(ExtendedSkillCode, IncompleteRowsWriteNoneOfTheCode)
{
    StandIns all;
    ASSERT_TRUE(app::patches::SkillLayerBuilt(app::patches::SkillLayer::Numbers, all.finder()));
    const auto layers = app::patches::WriteSkillNameWidth(writer, false, uiFile, all.finder());
    EXPECT_FALSE(layers.effects || layers.numbers);
    EXPECT_EQ(memory.log(), (std::vector<WriteRecord>{{kUiRecord, {0x5A, 0xA5}}}));
    EXPECT_FALSE(writer.blockWritten(0x0090A198));
}

// With every block of both layers there and complete rows: writes 1-32 (each cave before
// what leads into it: 6 before 5, 8 before 7), the UI data file, 34 and 35.
TEST_F(ExtendedSkillCode, CompleteRowsWriteTheWholeCodeInItsOrder)
{
    StandIns all;
    ASSERT_TRUE(app::patches::WriteSkillNameWidth(writer, true, uiFile, all.finder()).numbers);
    EXPECT_EQ(Addresses(memory.log()), kWholeCode);
    auto at = [&](std::uint32_t a) {
        for (const WriteRecord &w : memory.log())
            if (w.address == a)
                return w.bytes;
        return Bytes{};
    };
    // Exact bytes, as written.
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
    app::patches::WriteBasePatches(writer);  // as the apply does first
    app::patches::WriteSkillNameWidth(writer, true, uiFile, all.finder());
    testsupport::WriteOrderCheck check;
    check.caveAreas = testsupport::SystemCaveAreas();
    // Calls and jumps inside the exact bytes, and those of the built blocks.
    check.branchSites = kExactBranchSites;
    testsupport::AddBlockBranches(check, blocks::app::all());
    EXPECT_EQ(testsupport::Describe(check.run(memory.log())), "");

    // Where the exact calls and jumps land.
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

    NoteBlockWritten(writer, 0x0090A060);
    EXPECT_EQ(app::patches::BlockUsableInApply(&callsLookup, writer), &callsLookup);
    EXPECT_EQ(app::patches::BlockUsableInApply(&callsBase, writer), nullptr);
    NoteBlockWritten(writer, 0x0090A198);
    EXPECT_EQ(app::patches::BlockUsableInApply(&callsBase, writer), &callsBase);
    writer.startApplyRecord();  // the next apply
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

TEST_F(SkillNameWidthApply, TheEffectLayerFollowsTheBasePatchesWithCompleteRowsOnly)
{
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "complete rows" : "today's default rows");
        if (complete)
            completeSkillRows();
        else
            ASSERT_FALSE(packages::DefaultSkillsComplete(form->LstVwSkill.items()));
        memory->clearLog();
        form->BtnApplyClick();
        EXPECT_TRUE(ui.errors.empty());
        const std::ptrdiff_t width = first(kUiRecord);
        ASSERT_GE(width, 0);
        EXPECT_GE(first(0x00998000), 0) << "the skill tables";
        for (const auto &write : app::patches::ExtendedSkillWrites()) {
            const bool written = complete && write.layer == app::patches::SkillLayer::Effects;
            EXPECT_EQ(wroteInto(write.address, write.address + write.length), written) << std::hex << write.address;
        }
        if (complete) {
            EXPECT_LT(first(0x0099F800), first(0x0090A060)) << "the code after the tables it reads";
            EXPECT_LT(first(0x0090A060), first(0x0048A271)) << "the hook after the code it leads into";
        }
        EXPECT_EQ(first(0x008AB9FC), -1);
        EXPECT_EQ(first(0x008ACF54), -1);
    }
}

// With complete rows and every treasure option on, every call and jump that
// a whole apply writes lands on bytes written before it.
TEST_F(SkillNameWidthApply, EveryCallOfAWholeApplyWithTheEffectLayerFollowsItsBlock)
{
    completeSkillRows();
    for (forms::CheckBox *box : {&form->CkBxTreasureAbility, &form->CkBxTreasureSkill, &form->CkBxTreasureAdaption,
                                 &form->CkBxTreasureNoConfiscate})
        box->setChecked(true);
    form->BtnApplyClick();
    EXPECT_TRUE(ui.errors.empty());
    // The treasure skill option's jump goes in with the effect test it is part of.
    platform::GameAddress jump = 0;
    ASSERT_TRUE(game::Rel32Target(0x004890FB, memory->peek(0x004890FB, 5), jump));
    EXPECT_EQ(jump, 0x008EA258u) << "the treasure skill option's jump is written";
    auto check = testsupport::SystemWriteOrderCheck({0x004C8169, 0x004CEA42, 0x0048A277, 0x0048A284, 0x00488D4F,
                                                     0x004890FB, 0x0090A116,
                                                     0x0090A257});  // the treasure skill option's jumps
    // The return sequences of the effect collections, which the treasure
    // skill option replaces once the collections were written.
    check.laterSlots = {0x0090A111, 0x0090A252};
    EXPECT_EQ(testsupport::Describe(check.run(memory->log())), "");
}

TEST_F(SkillNameWidthApply, OnceEveryBlockIsThereACompleteListGetsTheCodeAfterTheSkillTables)
{
    completeSkillRows();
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
    EXPECT_LT(first(0x008A802C), first(0x00980000));
    for (std::uint32_t table : {0x00980000u, 0x00998000u, 0x0099F800u})
        EXPECT_LT(first(table), first(0x0090A000)) << "the code after the tables it reads";
    EXPECT_LT(first(0x005F8480), first(kUiRecord));
    EXPECT_LT(first(kUiRecord), first(0x008ACF54));
    EXPECT_LT(first(0x008ACF54), first(0x008EA370)) << "the treasure options after the code";

    // The next apply with a row missing its data writes none of it again.
    form->LstVwSkill.mutableItem(42).SubItems[4].clear();
    memory->clearLog();
    form->BtnApplyClick();
    EXPECT_EQ(first(0x0090A000), -1);
    EXPECT_GE(first(kUiRecord), 0);
}

// The number layer's two left-out blocks from block files (the look-up as raw
// bytes, the unpacking as hex text): with both of the right form an apply
// with complete rows writes the whole code in its order, each block before
// what leads into it; a file of the wrong form, or one alone, is refused by
// name and the apply writes what it writes without files. The game launch's
// early pass, outside an apply, takes no block from a file.
TEST_F(SkillNameWidthApply, TheNumberLayerFromBlockFilesIsWrittenWholeOrNotAtAll)
{
    const struct {
        std::size_t lookup, unpack;  // bytes of the two files; 0: no file
        const char *refused;         // what the message names; nullptr: both taken
    } cases[] = {
        {96, 56, nullptr},
        {0x21, 1, nullptr},                 // shorter: padded with CC
        {97, 56, "blocks/0090A000.bin"},    // longer than the block
        {0x20, 56, "blocks/0090A000.bin"},  // the reverse's entry at 0x20 lies beyond it
        {96, 57, "blocks/0090A090.txt"},
        {96, 0, "0090A090"},  // one piece alone: the missing one is named
    };
    completeSkillRows();
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.lookup) + " and " + std::to_string(c.unpack) + " bytes");
        std::filesystem::remove_all(dir / "blocks");
        Bytes lookup(c.lookup, 0x90), unpack;
        if (c.lookup)
            writeFile("blocks/0090A000.bin", std::string(lookup.begin(), lookup.end()));
        std::string unpackText;
        for (std::size_t i = 0; i < c.unpack; ++i) {
            unpackText += i % 16 == 15 ? "91\r\n" : "91 ";
            unpack.push_back(0x91);
        }
        if (c.unpack)
            writeFile("blocks/0090A090.txt", unpackText);
        ui.messages.clear();
        memory->clearLog();
        form->BtnApplyClick();
        EXPECT_TRUE(ui.errors.empty());
        if (c.refused) {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_NE(ui.messages[0].find(c.refused), std::string::npos) << ui.messages[0];
        } else {
            EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        }

        std::vector<std::uint32_t> expected;
        for (std::uint32_t a : kWholeCode)
            if (!c.refused || a == kUiRecord || std::find(kEffectLayer.begin(), kEffectLayer.end(), a) != kEffectLayer.end())
                expected.push_back(a);
        // Each once, in the order of what leads where (the check below).
        std::vector<std::uint32_t> code;
        for (const WriteRecord &w : memory->log())
            if (std::find(kWholeCode.begin(), kWholeCode.end(), w.address) != kWholeCode.end())
                code.push_back(w.address);
        std::ranges::sort(code);
        std::ranges::sort(expected);
        EXPECT_EQ(code, expected);
        if (c.refused) {
            for (const auto &write : app::patches::ExtendedSkillWrites()) {
                if (write.layer == app::patches::SkillLayer::Numbers) {
                    EXPECT_FALSE(wroteInto(write.address, write.address + write.length)) << std::hex << write.address;
                }
            }
            continue;
        }
        lookup.resize(96, 0xCC);
        unpack.resize(56, 0xCC);
        EXPECT_EQ(memory->peek(0x0090A000, 96), lookup);
        EXPECT_EQ(memory->peek(0x0090A090, 56), unpack);
        auto check = testsupport::SystemWriteOrderCheck();
        check.branchSites.insert(check.branchSites.end(), kExactBranchSites.begin(), kExactBranchSites.end());
        EXPECT_EQ(testsupport::Describe(check.run(memory->log())), "");

        memory->clearLog();
        form->ApplySkillNameWidth();  // as the game launch does before its apply
        EXPECT_GE(first(0x0090A060), 0);
        EXPECT_EQ(first(0x0090A000), -1);
        EXPECT_EQ(first(0x00490C6A), -1);
    }
}

}  // namespace

// A skill file with every skill 0-99 complete, imported on the skill page:
// the apply writes the skill tables into the stand-in game, then the effect
// layer that reads them, and with the treasure skill option its jumps into
// the layer. With
// the default rows an apply writes none of the layer, nor the option's jumps.
class SkillEffectLayerEndToEnd : public testsupport::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        form->AppPath = dir.string();
        installUiData();
        form->CkBxTreasureSkill.setChecked(true);
    }
    static Bytes Expected(const app::patches::ExtendedSkillWrite &write)
    {
        return write.block.empty() ? write.bytes : Of(blocks::app::find(write.block)->bytes);
    }
};

// What the treasure skill option writes into the layer's blocks.
const WriteRecord kTreasureJumps[] = {
    {0x004890FB, {0xE9, 0x58, 0x11, 0x46, 0x00}},                          // jmp 0x008EA258
    {0x0090A111, {0xBD, 0x01, 0x00, 0x00, 0x00, 0xE9, 0xA5, 0x01, 0xFE, 0xFF}},  // mov ebp, 1 / jmp 0x008EA2C0
    {0x0090A252, {0xBD, 0x04, 0x00, 0x00, 0x00, 0xE9, 0x64, 0x00, 0xFE, 0xFF}},  // mov ebp, 4 / jmp 0x008EA2C0
};

TEST_F(SkillEffectLayerEndToEnd, ACompleteSkillFileTakesEffectInTheStandInGame)
{
    importCompleteSkills();
    testsupport::StandInGame game;
    applyToStandInGame(game);

    for (const auto &write : app::patches::ExtendedSkillWrites()) {
        if (write.layer != app::patches::SkillLayer::Effects)
            continue;
        Bytes expected = Expected(write);
        for (const WriteRecord &jump : kTreasureJumps)
            if (jump.address >= write.address && jump.address < write.address + write.length)
                std::copy(jump.bytes.begin(), jump.bytes.end(), expected.begin() + (jump.address - write.address));
        EXPECT_EQ(game.read(write.address, write.length), expected) << std::hex << write.address;
    }
    EXPECT_EQ(game.read(0x0090A000, 96), Bytes(96, 0)) << "nothing of the number layer";
    EXPECT_EQ(game.read(0x00490C6A, 5), Bytes(5, 0));
    EXPECT_EQ(game.read(0x008AB9FC, 1), Bytes{0});

    // The skill tables the layer reads: skill 42 lists effect 43 and fits
    // every troop type.
    Bytes combo = game.read(0x00998000 + 30 * 42, 30);
    EXPECT_EQ(Bytes(combo.begin(), combo.begin() + 4), (Bytes{43, 0, 0xFF, 0xFF}));
    EXPECT_EQ(Bytes(combo.begin() + 24, combo.end()), Bytes(6, 1));
    EXPECT_EQ(game.read32(0x0099F800 + 8 * 42), 42u);
    // The treasure skill option's blocks.
    EXPECT_EQ(game.read(0x008EA258, 104), Of(blocks::rules::find("TreasureEffectTest")->bytes));
    EXPECT_EQ(game.read(0x008EA2C0, 120), Of(blocks::rules::find("TreasureSkillEffects")->bytes));
}

TEST_F(SkillEffectLayerEndToEnd, TheDefaultRowsWriteNoneOfTheLayer)
{
    ASSERT_FALSE(packages::DefaultSkillsComplete(form->LstVwSkill.items()));
    testsupport::StandInGame game;
    applyToStandInGame(game);
    for (const auto &write : app::patches::ExtendedSkillWrites())
        EXPECT_EQ(game.read(write.address, write.length), Bytes(write.length, 0)) << std::hex << write.address;
    EXPECT_EQ(game.read(0x008EA258, 104), Bytes(104, 0)) << "nor the treasure effect test";
    EXPECT_EQ(game.read(0x008EA2C0, 120), Bytes(120, 0));
}

// With the number layer's two block files beside the program, an apply of a
// complete skill file writes the whole code into the stand-in game: the
// supplied blocks (padded with CC), their hooks, and the last two values.
TEST_F(SkillEffectLayerEndToEnd, TheNumberLayerFromBlockFilesReachesTheStandInGame)
{
    importCompleteSkills();
    writeFile("blocks/0090A000.bin", std::string(96, '\x90'));
    writeFile("blocks/0090A090.txt", "31 C0 C3");
    testsupport::StandInGame game;
    applyToStandInGame(game);

    Bytes unpack = {0x31, 0xC0, 0xC3};
    unpack.resize(56, 0xCC);
    for (const auto &write : app::patches::ExtendedSkillWrites()) {
        if (write.layer != app::patches::SkillLayer::Numbers)
            continue;
        const Bytes expected = write.address == 0x0090A000   ? Bytes(96, 0x90)
                               : write.address == 0x0090A090 ? unpack
                                                             : Expected(write);
        EXPECT_EQ(game.read(write.address, write.length), expected) << std::hex << write.address;
    }
    EXPECT_EQ(game.read(0x008AB9FC, 1), Bytes{0x08});
    EXPECT_EQ(game.read(0x008ACF54, 1), Bytes{0x08});
    EXPECT_EQ(game.read(0x0090A060, 48), Of(blocks::app::find("SkillEffectLookup")->bytes)) << "and the effect layer";
}
