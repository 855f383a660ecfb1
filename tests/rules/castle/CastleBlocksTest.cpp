// The castle groups' machine-code blocks: exact bytes reproduced, hooks that
// land on their entries, and the blocks run in the x86 emulator by their
// contracts.
#include "blocks/app.h"
#include "blocks/rules.h"
#include "platform/BlockWrites.h"
#include "tests/support/BuiltBlock.h"
#include "tests/support/X86Emulator.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::X86Emulator;

// Blocks are looked up by name and either compared byte for byte or loaded into an emulator at
// their own address. An emulated run starts at the block's first byte with chosen registers and
// stack words, goes through stubs standing in for the game's routines, and stops at one of the
// listed exit addresses. The checks then read the registers, the stack pointer and the calls the
// stubs recorded. Each case builds its own emulator, so no memory or call record carries over from
// one case to the next.
constexpr auto Built = testsupport::BuiltIn<blocks::rules::find>;

// The result is a copy, so a test may patch it before loading without touching the block it came
// from.
Bytes Of(const blocks::Block &b) { return Bytes(b.bytes.begin(), b.bytes.end()); }

TEST(CastleBlocks, ExactBytesAreReproduced)
{
    const blocks::Block &bonus = Built("CastleBonus");
    EXPECT_EQ(bonus.address, 0x008A99D0u);
    EXPECT_EQ(Of(bonus),
              (Bytes{0xE8, 0x0B, 0x78, 0xBD, 0xFF, 0x85, 0xC0, 0x74, 0x06, 0x81, 0xC7, 0xD0, 0x07, 0x00, 0x00, 0x6A,
                     0x1A, 0x8B, 0xCE, 0xE8, 0xF8, 0x77, 0xBD, 0xFF, 0xE9, 0x2B, 0x0E, 0xBD, 0xFF, 0xCC, 0xCC, 0xCC}));

    const blocks::Block &ceiling = Built("CastleCeiling");
    EXPECT_EQ(ceiling.address, 0x008A9BE0u);
    EXPECT_EQ(Of(ceiling),
              (Bytes{0x66, 0x3D, 0xC0, 0x5D, 0x76, 0x04, 0x66, 0xB8, 0xC0, 0x5D, 0x5F, 0x5E, 0xC3, 0xCC, 0xCC, 0xCC}));

    const blocks::Block &enhanced = Built("CastleDefenceMultiplier");
    EXPECT_EQ(enhanced.address, 0x008A9D0Cu);
    EXPECT_EQ(Of(enhanced), (Bytes{0xDB, 0x45, 0x0C, 0xD8, 0x0D, 0xEC, 0x85, 0x8A, 0x00, 0xC3, 0xCC, 0xCC}));

    const blocks::Block &destroyed = Built("CastleDestroyedCity");
    EXPECT_EQ(destroyed.address, 0x004B32B8u);
    EXPECT_EQ(Of(destroyed), (Bytes{0x0F, 0xB6, 0xC0, 0x6A, 0x0A, 0xE8, 0x66, 0x55, 0x43, 0x00,
                                    0xE9, 0x00, 0x00, 0x00, 0x00, 0xE9, 0x00, 0x00, 0x00, 0x00}));

    // Only the place and the length of this block are pinned here; what it does is covered by the
    // emulator runs of AutoAttack below.
    EXPECT_EQ(Built("CastleAutoAttack").address, 0x008A9A00u);
    EXPECT_EQ(Built("CastleAutoAttack").size(), 52u);
}

