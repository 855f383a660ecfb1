// The politics page's machine-code blocks: exact bytes and layouts
// reproduced, jumps that land on their entries, and the blocks known by their
// role run in the x86 emulator by their contracts.
#include "blocks/app.h"
#include "blocks/rules.h"
#include "platform/BlockWrites.h"
#include "tests/support/BuiltBlock.h"
#include "tests/support/X86Emulator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::X86Emulator;

// Looks up a block by name among the rules; the base routines come from blocks::app instead.
constexpr auto Built = testsupport::BuiltIn<blocks::rules::find>;

// A copy, so tests can patch single bytes of a cave and load it while the built block stays as it
// is for later tests.
Bytes Of(const blocks::Block &b) { return Bytes(b.bytes.begin(), b.bytes.end()); }

// Barracks and production need these routines in memory when their caves run; tests of blocks that
// stand alone load only their own bytes.
void LoadBaseRoutines(X86Emulator &cpu)
{
    for (const blocks::Block &base : blocks::app::all())
        cpu.load(base.address, base.bytes);
}

// The address is compared along with the bytes because relative jumps depend on where the code
// lies: the same bytes at another address would lead elsewhere.
TEST(PoliticBlocks, ExactBytesAreReproduced)
{
    const struct {
        const char *name;
        std::uint32_t address;
        Bytes bytes;
    } exact[] = {
        {"PoliticConstruction", 0x008A9DE8, {0xC1, 0xE9, 0x1F, 0x01, 0xD1, 0x69, 0xC3, 0x64, 0x00, 0x00,
                                             0x00, 0xBB, 0x64, 0x00, 0x00, 0x00, 0x99, 0xF7, 0xFB, 0x8B,
                                             0xD8, 0xE9, 0x66, 0x14, 0xD1, 0xFF, 0xCC, 0xCC}},
        {"PoliticTraining", 0x008A9DB8, {0x69, 0xC0, 0x64, 0x00, 0x00, 0x00, 0xB9, 0x64, 0x00, 0x00,
                                         0x00, 0x99, 0xF7, 0xF9, 0x8B, 0xF0, 0x83, 0xC6, 0x03, 0xE9,
                                         0x54, 0xA2, 0xD1, 0xFF, 0xCC, 0xCC, 0xCC, 0xCC}},
        {"PoliticTrainingPlus", 0x008A9DD4, {0x69, 0xC6, 0x96, 0x00, 0x00, 0x00, 0xB9, 0x64, 0x00, 0x00,
                                             0x00, 0x99, 0xF7, 0xF9, 0xE9, 0x64, 0xA2, 0xD1, 0xFF, 0xCC}},
        {"PoliticResearch", 0x008A9A9C, {0x6B, 0xC7, 0x28, 0xB9, 0x28, 0x00, 0x00, 0x00, 0x99, 0xF7, 0xF9, 0x8B,
                                         0xF8, 0xB9, 0xCC, 0xB3, 0x80, 0x07, 0xE9, 0x2B, 0xE4, 0xD2, 0xFF, 0xCC}},
        {"PoliticLocalSearch", 0x008EB688, {0x8B, 0x44, 0x24, 0x10, 0x8B, 0x80, 0x98, 0x00, 0x00, 0x00, 0x50,
                                            0xB9, 0x58, 0x19, 0x20, 0x07, 0xE8, 0x63, 0x56, 0xBA, 0xFF, 0xE9,
                                            0x6C, 0x67, 0xCE, 0xFF, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC}},
    };
    for (const auto &g : exact) {
        SCOPED_TRACE(g.name);
        const blocks::Block &b = Built(g.name);
        EXPECT_EQ(b.address, g.address);
        EXPECT_EQ(Of(b), g.bytes);
    }
}

