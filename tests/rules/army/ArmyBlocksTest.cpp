// The army page's machine-code blocks: exact bytes reproduced, hooks that land
// on their entries, and the blocks run in the x86 emulator by their contracts.
#include "blocks/app.h"
#include "blocks/rules.h"
#include "platform/BlockWrites.h"
#include "tests/support/BuiltBlock.h"
#include "tests/support/X86Emulator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::X86Emulator;

// Looks a block up by name among the rules blocks. The tests read its address, bytes and branches,
// and ask addressOf for an entry or slot by label, so block names and labels are part of what they
// depend on.
constexpr auto Built = testsupport::BuiltIn<blocks::rules::find>;

// Copies a block's bytes into a vector so that EXPECT_EQ can compare them, length included, with
// an expected list.
Bytes Of(const blocks::Block &b) { return Bytes(b.bytes.begin(), b.bytes.end()); }

// Copies the float's bit pattern instead of converting its value, because the emulated FPU loads
// these four bytes as a single: 1.0f becomes 0x3F800000, not 1.
std::uint32_t Bits(float f)
{
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    return v;
}

// These blocks are compared byte for byte, the trailing 0xCC padding included. Their calls and
// jumps hold relative distances, so the address has to match too: the same bytes at another place
// would branch elsewhere.
TEST(ArmyBlocks, ExactBytesAreReproduced)
{
    const struct {
        const char *name;
        std::uint32_t address;
        Bytes bytes;
    } blocks[] = {
        {"ArmyHorseCount", 0x008EA858, {0x31, 0xD2, 0x31, 0xC0, 0x83, 0x7C, 0xD1, 0x48, 0x04, 0x75, 0x04, 0x03,
                                        0x44, 0xD1, 0x4C, 0x42, 0x83, 0xFA, 0x0C, 0x7C, 0xEF, 0xC3, 0xCC, 0xCC}},
        {"ArmyConsumptionTail", 0x005F6483, {0x51, 0xDB, 0x04, 0x24, 0xD8, 0x0D, 0x88, 0x82, 0x8E, 0x00, 0x59, 0xE8,
                                             0xE1, 0x15, 0x11, 0x00, 0x0F, 0xAF, 0xC6, 0x5E, 0xC2, 0x08, 0x00, 0xCC}},
        {"ArmyFieldConsumption", 0x008EAA08, {0xE8, 0x63, 0xBA, 0xD0, 0xFF, 0xD9, 0x05, 0x20, 0x80, 0x8E,
                                              0x00, 0x83, 0x7C, 0x24, 0x6C, 0x04, 0x75, 0x06, 0xD8, 0x05,
                                              0x90, 0x82, 0x8E, 0x00, 0x50, 0xDA, 0x0C, 0x24, 0x58, 0xE8,
                                              0x4A, 0xD0, 0xE1, 0xFF, 0xE9, 0xA1, 0x52, 0xD0, 0xFF, 0xCC}},
        {"ArmyCommandReader",
         0x00912310,
         {0x8B, 0xCE, 0xE8, 0x39, 0xF8, 0xFF, 0xFF, 0x8B, 0xF8, 0x5B, 0xE9, 0x2E, 0xA5, 0xBB, 0xFF, 0xCC}},
    };
    for (const auto &b : blocks) {
        SCOPED_TRACE(b.name);
        // A reference is enough, as the block is only read here; the expected side owns its bytes.
        const blocks::Block &block = Built(b.name);
        EXPECT_EQ(block.address, b.address);
        EXPECT_EQ(Of(block), b.bytes);
    }
    // Only the places that carry the limit are checked in this block, because its behaviour is
    // tested by running it in the CommandRoutines tests.
    const blocks::Block &command = Built("ArmyCommandRoutines");
    EXPECT_EQ(command.address, 0x00911B30u);
    // 0x6A is push with a one-byte operand that the processor sign-extends, so a slot can hold a
    // positive limit of at most 127. The slot is the byte right after the opcode, at 0x0F and
    // 0x32.
    EXPECT_EQ(command.bytes[0x0E], 0x6A) << "the slots are operands of push instructions";
    EXPECT_EQ(command.bytes[0x31], 0x6A);
    // The limit is held twice, once for each push, and both copies are built as 100. They have to
    // be changed together, or the routines would clamp to different limits.
    EXPECT_EQ(command.bytes[0x0F], 100);
    EXPECT_EQ(command.bytes[0x32], 100);
}