TEST(CastleBlocks, HooksLandOnTheEntries)
{
    // The operand of a jump or call counts from the end of its five bytes: 0x0047A813 + 5 +
    // 0x0042F1B8 = 0x008A99D0, the entry of CastleBonus. Moving a block therefore changes the
    // bytes of its hook too. The row at 0x004B32BD is not a hook into a castle block but the call
    // at offset 5 inside CastleDestroyedCity, which has to reach BasePercentage.
    const struct {
        std::uint32_t at;
        Bytes bytes;
        std::uint32_t entry;
    } hooks[] = {
        {0x0047A813, {0xE9, 0xB8, 0xF1, 0x42, 0x00}, Built("CastleBonus").address},
        {0x0047A825, {0xE9, 0xB6, 0xF3, 0x42, 0x00}, Built("CastleCeiling").address},
        {0x005B1140, {0xE8, 0xC7, 0x8B, 0x2F, 0x00}, Built("CastleDefenceMultiplier").address},
        {0x00585749, {0xE9, 0xB2, 0x42, 0x32, 0x00, 0x90}, Built("CastleAutoAttack").address},
        {0x004B32BD, {0xE8, 0x66, 0x55, 0x43, 0x00}, blocks::app::find("BasePercentage")->address},
        // The hooks into the caves that are not built.
        {0x00590527, {0xE9, 0xFC, 0xA1, 0x35, 0x00}, 0x008EA728},
        {0x005906A1, {0xE9, 0xAA, 0xA0, 0x35, 0x00}, 0x008EA750},
        {0x0059967D, {0xE9, 0xF6, 0x10, 0x35, 0x00}, 0x008EA778},
        {0x005996C3, {0xE9, 0xD0, 0x10, 0x35, 0x00}, 0x008EA798},
        {0x0059A06B, {0xE9, 0xC0, 0x09, 0x35, 0x00}, 0x008EAA30},
    };
    for (const auto &h : hooks) {
        std::uint32_t target = 0;
        // The hook with six bytes ends in a one-byte filler that has no part in the distance:
        // 0x00585749 + 5 + 0x003242B2 = 0x008A9A00. A failed decode ends the test, since the
        // target would mean nothing.
        ASSERT_TRUE(game::Rel32Target(h.at, h.bytes, target));
        EXPECT_EQ(target, h.entry) << std::hex << h.at;
    }
}

// The stronghold's method at offset 60h: one argument, removed by the
// method or left to the caller (its form is unknown).
class AutoAttack : public ::testing::TestWithParam<X86Emulator::Removal> {};

