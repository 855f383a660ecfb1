// The stratagem page's machine-code blocks: exact bytes reproduced, the
// blocks of a contract in their layout, hooks that land on the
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

// Looks blocks up by name among the rule blocks. The base routines they rely on come from the
// other table, through LoadBase, so a name from one set has to go to the matching helper.
constexpr auto Built = testsupport::BuiltIn<blocks::rules::find>;

// Makes a copy of the bytes, so a test can compare them as a vector or patch them without touching
// the block itself.
Bytes Of(const blocks::Block &b) { return Bytes(b.bytes.begin(), b.bytes.end()); }

// Puts a base routine at its own address in the emulator, where the block under test expects to
// reach it. The ASSERT needs a void function and leaves only this helper: after a failed lookup
// the calling test goes on without the routine.
void LoadBase(X86Emulator &cpu, const char *name)
{
    const blocks::Block *b = blocks::app::find(name);
    ASSERT_NE(b, nullptr) << name;
    cpu.load(b->address, b->bytes);
}

TEST(StratagemBlocks, BlocksHoldTheirExactBytes)
{
    // The expected bytes come from the fixture's own builders rather than from the block table, so
    // a change on either side shows up as a difference. The clamp is compared with the limits 1
    // and 99 in it.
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
        {"StratagemFireEntries", 0x008EA108, testsupport::FireEntriesBlock()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Built(c.name).address, c.address);
        EXPECT_EQ(Of(Built(c.name)), c.bytes);
    }
    // For this block only the address is compared; what its code does is covered by the strength,
    // ability and cave tests below.
    const blocks::Block &attenuation = Built("StratagemFireAttenuation");
    EXPECT_EQ(attenuation.address, 0x008EA0B0u);
    const blocks::Block &entries = Built("StratagemFireEntries");
    // A slot is a labelled place inside a block that gets patched later. This one lies 0Fh bytes
    // into the block at 0x008EA108, so an instruction inserted before it would move it and fail
    // here.
    EXPECT_EQ(entries.addressOf("slot_strength_a"), 0x008EA117u);
}

TEST(StratagemBlocks, HooksLandOnTheirBlocks)
{
    // E9 is a near jump and E8 a near call; both are followed by a signed little-endian distance
    // counted from the end of the five bytes. First row: 0x005AF4AE + 5 + 0x0033ABAD = 0x008EA060.
    // The jump at 0x005AEC40 goes straight to 0x005AF4B3, the address at which the clamp block
    // returns to the game, and so passes the clamp by.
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
        {0x005B125D, {0xE9, 0xA6, 0x8E, 0x33, 0x00}, 0x008EA108},
        {0x005B167C, {0xE9, 0xB7, 0x8A, 0x33, 0x00}, 0x008EA138},
        {0x00597C81, {0xE8, 0xD2, 0x0D, 0x35, 0x00}, 0x008E8A58},
    };
    for (const auto &h : hooks) {
        std::uint32_t target = 0;
        // Works out the target from the site and its bytes. A failed decode ends the test, because
        // the target would then mean nothing.
        ASSERT_TRUE(game::Rel32Target(h.at, h.bytes, target));
        EXPECT_EQ(target, h.target) << std::hex << h.at;
    }
}

// Runs the clamp from its entry to the instruction after the hook that leads into it (0x005AF4AE +
// 5 = 0x005AF4B3) and reads the rate back from the stack slot it came in.
TEST(StratagemBlocks, ClampBoundsTheRate)
{
    // The upper limit is applied last and wins when the limits cross: with 60 and 40 a rate of 10
    // is raised to 60 and then cut to 40. The comparison is signed: 0xFFFFFFF6 is -10 and gives 1,
    // where an unsigned one would give 99.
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
        // The block is rebuilt with the limits of this case but loaded at the address of the real
        // one, since relative jumps are only right there.
        cpu.load(clamp.address, testsupport::RateClampBlock(c.lower, c.upper));
        // [esp+10h] is the rate: stack[0] ends at [esp].
        const auto r = cpu.run(clamp.address, {.ebx = 7}, {0x005AF4B3}, {0, 0, 0, 0, c.rate});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.eip, 0x005AF4B3u);
        // The result replaces the rate in place. Reading it relative to the final ESP also fails
        // if the block leaves the stack shifted.
        EXPECT_EQ(cpu.peek32(r.esp + 0x10), c.result);
        EXPECT_EQ(r.regs.ebx, 7u);
    }
}