// The hooks and calls land where their roles say: on the built
// blocks, and on the entries of the blocks that are not built (so that the
// constants are right when those blocks come).
TEST(ArmyBlocks, HooksLandOnTheirEntries)
{
    // Each row is the address of a patched instruction, its five bytes and the address it must
    // reach. An address can appear twice, once with the bytes that switch a feature on and once
    // with the game's own bytes.
    const struct {
        std::uint32_t at;
        Bytes bytes;
        std::uint32_t entry;
    } hooks[] = {
        {0x005EFCCB, {0xE9, 0x38, 0xAD, 0x2F, 0x00}, Built("ArmyFieldConsumption").address},
        {0x004CC848, {0xE9, 0xC3, 0x5A, 0x44, 0x00}, Built("ArmyCommandReader").address},
        {0x00912312, {0xE8, 0x39, 0xF8, 0xFF, 0xFF}, Built("ArmyCommandRoutines").addressOf("ArmyCommandGet")},
        {0x00496260, {0xE8, 0x8B, 0xF5, 0xFF, 0xFF}, 0x004957F0},
        {0x00496290, {0xE8, 0x7B, 0xF5, 0xFF, 0xFF}, 0x00495810},
        {0x004BEC08, {0xE8, 0x63, 0x2F, 0x45, 0x00}, 0x00911B70},
        {0x00584FF7, {0xE8, 0x74, 0xCB, 0x38, 0x00}, 0x00911B70},
        {0x005858B2, {0xE8, 0xB9, 0xC2, 0x38, 0x00}, 0x00911B70},
        {0x005861F3, {0xE8, 0x78, 0xB9, 0x38, 0x00}, 0x00911B70},
        {0x00593445, {0xE8, 0x26, 0xE7, 0x37, 0x00}, 0x00911B70},
        {0x0059A32C, {0xE8, 0x3F, 0x78, 0x37, 0x00}, 0x00911B70},
        {0x0059A3C8, {0xE8, 0xA3, 0x77, 0x37, 0x00}, 0x00911B70},
        {0x0059A410, {0xE8, 0x5B, 0x77, 0x37, 0x00}, 0x00911B70},
        {0x005B19D1, {0xE8, 0x9A, 0x01, 0x36, 0x00}, 0x00911B70},
        {0x005B1C92, {0xE8, 0xD9, 0xFE, 0x35, 0x00}, 0x00911B70},
        // Off: the game's morale change that these calls replace.
        {0x004BEC08, {0xE8, 0xE3, 0x78, 0xFD, 0xFF}, 0x004964F0},
        {0x005B1C92, {0xE8, 0x59, 0x48, 0xEE, 0xFF}, 0x004964F0},
        {0x005DB535, {0xE9, 0x5E, 0x66, 0x33, 0x00}, Built("ArmyCommandFill").address},
        {0x0059A2F0, {0xE9, 0x1B, 0x79, 0x37, 0x00}, Built("ArmyCommandFill").addressOf("ArmyCommandRecovery")},
        // Off: the game's call that the recovery makes before its share.
        {0x0059A2F0, {0xE8, 0xAB, 0xA0, 0xEE, 0xFF}, 0x004843A0},
        // Entries of blocks that are not built.
        {0x0062DEDF, {0xE9, 0x94, 0x43, 0x2E, 0x00}, 0x00912278},
        {0x00642C61, {0xE9, 0x92, 0xF5, 0x2C, 0x00}, 0x009121F8},
        {0x00642C4D, {0xE9, 0x8E, 0xF5, 0x2C, 0x00}, 0x009121E0},
        {0x00633607, {0xE9, 0x7C, 0xEB, 0x2D, 0x00}, 0x00912188},
        {0x0059C075, {0xE9, 0x5E, 0x60, 0x37, 0x00}, 0x009120D8},
        {0x0059C075, {0xE8, 0x66, 0x12, 0xF0, 0xFF}, 0x0049D2E0},
        {0x0056DD29, {0xE9, 0x7A, 0x43, 0x3A, 0x00}, 0x009120A8},
        {0x0056DD30, {0xE9, 0x8B, 0x43, 0x3A, 0x00}, 0x009120C0},
        {0x0059A2CA, {0xE9, 0x31, 0x7B, 0x37, 0x00}, 0x00911E00},
        {0x0049D2A0, {0xE9, 0xCB, 0xD5, 0x44, 0x00}, 0x008EA870},
        {0x0049D391, {0xE9, 0x62, 0xD5, 0x44, 0x00}, 0x008EA8F8},
        {0x00647008, {0xE9, 0x7B, 0x39, 0x2A, 0x00}, 0x008EA988},
        {0x00615E56, {0xE9, 0x6D, 0x4B, 0x2D, 0x00}, 0x008EA9C8},
        {0x005EF0CD, {0xE9, 0xD6, 0xC5, 0x2F, 0x00}, 0x008EB6A8},
    };
    // A rel32 branch counts from the end of its five bytes. For the first row, 0x005EFCCB + 5 +
    // 0x002FAD38 = 0x008EAA08. The distance is signed, so 0xFFFFF58B at 0x00496260 goes back by
    // 0xA75 to 0x004957F0.
    for (const auto &h : hooks) {
        std::uint32_t target = 0;
        // ASSERT, because target stays 0 when the bytes cannot be read as a branch, and comparing
        // it would only add a misleading second failure.
        ASSERT_TRUE(game::Rel32Target(h.at, h.bytes, target));
        EXPECT_EQ(target, h.entry) << std::hex << h.at;
    }
    // The branches inside the exact blocks.
    const struct {
        const char *block;
        std::vector<std::uint32_t> targets;
    } inside[] = {
        {"ArmyConsumptionTail", {0x00707A74}},
        {"ArmyFieldConsumption", {0x005F6470, 0x00707A74, 0x005EFCD0}},
        {"ArmyCommandReader", {0x00911B50, 0x004CC84D}},
        // The built blocks: the supply turns of a block file; the game's
        // morale change and its report.
        {"ArmySupplyState", {0x00911F80}},
        {"ArmyMoraleChange", {0x004964F0, 0x00588BB0}},
    };
    // The targets are compared as an ordered list, so a missing, additional or reordered branch
    // fails as well as a wrong address.
    for (const auto &b : inside) {
        std::vector<std::uint32_t> targets;
        for (const blocks::Branch &br : Built(b.block).branches)
            targets.push_back(br.target);
        EXPECT_EQ(targets, b.targets) << b.block;
    }
}

