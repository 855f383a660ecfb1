// The cavalry's charge bonus and act-again blocks run in the x86 emulator by
// their contracts, with the real base routines and the blocks they call in
// one another; the game's routines are stubs, removing their arguments
// either way where it is unknown who does.
#include "blocks/app.h"
#include "blocks/rules.h"
#include "platform/BlockWrites.h"
#include "tests/support/X86Emulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::StubCall;
using testsupport::X86Emulator;
using testsupport::X86Registers;
using Removal = X86Emulator::Removal;

// The cells lie in 200 columns of 200 records, 20 bytes each, so a test that lets a block read a
// cell maps 20 * 200 * 200 bytes from here.
constexpr std::uint32_t kMapCells = 0x06FB0E68;
// The lookup takes the unit's number as its one argument and kGameRoot in ECX; it answers with the
// unit's record, or 0 when there is none.
constexpr std::uint32_t kUnitLookup = 0x00490E70, kGameRoot = 0x07201958;
// The entries read this dword first. A value other than 0 goes back to the game as it stands, and
// neither the unit nor its state is touched.
constexpr std::uint32_t kGate = 0x008A5A70;

// Searches the rules' blocks first and the app's blocks after them, so callers can name a base
// routine and a feature's block alike. A missing block throws with its name, which ends the test
// there, and callers need no null check.
const blocks::Block &Built(const char *name)
{
    const blocks::Block *b = blocks::rules::find(name);
    if (!b)
        b = blocks::app::find(name);
    if (!b)
        throw std::runtime_error(std::string("block not built: ") + name);
    return *b;
}

// Puts the block at the address it was built for, because the blocks reach one another at fixed
// addresses. Each block that the tested one calls has to be loaded too, or its address stubbed.
void Load(X86Emulator &cpu, const char *name)
{
    const blocks::Block &b = Built(name);
    cpu.load(b.address, b.bytes);
}

// The column goes into the low 16 bits and the row into the high 16, as the position fields and
// the cells' links hold them: Packed(10, 20) is 0x0014000A.
std::uint32_t Packed(int x, int y) { return std::uint32_t(x) | std::uint32_t(y) << 16; }
// The column is the major index, so neighbours in y lie 20 bytes apart and neighbours in x 4000.
// Cell(10, 20) is 20 * 2020 = 40400 bytes behind the base. Both coordinates must stay within 0 to
// 199.
std::uint32_t Cell(int x, int y) { return kMapCells + 20 * std::uint32_t(200 * x + y); }

// Asks the built block for a label's address, so a test follows a routine that moves within its
// block.
std::uint32_t Entry(const char *block, const char *label) { return Built(block).addressOf(label); }

// A unit record with its function table and the tech test and query stubs.
struct Unit {
    // All four addresses fall into the one 0x3000-byte area that the constructor maps. The last
    // two hold no code: a test stubs them before it runs a block that calls through the table.
    static constexpr std::uint32_t kAt = 0x00A00000, kTable = 0x00A01000, kTech = 0x00A02000, kQuery = 0x00A02010;
    X86Emulator &cpu;
    // Writes the record into the emulator's memory and keeps only a reference, so the emulator has
    // to outlive this object. The default weapon 4 is the one the act-again check accepts as a
    // horse unit.
    explicit Unit(X86Emulator &c, std::uint32_t weapon = 4) : cpu(c)
    {
        cpu.map(kAt, 0x3000);
        cpu.poke32(kAt, kTable);
        // The blocks call these two through the unit's function table, at +60h and +58h, with the
        // unit in ECX and the number asked as the argument.
        cpu.poke32(kTable + 0x60, kTech);
        cpu.poke32(kTable + 0x58, kQuery);
        cpu.poke32(kAt + 0xA8, weapon);
    }
    // Reads the state byte back from the emulator, so it shows what the block has written and not
    // what the test put there.
    std::uint8_t state() { return cpu.peek(kAt + 0xA4, 1)[0]; }
};

// Reinterprets the stored bits and converts nothing, so the value is exactly the one the block
// stored.
float FloatAt(X86Emulator &cpu, std::uint32_t address) { return std::bit_cast<float>(cpu.peek32(address)); }

TEST(SpecialEffectCavalryBlocks, ChargeLayoutAndHook)
{
    const blocks::Block &block = Built("CavalryCharge");
    EXPECT_EQ(block.address, 0x008EA4E8u);
    // The opcode in front of each changeable byte is checked along with the byte, because a new
    // tech or skip may only be written where an operand stands.
    EXPECT_EQ(block.bytes[38], 0x6A) << "the tech is the immediate of a push";
    EXPECT_EQ(block.bytes[39], 14);
    EXPECT_EQ(block.bytes[45], 0x74) << "the skip is the distance of a jz";
    EXPECT_EQ(block.bytes[46], 0x19);
    std::uint32_t target = 0;
    // The displacement counts from the end of the five-byte jump: 0x005B0226 + 5 + 0x0033A2BD =
    // 0x008EA4E8.
    ASSERT_TRUE(game::Rel32Target(0x005B0226, Bytes{0xE9, 0xBD, 0xA2, 0x33, 0x00}, target));
    EXPECT_EQ(target, block.address);
}

