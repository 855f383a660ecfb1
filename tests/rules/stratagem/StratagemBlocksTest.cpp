// The stratagem page's machine-code blocks: given bytes reproduced, the
// blocks of a contract in their documented layout, hooks that land on the
// entries, and the blocks run in the x86 emulator with the real base routines.
#include "blocks/app.h"
#include "blocks/rules.h"
#include "platform/BlockWrites.h"
#include "tests/rules/stratagem/StratagemPageFixture.h"
#include "tests/support/BuiltBlock.h"
#include "tests/support/X86Emulator.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::X86Emulator;
using testsupport::X86Registers;

constexpr auto Built = testsupport::BuiltIn<blocks::rules::find>;

Bytes Of(const blocks::Block &b) { return Bytes(b.bytes.begin(), b.bytes.end()); }

void LoadBase(X86Emulator &cpu, const char *name)
{
    const blocks::Block *b = blocks::app::find(name);
    ASSERT_NE(b, nullptr) << name;
    cpu.load(b->address, b->bytes);
}

TEST(StratagemBlocks, BlocksAreTheDocumentedBytes)
{
    const struct {
        const char *name;
        std::uint32_t address;
        Bytes bytes;
    } cases[] = {
        {"StratagemRateClamp", 0x008EA060, testsupport::RateClampBlock(1, 99)},
        {"StratagemCalmStatus", 0x0090DAA8, testsupport::CalmStatusBlock()},
        {"StratagemAmbushDamage", 0x008EA168, testsupport::AmbushDamageBlock()},
        {"StratagemAmbushTerrain", 0x005A3EFB, testsupport::AmbushTerrainPatch()},
        {"StratagemFireTrap", 0x008EA088, testsupport::FireTrapBlock()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Built(c.name).address, c.address);
        EXPECT_EQ(Of(Built(c.name)), c.bytes);
    }
    EXPECT_EQ(Built("StratagemFireTrap").addressOf("fire_buildings"), 0x008EA09Au);
    const blocks::Block &clamp = Built("StratagemRateClamp");
    EXPECT_EQ(clamp.offsetOf("slot_lower_cmp").value(), 6u);
    EXPECT_EQ(clamp.offsetOf("slot_lower").value(), 10u);
    EXPECT_EQ(clamp.offsetOf("slot_upper_cmp").value(), 16u);
    EXPECT_EQ(clamp.offsetOf("slot_upper").value(), 20u);
    EXPECT_EQ(Built("StratagemCalmStatus").offsetOf("slot_mask").value(), 5u);
    EXPECT_EQ(Built("StratagemAmbushDamage").offsetOf("slot_percent").value(), 4u);
}

TEST(StratagemBlocks, HooksLandOnTheirBlocks)
{
    const struct {
        std::uint32_t at;
        Bytes bytes;
        std::uint32_t target;
    } hooks[] = {
        {0x005AF4AE, {0xE9, 0xAD, 0xAB, 0x33, 0x00}, Built("StratagemRateClamp").address},
        {0x005A3E6F, {0xE9, 0x34, 0x9C, 0x36, 0x00}, Built("StratagemCalmStatus").address},
        {0x005B0ECF, {0xE9, 0x94, 0x92, 0x33, 0x00}, Built("StratagemAmbushDamage").address},
        {0x005AEC40, {0xE9, 0x6E, 0x08, 0x00, 0x00}, 0x005AF4B3},
        {0x005AF41E, {0xE9, 0x7D, 0x00, 0x00, 0x00}, 0x005AF4A0},
        {0x005AF44E, {0xE9, 0x4D, 0x00, 0x00, 0x00}, 0x005AF4A0},
    };
    for (const auto &h : hooks) {
        std::uint32_t target = 0;
        ASSERT_TRUE(game::Rel32Target(h.at, h.bytes, target));
        EXPECT_EQ(target, h.target) << std::hex << h.at;
    }
}