// The block walks twelve pairs of kind and amount from offset 0x48 of the unit in ECX and adds up
// the amounts whose kind is 4. In the third case that is 100 + 25 = 125; kinds 1 and 2 are passed
// over.
TEST(ArmyBlocks, HorseCountSumsTheHorseEntries)
{
    const blocks::Block &block = Built("ArmyHorseCount");
    const struct {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> stock;  // kind, amount
        std::uint32_t horses;
    } cases[] = {
        {{}, 0},
        {{{4, 300}}, 300},
        {{{1, 50}, {4, 100}, {2, 7}, {4, 25}}, 125},
        {{{4, 1}, {4, 1}, {4, 1}, {4, 1}, {4, 1}, {4, 1}, {4, 1}, {4, 1}, {4, 1}, {4, 1}, {4, 1}, {4, 1}}, 12},
    };
    for (const auto &c : cases) {
        // A new emulator for each case, so that stock entries of a longer case cannot remain in a
        // shorter one.
        X86Emulator cpu;
        cpu.load(block.address, block.bytes);
        constexpr std::uint32_t kUnit = 0x00700000;
        cpu.map(kUnit, 0x100);
        for (std::size_t i = 0; i < c.stock.size(); ++i) {
            // An entry takes eight bytes, the kind at 0x48 and the amount at 0x4C, so entry i
            // starts at 0x48 + 8 * i.
            cpu.poke32(kUnit + 0x48 + 8 * std::uint32_t(i), c.stock[i].first);
            cpu.poke32(kUnit + 0x4C + 8 * std::uint32_t(i), c.stock[i].second);
        }
        // The kind is 4 on purpose: a loop that ran one entry too far would add 999 to every
        // result.
        cpu.poke32(kUnit + 0x48 + 8 * 12, 4);  // a 13th entry is not the unit's
        cpu.poke32(kUnit + 0x4C + 8 * 12, 999);
        auto run = cpu.call(block.address, {.ecx = kUnit, .ebx = 0xB0B0});
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.regs.eax, c.horses);
        // The unit comes in ECX and nothing on the stack, so the routine has to end in a plain
        // return.
        EXPECT_EQ(run.argBytesRemoved, 0);
        EXPECT_EQ(run.regs.ebx, 0xB0B0u);
    }
}

// The game's float-to-integer conversion, as the blocks call it: the value on
// top of the FPU stack, popped, to EAX.
const Bytes kFloatToInteger = {0x83, 0xEC, 0x04, 0xDB,
                               0x1C, 0x24, 0x58, 0xC3};  // sub esp,4 / fistp [esp] / pop eax / ret

// The block calls 0x005F6470 for the basic consumption and multiplies it by the float at
// 0x008E8020, to which it adds the one at 0x008E8290 if the weapon is 4. With a rate of 0.5, 400
// becomes 400 * (1 + 0.5) = 600; for weapon 1 or 3 the rate is ignored, however large.
TEST(ArmyBlocks, FieldConsumptionAddsTheHorseRateForCavalry)
{
    const blocks::Block &block = Built("ArmyFieldConsumption");
    const struct {
        std::uint32_t weapon;  // the game's value at [esp+6Ch]
        float horseRate;
        std::uint32_t consumption, result;
    } cases[] = {
        {1, 0.5f, 400, 400}, {4, 0.5f, 400, 600}, {4, 0.0f, 400, 400}, {4, 0.07f, 1000, 1070}, {3, 5.0f, 10, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.weapon << " " << c.horseRate);
        X86Emulator cpu;
        cpu.load(block.address, block.bytes);
        // The conversion is real code instead of a stub because its input is on the FPU stack and
        // has to be popped there.
        cpu.load(0x00707A74, kFloatToInteger);
        // One mapping covers both floats that the block reads by absolute address, 0x008E8020 and
        // 0x008E8290.
        cpu.map(0x008E8000, 0x1000);
        cpu.poke32(0x008E8020, Bits(1.0f));
        cpu.poke32(0x008E8290, Bits(c.horseRate));
        // Stands for the call at the start of the block; its result in EAX is the consumption that
        // gets multiplied.
        cpu.stub(0x005F6470, 0, c.consumption);
        // The first element lies at [esp], so the dword at [esp+6Ch] is element 0x6C / 4 = 27 and
        // the vector needs 28 elements.
        std::vector<std::uint32_t> stack(0x6C / 4 + 1, 0);
        stack[0x6C / 4] = c.weapon;
        // The block does not return but jumps to 0x005EFCD0, the address after the five-byte hook
        // at 0x005EFCCB, so the run stops there.
        auto run = cpu.run(block.address, {.ebx = 0xB0B0}, {0x005EFCD0}, stack);
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.regs.eax, c.result);
        // The block's own push and pop must balance and the 28 dwords must still be in place,
        // since the game goes on using this frame.
        EXPECT_EQ(run.esp, X86Emulator::kStackTop - 4 * std::uint32_t(stack.size())) << "the stack as it came";
        EXPECT_EQ(run.regs.ebx, 0xB0B0u);
    }
}