// The cells moved are counted along the cells' links; the factor on the
// game's stack is multiplied by (cells * per-cell factor + 1) for the tech
// (or without it when the skip is 0) and again for the query of D8h. With
// EAX 0 nothing happens but the replaced instructions.
TEST(SpecialEffectCavalryBlocks, ChargeBonus)
{
    const struct {
        const char *name;
        // Only 0 takes the short way out; the 0x77 in one case shows that another value than 1
        // counts as well.
        std::uint32_t eax;
        int links;  // cells moved
        std::uint32_t tech, query;
        // Written over the distance of the jz. 0x19 jumps past the tech's bonus when the tech
        // fails; 0 jumps to the very next instruction, so the bonus applies whatever the tech
        // answers.
        std::uint8_t skip;
        Removal removal;
    } cases[] = {
        {"tech and query pass", 1, 3, 1, 1, 0x19, Removal::Routine},
        {"tech and query pass, caller removes", 1, 3, 1, 1, 0x19, Removal::Caller},
        {"tech fails", 0x77, 2, 0, 1, 0x19, Removal::Caller},
        {"tech fails but is not needed", 1, 2, 0, 0, 0x00, Removal::Routine},
        {"query fails", 1, 4, 1, 0, 0x19, Removal::Caller},
        {"no cell moved", 1, 0, 1, 1, 0x19, Removal::Routine},
        {"EAX 0: on to 0x005B0255", 0, 3, 1, 1, 0x19, Removal::Routine},
    };
    // The two per-cell factors differ, so a bonus taken with the wrong one changes the result.
    constexpr float kPerCellTech = 0.05f, kPerCellQuery = 0.1f, kFactor = 1.5f;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        X86Emulator cpu;
        Load(cpu, "CavalryCharge");
        Load(cpu, "BaseCellAddress");
        const blocks::Block &block = Built("CavalryCharge");
        // The built-in tech is 14. Writing 15 here and expecting 15 as the argument proves that
        // the block takes the number from its slot.
        cpu.poke8(block.addressOf("slot_tech"), 15);
        cpu.poke8(block.addressOf("slot_skip"), c.skip);
        // The block reads its constants from this page: the per-cell factors of the tech and of
        // the query at 81D0h and 81D4h, and the 1.0 it adds at 8020h.
        cpu.map(0x008E8000, 0x1000);
        cpu.poke32(0x008E81D0, std::bit_cast<std::uint32_t>(kPerCellTech));
        cpu.poke32(0x008E81D4, std::bit_cast<std::uint32_t>(kPerCellQuery));
        cpu.poke32(0x008E8020, std::bit_cast<std::uint32_t>(1.0f));
        cpu.map(kMapCells, 20 * 200 * 200);
        // The path: (10, 20) came from (10, 21), ... from (10, 20 + links),
        // which links to itself.
        for (int i = 0; i <= c.links; ++i)
            cpu.poke32(Cell(10, 20 + i) + 0x0C, Packed(10, 20 + std::min(i + 1, c.links)));
        Unit unit(cpu);
        // The position at +3Ch is where the walk along the links starts. It ends at the cell that
        // links to itself, so three links count as three cells.
        cpu.poke32(Unit::kAt + 0x3C, Packed(10, 20));
        // Each answer is tested with the stub removing its argument and with the stub leaving it,
        // since the block has to end with the same ESP either way.
        cpu.stub(Unit::kTech, 1, c.tech, c.removal);
        cpu.stub(Unit::kQuery, 1, c.query, c.removal);
        std::vector<std::uint32_t> stack(32, 0);
        // The block finds the factor at [esp+3Ch] on entry, which is the sixteenth of the 32
        // dwords.
        stack[0x3C / 4] = std::bit_cast<std::uint32_t>(kFactor);
        // Each register holds a value of its own, so one that is lost or swapped with another
        // shows up in the comparison.
        const X86Registers before{.eax = c.eax, .ecx = 2, .edx = 3, .ebx = Unit::kAt, .esi = 4, .edi = 5, .ebp = 6};
        // There are two ways back into the game, and the run may stop at either; which one it was
        // is checked below.
        const auto run = cpu.run(block.address, before, {0x005B022D, 0x005B0255}, stack);
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.esp, X86Emulator::kStackTop - 128 + 4) << "the game's add esp, 4";
        // Counted from ESP at entry. The block leaves ESP 4 higher, so an address taken from the
        // final ESP with the same offset would miss the factor.
        const std::uint32_t factorAt = X86Emulator::kStackTop - 128 + 0x3C;
        // This way has to leave every register and the factor alone. The checks that follow expect
        // calls of the tech test and the query, so the case ends here.
        if (c.eax == 0) {
            EXPECT_EQ(run.eip, 0x005B0255u);
            EXPECT_EQ(run.regs, before);
            EXPECT_TRUE(cpu.calls(Unit::kTech).empty());
            EXPECT_EQ(FloatAt(cpu, factorAt), kFactor);
            continue;
        }
        EXPECT_EQ(run.eip, 0x005B022Du);
        // The block may spoil EAX, ECX and EDX on this way; only the registers a called routine
        // must preserve are compared.
        EXPECT_TRUE(X86Emulator::calleeSavedKept(before, run.regs));
        const auto &techs = cpu.calls(Unit::kTech);
        // The tech is asked exactly once in every remaining case, also with skip 0 and with no
        // cell moved, where the answer changes nothing.
        ASSERT_EQ(techs.size(), 1u);
        EXPECT_EQ(techs[0].ecx, Unit::kAt);
        EXPECT_EQ(techs[0].args, (std::vector<std::uint32_t>{15}));
        const auto &queries = cpu.calls(Unit::kQuery);
        ASSERT_EQ(queries.size(), 1u);
        EXPECT_EQ(queries[0].ecx, Unit::kAt);
        EXPECT_EQ(queries[0].args, (std::vector<std::uint32_t>{0xD8}));
        // The expected value is rounded to float after each bonus, as the factor is stored as a
        // float. With three cells and both bonuses it is 1.5 * 1.15 * 1.3 = 2.2425; with no cell
        // moved both multipliers are 1.
        float expected = kFactor;
        if (c.tech || c.skip == 0)
            expected = static_cast<float>(expected * (c.links * static_cast<double>(kPerCellTech) + 1.0));
        if (c.query)
            expected = static_cast<float>(expected * (c.links * static_cast<double>(kPerCellQuery) + 1.0));
        EXPECT_FLOAT_EQ(FloatAt(cpu, factorAt), expected);
    }
}