// The parts follow each other without gaps in meaning: a family number per kind from byte 30's
// place at offset 0, five records of 8 bytes from 32, six addresses from 72 and byte fields from
// 96. Other blocks read them by fixed offsets, so none may move.
TEST(PoliticBlocks, FacilityTableHoldsTheFamiliesVariablesAndDispatch)
{
    const blocks::Block &t = Built("PoliticFacilityTable");
    ASSERT_EQ(t.address, 0x008EBBB0u);
    ASSERT_EQ(t.size(), 152u);
    const Bytes b = Of(t);
    for (int kind = 30; kind < 60; ++kind) {
        // Kinds 31 to 35 are families 0 to 4 at the first level, and 50 to 59 hold two further
        // levels per family: 54 and 55 belong to family 2. 0xFF marks a kind without a family.
        const int family = kind >= 31 && kind <= 35 ? kind - 31 : kind >= 50 ? (kind - 50) / 2 : -1;
        EXPECT_EQ(b[kind - 30], family < 0 ? 0xFF : family) << kind;
    }
    const std::uint32_t variables[5] = {0x008BA670, 0x008BA684, 0x008BA698, 0x008BA6AC, 0x008BA6C0};
    for (int f = 0; f < 5; ++f) {
        // A record names two techniques, then the kinds they unlock, then the address of the
        // family's variable. For family 2 this is 32, 33, 54, 55 and 0x008BA698.
        const std::uint8_t *r = &b[32 + 8 * f];
        EXPECT_EQ(Bytes(r, r + 4), (Bytes{32, 33, std::uint8_t(50 + 2 * f), std::uint8_t(51 + 2 * f)}));
        std::uint32_t v;
        std::memcpy(&v, r + 4, 4);
        EXPECT_EQ(v, variables[f]);
    }
    // Five entries lead into the game's code; the last is the start of PoliticFacilityDispatch, so
    // moving that block means changing this table.
    const std::uint32_t dispatch[6] = {0x005BB574, 0x005BB68F, 0x005BB5E0, 0x005BB617, 0x005BB69D, 0x008EBD48};
    for (int e = 0; e < 6; ++e) {
        std::uint32_t v;
        std::memcpy(&v, &b[72 + 4 * e], 4);
        EXPECT_EQ(v, dispatch[e]);
    }
    EXPECT_EQ(Bytes(&b[96], &b[104]), Bytes(8, 0x00));
    EXPECT_EQ(Bytes(&b[104], &b[136]), Bytes(32, 0xFF));
    // Six entries of 0x22 and four of 0xFF agree with the dispatch test below, where kinds 40 and
    // 45 ask for technique 0x22 while 46 and 49 are let through.
    EXPECT_EQ(Bytes(&b[136], &b[146]), (Bytes{0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0xFF, 0xFF, 0xFF, 0xFF}));
}

// The target is the address of the jump plus 5 plus its distance: 0x005BB263 + 5 + 0x002EEB80 =
// 0x008A9DE8. Expected entries are taken from the built blocks, so moving a block without changing
// its hook fails here. Hooks with 0xE8 are calls and come back; those with 0xE9 are jumps and
// leave by the block's own exit.
TEST(PoliticBlocks, JumpsLandOnTheirBlocks)
{
    const struct {
        std::uint32_t at;
        Bytes bytes;
        std::uint32_t entry;
    } jumps[] = {
        {0x005BB263, {0xE9, 0x80, 0xEB, 0x2E, 0x00}, Built("PoliticConstruction").address},
        {0x005C3710, {0xE9, 0x73, 0x66, 0x2E, 0x00}, Built("PoliticBarracks").address},
        {0x005C64A7, {0xE9, 0x9C, 0x38, 0x2E, 0x00}, Built("PoliticProduction").address},
        {0x005C401F, {0xE9, 0x94, 0x5D, 0x2E, 0x00}, Built("PoliticTraining").address},
        {0x005C4046, {0xE9, 0x89, 0x5D, 0x2E, 0x00}, Built("PoliticTrainingPlus").address},
        {0x005D7ED9, {0xE9, 0xBE, 0x1B, 0x2D, 0x00}, Built("PoliticResearch").address},
        {0x005CA905, {0xE9, 0x26, 0x0D, 0x32, 0x00}, Built("PoliticMerchantLimit").address},
        {0x005D1E09, {0xE9, 0x7A, 0x98, 0x31, 0x00}, Built("PoliticLocalSearch").address},
        {0x0049E642, {0xE8, 0x41, 0xBF, 0x44, 0x00}, Built("PoliticFacilityTest").addressOf("market_test")},
        {0x0049E8D3, {0xE8, 0xD0, 0xBC, 0x44, 0x00}, Built("PoliticFacilityTest").addressOf("farm_test")},
        {0x008EB2A4, {0xE8, 0xAF, 0x07, 0x00, 0x00}, Built("PoliticDelegatedCorps").address},
        {0x005BC10F, {0xE9, 0xE4, 0xFB, 0x32, 0x00}, Built("PoliticFacilityUpgrade").addressOf("FromForceTurn")},
        {0x005EC6D0, {0xE9, 0x3B, 0xF6, 0x2F, 0x00}, Built("PoliticFacilityUpgrade").addressOf("FromBuildChoice")},
        {0x0059973E, {0xE9, 0xED, 0x25, 0x35, 0x00}, Built("PoliticFacilityUpgrade").addressOf("FromFacilityTurn")},
    };
    for (const auto &j : jumps) {
        std::uint32_t target = 0;
        ASSERT_TRUE(game::Rel32Target(j.at, j.bytes, target));
        EXPECT_EQ(target, j.entry) << std::hex << j.at;
    }
    EXPECT_EQ(Built("PoliticFacilityDispatch").address, 0x008EBD48u);
    const blocks::Block &upgrade = Built("PoliticFacilityUpgrade");
    EXPECT_EQ(upgrade.address, 0x008EBC48u);
    EXPECT_EQ(Built("PoliticFacilityDispatch").addressOf("allowed_second"), 0x008EBD80u);
}