// Troops times rate is rounded to an integer first and multiplied by the factor in ESI afterwards.
// 12345 * 0.1007 = 1243.14 gives 1243, and 5000 * 0.1 = 500, times 10, gives 5000.
TEST(ArmyBlocks, ConsumptionTailRoundsTroopsTimesTheSoldierRate)
{
    const blocks::Block &block = Built("ArmyConsumptionTail");
    const struct {
        std::uint32_t troops, factor;
        float rate;
        std::uint32_t result;
    } cases[] = {{10000, 1, 0.1f, 1000}, {5000, 10, 0.1f, 5000}, {12345, 1, 0.1007f, 1243}, {0, 7, 0.5f, 0}};
    for (const auto &c : cases) {
        X86Emulator cpu;
        cpu.load(block.address, block.bytes);
        cpu.load(0x00707A74, kFloatToInteger);
        cpu.map(0x008E8000, 0x1000);
        cpu.poke32(0x008E8288, Bits(c.rate));
        // The block is the end of a game routine: it pops the ESI saved at the routine's start and
        // then returns, so the stack has to hold these two values in this order.
        constexpr std::uint32_t kSavedEsi = 0x5E5E5E5E, kBack = 0x00401000;
        // EAX starts with a junk value that must not reach the result, as the conversion
        // overwrites it.
        auto run = cpu.run(block.address, {.eax = 0xEEEE, .ecx = c.troops, .esi = c.factor}, {kBack},
                           {kSavedEsi, kBack, 0x11, 0x22});
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.regs.eax, c.result) << c.troops;
        EXPECT_EQ(run.regs.esi, kSavedEsi);
        // Four dwords were on the stack: the saved ESI, the return address and two arguments. The
        // pop takes 4 bytes and ret 8 takes 12, which brings ESP back to the top.
        EXPECT_EQ(run.esp, X86Emulator::kStackTop) << "the two arguments removed";
    }
}

// Runs the get, set and change routines of command on a single unit in emulated memory. GoogleTest
// builds a new fixture for each test, but the cases inside a test share the emulator, so each case
// writes the unit and the limit again before it runs.
class CommandRoutines : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The base blocks are loaded with their real bytes, not stubbed, so the command routines
        // run together with them.
        for (const blocks::Block &base : blocks::app::all())
            cpu.load(base.address, base.bytes);
        cpu.load(block.address, block.bytes);
        cpu.map(kUnit, 0x100);
    }
    // Writes the two fields that the tests vary: the kind, a dword at offset 8, where 0 is an
    // ordinary unit and 1 or 2 a transport, and the command, a single byte at 0xA6.
    void unit(std::uint32_t kind, std::uint8_t command)
    {
        cpu.poke32(kUnit + 8, kind);
        cpu.poke8(kUnit + 0xA6, command);
    }
    // Setting and reading clamp with separate operands, so both slots are written; with only one
    // changed, a value could be stored under one limit and read under the other.
    void limit(std::uint8_t value)
    {
        cpu.poke8(block.addressOf("slot_limit_set"), value);
        cpu.poke8(block.addressOf("slot_limit_get"), value);
    }
    // Reads the raw byte from the record, past the clamping of ArmyCommandGet, so a test sees what
    // was really written.
    std::uint8_t stored() { return cpu.peek(kUnit + 0xA6, 1)[0]; }

    static constexpr std::uint32_t kUnit = 0x00700000;
    const blocks::Block &block = Built("ArmyCommandRoutines");
    X86Emulator cpu;
    // ECX carries the unit, and the other registers hold distinct patterns, so a register that is
    // lost or swapped with another shows up in the checks after the call.
    const testsupport::X86Registers saved{.ecx = kUnit, .ebx = 0xB0B0, .esi = 0x5151, .edi = 0xD1D1, .ebp = 0xBEBE};
};

// Clamping happens on reading, so a stored 150 is given as 100 under a limit of 100. A kind other
// than 0 gives 0 whatever is stored, and a limit of 0 gives 0 for an ordinary unit as well.
TEST_F(CommandRoutines, GetClampsToTheLimitAndGivesNothingToATransport)
{
    const struct {
        std::uint32_t kind;
        std::uint8_t command, limit;
        std::uint32_t result;
    } cases[] = {{0, 50, 100, 50}, {0, 150, 100, 100}, {0, 200, 120, 120},
                 {1, 50, 100, 0},  {2, 0, 100, 0},     {0, 77, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << int(c.command) << " " << int(c.limit));
        unit(c.kind, c.command);
        limit(c.limit);
        auto run = cpu.call(block.addressOf("ArmyCommandGet"), saved);
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.regs.eax, c.result);
        EXPECT_EQ(run.argBytesRemoved, 0);
        EXPECT_TRUE(X86Emulator::calleeSavedKept(saved, run.regs));
        // ECX is not among the registers a callee normally has to keep, so it is checked
        // separately: these routines promise to leave the unit in it.
        EXPECT_EQ(run.regs.ecx, kUnit);
    }
}

// The value is signed and is clamped to 0 through the limit, so -5 stores 0 and 101 stores 100.
// For a transport the earlier 33 has to survive, which tells not writing apart from writing 0.
TEST_F(CommandRoutines, SetStoresTheClampedValueButLeavesATransportAlone)
{
    const struct {
        std::uint32_t kind;
        std::int32_t value;
        std::uint8_t stored;
    } cases[] = {{0, 60, 60}, {0, 101, 100}, {0, -5, 0}, {0, 100, 100}, {1, 60, 33}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        unit(c.kind, 33);
        limit(100);
        // The set routine is the first in its block, so the block's address is its entry.
        auto run = cpu.call(block.address, saved, {std::uint32_t(c.value)});
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(stored(), c.stored);
        // The routine removes its one argument itself; a caller that also removed it would
        // unbalance the stack.
        EXPECT_EQ(run.argBytesRemoved, 4);
        EXPECT_TRUE(X86Emulator::calleeSavedKept(saved, run.regs));
        EXPECT_EQ(run.regs.ecx, kUnit);
    }
}