TEST(SpecialEffectCavalryBlocks, ActAgainLayoutAndHooks)
{
    // The hooks hold displacements to these addresses, so a block that moves needs new hook bytes
    // as well.
    const struct {
        const char *block;
        std::uint32_t address;
    } blocks[] = {
        {"ActAgainState", 0x008EAB40}, {"ActAgainEntry", 0x008EABC0},  {"ActAgainCheck", 0x008EAC28},
        {"ActAgainStubs", 0x008EAC90}, {"ActAgainAdjust", 0x008EAD00}, {"ActAgainOrders", 0x008EAD68},
    };
    for (const auto &b : blocks) {
        SCOPED_TRACE(b.block);
        EXPECT_EQ(Built(b.block).address, b.address);
    }
    const blocks::Block &check = Built("ActAgainCheck");
    // 0x75 is a jnz, which the switch turns into the unconditional jump EB. The push at 16 carries
    // the tech and the jz at 23 the skip, as in the charge block.
    EXPECT_EQ(check.bytes[10], 0x75);
    EXPECT_EQ(check.bytes[16], 0x6A);
    EXPECT_EQ(check.bytes[17], 0x0D);
    EXPECT_EQ(check.bytes[23], 0x74);
    EXPECT_EQ(check.bytes[24], 0x28);
    // Each hook's call or jump (at its offset in the hook) lands on its routine.
    const struct {
        // The address of the hook's first byte. For the first row it gives 0x005ADA7C + 5 +
        // 0x0033D13F = 0x008EABC0.
        std::uint32_t site;
        // E8 calls a routine that returns to the game by itself; E9 jumps to one that must jump
        // back. The tests below therefore use cpu.call for the first kind and cpu.run with a stop
        // address for the second.
        Bytes bytes;
        std::uint32_t entry;
    } hooks[] = {
        {0x005ADA7C, {0xE8, 0x3F, 0xD1, 0x33, 0x00}, Entry("ActAgainEntry", "ActAgainEntryStep")},
        {0x00579D00, {0xE8, 0xD3, 0x0E, 0x37, 0x00}, Entry("ActAgainEntry", "ActAgainEntryLookup")},
        {0x00576C69, {0xE8, 0x92, 0x3F, 0x37, 0x00}, Entry("ActAgainEntry", "ActAgainEntryTest")},
        {0x00599B99, {0xE8, 0x02, 0x10, 0x35, 0x00}, Entry("ActAgainState", "ActAgainStateReset")},
        {0x0057AE31, {0xE9, 0x5A, 0xFE, 0x36, 0x00}, Entry("ActAgainStubs", "ActAgainAfterLookupA")},
        {0x00579F07, {0xE9, 0x9C, 0x0D, 0x37, 0x00}, Entry("ActAgainStubs", "ActAgainAfterLookupB")},
        {0x005A8E7C, {0xE9, 0x3F, 0x1E, 0x34, 0x00}, Entry("ActAgainStubs", "ActAgainAtStack")},
        {0x00496B87, {0xE9, 0x4C, 0x41, 0x45, 0x00}, Entry("ActAgainStubs", "ActAgainKeepValue")},
        {0x005A3A34, {0xE9, 0xC7, 0x72, 0x34, 0x00}, Entry("ActAgainAdjust", "ActAgainCompare")},
        {0x005A4E65, {0xE9, 0xB6, 0x5E, 0x34, 0x00}, Entry("ActAgainAdjust", "ActAgainCellValue")},
        {0x005A3135, {0xE8, 0x06, 0x7C, 0x34, 0x00}, Entry("ActAgainAdjust", "ActAgainNotInState")},
        {0x005A3252, {0xE8, 0xF9, 0x7A, 0x34, 0x00}, Entry("ActAgainAdjust", "ActAgainUnitTest")},
        {0x005A441D, {0xE8, 0x2E, 0x69, 0x34, 0x00}, Entry("ActAgainAdjust", "ActAgainUnitTest")},
        {0x005AD9D3, {0xE9, 0x90, 0xD3, 0x33, 0x00}, Entry("ActAgainOrders", "ActAgainOrderValue")},
    };
    for (const auto &h : hooks) {
        SCOPED_TRACE(testing::Message() << std::hex << h.site);
        std::uint32_t target = 0;
        ASSERT_TRUE(game::Rel32Target(h.site, h.bytes, target));
        EXPECT_EQ(target, h.entry);
    }
    // Where the blocks call one another.
    EXPECT_EQ(Entry("ActAgainState", "ActAgainStateTest"), 0x008EAB78u);
    // The test starts 0x48 bytes into its block, so code added in front of it would move it away
    // from the address its callers use.
    EXPECT_EQ(Entry("ActAgainCheck", "ActAgainTest"), 0x008EAC70u);
}

