// Hooks name the block they enter: into a block the build does not have, or
// one not written whole in this apply (with every block it calls), a switch
// hook writes the game's own bytes and a fixed hook writes nothing.
#include "platform/BlockWrites.h"
#include "blocks/app.h"
#include "tests/support/FakeGameMemory.h"
#include "tests/support/StandInGame.h"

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
    EXPECT_FALSE(writer.writingEnded());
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
        writer.startApplyRecord();
        memory.unwritable.clear();
        for (const blocks::Block *b : all)
            if (c.failing && b->name == c.failing)
                memory.unwritable.push_back(b->address);
        for (const blocks::Block *b : {&last, &middle, &first})
            game::WriteBlock(writer, b);
        EXPECT_EQ(game::Runnable(writer, &first), c.led);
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
    writer.startApplyRecord();  // the next apply
    EXPECT_FALSE(writer.blockWritten(first->address));
}

}  // namespace

namespace {

// A writer that knows two blocks of the program: one in free memory and one
// written over the game's own routine at 0x00500000.
struct KnownBlocks {
    std::vector<std::uint8_t> code = std::vector<std::uint8_t>(16, 0x90);
    blocks::Block cave{"Cave", 0x00910000, code, {}, {}};
    // Over the game's routines: one keeps its routine's contract, one does not.
    blocks::Block overGame{"OverGame", 0x00500000, code, {}, {}};
    blocks::Block otherContract{"OtherContract", 0x00501000, code, {}, {}};
    FakeGameMemory memory;
    game::PatchWriter writer{[this] { return &memory; }};
    KnownBlocks()
    {
        writer.setFreeMemory(0x008A0000, 0x00920000);
        writer.setBlockPlaces([this](platform::GameAddress begin, platform::GameAddress end) {
            std::vector<game::BlockPlace> places;
            for (const blocks::Block *b : {&cave, &overGame, &otherContract})
                if (b->address < end && b->end() > begin)
                    places.push_back({b->address, b->size(), b, b == &overGame});
            return places;
        });
    }
};

// jmp from 0x004A0000 to `target`, and the game's bytes there.
std::vector<std::uint8_t> JumpTo(platform::GameAddress target)
{
    const std::uint32_t rel = target - (0x004A0000 + 5);
    return {0xE9, std::uint8_t(rel), std::uint8_t(rel >> 8), std::uint8_t(rel >> 16), std::uint8_t(rel >> 24)};
}
const std::vector<std::uint8_t> kSiteGame = {0x8B, 0x46, 0x08, 0x5E, 0xC3};

}  // namespace

// A slot, a table or a placeholder goes into a block's place only when a
// block written in this apply holds those bytes; a refused write is no
// failed transfer.
TEST(BlockWrites, SlotsGoOnlyIntoBlocksWrittenInThisApply)
{
    KnownBlocks k;
    EXPECT_FALSE(k.writer.value(0x00910004, 7, 1));
    EXPECT_FALSE(k.writer.tableBlock(0x0090FFFC, std::vector<std::uint8_t>(8, 1))) << "its end lies in the block";
    EXPECT_FALSE(k.writer.fixedPatch(0x00500004, std::vector<std::uint8_t>{0x90, 0x90})) << "over the game's routine: the routine stays whole";
    EXPECT_TRUE(k.memory.log().empty());
    EXPECT_FALSE(k.writer.writingEnded());

    EXPECT_TRUE(k.writer.value(0x0090FF00, 7, 1)) << "free memory no block uses";
    ASSERT_TRUE(game::WriteBlock(k.writer, &k.cave));
    EXPECT_TRUE(k.writer.value(0x00910004, 7, 1));
    k.writer.startApplyRecord();  // the next apply, whose write of the block fails
    k.memory.unwritable = {0x00910000};
    EXPECT_FALSE(game::WriteBlock(k.writer, &k.cave));
    EXPECT_FALSE(k.writer.switchPatch(0x00910004, true, std::vector<std::uint8_t>{0x01}, std::vector<std::uint8_t>{0x02}));
}