// The result is the new value less the old one as clamped, not the amount asked for. From 95,
// adding 10 stores 100 and returns 5. From a stored 200 with limit 100, the old value counts as
// 100, so -10 stores 90 and returns -10.
TEST_F(CommandRoutines, ChangeReturnsTheChangeActuallyMade)
{
    const struct {
        std::uint32_t kind;
        std::uint8_t command, limit;
        std::int32_t amount;
        std::int32_t change;
        std::uint8_t stored;
    } cases[] = {
        {0, 50, 100, 10, 10, 60}, {0, 95, 100, 10, 5, 100}, {0, 5, 100, -10, -5, 0},     {0, 50, 120, 70, 70, 120},
        {0, 50, 100, 0, 0, 50},   {1, 50, 100, 10, 0, 50},  {0, 200, 100, -10, -10, 90},  // a stored value above the
                                                                                          // limit counts as the limit
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.command) << " + " << c.amount);
        unit(c.kind, c.command);
        limit(c.limit);
        auto run = cpu.call(block.addressOf("ArmyCommandChange"), saved, {std::uint32_t(c.amount)});
        ASSERT_TRUE(run.ok) << run.error;
        // EAX is read as signed because a decrease comes back as a negative number.
        EXPECT_EQ(std::int32_t(run.regs.eax), c.change);
        EXPECT_EQ(stored(), c.stored);
        EXPECT_EQ(run.argBytesRemoved, 4);
        EXPECT_TRUE(X86Emulator::calleeSavedKept(saved, run.regs));
        EXPECT_EQ(run.regs.ecx, kUnit);
    }
}

// The reader moves the unit from ESI to ECX, calls ArmyCommandGet, puts the result in EDI, pops
// EBX and jumps back behind its hook. EDI starts as 7 so that an unchanged register cannot pass
// for the command.
TEST_F(CommandRoutines, CommandReaderPassesTheCommandInEdi)
{
    const blocks::Block &reader = Built("ArmyCommandReader");
    cpu.load(reader.address, reader.bytes);
    unit(0, 42);
    limit(100);
    constexpr std::uint32_t kSavedEbx = 0xEB0EB0;
    auto run = cpu.run(reader.address, {.esi = kUnit, .edi = 7}, {0x004CC84D}, {kSavedEbx});
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.regs.edi, 42u);
    EXPECT_EQ(run.regs.ebx, kSavedEbx);
    // Just the saved EBX was on the stack, so popping it must leave ESP at the top.
    EXPECT_EQ(run.esp, X86Emulator::kStackTop);
}

}  // namespace

namespace {

// The set-out and recovery routines of command, run with the real bytes of
// the base routines, the command routines and the unit guard they call; the
// game's routines and the unit's and base's queries are stubs.
class CommandFill : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const blocks::Block &base : blocks::app::all())
            cpu.load(base.address, base.bytes);
        for (const char *name : {"ArmyCommandRoutines", "ArmyUnitGuard", "ArmyCommandFill"})
            cpu.load(Built(name).address, Built(name).bytes);
        // The whole array of 1000 records of 244 bytes is mapped, because the tests use the first,
        // a middle and the last one.
        cpu.map(kRecords, 244 * 1000);
        cpu.map(kTable, 0x100);
        // Unit and base are both queried through entry 0x58 of their function table. The base's
        // table starts 0x28 into the same memory, so its entry lies at 0x28 + 0x58 = 0x80 and the
        // two do not collide.
        cpu.poke32(kTable + 0x58, kUnitQuery);
        cpu.poke32(kTable + 0x80, kBaseQuery);  // the base's table: kTable + 0x28
        cpu.map(kBase, 0x10);
        cpu.poke32(kBase, kTable + 0x28);
        // The lambda reads unitAt and homeBase when it is called, so a test can change them
        // between runs without setting the stub again.
        cpu.stub(0x00495520, 0, [this](const testsupport::StubCall &c) {
            EXPECT_EQ(c.ecx, unitAt);
            return homeBase;
        });
        // Turns a base number into the base's address. Any number but 12 gives 0, which lets a
        // case run with no base at all.
        cpu.stub(0x00490D00, 1, [](const testsupport::StubCall &c) {
            EXPECT_EQ(c.ecx, 0x07201958u);
            return c.args.at(0) == kBaseNumber ? kBase : 0u;
        });
    }
    // The queries answer by number; who removes their argument is unknown.
    void queries(std::uint32_t office, std::uint32_t skilled, X86Emulator::Removal removal)
    {
        cpu.stub(
            kUnitQuery, 1,
            [this, skilled](const testsupport::StubCall &c) {
                EXPECT_EQ(c.ecx, unitAt);
                EXPECT_EQ(c.args.at(0), 0x10u);
                return skilled;
            },
            removal);
        cpu.stub(
            kBaseQuery, 1,
            [office](const testsupport::StubCall &c) {
                EXPECT_EQ(c.ecx, kBase);
                EXPECT_EQ(c.args.at(0), 0x29u);
                return office;
            },
            removal);
    }
    // A unit of the given kind with its five attributes 60, 70, 80, 90, 77.
    void unit(std::uint32_t at, std::uint32_t kind, std::uint8_t command, std::uint8_t morale)
    {
        unitAt = at;
        cpu.poke32(at, kTable);
        cpu.poke32(at + 8, kind);
        cpu.poke8(at + 0x1A, morale);
        cpu.poke8(at + 0xA6, command);
        cpu.poke(at + 0xC4, Bytes{60, 70, 80, 90, 77});
    }
    std::uint8_t command() { return cpu.peek(unitAt + 0xA6, 1)[0]; }
    // Overwrites one operand byte in the loaded code; the Block itself is not changed, so the next
    // test starts from the built value.
    void slot(const char *label, std::uint8_t value) { cpu.poke8(fill.addressOf(label), value); }

    static constexpr std::uint32_t kRecords = 0x0736B088, kTable = 0x00A10000, kUnitQuery = 0x00A20000,
                                   kBaseQuery = 0x00A20010, kBase = 0x00A30000, kBaseNumber = 12;
    const blocks::Block &fill = Built("ArmyCommandFill");
    X86Emulator cpu;
    // Record 5 is an ordinary one in the middle of the array, and its home base is the one number
    // that the base lookup knows.
    std::uint32_t unitAt = kRecords + 244 * 5, homeBase = kBaseNumber;
};