// The conversion routine stub gives a value; the cave scales it by the rate
// of the base's kind.
TEST(PoliticBlocks, BarracksScalesByTheRateOfTheBaseKind)
{
    const blocks::Block &block = Built("PoliticBarracks");
    // The first rate applies only when both fields are 0; either one being nonzero selects the
    // second. Division rounds toward zero, so 333 at 50 % gives 166 and -3 at 150 % gives -4, not
    // -5.
    const struct {
        std::uint16_t field8A;
        std::uint32_t field86;
        std::int32_t converted;
        std::int32_t result;
    } cases[] = {{0, 0, 1000, 1500}, {1, 0, 1000, 500}, {0, 7, 333, 166}, {0xFFFF, 1, 77, 38}, {0, 0, -3, -4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.converted);
        X86Emulator cpu;
        LoadBaseRoutines(cpu);
        cpu.load(block.address, block.bytes);
        cpu.map(0x008A82C0, 8);
        cpu.poke32(0x008A82C0, 150);  // big cities
        cpu.poke32(0x008A82C4, 50);   // other cities
        constexpr std::uint32_t kRecord = 0x00600000;
        cpu.map(kRecord, 0x100);
        cpu.poke16(kRecord + 0x8A, c.field8A);
        cpu.poke32(kRecord + 0x86, c.field86);
        // Stands for the conversion call the cave makes itself; its result in EAX is the number to
        // be scaled.
        cpu.stub(0x00707A74, 0, [&](const testsupport::StubCall &) { return std::uint32_t(c.converted); });
        constexpr std::uint32_t kBack = 0x005C3715;
        // The run ends at the instruction after the hook, 0x005C3710 + 5. EBP has to hold the
        // record on entry, and both it and ECX must be unchanged there.
        auto run = cpu.run(block.address, {.ecx = 0xC1C1, .edx = 0xD1D1, .ebp = kRecord}, {kBack});
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(std::int32_t(run.regs.eax), c.result);
        EXPECT_EQ(run.regs.ecx, 0xC1C1u);
        EXPECT_EQ(run.regs.ebp, kRecord);
        EXPECT_EQ(run.esp, X86Emulator::kStackTop) << "the stack as the game left it";
    }
}

