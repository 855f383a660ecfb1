// The general page's machine-code blocks: exact bytes reproduced, hooks that
// land on their entries, and the blocks run in the x86 emulator by their
// contracts.
#include "blocks/app.h"
#include "blocks/rules.h"
#include "platform/BlockWrites.h"
#include "tests/support/BuiltBlock.h"
#include "tests/support/X86Emulator.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::X86Emulator;

// Fetches a rule block by name for the tests below, so they work on the block as it is built: its
// address, its bytes and its named entries and slots.
constexpr auto Built = testsupport::BuiltIn<blocks::rules::find>;

// Copies the block's bytes into a vector, so that a mismatch can be compared with and printed
// beside a literal list.
Bytes Of(const blocks::Block &b) { return Bytes(b.bytes.begin(), b.bytes.end()); }

// Address and bytes are pinned together because the blocks hold relative jumps and calls. Moving a
// block changes its displacement bytes even when its instructions stay the same.
TEST(GeneralBlocks, ExactBytesAreReproduced)
{
    const blocks::Block &merit = Built("GeneralMeritGain");
    EXPECT_EQ(merit.address, 0x008A9E20u);
    EXPECT_EQ(Of(merit), (Bytes{0x8B, 0x44, 0x24, 0x0C, 0x69, 0xC0, 0x64, 0x00, 0x00, 0x00, 0xB9, 0x64, 0x00, 0x00,
                                0x00, 0x99, 0xF7, 0xF9, 0x56, 0xE9, 0x2F, 0xCF, 0xBF, 0xFF, 0xCC, 0xCC, 0xCC, 0xCC}));

    const blocks::Block &chance = Built("GeneralEscapeChance");
    EXPECT_EQ(chance.address, 0x00582D0Du);
    EXPECT_EQ(Of(chance), (Bytes{0x0F, 0xAF, 0xC0, 0x0F, 0xAF, 0xC2, 0x68, 0xE8, 0x03, 0x00, 0x00, 0xE8,
                                 0x0B, 0x5B, 0x36, 0x00, 0x6A, 0x01, 0xE8, 0x04, 0x5B, 0x36, 0x00, 0xE9,
                                 0x00, 0x00, 0x00, 0x00, 0x6A, 0x01, 0xE8, 0xB0, 0x5D, 0x36, 0x00}));
}

// A hook is five bytes: an opcode and a displacement counted from the byte after it. For the first
// one, 0x0048E651 + 5 + 0x0045C082 = 0x008EA6D8, the start of the name block. If a block or an
// entry in it moves, the hook's bytes must change with it.
TEST(GeneralBlocks, HooksLandOnTheEntries)
{
    const blocks::Block &nameText = Built("GeneralNameText");
    EXPECT_EQ(nameText.address, 0x008EA6D8u);
    const struct {
        std::uint32_t at;
        Bytes bytes;
        std::uint32_t entry;
    } hooks[] = {
        {0x0048E651, {0xE9, 0x82, 0xC0, 0x45, 0x00}, nameText.addressOf("GeneralNameTextFirst")},
        {0x0048E6A1, {0xE9, 0x5A, 0xC0, 0x45, 0x00}, nameText.addressOf("GeneralNameTextSecond")},
        {0x004A6D62, {0xE9, 0xB9, 0x30, 0x40, 0x00}, Built("GeneralMeritGain").address},
        // Calls of the base routine that passes an index to one of two game routines.
        {0x00582CA8, {0xE8, 0x53, 0x5E, 0x36, 0x00}, blocks::app::find("BaseEntityByNumber")->address},
        {0x00582DDF, {0xE8, 0x1C, 0x5D, 0x36, 0x00}, blocks::app::find("BaseEntityByNumber")->address},
    };
    // An assertion stops the test when the bytes do not decode as a relative jump or call, since
    // the target would then mean nothing.
    for (const auto &h : hooks) {
        std::uint32_t target = 0;
        ASSERT_TRUE(game::Rel32Target(h.at, h.bytes, target));
        EXPECT_EQ(target, h.entry) << std::hex << h.at;
    }
}