// The state step, test and reset by the table of states.
TEST(SpecialEffectCavalryBlocks, ActAgainStateRoutines)
{
    const std::uint32_t step = Entry("ActAgainState", "ActAgainStateStep");
    const std::uint32_t test = Entry("ActAgainState", "ActAgainStateTest");
    const std::uint32_t reset = Entry("ActAgainState", "ActAgainStateReset");
    // The step takes 1 and 2 to 8, takes 3 to 7 and ends the other states at 0; it answers 1 only
    // when the unit comes into 7 or 8. The test answers 1 for 7 and 8, but not for 8 with -1 at
    // +2Ch.
    const struct {
        // The step wants the whole dword at +08h to be 0: with 0x100 it leaves state 1 as it is.
        // The reset further down looks at the low byte alone.
        std::uint32_t kind;
        std::uint8_t state;
        std::int32_t value2C;
        std::uint8_t stepped;
        std::uint32_t stepAnswer, testAnswer;
    } cases[] = {
        {0, 0, 0, 0, 0, 0},    {0, 1, 0, 8, 1, 0}, {0, 2, 5, 8, 1, 0},  {0, 3, 0, 7, 1, 0},
        {0, 7, 0, 0, 0, 1},    {0, 8, 0, 0, 0, 1}, {0, 8, -1, 0, 0, 0}, {0, 9, 0, 0, 0, 0},
        {0, 0xFF, 0, 0, 0, 0}, {1, 3, 0, 3, 0, 0}, {1, 7, 0, 7, 0, 0},  {0x100, 1, 0, 1, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " state " << int(c.state) << " +2C " << c.value2C);
        X86Emulator cpu;
        Load(cpu, "ActAgainState");
        Unit unit(cpu);
        cpu.poke32(Unit::kAt + 0x08, c.kind);
        cpu.poke32(Unit::kAt + 0x2C, static_cast<std::uint32_t>(c.value2C));
        cpu.poke8(Unit::kAt + 0xA4, c.state);
        // A marker behind the state byte, which would be lost if the step wrote more than one
        // byte.
        cpu.poke8(Unit::kAt + 0xA5, 0x55);

        // EAX starts with rubbish so that the full 32-bit answer has to be set. The other
        // registers, ECX and EDX among them, must come back unchanged.
        X86Registers before{.eax = 0xEEEEEEEE, .ecx = Unit::kAt, .edx = 2, .ebx = 3, .esi = 4, .edi = 5, .ebp = 6};
        // The test runs before the step on the same record, because it must leave the state alone
        // while the step changes it.
        auto run = cpu.call(test, before);
        ASSERT_TRUE(run.ok) << run.error;
        X86Registers after = before;
        after.eax = c.testAnswer;
        EXPECT_EQ(run.regs, after) << "test";
        EXPECT_EQ(unit.state(), c.state);

        run = cpu.call(step, before);
        ASSERT_TRUE(run.ok) << run.error;
        after.eax = c.stepAnswer;
        EXPECT_EQ(run.regs, after) << "step";
        EXPECT_EQ(unit.state(), c.stepped);
        EXPECT_EQ(cpu.peek(Unit::kAt + 0xA5, 1)[0], 0x55);
        EXPECT_EQ(run.argBytesRemoved, 0);
    }

    // The reset: only while the byte +08h is 0; EBX the answer.
    for (std::uint32_t kind : {0x00u, 0x02u, 0x0100u}) {
        // 0x0100 has a low byte of 0 and is therefore reset like 0, while 2 is left alone.
        SCOPED_TRACE(testing::Message() << "reset, kind " << kind);
        X86Emulator cpu;
        Load(cpu, "ActAgainState");
        Unit unit(cpu);
        cpu.poke32(Unit::kAt + 0x08, kind);
        cpu.poke8(Unit::kAt + 0xA4, 7);
        cpu.poke8(Unit::kAt + 0xA5, 9);
        cpu.poke8(Unit::kAt + 0xA6, 0x66);
        cpu.poke32(Unit::kAt + 0xCC, 9);
        // The reset copies this dword from +F0h to +CCh, so 9 becomes 12 there.
        cpu.poke32(Unit::kAt + 0xF0, 12);
        const X86Registers before{.eax = 1, .ecx = 2, .edx = 3, .ebx = 0xBBBBBBBB, .esi = Unit::kAt, .ebp = 6};
        const auto run = cpu.call(reset, before);
        ASSERT_TRUE(run.ok) << run.error;
        X86Registers after = before;
        const bool resets = (kind & 0xFF) == 0;
        // EBX gets 1 after a reset and otherwise the byte that prevented it, here 2.
        after.ebx = resets ? 1 : (kind & 0xFF);
        EXPECT_EQ(run.regs, after);
        // The two bytes at A4h and A5h are cleared together, and the marker behind them must
        // survive.
        EXPECT_EQ(cpu.peek(Unit::kAt + 0xA4, 3), resets ? (Bytes{0, 0, 0x66}) : (Bytes{7, 9, 0x66}));
        EXPECT_EQ(cpu.peek32(Unit::kAt + 0xCC), resets ? 12u : 9u);
    }
}