TEST(PoliticBlocks, ProductionScalesByKindAndSpeciality)
{
    const blocks::Block &block = Built("PoliticProduction");
    // Kinds 0 and 3 use the first pair of rates and kind 4 the second, the higher of each pair
    // with the speciality. Kinds 5 and 7 keep the amount, and for 5 the flag makes no difference.
    const struct {
        std::uint32_t kind;
        bool speciality;
        std::int32_t result;  // of 1000 with the rates 110, 120, 130, 140
    } cases[] = {{0, false, 1100}, {0, true, 1200}, {3, true, 1200}, {4, false, 1300},
                 {4, true, 1400},  {5, true, 1000}, {7, false, 1000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.speciality);
        X86Emulator cpu;
        LoadBaseRoutines(cpu);
        cpu.load(block.address, block.bytes);
        cpu.map(0x008A8170, 16);
        for (std::uint32_t i = 0; i < 4; ++i)
            cpu.poke32(0x008A8170 + 4 * i, 110 + 10 * i);
        constexpr std::uint32_t kCity = 0x00600000;
        cpu.map(kCity, 0x100);
        // One flag byte per kind starts at +0x85, so the speciality of kind 4 is at +0x89.
        if (c.speciality)
            cpu.poke8(kCity + 0x85 + c.kind, 1);
        cpu.stub(0x00707A74, 0, 1000u);
        constexpr std::uint32_t kBack = 0x005C64AC;
        // [esp+24h] after the call: the enclosing routine's kind argument.
        std::vector<std::uint32_t> stack(10, 0x5A5A5A5A);
        // Index 9 is 36 bytes above the stack pointer. The other places hold a filler that is no
        // valid kind, so a wrong offset inside the cave would show in the result.
        stack[9] = c.kind;
        auto run = cpu.run(block.address, {.ecx = 0xC1C1, .edx = 0xD1D1, .edi = kCity}, {kBack}, stack);
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(std::int32_t(run.regs.eax), c.result);
        EXPECT_EQ(run.regs.ecx, 0xC1C1u);
        EXPECT_EQ(run.regs.edx, 0xD1D1u);
        EXPECT_EQ(run.esp, X86Emulator::kStackTop - 40);
    }
}

TEST(PoliticBlocks, MarketAndFarmTestsKnowTheirKinds)
{
    const blocks::Block &block = Built("PoliticFacilityTest");
    // Goes past both ends of the known kinds, so numbers below 31 and above 59 are shown to answer
    // 0 as well. Each test accepts the first-level kind and the two upgraded kinds of one family.
    for (std::uint32_t kind = 0; kind < 70; ++kind) {
        X86Emulator cpu;
        cpu.load(block.address, block.bytes);
        auto market = cpu.call(block.addressOf("market_test"), {.ebx = 7}, {kind});
        ASSERT_TRUE(market.ok) << market.error;
        EXPECT_EQ(market.regs.eax, (kind == 31 || kind == 50 || kind == 51) ? 1u : 0u) << kind;
        EXPECT_EQ(market.argBytesRemoved, 4);
        auto farm = cpu.call(block.addressOf("farm_test"), {.ebx = 7}, {kind});
        ASSERT_TRUE(farm.ok) << farm.error;
        EXPECT_EQ(farm.regs.eax, (kind == 32 || kind == 52 || kind == 53) ? 1u : 0u) << kind;
        EXPECT_EQ(farm.argBytesRemoved, 4);
        EXPECT_EQ(farm.regs.ebx, 7u);
    }
}

class MerchantLimit : public ::testing::TestWithParam<X86Emulator::Removal> {};