TEST(StratagemBlocks, ClampBoundsTheRate)
{
    const struct {
        std::uint8_t lower, upper;
        std::uint32_t rate, result;
    } cases[] = {
        {1, 99, 0, 1},      {1, 99, 100, 99}, {1, 99, 50, 50},  {0, 100, 0, 0},
        {0, 100, 100, 100}, {60, 40, 10, 40}, {60, 40, 50, 40}, {1, 99, 0xFFFFFFF6, 1},  // -10, signed
    };
    const blocks::Block &clamp = Built("StratagemRateClamp");
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.lower) << "-" << int(c.upper) << " rate " << int(c.rate));
        X86Emulator cpu;
        cpu.load(clamp.address, testsupport::RateClampBlock(c.lower, c.upper));
        // [esp+10h] is the rate: stack[0] ends at [esp].
        const auto r = cpu.run(clamp.address, {.ebx = 7}, {0x005AF4B3}, {0, 0, 0, 0, c.rate});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.eip, 0x005AF4B3u);
        EXPECT_EQ(cpu.peek32(r.esp + 0x10), c.result);
        EXPECT_EQ(r.regs.ebx, 7u);
    }
}

TEST(StratagemBlocks, CalmTestsTheStatusBit)
{
    const blocks::Block &calm = Built("StratagemCalmStatus");
    for (std::uint32_t status : {0u, 1u, 5u, 6u, 31u}) {
        SCOPED_TRACE(status);
        X86Emulator cpu;
        LoadBase(cpu, "BaseBitTest");
        cpu.load(calm.address, calm.bytes);
        const auto r = cpu.run(calm.address, {.ecx = status}, {0x005A3E74}, {0x1234});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.regs.eax, (0x3Eu >> status) & 1u);
        EXPECT_EQ(r.esp, X86Emulator::kStackTop) << "the dropped word and the pushed status are gone";
    }
}

TEST(StratagemBlocks, AmbushScalesTheDamage)
{
    const blocks::Block &ambush = Built("StratagemAmbushDamage");
    const struct {
        std::uint32_t percent, damage, result;
    } cases[] = {{100, 1234, 1234}, {30, 1000, 300}, {0, 999, 0}, {400, 250, 1000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.percent);
        X86Emulator cpu;
        LoadBase(cpu, "BasePercentage");
        Bytes bytes = Of(ambush);
        bytes[4] = std::uint8_t(c.percent);
        bytes[5] = std::uint8_t(c.percent >> 8);
        cpu.load(ambush.address, bytes);
        cpu.map(0x00A00000, 0x100);
        cpu.poke32(0x00A0000C, c.damage);
        // The block ends the game's routine: pop edi, pop esi, ret.
        const auto r = cpu.run(ambush.address, {.edi = 0x00A00000}, {0x00A00080}, {0x00A00000, 0x55, 0x00A00080});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(cpu.peek32(0x00A0000C), c.result);
        EXPECT_EQ(r.regs.esi, 0x55u);
    }
}

TEST(StratagemBlocks, FireTrapLoadsTheTablesOfItsType)
{
    const blocks::Block &trap = Built("StratagemFireTrap");
    X86Emulator cpu;
    cpu.load(trap.address, trap.bytes);
    cpu.map(0x008E8000, 0x1000);
    for (std::uint32_t i = 0; i < 7; ++i) {
        cpu.poke16(0x008E8070 + 2 * i, std::uint16_t(100 + i));
        cpu.poke16(0x008E8080 + 2 * i, std::uint16_t(200 + i));
        cpu.poke16(0x008E8090 + 2 * i, std::uint16_t(300 + i));
        cpu.poke16(0x008E80A0 + 2 * i, std::uint16_t(4000 + i));
    }
    for (std::uint32_t type : {0u, 3u, 6u}) {
        const auto units = cpu.run(0x008EA088, {.eax = type, .edx = 0xFFFFFFFF, .edi = 0xFFFFFFFF}, {0x005B161F});
        ASSERT_TRUE(units.ok) << units.error;
        EXPECT_EQ(units.regs.edi, 100 + type);
        EXPECT_EQ(units.regs.edx, 200 + type);
        const auto buildings = cpu.run(0x008EA09A, {.eax = type}, {0x005B161F});
        ASSERT_TRUE(buildings.ok) << buildings.error;
        EXPECT_EQ(buildings.regs.edi, 300 + type);
        EXPECT_EQ(buildings.regs.edx, 4000 + type);
    }
}