// Both ways of removing the argument must give the same final stack, so the block may not rely on
// either one.
TEST_P(AutoAttack, StrongholdsPushTheirRangeOthersGoTheGamesWay)
{
    const blocks::Block &block = Built("CastleAutoAttack");
    constexpr std::uint32_t kObject = 0x00700000, kMethods = 0x00710000, kMethod = 0x00650000;
    // The game's way resumes at 0x0058574F, the first byte after the six-byte hook at 0x00585749.
    constexpr std::uint32_t kAttack = 0x00585767, kGameWay = 0x0058574F;
    // With the method answering 7, type 0 gets 3 more and a count of 2, while types 1 and 2 get 2
    // more and a count of 1. Types 3 and 9 lie above the strongholds and -1 below them, so both
    // ends of the test on the type are tried.
    const struct {
        std::int32_t type;
        std::uint32_t exit, range, count;
    } cases[] = {
        {0, kAttack, 7 + 3, 2}, {1, kAttack, 7 + 2, 1}, {2, kAttack, 7 + 2, 1},
        {3, kGameWay, 0, 0},    {9, kGameWay, 0, 0},    {-1, kGameWay, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        X86Emulator cpu;
        cpu.load(block.address, block.bytes);
        cpu.map(kObject, 64);
        // The first word of the object points to its method table and the word at offset 8 is its
        // type; the block finds the method through the entry at 0x60.
        cpu.poke32(kObject, kMethods);
        cpu.poke32(kObject + 8, std::uint32_t(c.type));
        cpu.map(kMethods, 0x100);
        cpu.poke32(kMethods + 0x60, kMethod);
        // The checks inside the stub run only when it is called, which is why the number of calls
        // is checked separately after the run.
        cpu.stub(
            kMethod, 1,
            [&](const testsupport::StubCall &call) {
                EXPECT_EQ(call.ecx, kObject);
                EXPECT_EQ(call.args.at(0), 10u);
                return 7u;
            },
            GetParam());
        // The registers hold values that differ from one another, so one that is lost or swapped
        // shows up in the checks after the run.
        const testsupport::X86Registers in{.eax = 0x1234, .ebx = 0xB0B0, .esi = kObject, .edi = 0xD1D1, .ebp = 0xBEBE};
        auto run = cpu.run(block.address, in, {kAttack, kGameWay});
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.eip, c.exit);
        EXPECT_EQ(run.regs.ebx, 0xB0B0u);
        EXPECT_EQ(run.regs.esi, kObject);
        EXPECT_EQ(run.regs.edi, 0xD1D1u);
        EXPECT_EQ(run.regs.ebp, 0xBEBEu);
        if (c.exit == kAttack) {
            EXPECT_EQ(run.esp, X86Emulator::kStackTop - 8) << "the range and the count pushed";
            // The count lies on top and the range above it in memory, so the range has to be
            // pushed first.
            EXPECT_EQ(cpu.peek32(run.esp), c.count);
            EXPECT_EQ(cpu.peek32(run.esp + 4), c.range);
            EXPECT_EQ(cpu.calls(kMethod).size(), 1u);
        } else {
            EXPECT_EQ(run.esp, X86Emulator::kStackTop);
            // The hook covers the game's subtraction of 6, so the block must do it before going
            // back: type 9 leaves 3 and type 3 leaves 0xFFFFFFFD.
            EXPECT_EQ(run.regs.eax, std::uint32_t(c.type - 6)) << "the replaced subtraction";
            EXPECT_TRUE(cpu.calls(kMethod).empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ArgumentRemovedOrNot, AutoAttack,
                         ::testing::Values(X86Emulator::Removal::Routine, X86Emulator::Removal::Caller));

TEST(CastleBlocks, CeilingBoundsTheDurabilityAndEndsTheRoutine)
{
    const blocks::Block &block = Built("CastleCeiling");
    // Only the low 16 bits are bounded, without sign, and the high half stays as it was:
    // 0xABCDFFFF becomes 0xABCD5DC0, where 0x5DC0 is 24000. In 0x00010000 the low half is 0, so
    // nothing changes although the whole register is above the ceiling.
    const struct {
        std::uint32_t eax, result;
    } cases[] = {{100, 100}, {24000, 24000}, {24001, 24000}, {0xABCDFFFF, 0xABCD5DC0}, {0x00010000, 0x00010000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.eax);
        X86Emulator cpu;
        cpu.load(block.address, block.bytes);
        constexpr std::uint32_t kReturn = 0x0047A000;
        // The block ends the routine it was reached from, so the stack starts with the saved edi,
        // the saved esi and the return address, in the order they are taken off. Reaching kReturn
        // with an empty stack proves that all three were used.
        auto run = cpu.run(block.address, {.eax = c.eax}, {kReturn}, {0xD1D1, 0x5151, kReturn});
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.regs.eax, c.result);
        EXPECT_EQ(run.regs.edi, 0xD1D1u);
        EXPECT_EQ(run.regs.esi, 0x5151u);
        EXPECT_EQ(run.esp, X86Emulator::kStackTop);
    }
}

TEST(CastleBlocks, BonusAddsTheStoneBonusWhenTheTestHolds)
{
    const blocks::Block &block = Built("CastleBonus");
    // kBack is the address right after the five-byte hook at 0x0047A813.
    constexpr std::uint32_t kTest = 0x004811E0, kBack = 0x0047A818, kStronghold = 0x00700000;
    for (bool holds : {true, false}) {
        SCOPED_TRACE(holds);
        X86Emulator cpu;
        cpu.load(block.address, block.bytes);
        // The slot lies inside the block, so it is filled after the load, which would otherwise
        // overwrite it.
        cpu.poke32(block.addressOf("slot_stone"), 1234);
        // The stub tells the two questions apart by their argument: 0x15 gets the answer under
        // test and anything else gets 0x26, so the final eax shows which call came last.
        cpu.stub(kTest, 1, [&](const testsupport::StubCall &call) {
            EXPECT_EQ(call.ecx, kStronghold);
            return call.args.at(0) == 0x15 ? std::uint32_t(holds) : 0x26u;
        });
        // The 0x15 is already on the stack when the block starts, because the game pushed it
        // before the hooked call. The block's first call uses it up, and with the bonus edi goes
        // from 5000 to 5000 + 1234 = 6234.
        auto run = cpu.run(block.address, {.ecx = kStronghold, .esi = kStronghold, .edi = 5000}, {kBack}, {0x15});
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.regs.edi, holds ? 6234u : 5000u);
        EXPECT_EQ(run.regs.eax, 0x26u) << "the answer of the game's own test with 26";
        // The second question is asked whether or not the first one holds.
        ASSERT_EQ(cpu.calls(kTest).size(), 2u);
        EXPECT_EQ(cpu.calls(kTest)[1].args.at(0), 0x1Au);
        EXPECT_EQ(run.esp, X86Emulator::kStackTop);
    }
}

TEST(CastleBlocks, DestroyedCityTakesTheShareOfTheCharm)
{
    const blocks::Block &block = Built("CastleDestroyedCity");
    // Only the low byte of eax counts: 0xFFFFFF64 is taken as 0x64 = 100, and 50 percent of it is
    // 50. The row with 255 shows that the byte is read without sign and that the result is not
    // held to 100.
    const struct {
        std::uint32_t eax;
        std::uint8_t share;
        std::uint32_t result;
    } cases[] = {{80, 10, 8}, {0xFFFFFF64, 50, 50}, {255, 100, 255}, {99, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.eax);
        X86Emulator cpu;
        // The block calls BasePercentage, which belongs to the app blocks, so these have to be in
        // memory as well.
        for (const blocks::Block &base : blocks::app::all())
            cpu.load(base.address, base.bytes);
        cpu.load(block.address, block.bytes);
        cpu.poke8(block.addressOf("slot_percent"), c.share);
        // The run ends at the address just past the block's 20 bytes, 0x004B32B8 + 20.
        constexpr std::uint32_t kOn = 0x004B32CC;
        auto run = cpu.run(block.address, {.eax = c.eax}, {kOn});
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.regs.eax, c.result);
        EXPECT_EQ(run.esp, X86Emulator::kStackTop) << "the percentage routine removed its argument";
    }
}