// Run with a skill test that removes its argument and with one that leaves it.
TEST_P(MerchantLimit, KeepsTheSmallerAndDoublesForTheSkill)
{
    const blocks::Block &block = Built("PoliticMerchantLimit");
    // The result is the smaller of the allowed amount and the limit, the limit being doubled for
    // the skill. 120000 is cut to 100000, while 80000 stays since it is under the doubled limit.
    // Without a general the skill cannot count, whatever the stub would say.
    const struct {
        std::int32_t allowed;
        std::uint32_t limit;
        bool general, skill;
        std::int32_t result;
    } cases[] = {
        {80000, 50000, true, false, 50000}, {80000, 50000, true, true, 80000}, {120000, 50000, true, true, 100000},
        {300, 50000, false, false, 300},    {300, 0, true, false, 0},          {70000, 50000, false, true, 50000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.allowed << " " << c.limit << " " << c.skill);
        X86Emulator cpu;
        cpu.load(block.address, block.bytes);
        cpu.poke32(block.addressOf("slot_limit"), c.limit);
        constexpr std::uint32_t kGeneral = 0x00600000;
        // The call the hook replaced: its result is the amount before the limit.
        cpu.stub(0x005CA5F0, 0, std::uint32_t(c.allowed), X86Emulator::Removal::Caller);
        cpu.stub(
            0x004890F0, 1,
            [&](const testsupport::StubCall &call) {
                EXPECT_EQ(call.ecx, kGeneral);
                EXPECT_EQ(call.args.at(0), 274u);
                return c.skill ? 1u : 0u;
            },
            GetParam());
        std::vector<std::uint32_t> stack(13, 0x5A5A5A5A);
        // Index 12 is 48 bytes up, at [esp+30h]. A 0 there means that no general is taking part.
        stack[12] = c.general ? kGeneral : 0;  // [esp+30h]
        constexpr std::uint32_t kBack = 0x005CA90A;
        const testsupport::X86Registers in{.ecx = 0xC1C1, .edx = 0xD1D1, .ebx = 0xB0B0, .esi = 0x5151};
        auto run = cpu.run(block.address, in, {kBack}, stack);
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(std::int32_t(run.regs.eax), c.result);
        EXPECT_EQ(run.regs.ebx, 0xB0B0u);
        EXPECT_EQ(run.regs.ecx, 0xC1C1u);
        EXPECT_EQ(run.regs.edx, 0xD1D1u);
        EXPECT_EQ(run.regs.esi, 0x5151u);
        EXPECT_EQ(run.esp, X86Emulator::kStackTop - 4 * 13);
        // With a null general the skill test must not be called at all, as it would receive a null
        // object.
        EXPECT_EQ(cpu.calls(0x004890F0).size(), c.general ? 1u : 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(ArgumentRemovedOrNot, MerchantLimit,
                         ::testing::Values(X86Emulator::Removal::Routine, X86Emulator::Removal::Caller));

// The kind comes in EBX and the force in EDI. Kinds 40 to 49 are looked up for the technique they
// need, and the cave leaves by one of two exits instead of returning a value.
TEST(PoliticBlocks, DispatchRefusesAdditionalFacilitiesWithoutTheirTechnique)
{
    const blocks::Block &dispatch = Built("PoliticFacilityDispatch");
    const blocks::Block &table = Built("PoliticFacilityTable");
    constexpr std::uint32_t kRefused = 0x005BB5D8, kAllowed = 0x005BB68F;
    constexpr std::uint32_t kForce = 0x00600000, kVtable = 0x00610000, kTechTest = 0x00620000;
    // 39 and 50 lie just outside the looked-up range and 40, 45, 46 and 49 at the edges of its two
    // halves, so an index off by one changes at least one exit.
    const struct {
        std::uint32_t kind;
        bool owned;
        std::uint32_t exit;
    } cases[] = {{40, false, kRefused}, {40, true, kAllowed},  {45, false, kRefused}, {46, false, kAllowed},
                 {49, false, kAllowed}, {39, false, kAllowed}, {50, false, kAllowed}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        X86Emulator cpu;
        cpu.load(table.address, table.bytes);
        cpu.load(dispatch.address, dispatch.bytes);
        cpu.map(kForce, 16);
        cpu.poke32(kForce, kVtable);
        cpu.map(kVtable, 0x100);
        cpu.poke32(kVtable + 0x60, kTechTest);
        cpu.stub(kTechTest, 1, [&](const testsupport::StubCall &call) {
            EXPECT_EQ(call.ecx, kForce);
            EXPECT_EQ(call.args.at(0), 0x22u);
            return c.owned ? 1u : 0u;
        });
        const testsupport::X86Registers in{.ecx = 0xC1C1, .edx = 0xD1D1, .ebx = c.kind, .esi = 0x5151, .edi = kForce};
        // Both exits are given as stops; which one was reached is read from EIP.
        auto run = cpu.run(dispatch.address, in, {kRefused, kAllowed});
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.eip, c.exit);
        EXPECT_EQ(run.regs.ecx, 0xC1C1u);
        EXPECT_EQ(run.regs.edx, 0xD1D1u);
        EXPECT_EQ(run.regs.esi, 0x5151u);
        EXPECT_EQ(run.esp, X86Emulator::kStackTop);
    }
    // These entries go straight to the allowed exit without asking anything, so neither the table
    // nor a force is set up.
    for (const char *entry : {"allowed", "allowed_second"}) {
        X86Emulator cpu;
        cpu.load(dispatch.address, dispatch.bytes);
        auto run = cpu.run(dispatch.addressOf(entry), {}, {kRefused, kAllowed});
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.eip, kAllowed);
    }
}

// Keeping a command from a delegated corps is done by raising its cost variable to 256, one more
// than the largest cost the engine gives. One switch covers two variables, the other covers the
// third. A corps that is not delegated sees no change.
TEST(PoliticBlocks, DelegatedCorpsSeesTheCostOfTheKeptCommands)
{
    const blocks::Block &block = Built("PoliticDelegatedCorps");
    constexpr std::uint32_t kCorps = 0x00600000, kVtable = 0x00610000, kTest = 0x00620000;
    constexpr std::uint32_t kMove = 0x0084C8C0, kSummon = 0x0084CD50, kRemove = 0x0084C32C;
    const struct {
        bool delegated, keepGeneral, keepBuilding;
        std::uint32_t move, summon, remove;
    } cases[] = {{true, false, false, 7, 7, 7},
                 {true, true, false, 256, 256, 7},
                 {true, false, true, 7, 7, 256},
                 {true, true, true, 256, 256, 256},
                 {false, true, true, 7, 7, 7}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.delegated << c.keepGeneral << c.keepBuilding);
        X86Emulator cpu;
        Bytes cave = Of(block);
        // Bytes 18 and 30 are the distances of two short jumps over the stores. Setting one to 0
        // makes the jump lead to the next instruction, so its stores run; the two switches are
        // independent.
        if (c.keepGeneral)
            cave[18] = 0;
        if (c.keepBuilding)
            cave[30] = 0;
        cpu.load(block.address, cave);
        cpu.map(0x0084C000, 0x1000);
        for (std::uint32_t a : {kMove, kSummon, kRemove})
            cpu.poke32(a, 7);
        cpu.map(kCorps, 16);
        cpu.poke32(kCorps, kVtable);
        cpu.map(kVtable, 0x100);
        cpu.poke32(kVtable + 0x48, kTest);
        cpu.stub(kTest, 0, c.delegated ? 1u : 0u);
        auto run = cpu.call(block.address, {.ebx = 0xB0B0, .ebp = kCorps});
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(cpu.peek32(kMove), c.move);
        EXPECT_EQ(cpu.peek32(kSummon), c.summon);
        EXPECT_EQ(cpu.peek32(kRemove), c.remove);
        EXPECT_EQ(run.regs.ebp, kCorps);
        EXPECT_EQ(run.regs.ebx, 0xB0B0u);
    }
    // As built, both jumps skip their stores, 10 and 5 bytes ahead, so no command is kept back
    // until a distance is set to 0.
    EXPECT_EQ(block.bytes[17], 0xEB);
    EXPECT_EQ(block.bytes[18], 0x0A);
    EXPECT_EQ(block.bytes[29], 0xEB);
    EXPECT_EQ(block.bytes[30], 0x05);
}