// The block answers in EAX with the bit of a status mask. As built the mask is 3Eh, binary 111110,
// so statuses 1 to 5 give 1 while 0, 6 and 31 give 0. The cases sit on both edges of that run of
// bits and on the highest bit of the word.
TEST(StratagemBlocks, CalmTestsTheStatusBit)
{
    const blocks::Block &calm = Built("StratagemCalmStatus");
    for (std::uint32_t status : {0u, 1u, 5u, 6u, 31u}) {
        SCOPED_TRACE(status);
        X86Emulator cpu;
        LoadBase(cpu, "BaseBitTest");
        cpu.load(calm.address, calm.bytes);
        // The run stops at 0x005A3E74, just past the five bytes of the hook at 0x005A3E6F. The
        // single stack word 0x1234 stands for one the game has pushed, and the block has to remove
        // it.
        const auto r = cpu.run(calm.address, {.ecx = status}, {0x005A3E74}, {0x1234});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.regs.eax, (0x3Eu >> status) & 1u);
        EXPECT_EQ(r.esp, X86Emulator::kStackTop) << "the dropped word and the pushed status are gone";
    }
}

// The block reads the damage at [edi+0Ch], scales it by a percentage and stores it back.
// Percentages above 100 raise it: 400 % of 250 is 1000.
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
        // The percentage sits in the block from byte 4 on, low byte first. 400 is 190h, so byte 4
        // becomes 90h and byte 5 becomes 01h; with the low byte alone it would act as 144.
        bytes[4] = std::uint8_t(c.percent);
        bytes[5] = std::uint8_t(c.percent >> 8);
        cpu.load(ambush.address, bytes);
        cpu.map(0x00A00000, 0x100);
        cpu.poke32(0x00A0000C, c.damage);
        // The block ends the game's routine: pop edi, pop esi, ret.
        const auto r = cpu.run(ambush.address, {.edi = 0x00A00000}, {0x00A00080}, {0x00A00000, 0x55, 0x00A00080});
        // A successful run already shows that the final ret found its address, so the two pops
        // took exactly the two words before it. ESI must come back as the 55h that lay second on
        // the stack.
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(cpu.peek32(0x00A0000C), c.result);
        EXPECT_EQ(r.regs.esi, 0x55u);
    }
}

// The block has two entries sharing one exit: 0x008EA088 for units and 0x008EA09A for buildings.
// Each uses the trap type in EAX as an index and loads one value into EDI and one into EDX.
TEST(StratagemBlocks, FireTrapLoadsTheTablesOfItsType)
{
    const blocks::Block &trap = Built("StratagemFireTrap");
    X86Emulator cpu;
    cpu.load(trap.address, trap.bytes);
    cpu.map(0x008E8000, 0x1000);
    // Four tables of seven 16-bit values, each starting 16 bytes after the one before. All values
    // differ, so a wrong table, a wrong index or a wrong element size shows in the result: type 3
    // must give 103 and 203 for units, 303 and 4003 for buildings.
    for (std::uint32_t i = 0; i < 7; ++i) {
        cpu.poke16(0x008E8070 + 2 * i, std::uint16_t(100 + i));
        cpu.poke16(0x008E8080 + 2 * i, std::uint16_t(200 + i));
        cpu.poke16(0x008E8090 + 2 * i, std::uint16_t(300 + i));
        cpu.poke16(0x008E80A0 + 2 * i, std::uint16_t(4000 + i));
    }
    for (std::uint32_t type : {0u, 3u, 6u}) {
        // EDX and EDI start with all bits set, so a load that replaced only the low 16 bits would
        // leave the upper half behind and miss the expected value.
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
    // The object's first word points to its function table, and the query's address is taken from
    // offset 58h of that table. The stub is placed at that address, so the routine must go through
    // both pointers to reach it.
    constexpr std::uint32_t kObject = 0x00A00000, kTable = 0x00A00100, kQuery = 0x00A00200;
    const blocks::Block &cost = Built("StratagemEnergyCost");
    const blocks::Block &tail = Built("StratagemEnergyCostTail");
    EXPECT_EQ(cost.address, 0x00495170u);
    EXPECT_EQ(tail.address, 0x0090C098u);
    // The query is asked for 7Fh + index first, then 45h, then 46h, and the first non-zero answer
    // ends the asking. The percentage is taken before the limits of 1 and 120: 20 % of 255 is 51,
    // whereas limiting first would give 24. The special byte skips the limits, so 0 stays 0. A
    // holds of 0 matches no query number, so nothing applies.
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
    // Each case runs under both stack conventions, because the routine must end with a balanced
    // stack whether or not the query removes its own argument.
    for (const auto removal : {X86Emulator::Removal::Routine, X86Emulator::Removal::Caller}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.name << (removal == X86Emulator::Removal::Routine ? "" : ", caller removes"));
            X86Emulator cpu;
            LoadBase(cpu, "BasePercentage");
            LoadBase(cpu, "BaseClampRange");
            cpu.load(cost.address, cost.bytes);
            cpu.load(tail.address, tail.bytes);
            // Both cost tables hold one byte per index: the base costs from 0x008E8030 and the
            // special ones from 0x008E8050.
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
            // The routine's own argument is one word, and the routine itself must take it off the
            // stack, independent of how the query behaves.
            EXPECT_EQ(r.argBytesRemoved, 4);
            EXPECT_TRUE(X86Emulator::calleeSavedKept(before, r.regs));
            std::vector<std::uint32_t> asked;
            for (const auto &q : cpu.calls(kQuery)) {
                // ECX has to be the object again for each query, although a call may change that
                // register in between.
                EXPECT_EQ(q.ecx, kObject);
                asked.push_back(q.args[0]);
            }
            // Compares number and order of the queries, so one asked after a non-zero answer fails
            // even when the cost is right.
            EXPECT_EQ(asked, c.asked);
        }
    }
}

