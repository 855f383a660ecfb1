// The base-patch write sequence through the write-recording fake: addresses,
// sizes and order, idempotence, counted failures, and the write-order check.
#include "app/patches/BasePatches.h"
#include "blocks/app.h"
#include "tests/support/BlockBranches.h"
#include "tests/support/FakeGameMemory.h"
#include "tests/support/WriteOrderCheck.h"

#include <gtest/gtest.h>

namespace {

using testsupport::FakeGameMemory;
using testsupport::WriteRecord;

struct Expected {
    std::uint32_t address;
    std::size_t size;
};

// Every write in order: the two floats, the built blocks in table order, the
// fix-ups.
const Expected kSequence[] = {
    {0x008E8020, 4},   {0x008E8024, 4}, {0x008E8800, 40},  // troop-kind category
    {0x008E8828, 24},                                      // percentage
    {0x008E8898, 48},                                      // byte clamps
    {0x008E8930, 24},                                      // clamp between bounds
    {0x008E8AE0, 16},                                      // maximum
    {0x008E8AF0, 16},                                      // minimum
    {0x008E8900, 48},                                      // bit test
    {0x008E8840, 32},                                      // map cell address
    {0x008E8860, 16},                                      // ... from a pointer
    {0x008E8870, 16},                                      // cell terrain
    {0x008E8880, 24},                                      // cell bits 5-11
    {0x008E8A90, 40},                                      // unit on a cell
    {0x008E8AB8, 40},                                      // word of a kind-2 cell
    {0x008E88C8, 56},                                      // unit of a general
    {0x008E8970, 104},                                     // hex distance
    {0x008E89D8, 32},                                      // object byte at 0xC4 + n
    {0x008E89F8, 40},                                      // on own territory
    {0x008E8A20, 56},                                      // territory relation
    {0x008E8C00, 128},                                     // positions at one distance
    {0x008E8A58, 56},                                      // ring list
    {0x008E8B28, 96},                                      // units around a unit
    {0x008E8948, 40},                                      // coordinate range
    {0x008E8B00, 40},                                      // entity by number
    {0x008E8B88, 24},                                      // text length
    {0x008E8BA0, 40},                                      // text copy
    {0x0056DD00, 96},                                      // terrain byte (replaces the game's routine)
    {0x0056DC70, 48},                                      // troop level (replaces the game's routine)
    {0x00402A82, 4},   {0x00411CE0, 4}, {0x00411EA8, 4},  {0x00411F00, 4}, {0x00411F37, 4},
    {0x004121B8, 4},   {0x004151BE, 4}, {0x004152C4, 4},  {0x0073A8F1, 4}, {0x004151CC, 4},
};

std::vector<WriteRecord> Apply(FakeGameMemory &memory)
{
    game::PatchWriter writer([&memory] { return &memory; });
    app::patches::WriteBasePatches(writer);
    EXPECT_FALSE(writer.writingEnded());
    return memory.log();
}

TEST(BasePatches, WritesConstantsBlocksAndFixupsInOrder)
{
    FakeGameMemory memory;
    const auto log = Apply(memory);
    ASSERT_EQ(log.size(), std::size(kSequence));
    for (std::size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].address, kSequence[i].address);
        EXPECT_EQ(log[i].bytes.size(), kSequence[i].size);
    }
    EXPECT_EQ(log[0].bytes, (std::vector<std::uint8_t>{0x00, 0x00, 0x80, 0x3F}));
    EXPECT_EQ(log[1].bytes, (std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0x3F}));  // 0.5, not 0.05
    // Each block is written with its assembled bytes.
    for (const WriteRecord &w : log) {
        for (const blocks::Block &b : blocks::app::all()) {
            if (b.address == w.address) {
                EXPECT_TRUE(std::equal(w.bytes.begin(), w.bytes.end(), b.bytes.begin(), b.bytes.end())) << b.name;
            }
        }
    }
    EXPECT_EQ(memory.peek32(0x00402A82), 0x00000B98u);
    for (std::uint32_t operand : app::patches::kFixupPointerOperands)
        EXPECT_EQ(memory.peek32(operand), 0x008E2320u);
}

TEST(BasePatches, SecondRunWritesTheSameBytes)
{
    FakeGameMemory memory;
    const auto first = Apply(memory);
    memory.clearLog();
    const auto second = Apply(memory);
    EXPECT_EQ(first, second);
}

// The first failed write ends the writing: nothing after it is tried, and
// the failure is kept with its place.
TEST(BasePatches, AFailedWriteEndsTheWriting)
{
    FakeGameMemory memory;
    memory.unwritable = {kSequence[1].address};
    game::PatchWriter writer([&memory] { return &memory; });
    app::patches::WriteBasePatches(writer);
    EXPECT_TRUE(writer.writingEnded());
    EXPECT_EQ(memory.log().size(), 1u);
    ASSERT_TRUE(writer.firstFailedWrite());
    EXPECT_EQ(writer.firstFailedWrite()->address, kSequence[1].address);

    game::PatchWriter detached([] { return static_cast<platform::GameMemory *>(nullptr); });
    app::patches::WriteBasePatches(detached);
    EXPECT_TRUE(detached.writingEnded());
}

TEST(BasePatches, EveryCallLandsOnBytesWrittenBefore)
{
    FakeGameMemory memory;
    auto log = Apply(memory);
    testsupport::WriteOrderCheck check;
    check.caveAreas = {{0x008E8000, 0x008E9000}};
    testsupport::AddBlockBranches(check, blocks::app::all());
    EXPECT_EQ(testsupport::Describe(check.run(log)), "");

    // The check sees it when a caller of the map-cell routine comes first.
    auto cell = std::find_if(log.begin(), log.end(), [](const WriteRecord &w) { return w.address == 0x008E8840; });
    ASSERT_NE(cell, log.end());
    WriteRecord moved = *cell;
    log.erase(cell);
    log.push_back(moved);
    const auto problems = check.run(log);
    // Its five callers: the cell address from a pointer, terrain, territory,
    // the unit on a cell and the word of a kind-2 cell.
    ASSERT_EQ(problems.size(), 5u) << testsupport::Describe(problems);
    for (const auto &p : problems) {
        EXPECT_EQ(p.target, 0x008E8840u);
        EXPECT_EQ(p.reason, "lands on bytes written only later");
    }
}

TEST(BasePatches, EveryWriteLiesInTheCaveAreaOrTheGamesCode)
{
    // New routines go into the free memory the write-order check knows as
    // cave area; the only writes into the game's code are the two replaced
    // routines and the operand fix-ups.
    FakeGameMemory memory;
    const auto log = Apply(memory);
    const testsupport::AddressRange code{0x00401000, 0x007F0000};
    for (const WriteRecord &w : log) {
        const auto last = static_cast<std::uint32_t>(w.address + w.bytes.size() - 1);
        bool known = code.contains(w.address) && code.contains(last);
        for (const auto &area : testsupport::SystemCaveAreas())
            known = known || (area.contains(w.address) && area.contains(last));
        EXPECT_TRUE(known) << std::hex << w.address;
    }
}

}  // namespace