// The result is the duration times the factor divided by 40, rounded down: 36 at 120 gives 108,
// and 7 at 20 gives 3. A factor of 40 changes nothing and 0 gives a duration of 0.
TEST(PoliticBlocks, ResearchCaveScalesTheDuration)
{
    const blocks::Block &block = Built("PoliticResearch");
    const struct {
        std::uint8_t factor;
        std::int32_t duration, result;
    } cases[] = {{40, 36, 36}, {120, 36, 108}, {0, 36, 0}, {20, 7, 3}};
    for (const auto &c : cases) {
        X86Emulator cpu;
        Bytes cave = Of(block);
        // Byte 2 of the cave is the factor; it is patched in the copy before loading, as the
        // emulator runs what was loaded.
        cave[2] = c.factor;
        cpu.load(block.address, cave);
        cpu.map(0x005D8000, 0x1000);  // the game's code after the exit
        auto run = cpu.run(block.address, {.edi = std::uint32_t(c.duration)}, {0x005D7EDE});
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(std::int32_t(run.regs.edi), c.result);
        // The value the game's code expects in ECX after the exit. The cave uses ECX while
        // dividing and has to load it before it leaves.
        EXPECT_EQ(run.regs.ecx, 0x0780B3CCu);
    }
}

}  // namespace