// With attribute 2 (80), base 20 and office 10, the share is 80 * 30 / 100 = 24, and morale 60 *
// 15 / 100 adds 9, giving 33. With attribute 4 and morale 99 it is 15 + 14 = 29, where dividing
// the sum just once would give 30.
TEST_F(CommandFill, SetOutAddsTheAttributeShareAndTheMoraleShare)
{
    // a x (base + office + skilled) / 100 + morale x factor / 100, each
    // division truncated; the change routine clamps to the limit.
    const struct {
        const char *name;
        std::uint32_t office, skilled, homeBase, kind;
        std::uint8_t attribute, before, morale;
        std::uint8_t after;
    } cases[] = {
        {"base share and morale share", 0, 0, kBaseNumber, 0, 2, 0, 60, 16 + 9},
        {"a military office adds its bonus", 1, 0, kBaseNumber, 0, 2, 0, 60, 24 + 9},
        {"skilled troops add theirs", 0, 7, kBaseNumber, 0, 2, 0, 60, 32 + 9},
        {"both", 1, 1, kBaseNumber, 0, 2, 0, 60, 40 + 9},
        {"no base: no office asked", 1, 0, 87, 0, 2, 0, 60, 16 + 9},
        {"each division truncates", 0, 0, kBaseNumber, 0, 4, 0, 99, 15 + 14},
        {"added to what is there, up to the limit", 1, 1, kBaseNumber, 0, 3, 90, 200, 100},
        {"a transport gets nothing", 1, 1, kBaseNumber, 1, 2, 0, 60, 0},
    };
    for (const X86Emulator::Removal removal : {X86Emulator::Removal::Routine, X86Emulator::Removal::Caller})
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (removal == X86Emulator::Removal::Caller ? ", caller" : ""));
            queries(c.office, c.skilled, removal);
            // Base number 87 is unknown to the lookup stub, so the office bonus must stay out
            // although the query would answer 1.
            homeBase = c.homeBase;
            unit(unitAt, c.kind, c.before, c.morale);
            slot("slot_base", 20);
            slot("slot_office", 10);
            slot("slot_skilled", 20);
            slot("slot_setout_attribute", c.attribute);
            slot("slot_morale", 15);
            // The game's routine pops EDI, EBP and EBX and returns the unit.
            const auto run =
                cpu.run(fill.address, {.eax = 1, .ecx = 2, .edx = 3, .ebx = 4, .esi = unitAt, .edi = 5, .ebp = 6},
                        {0x005DB53A}, {0xD1, 0xBE, 0xB0});
            ASSERT_TRUE(run.ok) << run.error;
            EXPECT_EQ(command(), c.after);
            // The unit has to be in EAX at the end because it is the result of the game's routine
            // whose ending this block takes over.
            EXPECT_EQ(run.regs.eax, unitAt);
            EXPECT_EQ(run.regs.esi, unitAt);
            EXPECT_EQ(run.regs.edi, 0xD1u);
            EXPECT_EQ(run.regs.ebp, 0xBEu);
            EXPECT_EQ(run.regs.ebx, 0xB0u);
            EXPECT_EQ(run.esp, X86Emulator::kStackTop);
        }
}

// Attribute 3 is 90 and the coefficient 15, so the share is 90 * 15 / 100 = 13 after truncation
// and command goes from 50 to 63.
TEST_F(CommandFill, RecoveryMakesTheGamesCallThenAddsItsShare)
{
    // The replaced call of 0x004843A0 is made as the game made it (its ECX,
    // its stack argument); the game goes on with its result and every
    // register but ECX and EDX; command rises by a x coefficient / 100.
    for (const X86Emulator::Removal removal : {X86Emulator::Removal::Routine, X86Emulator::Removal::Caller}) {
        SCOPED_TRACE(removal == X86Emulator::Removal::Caller ? "caller" : "routine");
        cpu.stub(
            0x004843A0, 1,
            [](const testsupport::StubCall &c) {
                EXPECT_EQ(c.ecx, 0xC0C0u);
                EXPECT_EQ(c.args.at(0), 0xA1u);
                return 1234u;
            },
            removal);
        unit(unitAt, 0, 50, 0);
        slot("slot_recover", 15);
        slot("slot_recover_attribute", 3);
        const testsupport::X86Registers before{.ecx = 0xC0C0, .ebx = 4, .esi = unitAt, .edi = 5, .ebp = 6};
        const auto run = cpu.run(fill.addressOf("ArmyCommandRecovery"), before, {0x0059A2F5}, {0xA1});
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(command(), 50 + 90 * 15 / 100);
        EXPECT_EQ(run.regs.eax, 1234u);
        EXPECT_TRUE(X86Emulator::calleeSavedKept(before, run.regs));
        // The block must leave the stack just as the replaced call did: back at the top if the
        // routine removes its argument, 4 bytes lower if that is left to the game's code after the
        // call.
        EXPECT_EQ(run.esp, X86Emulator::kStackTop - (removal == X86Emulator::Removal::Caller ? 4 : 0));
        // Exactly one call: the game's routine must be neither skipped nor made twice.
        EXPECT_EQ(cpu.calls(0x004843A0).size(), 1u);
    }
}

