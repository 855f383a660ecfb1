// The unit-type effects' machine-code blocks: slots at their known
// offsets, the hook that lands on the entry, and the blocks run in the x86
// emulator by their contracts, with the real base routines.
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
using testsupport::X86Registers;

// Looks a block up by name through the rules' find function. BasePercentage is not fetched this
// way: the tests ask blocks::app::find for it and check the pointer themselves.
constexpr auto Built = testsupport::BuiltIn<blocks::rules::find>;

// Checks only the stored bytes and addresses; nothing is executed here. Because the offsets are
// written as literals, reassembling the block with an instruction added or removed before a slot
// fails here, even if its behaviour stays right.
TEST(SpecialEffectBlocks, CavalryBlockLayoutAndHook)
{
    const blocks::Block &block = Built("CavalryVsBases");
    EXPECT_EQ(block.address, 0x008EA820u);
    // 0x6A is the x86 push of a sign-extended 8-bit immediate, so the slot is the byte right
    // behind it: opcode at 12, value at 13, and again at 25 and 26. A slot value above 127 would
    // be pushed as a negative number.
    EXPECT_EQ(block.bytes[12], 0x6A) << "the slots are immediates of pushes";
    EXPECT_EQ(block.bytes[25], 0x6A);
    EXPECT_EQ(block.bytes[13], 100);
    EXPECT_EQ(block.bytes[26], 100);
    // The jump of the hook (after the game's 3-byte store) lands on the entry.
    std::uint32_t target = 0;
    // A rel32 jump counts from the end of its five bytes: 0x005B0586 + 5 + 0x0033A295 =
    // 0x008EA820. Moving the block therefore means new displacement bytes in the hook too.
    ASSERT_TRUE(game::Rel32Target(0x005B0586, Bytes{0xE9, 0x95, 0xA2, 0x33, 0x00}, target));
    EXPECT_EQ(target, block.address);
    std::vector<std::uint32_t> targets;
    for (const blocks::Branch &b : block.branches)
        targets.push_back(b.target);
    // The comparison includes the order of the branches. The last target, 0x005B058B, is the
    // address right behind the hook's five-byte jump, where the game carries on.
    EXPECT_EQ(targets, (std::vector<std::uint32_t>{0x008E8828, 0x008E8828, 0x005B058B}));
}