namespace {

// The upgrade cave over the family table, with objects whose technique test
// (virtual +0x60) owns a given set of techniques. The test and the game's
// refresh 0x0059FDD0 either remove their argument or leave it.
class FacilityUpgrade : public ::testing::TestWithParam<X86Emulator::Removal> {
protected:
    // The facility lies 0x100 after the force, inside the same mapping of 0x200 bytes.
    static constexpr std::uint32_t kForce = 0x00600000, kFacility = 0x00600100, kVtable = 0x00610000,
                                   kTechTest = 0x00620000, kRefresh = 0x0059FDD0;
    void SetUp() override
    {
        cpu.load(Built("PoliticFacilityTable").address, Built("PoliticFacilityTable").bytes);
        cpu.load(Built("PoliticFacilityUpgrade").address, Built("PoliticFacilityUpgrade").bytes);
        cpu.map(kForce, 0x200);
        cpu.poke32(kForce, kVtable);
        // Force and facility share a function table, so the technique test can be asked of either
        // object.
        cpu.poke32(kFacility, kVtable);
        cpu.map(kVtable, 0x100);
        cpu.poke32(kVtable + 0x60, kTechTest);
        // Five variables 0x14 bytes apart take 0x64 bytes.
        cpu.map(0x008BA670, 0x64);
        cpu.stub(
            kTechTest, 1, [this](const testsupport::StubCall &c) { return owned.count(c.args.at(0)) ? 1u : 0u; },
            GetParam());
        cpu.stub(kRefresh, 1, 0u, GetParam());
    }
    std::uint32_t entry(const char *name) { return Built("PoliticFacilityUpgrade").addressOf(name); }
    // Read by the stub at each call, so a test sets it per case without stubbing again.
    std::set<std::uint32_t> owned;
    X86Emulator cpu;
};

// The technique for the highest level is enough on its own: with 33 alone family 4 gives 59, the
// second kind of 50 + 2 * 4. With 32 it is the first kind, and with neither, or with one that is
// not listed such as 34, the first-level kind 31 + f.
TEST_P(FacilityUpgrade, BestKindFollowsTheTechniquesOwned)
{
    const struct {
        std::set<std::uint32_t> owned;
        std::uint32_t family, kind;
    } cases[] = {
        {{}, 0, 31},       {{32}, 0, 50},     {{32, 33}, 0, 51}, {{33}, 4, 59},
        {{32}, 3, 56},     {{34}, 2, 33},     {{33}, 5, 36},  // beyond the families: 31 + f, nothing asked
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.family);
        owned = c.owned;
        const testsupport::X86Registers in{.ecx = kForce, .ebx = 1, .esi = 2, .edi = 3, .ebp = 4};
        auto r = cpu.call(entry("BestKind"), in, {c.family});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.regs.eax, c.kind);
        EXPECT_EQ(r.argBytesRemoved, 4);
        EXPECT_TRUE(X86Emulator::calleeSavedKept(in, r.regs));
    }
    // Makes sure the loop below has something to check; with an empty log it would pass without
    // testing anything.
    EXPECT_TRUE(cpu.calls(kTechTest).size() > 0);
    for (const auto &call : cpu.calls(kTechTest))
        EXPECT_EQ(call.ecx, kForce);
}