// Only the cost block is loaded and the object has no function table set up, so the routine must
// return before it needs its tail, the tables or the query.
TEST(StratagemBlocks, EnergyCostOfAnIndexAbove8AsksNothing)
{
    constexpr std::uint32_t kObject = 0x00A00000;
    const blocks::Block &cost = Built("StratagemEnergyCost");
    // 9 is the first index past the tables. The other two check that the comparison is unsigned:
    // 0xFFFFFFFF read as -1 would count as below 9 and be let through.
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

// The two attenuation rules: the unit in ECX, the damage on the stack
// (removed), the result in EAX.
TEST(StratagemBlocks, StrengthRuleScalesTheDamageBelowTheThreshold)
{
    constexpr std::uint32_t kUnit = 0x00A00000;
    const blocks::Block &rules = Built("StratagemFireAttenuation");
    // Below the threshold N the result is damage x strength / N, cut toward zero: 300 x 499 / 500
    // = 299. At N or above the damage stays as it is, and 65535 shows that strength is read as
    // unsigned. Damage is signed: 0xFFFFFF38 is -200 and halves to -100. 2000000 x 1500 is
    // 3,000,000,000, too large for a signed 32-bit product.
    const struct {
        std::uint32_t threshold, damage;
        std::uint16_t strength;
        std::int32_t result;
    } cases[] = {
        {500, 300, 250, 150},   {500, 300, 499, 299},  {500, 300, 500, 300}, {500, 300, 501, 300},
        {500, 300, 0, 0},       {500, 300, 65535, 300}, {3000, 7, 1, 0},     {500, 0xFFFFFF38, 250, -100},
        {0, 300, 0, 300},       {0, 300, 10, 300},  // N = 0: never reduced, never divided by 0
        {3000, 2000000, 1500, 1000000}, {3000, 0x80000000, 2999, -2146767820},  // the whole product
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "N " << c.threshold << ", strength " << c.strength);
        X86Emulator cpu;
        cpu.load(rules.address, rules.bytes);
        // N is patched into the loaded copy in the emulator, through the slot's label, so the
        // block itself keeps its bytes for the next case.
        cpu.poke32(rules.addressOf("slot_threshold"), c.threshold);
        cpu.map(kUnit, 0x100);
        cpu.poke16(kUnit + 0x18, c.strength);
        const X86Registers before{.eax = 0x99, .ecx = kUnit, .ebx = 0x11, .esi = 0x22, .edi = 0x33, .ebp = 0x44};
        // The strength rule starts at the block's own address; the ability rule in the same block
        // is entered through the label by_ability.
        const auto r = cpu.call(rules.address, before, {c.damage});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(static_cast<std::int32_t>(r.regs.eax), c.result);
        EXPECT_EQ(r.argBytesRemoved, 4);
        EXPECT_TRUE(X86Emulator::calleeSavedKept(before, r.regs));
    }
}