// The guard accepts only an address that is a whole number of 244-byte records from the start and
// below record 1000. For a rejected one the block still does the game's part, the pops or the
// call, but leaves command at 50.
TEST_F(CommandFill, NeitherTouchesWhatIsNotAUnitRecord)
{
    // A register that holds something else than a unit record's start (before
    // or after the records, or inside one) leaves the game as it is.
    queries(1, 1, X86Emulator::Removal::Routine);
    cpu.stub(0x004843A0, 0, 77u);
    for (const std::uint32_t at : {kRecords - 244, kRecords + 244 * 1000, kRecords + 244 * 5 + 4, 0u}) {
        SCOPED_TRACE(testing::Message() << std::hex << at);
        // The memory is mapped and filled like an ordinary unit, so only the address can make the
        // block refuse it; a missing guard would show as a changed command.
        cpu.map(at, 244);
        unit(at, 0, 50, 60);
        auto run = cpu.run(fill.address, {.esi = at}, {0x005DB53A}, {0xD1, 0xBE, 0xB0});
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.regs.eax, at);
        EXPECT_EQ(run.regs.edi, 0xD1u);
        EXPECT_EQ(run.esp, X86Emulator::kStackTop);
        // Recovery sits in the middle of a game routine and pops nothing, so EDI must still be 5
        // here, unlike after the set-out run.
        run = cpu.run(fill.addressOf("ArmyCommandRecovery"), {.esi = at, .edi = 5}, {0x0059A2F5});
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.regs.eax, 77u);
        EXPECT_EQ(run.regs.edi, 5u);
        EXPECT_EQ(command(), 50);
    }
    // Neither the home base nor the unit was asked for, so the guard comes before any use of the
    // address as an object.
    EXPECT_TRUE(cpu.calls(0x00495520).empty());
    EXPECT_TRUE(cpu.calls(kUnitQuery).empty());
    // The first and the last record are units.
    for (const std::uint32_t at : {kRecords, kRecords + 244 * 999}) {
        unit(at, 0, 50, 0);
        ASSERT_TRUE(cpu.run(fill.addressOf("ArmyCommandRecovery"), {.esi = at}, {0x0059A2F5}).ok);
        EXPECT_EQ(command(), 50 + 90 * 10 / 100) << std::hex << at;
    }
}

}  // namespace

namespace {

// The morale change, with the game's morale change and report as stubs.
class MoraleChange : public ::testing::Test {
protected:
    // Just an address to pass on: no memory is mapped for the unit, as the stubs do not read it.
    static constexpr std::uint32_t kUnit = 0x00700000;
    const blocks::Block &block = Built("ArmyMoraleChange");
    const testsupport::X86Registers saved{.ecx = kUnit, .ebx = 0xB0B0, .esi = 0x5151, .edi = 0xD1D1, .ebp = 0xBEBE};
};

// The report gets the change made, not the one asked for: from morale 20, an amount of 90 stops at
// 100 and reports 80, and -30 stops at 0 and reports -20. A change of 0 is reported as well.
TEST_F(MoraleChange, ChangesMoraleThroughTheGameAndReportsTheChangeMade)
{
    // The game's morale change makes what the unit's morale allows (here
    // morale 20 and a limit of 100); its result, the kind 2 and the unit go
    // to the report, whichever side removes the report's arguments.
    const struct {
        std::int32_t amount, made;
    } cases[] = {{5, 5}, {90, 80}, {-30, -20}, {0, 0}};
    // The address is fixed because code outside this block calls it directly; if the entry moves,
    // that call has to move too.
    ASSERT_EQ(block.addressOf("ArmyMoraleChange"), 0x00911C88u) << "where the supply cave calls it";
    for (const X86Emulator::Removal removal : {X86Emulator::Removal::Routine, X86Emulator::Removal::Caller})
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.amount << (removal == X86Emulator::Removal::Caller ? ", caller" : ""));
            X86Emulator machine;  // a fresh one: its calls are this case's
            machine.load(block.address, block.bytes);
            machine.stub(0x004964F0, 1, [&](const testsupport::StubCall &call) {
                EXPECT_EQ(call.ecx, kUnit);
                EXPECT_EQ(std::int32_t(call.args.at(0)), c.amount);
                return std::uint32_t(c.made);
            });
            // The report's return value 0xAAAA is of no interest; what varies is who removes its
            // three arguments, and the block must return with a balanced stack both ways.
            machine.stub(0x00588BB0, 3, 0xAAAAu, removal);
            const auto run = machine.call(block.addressOf("ArmyMoraleChange"), saved, {std::uint32_t(c.amount)});
            ASSERT_TRUE(run.ok) << run.error;
            EXPECT_EQ(run.argBytesRemoved, 4);
            EXPECT_TRUE(X86Emulator::calleeSavedKept(saved, run.regs));
            ASSERT_EQ(machine.calls(0x004964F0).size(), 1u);
            ASSERT_EQ(machine.calls(0x00588BB0).size(), 1u);
            // The arguments are listed from the top of the stack: the change made, the kind 2, the
            // unit.
            const testsupport::StubCall &report = machine.calls(0x00588BB0)[0];
            EXPECT_EQ(report.ecx, 0x096A59D8u);
            EXPECT_EQ(report.args, (std::vector<std::uint32_t>{std::uint32_t(c.made), 2, kUnit}));
        }
}