// The parameter is the number of stack arguments the stubbed game routine takes off, 1 or 0. The
// block has to leave the same stack and registers in both cases.
class NameTextRoutine : public ::testing::TestWithParam<int> {};

// At entry the game routine's object is in ESI, its saved ESI and return
// address on the stack, then its two stack arguments; the second points to a
// record. Run with a game routine that removes its argument and with one
// that leaves it.
TEST_P(NameTextRoutine, PassesThePairAndEndsAsTheGameDoes)
{
    const blocks::Block &block = Built("GeneralNameText");
    const struct {
        const char *entry;
        std::uint32_t value;  // at record + 19 (first) or + 23 (second)
    } entries[] = {{"GeneralNameTextFirst", 0xAABBCCDD}, {"GeneralNameTextSecond", 0x11223344}};
    constexpr std::uint32_t kObject = 0x00700000, kRecord = 0x00600000, kReturn = 0x00401234;
    constexpr std::uint32_t kSavedEsi = 0x5E5E5E5E;
    for (const auto &e : entries) {
        SCOPED_TRACE(e.entry);
        X86Emulator cpu;
        cpu.load(block.address, block.bytes);
        cpu.map(kObject, 64);
        // The field holds 0x1111 before the call and 0x2222 after it, so a block that reads it too
        // early ends with the wrong EAX.
        cpu.poke32(kObject + 8, 0x1111);
        cpu.map(kRecord, 64);
        // Both values are in the record on every run. An entry that reads the other one's offset
        // therefore passes a wrong value, not an empty one.
        cpu.poke32(kRecord + 19, 0xAABBCCDD);
        cpu.poke32(kRecord + 23, 0x11223344);
        Bytes pair;
        cpu.stub(0x00471FC0, GetParam(), [&](const testsupport::StubCall &call) {
            EXPECT_EQ(call.ecx, kObject);
            // Copied while the call is running, so nothing the block does to that memory
            // afterwards can alter what is compared.
            if (!call.args.empty())
                pair = cpu.peek(call.args[0], 8);
            cpu.poke32(kObject + 8, 0x2222);  // the game routine sets the object's field
            return 0xDEADu;
        });
        const testsupport::X86Registers in{
            .eax = 1, .ecx = 2, .edx = 3, .ebx = 0xB0B0, .esi = kObject, .edi = 0xD1D1, .ebp = 0xBEBE};
        // The four values are the stack at entry, the first one on top: saved ESI, return address,
        // a filler first argument, then the record's address.
        auto run = cpu.run(block.addressOf(e.entry), in, {kReturn}, {kSavedEsi, kReturn, 0x77, kRecord});
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.regs.eax, 0x2222u) << "the object's field, read after the call";
        EXPECT_EQ(run.regs.esi, kSavedEsi);
        EXPECT_EQ(run.regs.ebx, 0xB0B0u);
        EXPECT_EQ(run.regs.edi, 0xD1D1u);
        EXPECT_EQ(run.regs.ebp, 0xBEBEu);
        // Four values put ESP at kStackTop - 16 on entry, and taking two of them leaves kStackTop
        // - 8. The two stack arguments stay for the caller.
        EXPECT_EQ(run.esp, X86Emulator::kStackTop - 8) << "saved ESI and return address taken";
        ASSERT_EQ(cpu.calls(0x00471FC0).size(), 1u);
        // The pair is compared only where the stub is declared with an argument. It is the value
        // low byte first, then four zero bytes: 0xAABBCCDD gives DD CC BB AA 00 00 00 00.
        if (GetParam() == 1) {
            const std::uint32_t v = e.value;
            EXPECT_EQ(pair, (Bytes{std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24),
                                   0, 0, 0, 0}));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ArgumentRemovedOrNot, NameTextRoutine, ::testing::Values(1, 0));