// A horse unit's troop and durability damage become their percentages; any
// other unit's stay. Either way the replaced "mov ecx, [esp+18h] / push ecx"
// runs and the game's registers are kept.
TEST(SpecialEffectBlocks, CavalryAgainstBasesAndFacilities)
{
    // Each run starts with 1000 troop and 500 durability damage, so 50 and 20 percent give 500 and
    // 100, and 55 percent of 500 gives 275. Zero must clear the damage and 100 must leave it
    // whole. Weapon 4 is the horse unit; the row with weapon 1 keeps both values despite its low
    // percentages.
    const struct {
        std::uint32_t weapon;
        std::uint8_t troopsPct, durabilityPct;
        std::uint32_t troops, durability;
    } cases[] = {
        {4, 50, 20, 500, 100},
        {4, 100, 100, 1000, 500},
        {4, 0, 55, 0, 275},
        {1, 50, 20, 1000, 500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "weapon " << c.weapon << " " << int(c.troopsPct));
        X86Emulator cpu;
        const blocks::Block &block = Built("CavalryVsBases");
        cpu.load(block.address, block.bytes);
        // The slots are patched in the emulator's memory after the load, so the block's own bytes
        // keep their default of 100. Loading after the pokes would overwrite them.
        cpu.poke8(block.addressOf("slot_troops"), c.troopsPct);
        cpu.poke8(block.addressOf("slot_durability"), c.durabilityPct);
        // The real percentage routine is loaded at its own address instead of being stubbed, so
        // the expected numbers also cover its arithmetic.
        const blocks::Block *percentage = blocks::app::find("BasePercentage");
        ASSERT_NE(percentage, nullptr);
        cpu.load(percentage->address, percentage->bytes);
        constexpr std::uint32_t unit = 0x00A00000, frame = 0x00A10000;
        cpu.map(unit, 0x1000);
        cpu.map(frame, 0x1000);
        cpu.poke32(unit + 0xA8, c.weapon);
        cpu.poke32(frame + 0x0C, 1000);
        cpu.poke32(frame + 0x10, 500);
        std::vector<std::uint32_t> stack(16, 0);
        // Index 6 is the dword at [esp+18h] on entry, the one the replaced instructions load into
        // ECX and push.
        stack[0x18 / 4] = 0x12345678;
        // ECX is left out of the starting registers because the block has to load it from the
        // stack. The run ends when the game's address behind the hook is reached.
        const auto run =
            cpu.run(block.address, {.eax = 500, .edx = 0xEDEDEDED, .ebx = unit, .esi = 7, .edi = 8, .ebp = frame},
                    {0x005B058B}, stack);
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(cpu.peek32(frame + 0x0C), c.troops);
        EXPECT_EQ(cpu.peek32(frame + 0x10), c.durability);
        EXPECT_EQ(run.regs.ecx, 0x12345678u);
        // The 16 dwords take 64 bytes, so ESP starts at kStackTop - 64, and the replayed push
        // accounts for the other 4. Any other difference would mean arguments left behind or
        // removed twice.
        EXPECT_EQ(run.esp, X86Emulator::kStackTop - 64 - 4) << "ECX pushed on the stack as it was";
        EXPECT_EQ(cpu.peek32(run.esp), 0x12345678u);
        EXPECT_EQ(run.regs.eax, 500u);
        EXPECT_EQ(run.regs.edx, 0xEDEDEDEDu);
        EXPECT_EQ(run.regs.ebx, unit);
        EXPECT_EQ(run.regs.esi, 7u);
        EXPECT_EQ(run.regs.edi, 8u);
        EXPECT_EQ(run.regs.ebp, frame);
    }
}