// The entries: nothing but the game's value while it is not 0; else the state
// step or test for the unit in EBX or the unit numbered at [esi+8].
TEST(SpecialEffectCavalryBlocks, ActAgainEntries)
{
    const struct {
        const char *name;
        const char *entry;
        // The value of the dword at kGate, which becomes the routine's answer when it is not 0.
        std::uint32_t gate;
        bool found;
        std::uint8_t state, stateAfter;
        std::uint32_t eax;
    } cases[] = {
        {"gate set: its value", "ActAgainEntryStep", 0x123, true, 3, 3, 0x123},
        {"step of the unit in EBX", "ActAgainEntryStep", 0, true, 3, 7, 1},
        {"step of the unit in EBX, state 7 ends", "ActAgainEntryStep", 0, true, 7, 0, 0},
        {"gate set: no lookup", "ActAgainEntryLookup", 2, true, 1, 1, 2},
        {"step of the unit numbered", "ActAgainEntryLookup", 0, true, 1, 8, 1},
        {"no such unit", "ActAgainEntryLookup", 0, false, 1, 1, 0},
        {"test of the unit numbered", "ActAgainEntryTest", 0, true, 7, 7, 1},
        {"test of the unit numbered, state 3", "ActAgainEntryTest", 0, true, 3, 3, 0},
        {"test without the unit", "ActAgainEntryTest", 0, false, 7, 7, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        X86Emulator cpu;
        Load(cpu, "ActAgainState");
        Load(cpu, "ActAgainEntry");
        cpu.map(kGate, 4);
        cpu.poke32(kGate, c.gate);
        Unit unit(cpu);
        cpu.poke8(Unit::kAt + 0xA4, c.state);
        constexpr std::uint32_t record = 0x00A10000;
        cpu.map(record, 0x100);
        cpu.poke32(record + 8, 0xABCD0005);  // the unit's number in the low 16 bits
        // Answers only to the number 5, so a routine that passed on the whole dword 0xABCD0005
        // would get no unit.
        cpu.stub(kUnitLookup, 1, [&](const StubCall &call) { return call.args[0] == 5 && c.found ? Unit::kAt : 0u; });
        // Only the step entry takes the unit from EBX. The other two get rubbish there and must go
        // by the number at [esi+8].
        const bool inEbx = std::string(c.entry) == "ActAgainEntryStep";
        const X86Registers before{.eax = 0xEEEEEEEE,
                                  .ecx = 0xCCCC,
                                  .edx = 0xDDDD,
                                  .ebx = inEbx ? Unit::kAt : 0xBBBB,
                                  .esi = record,
                                  .edi = 5,
                                  .ebp = 6};
        const auto run = cpu.call(Entry("ActAgainEntry", c.entry), before);
        ASSERT_TRUE(run.ok) << run.error;
        X86Registers after = before;
        after.eax = c.eax;
        // The entries are called from the middle of game code, so everything but EAX has to be
        // kept, ECX and EDX included, also across the lookup.
        EXPECT_EQ(run.regs, after);
        EXPECT_EQ(unit.state(), c.stateAfter);
        const auto &lookups = cpu.calls(kUnitLookup);
        // No lookup may happen when the gate already gives the answer or the unit is at hand in
        // EBX.
        if (inEbx || c.gate != 0) {
            EXPECT_TRUE(lookups.empty());
        } else {
            ASSERT_EQ(lookups.size(), 1u);
            EXPECT_EQ(lookups[0].ecx, kGameRoot);
            EXPECT_EQ(lookups[0].args, (std::vector<std::uint32_t>{5}));
        }
    }
}

// The check grants the state 3 to a horse unit with the tech, in the state
// 0, on a cell whose byte +0Ah is not 0; the switch EB turns it off, the
// skip 00 needs no tech. The test answers 1 in the states 3 and 7.
TEST(SpecialEffectCavalryBlocks, ActAgainCheckAndTest)
{
    const struct {
        const char *name;
        std::uint8_t switchByte, skip;
        std::uint32_t weapon, tech;
        std::uint8_t state, cellByte;
        Removal removal;
        // Tells how far the check got: the switch and the weapon are looked at before the tech is
        // asked, the state and the cell's byte have their say after it.
        bool techAsked, granted;
    } cases[] = {
        {"granted", 0x75, 0x28, 4, 1, 0, 9, Removal::Routine, true, true},
        {"granted, caller removes", 0x75, 0x28, 4, 1, 0, 200, Removal::Caller, true, true},
        {"switched off", 0xEB, 0x28, 4, 1, 0, 9, Removal::Routine, false, false},
        {"not a horse unit", 0x75, 0x28, 1, 1, 0, 9, Removal::Routine, false, false},
        {"without the tech", 0x75, 0x28, 4, 0, 0, 9, Removal::Caller, true, false},
        {"without the tech, none needed", 0x75, 0x00, 4, 0, 0, 9, Removal::Caller, true, true},
        {"in another state", 0x75, 0x28, 4, 1, 8, 9, Removal::Routine, true, false},
        {"cell byte 0", 0x75, 0x00, 4, 1, 0, 0, Removal::Routine, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        X86Emulator cpu;
        Load(cpu, "ActAgainCheck");
        Load(cpu, "BaseCellAddress");
        const blocks::Block &check = Built("ActAgainCheck");
        cpu.poke8(check.addressOf("slot_switch"), c.switchByte);
        // 14 differs from the built-in 13, so the argument seen by the stub must come from the
        // slot.
        cpu.poke8(check.addressOf("slot_tech"), 14);
        cpu.poke8(check.addressOf("slot_tech_skip"), c.skip);
        cpu.map(kMapCells, 20 * 200 * 200);
        cpu.poke8(Cell(33, 44) + 0x0A, c.cellByte);
        Unit unit(cpu, c.weapon);
        cpu.poke32(Unit::kAt + 0x3C, Packed(33, 44));
        cpu.poke8(Unit::kAt + 0xA4, c.state);
        cpu.poke8(Unit::kAt + 0xA5, 0x55);
        // A marker that has to stay whenever the state is not granted.
        cpu.poke32(Unit::kAt + 0xCC, 0x12345678);
        cpu.stub(Unit::kTech, 1, c.tech, c.removal);
        const X86Registers before{.eax = 1, .ecx = Unit::kAt, .edx = 3, .ebx = 4, .esi = 5, .edi = 6, .ebp = 7};
        const auto run = cpu.call(check.address, before);
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.argBytesRemoved, 0);
        EXPECT_TRUE(X86Emulator::calleeSavedKept(before, run.regs));
        const auto &techs = cpu.calls(Unit::kTech);
        ASSERT_EQ(techs.size(), c.techAsked ? 1u : 0u);
        if (c.techAsked) {
            EXPECT_EQ(techs[0].ecx, Unit::kAt);
            EXPECT_EQ(techs[0].args, (std::vector<std::uint32_t>{14}));
        }
        EXPECT_EQ(unit.state(), c.granted ? 3 : c.state);
        // A grant stores the cell's byte at A5h and once more as a dword at CCh. The case with 200
        // shows that it is widened without a sign: a signed copy would give 0xFFFFFFC8.
        EXPECT_EQ(cpu.peek(Unit::kAt + 0xA5, 1)[0], c.granted ? c.cellByte : 0x55);
        EXPECT_EQ(cpu.peek32(Unit::kAt + 0xCC), c.granted ? c.cellByte : 0x12345678u);
    }

    const std::uint32_t test = Entry("ActAgainCheck", "ActAgainTest");
    const struct {
        bool unit;
        std::uint32_t weapon;
        // 0x0B has the same low three bits as 3, so it catches a test that looks at those bits
        // instead of the whole byte.
        std::uint8_t state;
        std::uint32_t answer;
    } tests[] = {
        {false, 4, 3, 0}, {true, 4, 3, 1},    {true, 4, 7, 1}, {true, 4, 8, 0},
        {true, 4, 0, 0},  {true, 4, 0x0B, 0}, {true, 1, 3, 0},
    };
    for (const auto &t : tests) {
        SCOPED_TRACE(testing::Message() << "test: unit " << t.unit << " weapon " << t.weapon << " state "
                                        << int(t.state));
        X86Emulator cpu;
        Load(cpu, "ActAgainCheck");
        Unit unit(cpu, t.weapon);
        cpu.poke8(Unit::kAt + 0xA4, t.state);
        const X86Registers before{
            .eax = 0xEEEE, .ecx = t.unit ? Unit::kAt : 0, .edx = 3, .ebx = 4, .esi = 5, .edi = 6, .ebp = 7};
        const auto run = cpu.call(test, before);
        ASSERT_TRUE(run.ok) << run.error;
        X86Registers after = before;
        after.eax = t.answer;
        // ECX comes back 0x60 higher when there is a unit and stays 0 when there is none, so a
        // caller that still needs the unit must keep it elsewhere.
        after.ecx = t.unit ? Unit::kAt + 0x60 : 0;
        EXPECT_EQ(run.regs, after);
    }
}

// Sets up the check, its test and a horse unit that the check grants.
struct ActAgainMachine {
    X86Emulator cpu;
    ActAgainMachine()
    {
        // The hook routines call the check and its test at their fixed addresses, and the check
        // calls the cell routine, so all five blocks go into one emulator.
        Load(cpu, "ActAgainCheck");
        Load(cpu, "ActAgainStubs");
        Load(cpu, "ActAgainAdjust");
        Load(cpu, "ActAgainOrders");
        Load(cpu, "BaseCellAddress");
        cpu.map(kMapCells, 20 * 200 * 200);
        // The grant needs a byte other than 0 on the unit's cell and the state 0, which the fresh
        // record already has.
        cpu.poke8(Cell(1, 2) + 0x0A, 6);
        // This object may go out of scope at once: the record it wrote stays in the emulator's
        // memory, where the tests change it by address.
        Unit unit(cpu);
        cpu.poke32(Unit::kAt + 0x3C, Packed(1, 2));
        // The order value routine gives this dword back while the unit is out of the state.
        cpu.poke32(Unit::kAt + 0x2C, 0x2C2C);
        cpu.stub(Unit::kTech, 1, 1);
    }
    std::uint8_t state() { return cpu.peek(Unit::kAt + 0xA4, 1)[0]; }
};

// The stubs behind the step-19 hooks: the game's lookup and the check for
// the unit it gives, the check for the unit on the game's stack, and the
// kept value at the end of the game's routine.
TEST(SpecialEffectCavalryBlocks, ActAgainStubs)
{
    for (Removal removal : {Removal::Routine, Removal::Caller}) {
        for (bool found : {true, false}) {
            for (const char *label : {"ActAgainAfterLookupA", "ActAgainAfterLookupB"}) {
                SCOPED_TRACE(testing::Message() << label << (found ? " unit" : " none")
                                                << (removal == Removal::Caller ? " caller removes" : ""));
                // Each case needs a machine of its own, because a grant changes the state and a
                // second check would no longer find 0.
                ActAgainMachine m;
                m.cpu.stub(kUnitLookup, 1, found ? Unit::kAt : 0, removal);
                // Five bytes behind the hook's site, which is where the game goes on after the
                // jump.
                const std::uint32_t back = std::string(label) == "ActAgainAfterLookupA" ? 0x0057AE36 : 0x00579F0C;
                m.cpu.map(back, 1);
                m.cpu.poke8(back, 0xF4);  // the game's code there: ends the emulator's look-ahead
                const X86Registers before{.eax = 1, .ecx = kGameRoot, .edx = 3, .ebx = 4, .esi = 5, .edi = 6, .ebp = 7};
                // The 42 stands for the unit's number that the game has already pushed when it
                // reaches the hook.
                const auto run = m.cpu.run(Entry("ActAgainStubs", label), before, {back}, {42});
                ASSERT_TRUE(run.ok) << run.error;
                X86Registers after = before;
                after.eax = found ? Unit::kAt : 0;
                EXPECT_EQ(run.regs, after);
                // The stub hands on the stack just as the lookup left it. If it removed the
                // argument itself, the game's own clean-up would be wrong in one of the two cases.
                EXPECT_EQ(run.esp, X86Emulator::kStackTop - (removal == Removal::Routine ? 0 : 4));
                ASSERT_EQ(m.cpu.calls(kUnitLookup).size(), 1u);
                EXPECT_EQ(m.cpu.calls(kUnitLookup)[0].args, (std::vector<std::uint32_t>{42}));
                EXPECT_EQ(m.state(), found ? 3 : 0);
            }
        }
    }

    for (std::uint32_t onStack : {Unit::kAt, 0u}) {
        SCOPED_TRACE(onStack ? "unit on the stack" : "none on the stack");
        ActAgainMachine m;
        constexpr std::uint32_t record = 0x00A10000;
        m.cpu.map(record, 0x100);
        m.cpu.poke32(record + 8, 0x8888);
        std::vector<std::uint32_t> stack(8, 0);
        // The stub reads the unit at [esp+14h] and must skip the check when 0 stands there.
        stack[0x14 / 4] = onStack;
        const X86Registers before{.eax = 1, .ecx = 2, .edx = 3, .ebx = 4, .esi = record, .edi = 6, .ebp = 7};
        const auto run = m.cpu.run(Entry("ActAgainStubs", "ActAgainAtStack"), before, {0x005A8E81}, stack);
        ASSERT_TRUE(run.ok) << run.error;
        X86Registers after = before;
        // EDX loaded from [esi+8] and the pushed 0 are the game's own work at this place, which
        // the stub has to do with or without a unit.
        after.edx = 0x8888;
        EXPECT_EQ(run.regs, after);
        EXPECT_EQ(run.esp, X86Emulator::kStackTop - 32 - 4) << "push 0";
        EXPECT_EQ(m.cpu.peek32(run.esp), 0u);
        EXPECT_EQ(m.state(), onStack ? 3 : 0);
    }

    for (std::uint8_t state : {std::uint8_t(3), std::uint8_t(7), std::uint8_t(8)}) {
        SCOPED_TRACE(testing::Message() << "kept value, state " << int(state));
        ActAgainMachine m;
        m.cpu.poke8(Unit::kAt + 0xA4, state);
        m.cpu.poke8(Unit::kAt + 0xA5, 0x21);
        m.cpu.poke32(Unit::kAt + 0xCC, 0x99);
        constexpr std::uint32_t kUnitOfGeneral = 0x008E88C8, kCaller = 0x00654321;
        std::uint32_t asked = 0;
        // Remembers ECX, since the routine is to get the address of the stack slot and not the
        // pointer in it.
        m.cpu.stub(kUnitOfGeneral, 0, [&](const StubCall &call) {
            asked = call.ecx;
            return Unit::kAt;
        });
        std::vector<std::uint32_t> stack(24, 0);
        stack[0] = 0xB0B0B0B0;         // the game's saved EBX
        stack[0x44 / 4] = kCaller;     // its return address
        stack[0x4C / 4] = 0x00C00000;  // the general
        const X86Registers before{.eax = 0xAAAA, .ecx = 2, .edx = 3, .ebx = 4, .esi = 5, .edi = 6, .ebp = 7};
        const auto run = m.cpu.run(Entry("ActAgainStubs", "ActAgainKeepValue"), before, {kCaller}, stack);
        ASSERT_TRUE(run.ok) << run.error;
        X86Registers after = before;
        // The stub ends the game's routine itself: EBX is popped and the return address at 44h is
        // used up, which leaves ESP 48h above its start. EAX has to keep the routine's result.
        after.ebx = 0xB0B0B0B0;
        EXPECT_EQ(run.regs, after);
        EXPECT_EQ(run.esp, X86Emulator::kStackTop - 96 + 0x48);
        EXPECT_EQ(asked, X86Emulator::kStackTop - 96 + 0x4C) << "the address of the general's pointer";
        // In the states 3 and 7 the byte from A5h is written to CCh again; in state 8 the dword
        // stays as it is.
        EXPECT_EQ(m.cpu.peek32(Unit::kAt + 0xCC), state == 8 ? 0x99u : 0x21u);
    }
}

// The adjustments behind the step-21 hooks, in and out of the state.
TEST(SpecialEffectCavalryBlocks, ActAgainAdjustments)
{
    for (std::uint8_t state : {std::uint8_t(0), std::uint8_t(3), std::uint8_t(7)}) {
        const bool inState = state != 0;
        SCOPED_TRACE(testing::Message() << "state " << int(state));
        {
            ActAgainMachine m;
            m.cpu.poke8(Unit::kAt + 0xA4, state);
            const X86Registers before{
                .eax = 0x12345678, .ecx = 2, .edx = 3, .ebx = 4, .esi = Unit::kAt, .edi = 0x777, .ebp = 7};
            const auto run = m.cpu.run(Entry("ActAgainAdjust", "ActAgainCompare"), before, {0x005A3A39});
            ASSERT_TRUE(run.ok) << run.error;
            X86Registers after = before;
            // In the state the comparison gets 0 in EDI. EDX becomes the low 16 bits of EAX either
            // way, so 0x12345678 gives 0x5678.
            after.edi = inState ? 0 : 0x777;
            after.edx = 0x5678;
            EXPECT_EQ(run.regs, after);
            EXPECT_EQ(run.esp, X86Emulator::kStackTop);
        }
        {
            ActAgainMachine m;
            m.cpu.poke8(Unit::kAt + 0xA4, state);
            const X86Registers before{
                .eax = 0x4321, .ecx = 2, .edx = 3, .ebx = Unit::kAt, .esi = 5, .edi = 6, .ebp = 7};
            const auto run = m.cpu.run(Entry("ActAgainAdjust", "ActAgainCellValue"), before, {0x005A4E6A});
            ASSERT_TRUE(run.ok) << run.error;
            X86Registers after = before;
            // In the state the cell's value counts as 0; otherwise it goes through unchanged.
            after.eax = inState ? 0 : 0x4321;
            EXPECT_EQ(run.regs, after);
            EXPECT_EQ(run.esp, X86Emulator::kStackTop);
        }
        {
            ActAgainMachine m;
            m.cpu.poke8(Unit::kAt + 0xA4, state);
            const X86Registers before{.eax = 9, .ecx = 2, .edx = 3, .ebx = 4, .esi = Unit::kAt, .edi = 6, .ebp = 7};
            const auto run = m.cpu.call(Entry("ActAgainAdjust", "ActAgainNotInState"), before);
            ASSERT_TRUE(run.ok) << run.error;
            X86Registers after = before;
            // The reverse of the state test: 1 for a unit that is in neither 3 nor 7.
            after.eax = inState ? 0 : 1;
            EXPECT_EQ(run.regs, after);
        }
        for (std::uint32_t game : {0u, 1u}) {
            ActAgainMachine m;
            m.cpu.poke8(Unit::kAt + 0xA4, state);
            m.cpu.stub(0x004952C0, 0, game);
            const X86Registers before{
                .eax = 9, .ecx = 0x0C0C, .edx = 3, .ebx = 4, .esi = Unit::kAt, .edi = 6, .ebp = 7};
            const auto run = m.cpu.call(Entry("ActAgainAdjust", "ActAgainUnitTest"), before);
            ASSERT_TRUE(run.ok) << run.error;
            X86Registers after = before;
            // The game's answer and the state are joined by or, so the state can add a yes but
            // cannot take one away.
            after.eax = game | (inState ? 1 : 0);
            EXPECT_EQ(run.regs, after);
            // The game's routine is called in both states, with ECX as the game had set it.
            ASSERT_EQ(m.cpu.calls(0x004952C0).size(), 1u);
            EXPECT_EQ(m.cpu.calls(0x004952C0)[0].ecx, 0x0C0Cu) << "the game's registers";
        }
        {
            ActAgainMachine m;
            m.cpu.poke8(Unit::kAt + 0xA4, state);
            const X86Registers before{
                .eax = 0x5151, .ecx = 2, .edx = 3, .ebx = Unit::kAt, .esi = 5, .edi = 6, .ebp = 7};
            const auto run = m.cpu.run(Entry("ActAgainOrders", "ActAgainOrderValue"), before, {0x005AD9D8});
            ASSERT_TRUE(run.ok) << run.error;
            X86Registers after = before;
            // EBP takes over the old EAX before EAX is loaded; the other way round the value would
            // be lost. EAX then is 4 in the state and the dword at +2Ch outside it.
            after.ebp = 0x5151;
            after.eax = inState ? 4 : 0x2C2C;
            EXPECT_EQ(run.regs, after);
            EXPECT_EQ(run.esp, X86Emulator::kStackTop);
        }
    }
}

}  // namespace