// The resource increase over a stronghold whose quantity routines either
// set the amount they are given or add it, and either remove their
// argument or leave it to the caller: the block ends with every quantity
// grown by its increase, whatever the form. The cave with equipment and
// horses hands the stronghold's row to the equipment routine of a block file
// as well; the one without never calls it.
struct QuantityForm {
    // True when a write adds its argument to the quantity, false when the argument becomes the
    // quantity. A block that took one form for granted would fail the other: handing 1500 to an
    // adding routine that holds 1000 leaves 2500.
    bool adds;
    X86Emulator::Removal removal;
};

class ResourceIncrease : public ::testing::TestWithParam<QuantityForm> {};

TEST_P(ResourceIncrease, AddsTheRowOfTheStrongholdsTypeToItsQuantities)
{
    static constexpr std::uint32_t kStronghold = 0x00600000, kVtable = 0x00610000, kForceOf = 0x00620000,
                            kPlayerOf = 0x00620010, kReplaced = 0x005CAFD0, kBack = 0x0059A070,
                            kEquipment = 0x008E9D00;
    // Index q stands for the same quantity in read, write, amount and the first three columns of
    // the table: soldiers, money, food.
    const std::uint32_t read[] = {0x00486B10, 0x00486C80, 0x00486DF0};
    const std::uint32_t write[] = {0x00487230, 0x00487310, 0x004873F0};
    const struct {
        std::int32_t force;  // answer of +0x40
        std::uint32_t player;  // answer of +0x48
        Bytes filter;          // bytes 0x19-0x1A
        std::uint32_t type;
        bool grows;
    } cases[] = {
        {3, 0, {0x85, 0xA4}, 0, true},    // a computer's city
        {3, 1, {0x85, 0xA4}, 0, false},   // computer only: a player's city is passed over
        {3, 1, {0x84, 0xA4}, 2, true},    // player only
        {3, 0, {0x84, 0xA4}, 2, false},
        {3, 1, {0x85, 0x00}, 1, true},    // all forces
        {-1, 0, {0x85, 0x00}, 1, false},  // no force
        {3, 0, {0x85, 0xA4}, 3, false},   // no type of the table
    };
    for (const bool withEquipment : {false, true})
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << (withEquipment ? "with equipment: " : "") << c.force << " " << c.player
                                          << " " << int(c.filter[0]) << " " << c.type);
        const blocks::Block &block = Built(withEquipment ? "CastleResourceIncreaseEquipment" : "CastleResourceIncrease");
        X86Emulator cpu;
        Bytes bytes = Of(block);
        // The two filter bytes are patched into the copy before loading, so the shared block keeps
        // its own bytes for the next case.
        bytes[0x19] = c.filter[0];
        bytes[0x1A] = c.filter[1];
        cpu.load(block.address, bytes);
        // Rows: soldiers, money, food, equipment, horses; no money at a gate.
        const std::uint32_t table[3][5] = {{500, 1000, 5000, 400, 200}, {250, 0, 2500, 200, 100}, {7, 8, 9, 10, 11}};
        // A row takes 20 bytes, five words of 4, so the row of type 2 starts at 0x008EAB00 + 40 =
        // 0x008EAB28.
        for (std::uint32_t i = 0; i < 3; ++i)
            for (std::uint32_t k = 0; k < 5; ++k)
                cpu.poke32(0x008EAB00 + 20 * i + 4 * k, table[i][k]);
        cpu.map(kStronghold, 0x100);
        cpu.poke32(kStronghold, kVtable);
        cpu.poke32(kStronghold + 8, c.type);
        cpu.map(kVtable, 0x100);
        cpu.poke32(kVtable + 0x40, kForceOf);
        cpu.poke32(kVtable + 0x48, kPlayerOf);
        cpu.stub(kForceOf, 0, std::uint32_t(c.force));
        cpu.stub(kPlayerOf, 0, c.player);
        std::uint32_t amount[3] = {1000, 2000, 3000};
        for (int q = 0; q < 3; ++q) {
            // The stubs run after this loop has ended, so q is captured by value. The amounts are
            // captured by reference, so that a read sees what an earlier write left.
            cpu.stub(read[q], 0, [&amount, q](const testsupport::StubCall &call) {
                EXPECT_EQ(call.ecx, kStronghold);
                return amount[q];
            }, GetParam().removal);
            cpu.stub(write[q], 1, [&amount, q, adds = GetParam().adds](const testsupport::StubCall &call) {
                EXPECT_EQ(call.ecx, kStronghold);
                amount[q] = adds ? amount[q] + call.args.at(0) : call.args.at(0);
                return 0u;
            }, GetParam().removal);
        }
        // The stub is there for both caves, so a call from the one without equipment would be
        // counted by the check below.
        cpu.stub(kEquipment, 1, 0u, GetParam().removal);
        cpu.stub(kReplaced, 0, 0xAAAAu, X86Emulator::Removal::Caller);
        const testsupport::X86Registers in{.eax = 1, .ecx = 2, .edx = 3, .ebx = 4, .esi = 5, .edi = kStronghold, .ebp = 7};
        // The two words on the stack belong to the game; the block must leave them in place,
        // whichever side removes the arguments of its own calls.
        auto run = cpu.run(block.address, in, {kBack}, {0x11, 0x22});
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.eip, kBack);
        EXPECT_EQ(run.esp, X86Emulator::kStackTop - 8) << "the game's stack as it was";
        ASSERT_EQ(cpu.calls(kReplaced).size(), 1u);
        EXPECT_EQ(cpu.calls(kReplaced)[0].ecx, 2u) << "the replaced call with the game's registers";
        testsupport::X86Registers expected = in;
        expected.eax = 0xAAAA;
        EXPECT_EQ(run.regs.ebx, expected.ebx);
        EXPECT_EQ(run.regs.esi, expected.esi);
        EXPECT_EQ(run.regs.edi, expected.edi);
        EXPECT_EQ(run.regs.ebp, expected.ebp);
        const std::uint32_t start[3] = {1000, 2000, 3000};
        // The row is looked up only for a case that grows, because type 3 would lie past the three
        // rows of the table.
        for (int q = 0; q < 3; ++q)
            EXPECT_EQ(amount[q], c.grows ? start[q] + table[c.type][q] : start[q]) << "quantity " << q;
        // The amount alone cannot show this: writing 2000 back through a setting routine, or
        // adding 0, would look the same as no write.
        if (c.grows && c.type == 1) {
            EXPECT_TRUE(cpu.calls(write[1]).empty()) << "an increase of 0 asks nothing";
        }
        const auto &equipmentCalls = cpu.calls(kEquipment);
        ASSERT_EQ(equipmentCalls.size(), withEquipment && c.grows ? 1u : 0u);
        if (!equipmentCalls.empty()) {
            EXPECT_EQ(equipmentCalls[0].ecx, kStronghold);
            EXPECT_EQ(equipmentCalls[0].args, std::vector<std::uint32_t>{0x008EAB00 + 20 * c.type}) << "its row";
        }
    }
}

// All four pairings are run, since how a routine treats the amount and who removes its argument
// are independent of each other.
INSTANTIATE_TEST_SUITE_P(SetsOrAdds, ResourceIncrease,
                         ::testing::Values(QuantityForm{false, X86Emulator::Removal::Routine},
                                           QuantityForm{true, X86Emulator::Removal::Routine},
                                           QuantityForm{false, X86Emulator::Removal::Caller},
                                           QuantityForm{true, X86Emulator::Removal::Caller}));

}  // namespace
