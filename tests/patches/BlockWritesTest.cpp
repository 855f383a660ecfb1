// Hooks name the block they enter: into a block the build does not have, or
// one not written whole in this apply (with every block it calls), a switch
// hook writes the game's own bytes and a fixed hook writes nothing.
#include "platform/BlockWrites.h"
#include "blocks/app.h"
#include "tests/support/FakeGameMemory.h"

#include <gtest/gtest.h>

namespace {

using game::WriteFixedHook;
using game::WriteSwitchHook;
using testsupport::FakeGameMemory;
using testsupport::WriteRecord;

// call 0x008E8800 (troop-kind category) from 0x004A7134, and the game's bytes there.
const std::vector<std::uint8_t> kOn = {0xE8, 0xC7, 0x16, 0x44, 0x00, 0x90, 0x90};
const std::vector<std::uint8_t> kGame = {0x8B, 0x46, 0x08, 0x5E, 0xC3, 0x90, 0x90};

TEST(BlockWrites, HooksFollowTheirBlock)
{
    const blocks::Block *built = blocks::app::find("BaseTroopCategory");
    ASSERT_NE(built, nullptr);
    FakeGameMemory memory;
    game::PatchWriter writer([&memory] { return &memory; });

    // Not written yet in this apply: as if absent.
    EXPECT_TRUE(WriteSwitchHook(writer, built, 0x004A7134, true, kOn, kGame));
    EXPECT_FALSE(WriteFixedHook(writer, built, 0x004A7134, kOn));
    ASSERT_TRUE(game::WriteBlock(writer, built));
    memory.clearLog();
    EXPECT_TRUE(WriteSwitchHook(writer, built, 0x004A7134, true, kOn, kGame));
    EXPECT_TRUE(WriteSwitchHook(writer, built, 0x004A7134, false, kOn, kGame));
    EXPECT_TRUE(WriteSwitchHook(writer, nullptr, 0x004A7134, true, kOn, kGame));  // block absent: off form
    EXPECT_TRUE(WriteFixedHook(writer, built, 0x004A7134, kOn));
    EXPECT_FALSE(WriteFixedHook(writer, nullptr, 0x004A7134, kOn));  // block absent: not written
    EXPECT_FALSE(game::WriteBlock(writer, nullptr));

    EXPECT_EQ(memory.log(), (std::vector<WriteRecord>{
                                {0x004A7134, kOn}, {0x004A7134, kGame}, {0x004A7134, kGame}, {0x004A7134, kOn}}));
    EXPECT_EQ(writer.failedWrites(), 0);
}

// A hook leads into its block only when the block and every block it calls,
// directly or through other blocks (a block from a file through its
// declared calls), were written whole in this apply.
TEST(BlockWrites, AHookWaitsForEveryBlockItsBlockCalls)
{
    const std::vector<std::uint8_t> code(16, 0x90);
    const blocks::Branch toMiddle[] = {{4, 0x00910010}};
    const std::uint32_t toLast[] = {0x00910028};
    const blocks::Block first{"First", 0x00910000, code, {}, toMiddle};
    const blocks::Block middle{"Middle", 0x00910010, code, {}, {}, toLast};  // from a file: its calls declared
    const blocks::Block last{"Last", 0x00910020, code, {}, {}};
    const blocks::Block *all[] = {&first, &middle, &last};
    const std::vector<std::uint8_t> kIntoFirst = {0xE8, 0xC7, 0x8E, 0x46, 0x00};  // call 0x00910000
    FakeGameMemory memory;
    game::PatchWriter writer([&memory] { return &memory; });
    writer.setBlockPlaces([&](platform::GameAddress begin, platform::GameAddress end) {
        std::vector<game::BlockPlace> places;
        for (const blocks::Block *b : all)
            if (b->address < end && b->end() > begin)
                places.push_back({b->address, b->size(), b});
        return places;
    });
    const struct {
        const char *failing;  // the block whose write fails
        bool led;
    } cases[] = {{nullptr, true}, {"First", false}, {"Middle", false}, {"Last", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failing ? c.failing : "none");
        writer.resetCounts();
        memory.unwritable.clear();
        for (const blocks::Block *b : all)
            if (c.failing && b->name == c.failing)
                memory.unwritable.push_back(b->address);
        for (const blocks::Block *b : {&last, &middle, &first})
            game::WriteBlock(writer, b);
        EXPECT_EQ(game::LeadsIntoWritten(writer, &first), c.led);
        EXPECT_EQ(WriteFixedHook(writer, &first, 0x004A7134, kIntoFirst), c.led);
    }
}

TEST(BlockWrites, AHookThatMissesItsBlockIsRefused)
{
    const blocks::Block *other = blocks::app::find("BasePercentage");
    ASSERT_NE(other, nullptr);
    FakeGameMemory memory;
    game::PatchWriter writer([&memory] { return &memory; });
    EXPECT_THROW(WriteSwitchHook(writer, other, 0x004A7134, false, kOn, kGame), std::logic_error);
    EXPECT_THROW(WriteFixedHook(writer, other, 0x004A7134, kOn), std::logic_error);
    EXPECT_TRUE(memory.log().empty());
}

// A page writes into another block's slots only when that block was written
// in the same apply: the writer remembers the blocks written since the start
// of the apply, not the ones whose write failed.
TEST(BlockWrites, WrittenBlocksAreRememberedForOneApply)
{
    const blocks::Block *first = blocks::app::find("BaseTroopCategory");
    const blocks::Block *second = blocks::app::find("BasePercentage");
    ASSERT_TRUE(first && second);
    FakeGameMemory memory;
    memory.unwritable.push_back(second->address);
    game::PatchWriter writer([&memory] { return &memory; });

    EXPECT_TRUE(game::WriteBlock(writer, first));
    EXPECT_FALSE(game::WriteBlock(writer, second));
    EXPECT_TRUE(writer.blockWritten(first->address));
    EXPECT_FALSE(writer.blockWritten(second->address)) << "its write failed";
    writer.resetCounts();  // the next apply
    EXPECT_FALSE(writer.blockWritten(first->address));
}

}  // namespace