// The energy-cost routine in place of the game's: ECX the object, the index
// its one stack argument, removed by the routine; the object's query stubbed
// removing its argument or leaving it to the caller.
TEST(StratagemBlocks, EnergyCostAsksTheQueryAndBoundsTheCost)
{
    constexpr std::uint32_t kObject = 0x00A00000, kTable = 0x00A00100, kQuery = 0x00A00200;
    const blocks::Block &cost = Built("StratagemEnergyCost");
    const blocks::Block &tail = Built("StratagemEnergyCostTail");
    EXPECT_EQ(cost.address, 0x00495170u);
    EXPECT_EQ(cost.bytes.size(), 48u);
    EXPECT_EQ(tail.address, 0x0090C098u);
    EXPECT_EQ(tail.bytes.size(), 88u);
    const struct {
        const char *name;
        std::uint32_t index;
        std::uint8_t base, special;
        std::uint32_t holds;  // the query numbers that answer non-zero
        std::uint32_t result;
        std::vector<std::uint32_t> asked;
    } cases[] = {
        {"no effect: the base", 0, 10, 7, 0, 10, {0x7F, 0x45, 0x46}},
        {"own effect: the special byte as it is", 3, 15, 0, 0x82, 0, {0x82}},
        {"45h: 1 %, at least 1", 8, 50, 7, 0x45, 1, {0x87, 0x45}},
        {"45h: 1 % of 120", 2, 120, 7, 0x45, 1, {0x81, 0x45}},
        {"46h: 20 %", 6, 100, 7, 0x46, 20, {0x85, 0x45, 0x46}},
        {"base 0 becomes 1", 1, 0, 7, 0, 1, {0x80, 0x45, 0x46}},
        {"base above 120 becomes 120", 7, 200, 7, 0, 120, {0x86, 0x45, 0x46}},
        {"46h: 20 % of 255 is 51", 4, 255, 7, 0x46, 51, {0x83, 0x45, 0x46}},
    };
    for (const auto removal : {X86Emulator::Removal::Routine, X86Emulator::Removal::Caller}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.name << (removal == X86Emulator::Removal::Routine ? "" : ", caller removes"));
            X86Emulator cpu;
            LoadBase(cpu, "BasePercentage");
            LoadBase(cpu, "BaseClampRange");
            cpu.load(cost.address, cost.bytes);
            cpu.load(tail.address, tail.bytes);
            cpu.poke8(0x008E8030 + c.index, c.base);
            cpu.poke8(0x008E8050 + c.index, c.special);
            cpu.map(kObject, 0x1000);
            cpu.poke32(kObject, kTable);
            cpu.poke32(kTable + 0x58, kQuery);
            const std::uint32_t holds = c.holds;
            cpu.stub(
                kQuery, 1, [holds](const testsupport::StubCall &q) { return q.args[0] == holds ? 1u : 0u; }, removal);
            const X86Registers before{.eax = 0x99, .ecx = kObject, .ebx = 0x11, .esi = 0x22, .edi = 0x33, .ebp = 0x44};
            const auto r = cpu.call(cost.address, before, {c.index});
            ASSERT_TRUE(r.ok) << r.error;
            EXPECT_EQ(r.regs.eax, c.result);
            EXPECT_EQ(r.argBytesRemoved, 4);
            EXPECT_TRUE(X86Emulator::calleeSavedKept(before, r.regs));
            std::vector<std::uint32_t> asked;
            for (const auto &q : cpu.calls(kQuery)) {
                EXPECT_EQ(q.ecx, kObject);
                asked.push_back(q.args[0]);
            }
            EXPECT_EQ(asked, c.asked);
        }
    }
}

TEST(StratagemBlocks, EnergyCostOfAnIndexAbove8AsksNothing)
{
    constexpr std::uint32_t kObject = 0x00A00000;
    const blocks::Block &cost = Built("StratagemEnergyCost");
    for (std::uint32_t index : {9u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        SCOPED_TRACE(index);
        X86Emulator cpu;
        cpu.load(cost.address, cost.bytes);
        cpu.map(kObject, 0x1000);
        const X86Registers before{.eax = 0x99, .ecx = kObject, .ebx = 0x11, .esi = 0x22, .edi = 0x33, .ebp = 0x44};
        const auto r = cpu.call(cost.address, before, {index});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.regs.eax, 0x99u) << "EAX as the caller left it";
        EXPECT_EQ(r.argBytesRemoved, 4);
        EXPECT_TRUE(X86Emulator::calleeSavedKept(before, r.regs));
    }
}

}  // namespace