TEST(StratagemBlocks, AbilityRuleAsksTheUnitsQueryAndWeakensByTheAbility)
{
    constexpr std::uint32_t kUnit = 0x00A00000, kTable = 0x00A00400, kQuery = 0x00A00800;
    const blocks::Block &rules = Built("StratagemFireAttenuation");
    // With f = 12000 - ability x R, never below 0, the result is damage x f / 12000: ability 100
    // and R 50 give f = 7000 and turn 600 into 350. The selector is the offset of the ability byte
    // within the unit. Damage above 178,956 times 12000 no longer fits a signed 32-bit number, so
    // the large cases need the wide product. 0xFFFFF448 is -3000.
    const struct {
        const char *name;
        std::uint32_t answer;
        std::uint8_t ability, selector, ratio;
        std::uint32_t damage;
        std::int32_t result;
    } cases[] = {
        {"query answers 0: unchanged", 0, 100, 0xC4, 50, 600, 600},
        {"f = 12000 - 100 x 50", 1, 100, 0xC4, 50, 600, 600 * 7000 / 12000},
        {"another ability byte", 0x80, 30, 0xC8, 50, 600, 600 * 10500 / 12000},
        {"R = 0: f = 12000", 1, 200, 0xC6, 0, 600, 600},
        {"R = 100, ability 120: f = 0", 1, 120, 0xC5, 100, 600, 0},
        {"product above 12000: f = 0", 1, 255, 0xC4, 100, 600, 0},
        {"negative damage", 1, 60, 0xC7, 100, 0xFFFFF448, -3000 * 6000 / 12000},
        {"query answers 0, damage above 178,956", 0, 100, 0xC4, 50, 2000000, 2000000},
        {"f = 7000, large damage", 1, 100, 0xC4, 50, 2000000000, 1166666666},
    };
    for (const auto removal : {X86Emulator::Removal::Routine, X86Emulator::Removal::Caller}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.name << (removal == X86Emulator::Removal::Routine ? "" : ", caller removes"));
            X86Emulator cpu;
            cpu.load(rules.address, rules.bytes);
            cpu.poke8(rules.addressOf("slot_ability"), c.selector);
            cpu.poke8(rules.addressOf("slot_ratio"), c.ratio);
            cpu.map(kUnit, 0x100);
            cpu.poke32(kUnit, kTable);
            cpu.poke32(kTable + 0x2C, kQuery);
            // The ability is stored only at the offset the selector names, so a rule that ignored
            // its slot would read another byte.
            cpu.poke8(kUnit + c.selector, c.ability);
            const std::uint32_t answer = c.answer;
            cpu.stub(
                kQuery, 1, [answer](const testsupport::StubCall &) { return answer; }, removal);
            const X86Registers before{.eax = 0x99, .ecx = kUnit, .ebx = 0x11, .esi = 0x22, .edi = 0x33, .ebp = 0x44};
            const auto r = cpu.call(rules.addressOf("by_ability"), before, {c.damage});
            ASSERT_TRUE(r.ok) << r.error;
            EXPECT_EQ(static_cast<std::int32_t>(r.regs.eax), c.result);
            EXPECT_EQ(r.argBytesRemoved, 4);
            EXPECT_TRUE(X86Emulator::calleeSavedKept(before, r.regs));
            // The query is asked exactly once, with 0Bh and the unit in ECX, also in the cases
            // where its answer of 0 leaves the damage alone.
            ASSERT_EQ(cpu.calls(kQuery).size(), 1u);
            EXPECT_EQ(cpu.calls(kQuery)[0].ecx, kUnit);
            EXPECT_EQ(cpu.calls(kQuery)[0].args, std::vector<std::uint32_t>{0x0B});
        }
    }
}