// The pierce adds the ratio of the damage before it: the first ratio without
// the unit's tech 1, the second with it; every register is kept, and the
// tech test's argument is taken whether or not it removes it.
TEST(SpecialEffectBlocks, SpearPierce)
{
    const blocks::Block &block = Built("SpearPierce");
    EXPECT_EQ(block.address, 0x008EAE18u);
    // The two default ratios are neighbouring bytes of ratio_table: the first applies without the
    // tech, the second with it.
    EXPECT_EQ(block.bytes[40], 25);
    EXPECT_EQ(block.bytes[41], 50);
    std::uint32_t target = 0;
    // Here the sum is 0x005B14EF + 5 + 0x00339924 = 0x008EAE18.
    ASSERT_TRUE(game::Rel32Target(0x005B14EF, Bytes{0xE9, 0x24, 0x99, 0x33, 0x00}, target));
    EXPECT_EQ(target, block.address);

    // The base is 1000 and EAX holds 777, so 25 percent gives 777 + 250. The ratio 200 shows that
    // the table byte is read unsigned, since as a signed byte it would be -56. The ratio 0 must
    // leave exactly 777.
    const struct {
        std::uint32_t hasTech;
        X86Emulator::Removal removal;
        std::uint8_t without, with;
        std::uint32_t expected;
    } cases[] = {
        {0, X86Emulator::Removal::Routine, 25, 50, 777 + 250},
        {1, X86Emulator::Removal::Routine, 25, 50, 777 + 500},
        {1, X86Emulator::Removal::Caller, 200, 0, 777},
        {0, X86Emulator::Removal::Caller, 200, 0, 777 + 2000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "tech " << c.hasTech << " ratios " << int(c.without) << "/" << int(c.with));
        X86Emulator cpu;
        cpu.load(block.address, block.bytes);
        cpu.poke8(block.addressOf("ratio_table"), c.without);
        cpu.poke8(block.addressOf("ratio_table") + 1, c.with);
        const blocks::Block *percentage = blocks::app::find("BasePercentage");
        ASSERT_NE(percentage, nullptr);
        cpu.load(percentage->address, percentage->bytes);
        // The record pointer lies 0x80 into its page because the block reads below it, at record -
        // 0x74, as well as writing above it, at record + 0x0C. One mapping covers both.
        constexpr std::uint32_t unit = 0x00A00000, table = 0x00A01000, techTest = 0x00A02000, record = 0x00A10080;
        cpu.map(unit, 0x3000);
        cpu.map(record - 0x80, 0x1000);
        cpu.poke32(unit, table);
        // The tech test is reached through the object: the unit's first dword points to the table,
        // and the entry at 0x60 holds the routine. The stub's address stands in that entry, and
        // the call must arrive with the unit in ECX.
        cpu.poke32(table + 0x60, techTest);
        std::uint32_t askedFor = 0, askedOn = 0;
        cpu.stub(
            techTest, 1,
            [&](const testsupport::StubCall &call) {
                askedFor = call.args[0];
                askedOn = call.ecx;
                return c.hasTech;
            },
            c.removal);
        cpu.poke32(record - 0x74, 1000);
        const X86Registers before{.eax = 777, .ecx = 3, .edx = 4, .ebx = 5, .esi = record, .edi = 6, .ebp = unit};
        // The block rejoins the game at 0x005B153A, not at 0x005B14F4 right behind the jump, so
        // the game's instructions in between are skipped.
        const auto run = cpu.run(block.address, before, {0x005B153A}, std::vector<std::uint32_t>(8, 0));
        ASSERT_TRUE(run.ok) << run.error;
        // The sum goes to memory only; EAX must still hold 777 afterwards, which the comparison
        // with the starting registers checks.
        EXPECT_EQ(cpu.peek32(record + 0x0C), c.expected);
        EXPECT_EQ(askedFor, 1u);
        EXPECT_EQ(askedOn, unit);
        EXPECT_EQ(run.regs, before);
        // ESP is back at its entry value, 8 dwords below the top. A tech argument left on the
        // stack or removed twice would put it 4 bytes off.
        EXPECT_EQ(run.esp, X86Emulator::kStackTop - 32);
    }
}