// The supply line's search state and in-supply test. The supply turns it
// calls (0x00911F80) come only from a block file, so the build has no bytes
// of them: a stand-in answers by unit, with ECX the unit.
class SupplyState : public ::testing::Test {
protected:
    // The counter starts as 0x1234 so that clearing it is visible. The byte after it is the flag,
    // and the three 0xCC bytes behind that are guards against a write wider than one byte.
    void SetUp() override
    {
        cpu.load(block.address, block.bytes);
        cpu.map(0x008A5E00, 0x100);
        cpu.map(kCounter, 8);
        cpu.poke(kCounter, Bytes{0x34, 0x12, 0, 0, 0, 0xCC, 0xCC, 0xCC});
        cpu.stub(0x00911F80, 0, [this](const testsupport::StubCall &c) {
            EXPECT_EQ(c.ecx, kUnit);
            return supplyTurns;
        });
    }
    // Sets the three game values that a search takes over; the overload without arguments reads
    // them back in the same order, so the two can be compared as lists.
    void values(std::uint32_t mode, std::uint32_t position, std::uint32_t position2)
    {
        cpu.poke32(kMode, mode);
        cpu.poke32(kPosition, position);
        cpu.poke32(kPosition2, position2);
    }
    std::vector<std::uint32_t> values() { return {cpu.peek32(kMode), cpu.peek32(kPosition), cpu.peek32(kPosition2)}; }
    std::uint8_t flag() { return cpu.peek(kCounter + 4, 1)[0]; }
    // Runs an entry that takes no arguments and checks what must hold after each one: registers
    // kept, nothing removed from the stack, guard bytes untouched. The result in EAX is not given
    // back, so the in-supply test calls the emulator itself.
    void call(const char *entry)
    {
        const auto run = cpu.call(block.addressOf(entry), saved);
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.argBytesRemoved, 0);
        EXPECT_TRUE(X86Emulator::calleeSavedKept(saved, run.regs));
        EXPECT_EQ(cpu.peek(kCounter + 5, 3), (Bytes{0xCC, 0xCC, 0xCC})) << "only the flag's byte";
    }

    static constexpr std::uint32_t kMode = 0x008A5E44, kPosition = 0x008A5E2C, kPosition2 = 0x008A5E10,
                                   kCounter = 0x00911EF0, kUnit = 0x00700000;
    const blocks::Block &block = Built("ArmySupplyState");
    X86Emulator cpu;
    std::uint32_t supplyTurns = 0;
    const testsupport::X86Registers saved{.ecx = kUnit, .ebx = 0xB0B0, .esi = 0x5151, .edi = 0xD1D1, .ebp = 0xBEBE};
};

TEST_F(SupplyState, EntriesAndSlotSitWhereTheSupplyLineUsesThem)
{
    EXPECT_EQ(block.address, 0x00912008u);
    // The operand is four bytes wide, so writing its low byte gives any range from 0 to 255
    // without sign extension, as long as the upper three stay 0.
    EXPECT_EQ(cpu.peek(0x00912063, 4), (Bytes{20, 0, 0, 0})) << "one byte of a 4-byte operand";
}

// The second round uses other values, so an end that restored what the first start had saved would
// fail.
TEST_F(SupplyState, ASearchLeavesTheGameAsItFoundIt)
{
    // Two searches one after the other: each start saves the three values and
    // clears them with the counter, and sets the flag; whatever the search
    // does with them, its end puts back what its start found, and clears the
    // flag and the counter.
    const std::vector<std::uint32_t> found[] = {{3, 0x00650032, 0x00330044}, {0xFFFFFFFF, 0x000A000B, 0}};
    for (const std::vector<std::uint32_t> &before : found) {
        values(before[0], before[1], before[2]);
        call("ArmySupplyStart");
        EXPECT_EQ(values(), (std::vector<std::uint32_t>{0, 0, 0}));
        EXPECT_EQ(cpu.peek32(kCounter), 0u);
        EXPECT_EQ(flag(), 1);
        // The search runs.
        values(1, 0x00100010, 0x00200020);
        cpu.poke32(kCounter, 59999);
        call("ArmySupplyEnd");
        EXPECT_EQ(values(), before);
        EXPECT_EQ(cpu.peek32(kCounter), 0u);
        EXPECT_EQ(flag(), 0);
    }
}

// The limit itself still counts as supplied: with range 20, 20 turns give 1 and 21 give 0. The
// cases with 255 show that the range is taken as unsigned, since as -1 it would put every unit out
// of supply.
TEST_F(SupplyState, InSupplyWhenTheSupplyTurnsAreAtMostTheRange)
{
    const struct {
        std::uint8_t range;
        std::uint32_t turns, inSupply;
    } cases[] = {{20, 1, 1}, {20, 20, 1}, {20, 21, 0}, {20, 999, 0}, {50, 50, 1}, {10, 11, 0}, {255, 255, 1}, {255, 999, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.range) << " " << c.turns);
        cpu.poke8(block.addressOf("slot_range"), c.range);
        // The stub reads this member when the block calls it, so setting it before the run is
        // enough.
        supplyTurns = c.turns;
        const auto run = cpu.call(block.addressOf("ArmyInSupply"), saved);
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.regs.eax, c.inSupply);
        EXPECT_EQ(run.argBytesRemoved, 0);
        EXPECT_TRUE(X86Emulator::calleeSavedKept(saved, run.regs));
    }
}

}  // namespace