// The result is gain * percent / 100, cut towards zero: 7 * 50 = 350 gives 3, and -7 * 50 = -350
// gives -3, not -4.
TEST(GeneralBlocks, MeritGainTakesThePercentage)
{
    const blocks::Block &block = Built("GeneralMeritGain");
    const struct {
        std::int32_t gain;
        std::uint32_t percent;
        std::int32_t result;
    } cases[] = {{300, 100, 300}, {300, 250, 750}, {7, 50, 3}, {-7, 50, -3}, {1234, 0, 0}, {199, 500, 995}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.gain);
        X86Emulator cpu;
        cpu.load(block.address, block.bytes);
        // The slot is set after the load, because loading puts the block's built-in percentage
        // there.
        cpu.poke32(block.addressOf("slot_percent"), c.percent);
        // The address right after the five-byte hook at 0x004A6D62, where the game's own code goes
        // on.
        constexpr std::uint32_t kBack = 0x004A6D67;
        // The gain is the fourth value on the stack, at ESP + 12 on entry. The zeros only fill the
        // places above it.
        auto run = cpu.run(block.address, {.esi = 0x5151}, {kBack}, {0, 0, 0, std::uint32_t(c.gain)});
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(std::int32_t(run.regs.eax), c.result);
        EXPECT_EQ(run.esp, X86Emulator::kStackTop - 16 - 4) << "ESI pushed as the replaced code does";
        EXPECT_EQ(cpu.peek32(run.esp), 0x5151u);
    }
}

TEST(GeneralBlocks, EscapeChanceIsTheBoundedProduct)
{
    const blocks::Block &block = Built("GeneralEscapeChance");
    const struct {
        std::int32_t a, b;
        std::uint32_t coefficient;
        std::int32_t result;  // max(1, ((a * a * b * coefficient) / 100) / 100)
    } cases[] = {
        {10, 5, 60, 3},                                        // 500 * 60 = 30000, / 100 = 300, / 100 = 3
        {10, 50, 60, 30},                                      // 5000 * 60 / 100 = 3000, / 100 = 30
        {3, 2, 60, 1},                                         // 18 * 60 / 100 = 10, / 100 = 0 -> 1
        {20, 30, 10000, 12000}, {5, 4, 0, 1}, {7, -3, 60, 1},  // a negative chance is bounded to 1
        {9, 11, 1000, 89},  // the block's own 1000: 891 * 1000 / 100 = 8910, / 100 = 89
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.coefficient);
        X86Emulator cpu;
        // The block calls routines that live in the base blocks, so those must be in the
        // emulator's memory before it runs.
        for (const blocks::Block &base : blocks::app::all())
            cpu.load(base.address, base.bytes);
        cpu.load(block.address, block.bytes);
        cpu.poke32(block.addressOf("slot_coefficient"), c.coefficient);
        // The block is 35 bytes long and 0x00582D0D + 0x23 = 0x00582D30, so it has no room to
        // grow: it ends by running on into the code that follows it.
        constexpr std::uint32_t kBack = 0x00582D30;
        auto run =
            cpu.run(block.address, {.eax = std::uint32_t(c.a), .edx = std::uint32_t(c.b), .ebx = 0xB0B0}, {kBack});
        ASSERT_TRUE(run.ok) << run.error;
        // Computed in 64 bits so that the unsigned coefficient does not turn a negative product
        // into a large positive one: 7 * 7 * -3 * 60 = -8820, / 100 = -88, / 100 = 0, raised to 1.
        // The table's own result is checked as well, so a slip in this formula cannot pass alone.
        const std::int64_t expected =
            std::max<std::int64_t>(1, (std::int64_t(c.a) * c.a * c.b * c.coefficient / 100) / 100);
        EXPECT_EQ(std::int32_t(run.regs.eax), expected);
        EXPECT_EQ(std::int32_t(run.regs.eax), c.result);
        EXPECT_EQ(run.esp, X86Emulator::kStackTop) << "the routines removed every argument";
        EXPECT_EQ(run.regs.ebx, 0xB0B0u);
    }
}

}  // namespace