// The level-3 tech counter: the tactic number comes back in EAX in every
// case; the status goes on the tactic's user only for a marked tactic used
// against a spear unit that has tech 2, when the chance test passes. The
// game's registers are kept, whoever removes the called routines' arguments.
TEST(SpecialEffectBlocks, SpearTech3Counter)
{
    const blocks::Block &block = Built("SpearTech3Counter");
    EXPECT_EQ(block.address, 0x008EB5B8u);
    for (std::size_t i : {45u, 61u, 63u})
        EXPECT_EQ(block.bytes[i], 0x6A) << "the slots are immediates of pushes, offset " << i;
    // The table has one byte for each tactic number from 0 to 31, and only 9, 10 and 11 are
    // marked.
    for (std::size_t t = 0; t < 32; ++t)
        EXPECT_EQ(block.bytes[84 + t], (t >= 9 && t <= 11) ? 1 : 0) << "tactic " << t;
    // The call of the hook (after "mov ecx, esp") lands on the entry.
    std::uint32_t target = 0;
    // This hook is a call (0xE8), not a jump: 0x005864BC + 5 + 0x003650F7 = 0x008EB5B8. The block
    // must therefore end with a return, which is why it is started with cpu.call below and needs
    // no stop address.
    ASSERT_TRUE(game::Rel32Target(0x005864BC, Bytes{0xE8, 0xF7, 0x50, 0x36, 0x00}, target));
    EXPECT_EQ(target, block.address);

    constexpr std::uint32_t kChance = 0x004721D0, kPutStatus = 0x004AEA70, kWar = 0x0799895C;
    // The rows fail one condition at a time. Tactic 32 is one past the last table entry, and
    // 0xFFFFFFF7 is -9 when signed: a signed test against 32 alone would let it through and read
    // in front of the table.
    const struct {
        const char *name;
        std::uint32_t tactic, weapon, hasTech, chance;
        X86Emulator::Removal removal;
        bool expectChance, expectStatus;
    } cases[] = {
        {"tactic 9, everything passes", 9, 1, 1, 1, X86Emulator::Removal::Routine, true, true},
        {"tactic 11, caller removes", 11, 1, 1, 1, X86Emulator::Removal::Caller, true, true},
        {"tactic 10, chance fails", 10, 1, 1, 0, X86Emulator::Removal::Routine, true, false},
        {"tactic 8 is not marked", 8, 1, 1, 1, X86Emulator::Removal::Routine, false, false},
        {"tactic 32 is beyond the table", 32, 1, 1, 1, X86Emulator::Removal::Routine, false, false},
        {"negative tactic number", 0xFFFFFFF7u, 1, 1, 1, X86Emulator::Removal::Routine, false, false},
        {"not a spear unit", 9, 4, 1, 1, X86Emulator::Removal::Routine, false, false},
        {"without tech 2", 9, 1, 0, 1, X86Emulator::Removal::Caller, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        X86Emulator cpu;
        cpu.load(block.address, block.bytes);
        // The three slots get different values, so the argument checks below would notice two of
        // them being swapped.
        cpu.poke8(block.addressOf("slot_probability"), 35);
        cpu.poke8(block.addressOf("slot_turns"), 4);
        cpu.poke8(block.addressOf("slot_status"), 7);
        // This target is the struck unit and hides the hook address of the same name above. The
        // four addresses lie 0x1000 apart, so one mapping of 0x4000 bytes covers them.
        constexpr std::uint32_t target = 0x00A00000, table = 0x00A01000, techTest = 0x00A02000, user = 0x00A03000,
                                frame = 0x00A10000;
        cpu.map(target, 0x4000);
        cpu.map(frame, 0x1000);
        cpu.poke32(target, table);
        cpu.poke32(target + 0xA8, c.weapon);
        cpu.poke32(table + 0x60, techTest);
        // The block finds the tactic number at 0x528 from the pointer it receives in ECX, which is
        // the game's stack pointer at the hook.
        cpu.poke32(frame + 0x528, c.tactic);
        std::vector<testsupport::StubCall> techCalls;
        cpu.stub(
            techTest, 1,
            [&](const testsupport::StubCall &call) {
                techCalls.push_back(call);
                return c.hasTech;
            },
            c.removal);
        cpu.stub(kChance, 1, c.chance, c.removal);
        // The status routine answers 0xDEAD in EAX, so a block that failed to put the tactic
        // number back would be caught.
        cpu.stub(kPutStatus, 5, 0xDEAD, c.removal);
        const X86Registers before{.eax = 1, .ecx = frame, .edx = 2, .ebx = target, .esi = user, .edi = 3, .ebp = 4};
        const auto run = cpu.call(block.address, before);
        ASSERT_TRUE(run.ok) << run.error;
        X86Registers after = before;
        after.eax = c.tactic;
        EXPECT_EQ(run.regs, after);
        // The hook's caller pushes nothing for the block, so it must return without removing any
        // argument bytes.
        EXPECT_EQ(run.argBytesRemoved, 0);
        // The tech test may run only after the tactic and the weapon have passed, and then exactly
        // once, with argument 2 and the struck unit in ECX. A failed tech test still counts as a
        // call.
        if (c.tactic >= 9 && c.tactic <= 11 && c.weapon == 1) {
            ASSERT_EQ(techCalls.size(), 1u);
            EXPECT_EQ(techCalls[0].ecx, target);
            EXPECT_EQ(techCalls[0].args, (std::vector<std::uint32_t>{2}));
        } else {
            EXPECT_TRUE(techCalls.empty());
        }
        const auto &chances = cpu.calls(kChance);
        ASSERT_EQ(chances.size(), c.expectChance ? 1u : 0u);
        if (c.expectChance) {
            EXPECT_EQ(chances[0].args, (std::vector<std::uint32_t>{35}));
        }
        const auto &statuses = cpu.calls(kPutStatus);
        ASSERT_EQ(statuses.size(), c.expectStatus ? 1u : 0u);
        if (c.expectStatus) {
            EXPECT_EQ(statuses[0].ecx, kWar);
            // The tactic's user comes first as the one who gets the status and the struck unit
            // second, followed by the status slot (7) and the turns slot (4).
            EXPECT_EQ(statuses[0].args, (std::vector<std::uint32_t>{user, target, 7, 4, 1}));
        }
    }
}

// The thrust smash: only with EDI 2, a unit on the cell struck that the
// attacker's relation test answers with 0, a spear attacker and a passed
// chance (normal or critical probability) does the struck unit get the
// status, for 1 + the low 16 bits of the random number. In every case the
// replaced instructions run and the other registers are kept.
TEST(SpecialEffectBlocks, SpearThrustSmash)
{
    const blocks::Block &block = Built("SpearThrustSmash");
    EXPECT_EQ(block.address, 0x008EADA0u);
    EXPECT_EQ(block.bytes[85], 0x6A) << "the status is the immediate of a push";
    EXPECT_EQ(block.bytes[86], 1);
    // The defaults of prob_table: 15 for a normal hit, 100 for a critical one.
    EXPECT_EQ(block.bytes[112], 15);
    EXPECT_EQ(block.bytes[113], 100);
    std::uint32_t target = 0;
    // The displacement works out as 0x0059449F + 5 + 0x003568FC = 0x008EADA0.
    ASSERT_TRUE(game::Rel32Target(0x0059449F, Bytes{0xE9, 0xFC, 0x68, 0x35, 0x00}, target));
    EXPECT_EQ(target, block.address);

    constexpr std::uint32_t kCellUnit = 0x008E8A90, kRelation = 0x00495C20, kChance = 0x004721D0, kRandom = 0x00472150,
                            kPutStatus = 0x004AEA70, kWar = 0x0799895C;
    // The calls column fixes the order of the checks as well as the outcome. The horse attacker
    // stops at 2, so the weapon is looked at after the relation test and before the chance.
    const struct {
        const char *name;
        std::uint32_t edi, hit, found, relation, weapon, chance;
        X86Emulator::Removal removal;
        int calls;  // how far it gets: 0 none, 1 cell, 2 relation, 3 chance, 4 status
    } cases[] = {
        {"normal hit, everything passes", 2, 0, 0x00A20000, 0, 1, 1, X86Emulator::Removal::Routine, 4},
        {"critical hit, caller removes", 2, 1, 0x00A20000, 0, 1, 1, X86Emulator::Removal::Caller, 4},
        {"EDI not 2", 3, 0, 0x00A20000, 0, 1, 1, X86Emulator::Removal::Routine, 0},
        {"no unit on the cell", 2, 0, 0, 0, 1, 1, X86Emulator::Removal::Routine, 1},
        {"relation answers 1", 2, 0, 0x00A20000, 1, 1, 1, X86Emulator::Removal::Caller, 2},
        {"horse attacker", 2, 0, 0x00A20000, 0, 4, 1, X86Emulator::Removal::Routine, 2},
        {"chance fails", 2, 1, 0x00A20000, 0, 1, 0, X86Emulator::Removal::Caller, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        X86Emulator cpu;
        cpu.load(block.address, block.bytes);
        cpu.poke8(block.addressOf("slot_status"), 5);
        cpu.poke8(block.addressOf("prob_table"), 30);
        cpu.poke8(block.addressOf("prob_table") + 1, 70);
        constexpr std::uint32_t attacker = 0x00A00000, record = 0x00A10100, hit = 0x00A11000;
        cpu.map(attacker, 0x1000);
        cpu.map(record - 0x100, 0x2000);
        cpu.poke32(attacker + 0xA8, c.weapon);
        // The cell sits below the record pointer, at record - 0x24, and must reach the lookup as a
        // whole dword in ECX.
        cpu.poke32(record - 0x24, 0x00120034);
        // The first dword of the hit data picks the probability: 0 takes the first byte of
        // prob_table (30 here), 1 the second (70).
        cpu.poke32(hit, c.hit);
        cpu.poke32(hit + 0x5C, 0x5C5C5C5C);
        cpu.stub(kCellUnit, 0, c.found);
        cpu.stub(kRelation, 1, c.relation, c.removal);
        cpu.stub(kChance, 1, c.chance, c.removal);
        // The high half is filled on purpose. Only the low 16 bits may count, so the duration is 1
        // + 1 = 2; using the whole number would give 0x00030002.
        cpu.stub(kRandom, 1, 0x00030001, c.removal);
        cpu.stub(kPutStatus, 5, 0xDEAD, c.removal);
        std::vector<std::uint32_t> stack(16, 0);
        stack[0x1C / 4] = 0x1C1C1C1C;
        stack[0x34 / 4] = attacker;
        const X86Registers before{.eax = 1, .ecx = 2, .edx = 3, .ebx = record, .esi = hit, .edi = c.edi, .ebp = 4};
        // The game resumes at 0x005944A6, seven bytes after the hook's address although the jump
        // takes only five, because the replaced instructions end there.
        const auto run = cpu.run(block.address, before, {0x005944A6}, stack);
        ASSERT_TRUE(run.ok) << run.error;
        X86Registers after = before;
        // EDI and EBX are the two registers that change, as the replaced instructions load them
        // from hit + 0x5C and [esp+1Ch]. The block must use the old values for its own checks
        // first: EDI for the comparison with 2, EBX as the record pointer.
        after.edi = 0x5C5C5C5C;
        after.ebx = 0x1C1C1C1C;
        EXPECT_EQ(run.regs, after);
        EXPECT_EQ(run.esp, X86Emulator::kStackTop - 64);
        const auto &cells = cpu.calls(kCellUnit);
        ASSERT_EQ(cells.size(), c.calls >= 1 ? 1u : 0u);
        if (c.calls >= 1) {
            EXPECT_EQ(cells[0].ecx, 0x00120034u);
        }
        const auto &relations = cpu.calls(kRelation);
        ASSERT_EQ(relations.size(), c.calls >= 2 ? 1u : 0u);
        if (c.calls >= 2) {
            EXPECT_EQ(relations[0].ecx, attacker);
            EXPECT_EQ(relations[0].args, (std::vector<std::uint32_t>{c.found}));
        }
        const auto &chances = cpu.calls(kChance);
        ASSERT_EQ(chances.size(), c.calls >= 3 ? 1u : 0u);
        if (c.calls >= 3) {
            EXPECT_EQ(chances[0].args, (std::vector<std::uint32_t>{c.hit ? 70u : 30u}));
        }
        const auto &randoms = cpu.calls(kRandom);
        ASSERT_EQ(randoms.size(), c.calls >= 4 ? 1u : 0u);
        const auto &statuses = cpu.calls(kPutStatus);
        ASSERT_EQ(statuses.size(), c.calls >= 4 ? 1u : 0u);
        if (c.calls >= 4) {
            // The random routine is asked with 1 for a normal hit and 2 for a critical one.
            EXPECT_EQ(randoms[0].args, (std::vector<std::uint32_t>{c.hit + 1}));
            EXPECT_EQ(statuses[0].ecx, kWar);
            // The struck unit gets the status and the attacker comes second, the reverse of the
            // roles in the counter test. The 5 is the patched slot and the first 2 is the
            // duration.
            EXPECT_EQ(statuses[0].args, (std::vector<std::uint32_t>{c.found, attacker, 5, 2, 2}));
        }
    }
}

}  // namespace