// The caves in the game's fire damage code: skipped rules leave the damage,
// a rule opened by its slot byte runs on the unit its cave names.
TEST(StratagemBlocks, AttenuationCavesRunTheOpenedRules)
{
    constexpr std::uint32_t kDamage = 0x00B00000, kStrengthUnit = 0x00A00000, kAbilityUnit = 0x00A01000;
    const blocks::Block &rules = Built("StratagemFireAttenuation");
    const blocks::Block &entries = Built("StratagemFireEntries");
    // Each cave has two ways back, chosen by EAX: non-zero runs the opened rules and goes to back,
    // zero goes to backOnZero with the damage untouched. With both rules open they work one after
    // the other: 1000 becomes 500 and then 250.
    const struct {
        const char *name;
        std::uint32_t entry, back, backOnZero;
        bool strength, ability;
        std::uint32_t eax, result;
    } cases[] = {
        {"first cave, both skipped", 0x008EA108, 0x005B1262, 0x005B1280, false, false, 1, 1000},
        {"first cave, strength rule", 0x008EA108, 0x005B1262, 0x005B1280, true, false, 1, 500},
        {"first cave, both rules", 0x008EA108, 0x005B1262, 0x005B1280, true, true, 1, 250},
        {"first cave, EAX 0", 0x008EA108, 0x005B1262, 0x005B1280, true, true, 0, 1000},
        {"second cave, ability rule", 0x008EA138, 0x005B1683, 0x005B1698, false, true, 1, 500},
        {"second cave, both rules", 0x008EA138, 0x005B1683, 0x005B1698, true, true, 1, 250},
        {"second cave, EAX 0", 0x008EA138, 0x005B1683, 0x005B1698, true, false, 0, 1000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        X86Emulator cpu;
        cpu.load(rules.address, rules.bytes);
        cpu.load(entries.address, entries.bytes);
        // N = 1000 with a strength of 500 halves; the ability rule with an
        // ability byte of 60 and R = 100 halves too.
        cpu.poke32(rules.addressOf("slot_threshold"), 1000);
        cpu.poke8(rules.addressOf("slot_ratio"), 100);
        const bool first = c.entry == 0x008EA108;
        // A slot byte of 0 opens its rule; as built the slots skip it, which the first case relies
        // on. Each cave has its own pair of slots, so the right pair must be picked by entry.
        if (c.strength)
            cpu.poke8(entries.addressOf(first ? "slot_strength_a" : "slot_strength_b"), 0);
        if (c.ability)
            cpu.poke8(entries.addressOf(first ? "slot_ability_a" : "slot_ability_b"), 0);
        // Each rule reads the unit the cave names for it; the other unit
        // would give no reduction.
        const std::uint32_t strengthUnit = kStrengthUnit, abilityUnit = kAbilityUnit;
        cpu.map(kStrengthUnit, 0x1000);
        cpu.map(kAbilityUnit, 0x1000);
        cpu.poke16(strengthUnit + 0x18, 500);
        // 5000 is above N, so the strength rule run on this unit by mistake would leave the damage
        // whole.
        cpu.poke16(abilityUnit + 0x18, 5000);
        // Builds the ability unit's function table at +400h, whose entry at 2Ch leads to the query
        // stub at +800h. The strength unit gets a null table pointer instead, so the ability rule
        // cannot reach the stub through it.
        cpu.poke32(abilityUnit, abilityUnit + 0x400);
        cpu.poke32(abilityUnit + 0x42C, abilityUnit + 0x800);
        cpu.poke32(strengthUnit, 0);
        cpu.stub(abilityUnit + 0x800, 1, 1u);
        cpu.poke8(abilityUnit + 0xC4, 60);
        cpu.map(kDamage, 0x100);
        cpu.poke32(kDamage + (first ? 0x0C : 0), 1000);
        // The caves find their data in different registers. The first has the strength unit in
        // EBX, the ability unit in EDI and the damage at [esi+0Ch]; the second has the two units
        // swapped and the damage at [ebp].
        const X86Registers in{.eax = c.eax,
                              .ebx = first ? kStrengthUnit : kAbilityUnit,
                              .esi = first ? kDamage : 0,
                              .edi = first ? kAbilityUnit : kStrengthUnit,
                              .ebp = first ? 0 : kDamage};
        // The game's jump arrives with one word of its own on the stack.
        const auto r = cpu.run(c.entry, in, {c.back, c.backOnZero}, {0x12345678});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.eip, c.eax ? c.back : c.backOnZero);
        EXPECT_EQ(r.esp, X86Emulator::kStackTop) << "the game's word is dropped";
        EXPECT_EQ(cpu.peek32(kDamage + (first ? 0x0C : 0)), c.result);
        // The game goes on using these registers after the cave, so they must survive the rules
        // and the query they call.
        EXPECT_TRUE(X86Emulator::calleeSavedKept(in, r.regs));
    }
}

}  // namespace