TEST_P(FacilityUpgrade, TheForceTurnStoresTheBestKindOfEveryFamily)
{
    owned = {32};
    // Starts from the first-level kinds, so each variable has to change: technique 32 turns 31 to
    // 35 into 50, 52, 54, 56 and 58.
    for (std::uint32_t f = 0; f < 5; ++f)
        cpu.poke32(0x008BA670 + 0x14 * f, 31 + f);
    const testsupport::X86Registers in{.eax = 9, .ecx = 8, .edx = 7, .ebx = 6, .esi = 5, .edi = 4, .ebp = kForce};
    auto r = cpu.run(entry("FromForceTurn"), in, {0x005BC114});
    ASSERT_TRUE(r.ok) << r.error;
    testsupport::X86Registers expected = in;
    // EBX is the one register allowed to differ; the rest, scratch registers included, belong to
    // the game's code that continues here.
    expected.ebx = 0x7FFFFFFF;  // the replaced instruction
    EXPECT_EQ(r.regs, expected);
    EXPECT_EQ(r.esp, X86Emulator::kStackTop);
    for (std::uint32_t f = 0; f < 5; ++f)
        EXPECT_EQ(cpu.peek32(0x008BA670 + 0x14 * f), 50 + 2 * f) << f;
}

TEST_P(FacilityUpgrade, ABuildChoiceOfLevelOneBecomesTheBestKind)
{
    owned = {32, 33};
    // Only the choices 31 to 35 are replaced, by the best kind of their family: 33 is family 2 and
    // becomes 55. 30 and 36 are the neighbours outside that range. 50 stays although 51 would be
    // available, since it is not a first-level kind.
    const struct {
        std::uint32_t chosen, result;
    } cases[] = {{31, 51}, {33, 55}, {35, 59}, {30, 30}, {36, 36}, {50, 50}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen);
        cpu.stub(0x005E44F0, 0, c.chosen, X86Emulator::Removal::Caller);
        const testsupport::X86Registers in{.ebx = 6, .esi = 5, .edi = 4, .ebp = kForce};
        auto r = cpu.run(entry("FromBuildChoice"), in, {0x005EC6D5});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.regs.eax, c.result);
        EXPECT_EQ(r.esp, X86Emulator::kStackTop);
        EXPECT_TRUE(X86Emulator::calleeSavedKept(in, r.regs));
    }
}

// A facility can start at any level of its family, so 50 rises to 51 as well. The refresh is made
// only when the kind really changes. Kind 40 has no family, and 29 and 60 lie just outside the
// table's 30 entries, where a lookup would read other data.
TEST_P(FacilityUpgrade, AFacilityTurnRaisesItsKindAndRefreshesIt)
{
    const struct {
        std::set<std::uint32_t> owned;
        std::uint32_t kind, after;
        bool refreshed;
    } cases[] = {
        {{32}, 31, 50, true},  {{32, 33}, 31, 51, true}, {{32, 33}, 50, 51, true}, {{32, 33}, 51, 51, false},
        {{}, 31, 31, false},   {{32, 33}, 40, 40, false}, {{32}, 29, 29, false},    {{32}, 60, 60, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        owned = c.owned;
        cpu.poke32(kFacility + 8, c.kind);
        cpu.poke32(kFacility + 0x14, 0x77);
        // The log grows over all rows of the test, so the difference is compared, not the total.
        // The check on the size is an ASSERT because reading the last entry of an empty log would
        // be undefined.
        const std::size_t before = cpu.calls(kRefresh).size();
        const testsupport::X86Registers in{.eax = 9, .ecx = 8, .edx = 7, .ebx = 6, .esi = kFacility, .edi = 4, .ebp = 3};
        auto r = cpu.run(entry("FromFacilityTurn"), in, {0x00599743});
        ASSERT_TRUE(r.ok) << r.error;
        testsupport::X86Registers expected = in;
        expected.eax = 0x77;  // the replaced load of +0x14
        EXPECT_EQ(r.regs, expected);
        EXPECT_EQ(r.esp, X86Emulator::kStackTop);
        EXPECT_EQ(cpu.peek32(kFacility + 8), c.after);
        ASSERT_EQ(cpu.calls(kRefresh).size(), before + (c.refreshed ? 1 : 0));
        if (c.refreshed) {
            EXPECT_EQ(cpu.calls(kRefresh).back().ecx, kFacility);
            // The facility is passed twice, as the object in ECX and as the argument.
            EXPECT_EQ(cpu.calls(kRefresh).back().args.at(0), kFacility);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ArgumentRemovedOrNot, FacilityUpgrade,
                         ::testing::Values(X86Emulator::Removal::Routine, X86Emulator::Removal::Caller));

}  // namespace