// One rule answers for a slot and a hook into the same byte: a byte in a
// block's place is there only when a place holding it was written whole in
// this apply (the innermost of nested places), whatever else was written
// over it.
TEST(BlockWrites, ASlotAndAHookIntoOneByteGetOneAnswer)
{
    const std::vector<std::uint8_t> code(32, 0x90);
    const blocks::Block outer{"Outer", 0x00910000, code, {}, {}};
    const blocks::Block inner{"Inner", 0x00910008, std::span(code).first(8), {}, {}};
    const struct {
        const char *what;
        std::function<void(game::PatchWriter &)> written;
        bool there;  // at 0x0091000C, inside both places
    } cases[] = {
        {"nothing written", [](game::PatchWriter &) {}, false},
        {"the outer block", [&](game::PatchWriter &w) { w.cave(outer.address, outer.bytes, &outer); }, true},
        {"the inner block", [&](game::PatchWriter &w) { w.cave(inner.address, inner.bytes, &inner); }, true},
        {"bytes shorter than the outer block at its address",
         [&](game::PatchWriter &w) { w.cave(outer.address, std::span(code).first(16)); }, false},
        {"another block's bytes over it", [&](game::PatchWriter &w) { w.cave(0x0090FFF0, code); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FakeGameMemory memory;
        game::PatchWriter w([&memory] { return &memory; });
        w.setFreeMemory(0x008A0000, 0x00920000);
        w.setBlockPlaces([&](platform::GameAddress begin, platform::GameAddress end) {
            std::vector<game::BlockPlace> places;
            for (const blocks::Block *b : {&outer, &inner})
                if (b->address < end && b->end() > begin)
                    places.push_back({b->address, b->size(), b});
            return places;
        });
        c.written(w);
        const blocks::Block *into = nullptr;
        EXPECT_EQ(w.entered(0x0091000C, into), c.there) << "a hook";
        EXPECT_EQ(w.inWrittenBlocks(0x0091000C, 0x0091000D), c.there) << "a slot";
        if (c.there) {
            EXPECT_EQ(into, c.what == std::string("the outer block") ? &outer : &inner) << "the innermost written";
        }
    }
}

// A write that goes in part before it fails (the kernel wrote its first
// page, its second cannot be read or written) gets the bytes found there
// back: the game never runs half old, half new code, whether it is the
// game's own or a block an earlier apply wrote into free memory.
TEST(BlockWrites, AWriteCutAtAPageGetsTheBytesBeforeItBack)
{
    const std::vector<std::uint8_t> before = {1, 2, 3, 4, 5, 6, 7, 8}, ours(8, 0x90);
    for (platform::GameAddress at : {0x00500FFCu, 0x0090FFFCu}) {
        SCOPED_TRACE(testing::Message() << std::hex << at);
        FakeGameMemory memory;
        memory.poke(at, before);
        memory.unwritableFrom = {at + 4};
        memory.unreadable = {{at + 4, 4}};
        game::PatchWriter w([&memory] { return &memory; });
        w.setFreeMemory(0x008A0000, 0x00920000);
        EXPECT_FALSE(w.cave(at, ours));
        EXPECT_TRUE(w.writingEnded());
        EXPECT_EQ(memory.peek(at, 8), before);
    }
}

// The same on a real process, the stand-in game, whose mapping ends at
// 0x00A00000: over the game's own bytes, and over a block in free memory
// (here up to that end) across a page that cannot be read.
TEST(BlockWrites, AWriteCutAtAnUnmappedPageOfARealProcessLeavesTheBytesThere)
{
    testsupport::StandInGame game;
    const std::unique_ptr<platform::GameMemory> memory = game.openMemory();
    constexpr platform::GameAddress at = 0x009FFFFC;
    const std::vector<std::uint8_t> there = {0x11, 0x22, 0x33, 0x44};
    const struct {
        const char *what;
        platform::GameAddress freeBegin, freeEnd;
        std::size_t size;
    } cases[] = {
        {"the game's own bytes, two pages", 0x008A0000, 0x00920000, 8},
        {"a block in free memory, the middle of three pages unmapped", 0x009F0000, 0x00A00000, 4 + 0x1000 + 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(memory->write(at, there.data(), there.size()));
        game::PatchWriter w([&memory] { return memory.get(); });
        w.setFreeMemory(c.freeBegin, c.freeEnd);
        EXPECT_FALSE(w.cave(at, std::vector<std::uint8_t>(c.size, 0x90)));
        EXPECT_TRUE(w.writingEnded());
        EXPECT_EQ(game.read(at, there.size()), there);
    }
}

// A hook (a rel32 jump or call, then no-operation bytes) leads only where
// the game may run: the game's own code, a block written in this apply, or
// the start of the game's routine under a block over it that was not
// written. A switch patch writes its game bytes instead, a fixed patch
// nothing.
TEST(BlockWrites, AHookLeadsOnlyWhereTheGameMayRun)
{
    const struct {
        const char *what;
        platform::GameAddress target;
        bool writeCave, writeOverGame;
        bool led;
    } cases[] = {
        {"the game's own code", 0x00480000, false, false, true},
        {"a block not written", 0x00910000, false, false, false},
        {"a block written", 0x00910008, true, false, true},
        {"free memory nothing was written to", 0x00911000, false, false, false},
        {"a cave of exact bytes written", 0x00911004, false, false, true},
        {"the game's routine under a block not written that keeps its contract", 0x00500000, false, false, true},
        {"the game's routine under a block not written with another contract", 0x00501000, false, false, false},
        {"inside the game's routine under a block not written", 0x00500004, false, false, false},
        {"inside a block over the game's code, written", 0x00500004, false, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        KnownBlocks k;
        if (c.writeCave)
            game::WriteBlock(k.writer, &k.cave);
        if (c.writeOverGame)
            game::WriteBlock(k.writer, &k.overGame);
        k.writer.cave(0x00911000, std::vector<std::uint8_t>(8, 0x90));  // exact bytes, no block of the program's
        if (c.target == 0x00911000)
            k.writer.startApplyRecord();
        k.memory.clearLog();
        const auto hook = JumpTo(c.target);
        EXPECT_EQ(k.writer.fixedPatch(0x004A0000, hook), c.led);
        EXPECT_TRUE(k.writer.switchPatch(0x004A0000, true, hook, kSiteGame));
        std::vector<WriteRecord> expected;
        if (c.led)
            expected.push_back({0x004A0000, hook});
        expected.push_back({0x004A0000, c.led ? hook : kSiteGame});
        EXPECT_EQ(k.memory.log(), expected);
    }
}

// Of two blocks that share a place, the one written is the one followed: a
// hook into the place leads on only when that block's calls do.
TEST(BlockWrites, OfTwoBlocksInOnePlaceTheOneWrittenIsFollowed)
{
    const std::vector<std::uint8_t> code(16, 0x90);
    const blocks::Branch toMissing[] = {{4, 0x00910100}};
    const blocks::Block callsMissing{"CallsMissing", 0x00910000, code, {}, toMissing};
    const blocks::Block standsAlone{"StandsAlone", 0x00910000, code, {}, {}};
    const blocks::Block missing{"Missing", 0x00910100, code, {}, {}};
    for (const blocks::Block *written : {&callsMissing, &standsAlone}) {
        SCOPED_TRACE(std::string(written->name));
        FakeGameMemory memory;
        game::PatchWriter writer([&memory] { return &memory; });
        writer.setFreeMemory(0x008A0000, 0x00920000);
        writer.setBlockPlaces([&](platform::GameAddress begin, platform::GameAddress end) {
            std::vector<game::BlockPlace> places;
            for (const blocks::Block *b : {&callsMissing, &standsAlone, &missing})
                if (b->address < end && b->end() > begin)
                    places.push_back({b->address, b->size(), b});
            return places;
        });
        ASSERT_TRUE(game::WriteBlock(writer, written));
        EXPECT_EQ(writer.runnableAt(0x00910000), written == &standsAlone);
    }
}

// Exact bytes that other writes lead into (WriteFixedCode) go in only where
// a fixed patch would (a jump at their start into code the game may run, a
// block's place only when its block was written) and where the block they
// enter may run; once written, a jump into them leads into written code.
TEST(BlockWrites, ExactCodeIsHeldBackAsAFixedPatchAndThenCountsAsWritten)
{
    constexpr platform::GameAddress at = 0x00911000;  // free memory no block uses
    auto jumpTo = [](platform::GameAddress from, platform::GameAddress target) {
        const std::uint32_t rel = target - (from + 5);
        return std::vector<std::uint8_t>{0xE9, std::uint8_t(rel), std::uint8_t(rel >> 8), std::uint8_t(rel >> 16),
                                         std::uint8_t(rel >> 24), 0xCC};
    };
    const struct {
        const char *what;
        platform::GameAddress place;
        platform::GameAddress jumpTarget;  // 0: no jump at the start
        bool caveWritten, intoCave, failing;
        bool written;
    } cases[] = {
        {"code of its own", at, 0, false, false, false, true},
        {"a jump into the game's own code", at, 0x00480000, false, false, false, true},
        {"a jump into a block not written", at, 0x00910000, false, false, false, false},
        {"a jump into a block written", at, 0x00910000, true, false, false, true},
        {"entering a block not written", at, 0, false, true, false, false},
        {"entering a block written", at, 0, true, true, false, true},
        {"in a block's place, not written", 0x00910004, 0, false, false, false, false},
        {"a failed transfer", at, 0, false, false, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        KnownBlocks k;
        if (c.caveWritten) {
            ASSERT_TRUE(game::WriteBlock(k.writer, &k.cave));
        }
        if (c.failing)
            k.memory.unwritable = {c.place};
        k.memory.clearLog();
        const std::vector<std::uint8_t> bytes =
            c.jumpTarget ? jumpTo(c.place, c.jumpTarget) : std::vector<std::uint8_t>{0x31, 0xC0, 0xC3};
        EXPECT_EQ(game::WriteFixedCode(k.writer, c.intoCave ? &k.cave : nullptr, c.place, bytes), c.written);
        EXPECT_EQ(k.writer.blockWritten(c.place), c.written);
        if (c.place == at) {
            EXPECT_EQ(k.writer.runnableAt(at), c.written);
        }
        EXPECT_EQ(k.memory.log().size(), c.written ? 1u : 0u);
    }
}

// A block written in pieces counts as written only once every piece went
// in; after a piece that failed nothing more is tried.
TEST(BlockWrites, ABlockInPiecesCountsOnlyWhole)
{
    for (bool secondFails : {false, true}) {
        SCOPED_TRACE(secondFails ? "the second piece fails" : "every piece goes in");
        KnownBlocks k;
        if (secondFails)
            k.memory.unwritable = {0x00910006};
        const platform::GameAddress pieces[] = {0x00910000, 0x00910006, 0x0091000C, 0x00910010};
        EXPECT_EQ(game::WriteBlockInPieces(k.writer, &k.cave, pieces), !secondFails);
        EXPECT_EQ(k.writer.runnable(k.cave), !secondFails);
        std::vector<WriteRecord> expected = {{0x00910000, std::vector<std::uint8_t>(6, 0x90)}};
        if (!secondFails) {
            expected.push_back({0x00910006, std::vector<std::uint8_t>(6, 0x90)});
            expected.push_back({0x0091000C, std::vector<std::uint8_t>(4, 0x90)});
        }
        EXPECT_EQ(k.memory.log(), expected);
    }
}

// Pieces that do not run from the block's address to its end, rising, are
// a wrong call: nothing is written and the block is not noted.
TEST(BlockWrites, PiecesThatDoNotCoverTheBlockAreRefused)
{
    using Pieces = std::vector<platform::GameAddress>;
    const struct {
        const char *what;
        Pieces pieces;
    } cases[] = {
        {"none", {}},
        {"its address alone", {0x00910000}},
        {"from past its address", {0x00910006, 0x00910010}},
        {"short of its end", {0x00910000, 0x0091000C}},
        {"past its end", {0x00910000, 0x00910014}},
        {"out of order", {0x00910000, 0x0091000C, 0x00910006, 0x00910010}},
        {"an address twice", {0x00910000, 0x00910006, 0x00910006, 0x00910010}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        KnownBlocks k;
        EXPECT_THROW(game::WriteBlockInPieces(k.writer, &k.cave, c.pieces), std::logic_error);
        EXPECT_FALSE(k.writer.blockWritten(k.cave.address));
        EXPECT_TRUE(k.memory.log().empty());
    }
}

// The answers follow the blocks written as one apply goes on, however they
// were asked before: a hook's target taken over by a block written later
// (over the game's routine it led into, or nested in a block written
// earlier) now leads into that block, which calls one not written; a block
// written later makes a no a yes; the next apply and other places start
// afresh.
TEST(BlockWrites, TheAnswersFollowTheBlocksWrittenWithinAnApply)
{
    const std::vector<std::uint8_t> code(32, 0x90);
    const blocks::Branch toMissing[] = {{4, 0x00910100}};
    const blocks::Block overGame{"OverGame", 0x00500000, std::span(code).first(16), {}, toMissing};
    const blocks::Block outer{"Outer", 0x00910000, code, {}, {}};
    const blocks::Block inner{"Inner", 0x00910008, std::span(code).first(8), {}, toMissing};
    const blocks::Block missing{"Missing", 0x00910100, std::span(code).first(16), {}, {}};
    FakeGameMemory memory;
    game::PatchWriter w([&memory] { return &memory; });
    w.setFreeMemory(0x008A0000, 0x00920000);
    auto places = [&](platform::GameAddress begin, platform::GameAddress end) {
        std::vector<game::BlockPlace> found;
        for (const blocks::Block *b : {&overGame, &outer, &inner, &missing})
            if (b->address < end && b->end() > begin)
                found.push_back({b->address, b->size(), b, b == &overGame});
        return found;
    };
    w.setBlockPlaces(places);
    const struct {
        const char *what;
        std::function<void()> step;
        platform::GameAddress target;
        bool runnable;
    } steps[] = {
        {"the game's routine under its block", [] {}, 0x00500000, true},
        {"its block written, calling one not written", [&] { game::WriteBlock(w, &overGame); }, 0x00500000, false},
        {"a block not written", [] {}, 0x00910004, false},
        {"the outer block written", [&] { game::WriteBlock(w, &outer); }, 0x0091000C, true},
        {"the inner block written inside it, calling one not written", [&] { game::WriteBlock(w, &inner); },
         0x0091000C, false},
        {"what they call written", [&] { game::WriteBlock(w, &missing); }, 0x0091000C, true},
        {"and so the block over the game's routine", [] {}, 0x00500000, true},
        {"the next apply", [&] { w.startApplyRecord(); }, 0x00910004, false},
        {"the game's routine again", [] {}, 0x00500000, true},
        {"the outer block written again", [&] { game::WriteBlock(w, &outer); }, 0x0091000C, true},
        {"inside the game's routine, no places known", [&] { w.setBlockPlaces(nullptr); }, 0x00500004, true},
        {"the places known again", [&] { w.setBlockPlaces(places); }, 0x00500004, false},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        s.step();
        EXPECT_EQ(w.runnableAt(s.target), s.runnable);
        const blocks::Block *into = nullptr;
        EXPECT_EQ(w.entered(s.target, into) && (!into || game::Runnable(w, into)), s.runnable);
    }
}
