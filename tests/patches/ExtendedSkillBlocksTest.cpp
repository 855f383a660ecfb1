// The blocks of the extended skill code that the build has, run in the x86
// emulator by their contracts: the effect look-up and the effect test that
// replaces the game's, the effect collection into byte and 4-byte arrays
// (with the state the treasure option finds at their return sequences), and
// the collections for a unit's three generals, for three general pointers
// and for the generals of a base; the troop-category flag and the tribe
// skills.
#include "app/patches/ExtendedSkillCode.h"
#include "blocks/app.h"
#include "tests/support/BuiltBlock.h"
#include "tests/support/X86Emulator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::X86Emulator;
using testsupport::X86Registers;
using testsupport::X86Run;
using Removal = testsupport::X86Emulator::Removal;

// A skill's record is 30 bytes: twelve 2-byte effect words, then six troop bytes from +24. The
// 30000 bytes mapped below thus hold skills 0 to 999, and skill 8 starts at 0x00998000 + 240.
constexpr std::uint32_t kSkillTable = 0x00998000;
constexpr std::uint32_t kGenerals = 0x0720DA14;
constexpr std::uint32_t kArray = 0x00600000;
constexpr std::uint32_t kRoot = 0x07201958;
// Records lie 400 bytes apart, so General(2) is 0x0720DA14 + 800 = 0x0720DD34. The fixture maps
// 1100 of them, numbers 0 to 1099.
std::uint32_t General(int n) { return kGenerals + 400u * static_cast<std::uint32_t>(n); }

constexpr auto Built = testsupport::BuiltIn<blocks::app::find>;

// gtest builds a new fixture for each test, so memory, stubs and the log of stub calls start
// afresh and no test sees another's skills.
class ExtendedSkillBlocks : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Blocks run at their fixed addresses and may call one another, as the effect test calls
        // the look-up, so they are loaded together.
        for (const char *name : {"SkillEffectLookup", "SkillEffectTest", "SkillEffectBytes", "SkillEffectDwords",
                                 "SkillEffectUnit", "SkillEffectPointers", "SkillEffectBase"})
            cpu.load(Built(name).address, Built(name).bytes);
        cpu.map(kSkillTable, 30000);
        // With 0xFF everywhere each effect word reads 0xFFFF, the end mark, so a skill that a test
        // leaves alone has an empty list.
        cpu.poke(kSkillTable, Bytes(30000, 0xFF));
        cpu.map(kGenerals, 400 * 1100);
        cpu.map(kArray, 4096);
    }
    // The combination record of skill s: its effect words, then 0xFFFF.
    void skill(int s, const std::vector<std::uint16_t> &effects)
    {
        // No end mark is written here: the word after the list is still 0xFFFF from SetUp. That
        // holds only for the first list given to a skill, as a shorter one written later would
        // keep the old tail. More than twelve effects would run into the troop bytes.
        for (std::size_t i = 0; i < effects.size(); ++i)
            cpu.poke16(kSkillTable + 30 * s + 2 * i, effects[i]);
    }
    void generalSkill(int n, std::int32_t s) { cpu.poke32(General(n) + 0xE8, std::uint32_t(s)); }

    // Calls a routine and checks the calling habits: it returns, removes its
    // arguments, keeps EBX, ESI, EDI and EBP.
    X86Run call(std::uint32_t entry, X86Registers in, std::vector<std::uint32_t> args)
    {
        // Four different patterns, so that a register left changed, or restored from another's
        // stack slot, shows. They replace whatever the caller put in these registers; ECX and EAX
        // pass through as given.
        in.ebx = 0xB0B0B0B0;
        in.esi = 0x51515151;
        in.edi = 0xD1D1D1D1;
        in.ebp = 0xBEBEBEBE;
        X86Run r = cpu.call(entry, in, args);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot
        // stand in a function that returns one. After a failed run the registers still go back to
        // the test.
        EXPECT_TRUE(r.ok) << r.error;
        // The routine itself removes 4 bytes for each argument: 12 for the collections' three,
        // which matches the C2 0C 00 (ret 12) checked further down.
        EXPECT_EQ(r.argBytesRemoved, static_cast<int>(4 * args.size()));
        EXPECT_TRUE(X86Emulator::calleeSavedKept(in, r.regs));
        return r;
    }
    Bytes flags(std::size_t n) { return cpu.peek(kArray, n); }

    X86Emulator cpu;
};

TEST_F(ExtendedSkillBlocks, LookUpFindsAnEffectAmongTheSkillsList)
{
    skill(0, {35, 36, 37, 38});
    skill(7, {5, 0xFFFF, 9});  // the list ends at the first 0xFFFF
    // Twelve effects fill the list and leave no room for an end mark, so the look-up has to stop
    // by count. The 13 written below sits where a thirteenth word would be, and the case {8, 13}
    // fails if the scan reads it.
    skill(8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    skill(999, {400});
    cpu.poke16(kSkillTable + 30 * 8 + 24, 13);  // the troop bytes after twelve words
    // Skill 3 is empty, yet asking it for 0xFFFF must not match the end mark. 0x10023 has 35 in
    // its low 16 bits, an effect skill 0 does have, so the case fails if only the low half is
    // compared. 1000 is the first number past the table.
    const struct {
        std::uint32_t skill, effect;
        bool hit;
    } cases[] = {
        {0, 35, true},           {0, 38, true},      {0, 39, false},      {7, 5, true},     {7, 9, false},
        {8, 12, true},           {8, 13, false},     {8, 1, true},        {999, 400, true}, {1000, 400, false},
        {0xFFFFFFFF, 35, false}, {3, 0xFFFF, false}, {0, 0x10023, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.skill << " " << c.effect);
        X86Run r = call(Built("SkillEffectLookup").address, {}, {c.skill, c.effect});
        // Only zero or not zero counts for the look-up; the effect test below must give exactly 1
        // or 0.
        EXPECT_EQ(r.regs.eax != 0, c.hit);
    }
}

TEST_F(ExtendedSkillBlocks, EffectTestAsksTheGeneralsSkillBelow65000)
{
    const blocks::Block &test = Built("SkillEffectTest");
    EXPECT_EQ(test.address, 0x004890F0u);
    // Offset 11 from 0x004890F0 is 0x004890FB. An E9 with displacement 0 jumps to the next
    // instruction, 0x00489100, so without the option the jump changes nothing, and its five bytes
    // leave room for another jump.
    EXPECT_EQ(Bytes(test.bytes.begin() + 11, test.bytes.begin() + 16), (Bytes{0xE9, 0x00, 0x00, 0x00, 0x00}))
        << "the jump that the treasure skill option replaces, at 0x004890FB";
    // 65000 really is in the list, so the result 0 for it comes from the limit and not from a
    // failed search.
    skill(120, {99, 64999, 65000});
    generalSkill(3, 120);
    generalSkill(4, -1);
    const struct {
        int general;
        std::uint32_t effect, result;
    } cases[] = {{3, 99, 1}, {3, 64999, 1}, {3, 65000, 0}, {3, 98, 0}, {4, 99, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.general << " " << c.effect);
        EXPECT_EQ(call(test.address, {.ecx = General(c.general)}, {c.effect}).regs.eax, c.result);
        // What the treasure test finds at 0x004890FB and goes on with at
        // 0x00489100: the general in ECX, the effect in EAX, the argument.
        if (c.effect < 65000) {
            // Entering here skips the routine's first eleven bytes, so EAX and ECX are given by
            // hand and the argument is still on the stack.
            EXPECT_EQ(call(0x004890FB, {.eax = c.effect, .ecx = General(c.general)}, {c.effect}).regs.eax, c.result);
        }
    }
}

TEST_F(ExtendedSkillBlocks, CollectionsSetTheFlagsOfEffectsInTheRange)
{
    // The list is out of order on purpose: 11 stands after 15, so a collection that stops at the
    // first effect beyond the range misses it.
    skill(300, {3, 10, 12, 15, 11});
    generalSkill(9, 300);
    generalSkill(10, -1);
    generalSkill(11, 1000);
    // An effect's flag index is the effect less first: with first 10 and count 5, 12 sets flag 2,
    // while 15 would be flag 5 and is left out. The count is signed: -5 read as unsigned would let
    // 15 in.
    const struct {
        int general;
        std::int32_t count, first;
        std::vector<int> set;  // flag indexes
    } cases[] = {
        {9, 5, 10, {0, 1, 2}},  // 10, 11, 12; 15 lies beyond
        {9, 100, 0, {3, 10, 11, 12, 15}},
        {9, 1, 15, {0}},
        {9, 0, 10, {}},
        {9, -5, 10, {}},
        {9, 5, 16, {}},
        {10, 100, 0, {}},  // no skill
        {11, 100, 0, {}},  // no skill number
    };
    for (const char *name : {"SkillEffectBytes", "SkillEffectDwords"}) {
        const int stride = std::string(name) == "SkillEffectBytes" ? 1 : 4;
        for (const auto &c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << name << " general " << c.general << " [" << c.first << ", +" << c.count << ")");
            // 0xAA is neither 0 nor 1, so both a cleared flag and a stray write show. The 512
            // bytes reach past the largest case, 100 entries of 4 bytes.
            cpu.poke(kArray, Bytes(512, 0xAA));
            call(Built(name).address, {.ecx = General(c.general)},
                 {kArray, std::uint32_t(c.count), std::uint32_t(c.first)});
            Bytes expected(512, 0xAA);
            for (int i : c.set)
                expected[std::size_t(stride * i)] = 1;  // the byte 1, the entry's other bytes as they were
            EXPECT_EQ(flags(512), expected);
        }
    }
}

TEST_F(ExtendedSkillBlocks, ReturnSequencesLeaveTheStateTheTreasureOptionContinuesWith)
{
    skill(300, {3});
    generalSkill(9, 300);
    // The displacement counts from the end of the ten bytes: 0x0090A111 + 10 = 0x0090A11B, and
    // adding 0xFFFE01A5 gives 0x008EA2C0.
    const struct {
        const char *name;
        std::uint32_t tail;
        Bytes patch;  // mov ebp, stride / jmp 0x008EA2C0
    } blocks[] = {
        {"SkillEffectBytes", 0x0090A111, {0xBD, 0x01, 0x00, 0x00, 0x00, 0xE9, 0xA5, 0x01, 0xFE, 0xFF}},
        {"SkillEffectDwords", 0x0090A252, {0xBD, 0x04, 0x00, 0x00, 0x00, 0xE9, 0x64, 0x00, 0xFE, 0xFF}},
    };
    for (const auto &b : blocks) {
        SCOPED_TRACE(b.name);
        const blocks::Block &block = Built(b.name);
        // These are pop ebp, ebx, edi, esi, then ret 12 and three bytes of CC padding: ten in all,
        // just the length of the patch. If the block's end changes, the patch would overwrite
        // other code.
        EXPECT_EQ(
            Bytes(block.bytes.begin() + (b.tail - block.address), block.bytes.begin() + (b.tail - block.address) + 10),
            (Bytes{0x5D, 0x5B, 0x5F, 0x5E, 0xC2, 0x0C, 0x00, 0xCC, 0xCC, 0xCC}));
        // A separate emulator, because the patch destroys the block's return sequence. Its table
        // is not filled with 0xFF, so the end mark is written by hand.
        X86Emulator treasure;
        treasure.load(block.address, block.bytes);
        treasure.map(kSkillTable, 30000);
        treasure.map(kGenerals, 400 * 10);
        treasure.poke32(General(9) + 0xE8, 300);
        treasure.poke16(kSkillTable + 30 * 300, 3);
        treasure.poke16(kSkillTable + 30 * 300 + 2, 0xFFFF);
        treasure.map(kArray, 64);
        treasure.poke(b.tail, b.patch);
        const X86Registers in{.ecx = General(9), .ebx = 0xB0, .esi = 0x51, .edi = 0xD1, .ebp = 0xBE};
        constexpr std::uint32_t kReturn = 0x00401000;
        // The run stops on reaching 0x008EA2C0, where nothing is loaded. The stack is laid out by
        // hand, return address first, as a call would leave it.
        X86Run r = treasure.run(block.address, in, {0x008EA2C0}, {kReturn, kArray, 100, 0});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.regs.esi, General(9)) << "the general";
        EXPECT_EQ(r.regs.ebp, std::uint32_t(b.name == std::string("SkillEffectBytes") ? 1 : 4)) << "the stride";
        // The patch took the place of the pops, so the saved registers are still on the stack, in
        // the order the pops would have taken them. Code going on from here must restore them and
        // remove the three arguments itself.
        std::vector<std::uint32_t> stack;
        for (int i = 0; i < 8; ++i)
            stack.push_back(treasure.peek32(r.esp + 4 * i));
        EXPECT_EQ(stack, (std::vector<std::uint32_t>{0xBE, 0xB0, 0xD1, 0x51, kReturn, kArray, 100, 0}))
            << "saved EBP, EBX, EDI, ESI, the return, the array, n, f";
    }
}

TEST_F(ExtendedSkillBlocks, UnitCollectsItsThreeGenerals)
{
    skill(100, {20});
    skill(101, {21});
    skill(102, {22});
    generalSkill(5, 100);
    generalSkill(6, 101);
    generalSkill(7, 102);
    constexpr std::uint32_t kUnit = 0x00610000;
    cpu.map(kUnit, 64);
    // The numbers go to +0x0C of the unit. 0xFFFFFFFF and 1100 must be turned down before the
    // look-up is called; 8 is asked for, gets 0 and is skipped. Each general has its own effect,
    // so a flag tells whose skill was read.
    const struct {
        std::uint32_t numbers[3];
        Bytes flags;
        std::size_t lookups;
    } cases[] = {
        {{5, 6, 7}, {1, 1, 1}, 3},
        {{0xFFFFFFFF, 6, 0xFFFFFFFF}, {0xAA, 1, 0xAA}, 1},
        {{1100, 7, 8}, {0xAA, 0xAA, 1}, 2},  // 8 is no general the lookup finds
    };
    cpu.stub(0x00490B00, 1, [&](const testsupport::StubCall &call) {
        EXPECT_EQ(call.ecx, kRoot);
        return call.args[0] >= 5 && call.args[0] <= 7 ? General(int(call.args[0])) : 0u;
    });
    for (const auto &c : cases) {
        // The emulator's call log grows over the cases, so each case counts only what it added.
        const std::size_t before = cpu.calls(0x00490B00).size();
        for (int i = 0; i < 3; ++i)
            cpu.poke32(kUnit + 0x0C + 4 * i, c.numbers[i]);
        cpu.poke(kArray, Bytes(8, 0xAA));
        call(Built("SkillEffectUnit").address, {.ecx = kUnit}, {kArray, 3, 20});
        EXPECT_EQ(flags(3), c.flags);
        EXPECT_EQ(cpu.calls(0x00490B00).size() - before, c.lookups);
    }
}

TEST_F(ExtendedSkillBlocks, PointersCollectEachGeneralThatIsThere)
{
    skill(100, {20});
    skill(102, {22});
    generalSkill(5, 100);
    generalSkill(7, 102);
    constexpr std::uint32_t kPointers = 0x00610000;
    cpu.map(kPointers, 16);
    cpu.poke32(kPointers, General(5));
    // The null stands in the middle, so the test fails if the routine stops at it instead of going
    // on to the third pointer.
    cpu.poke32(kPointers + 4, 0);
    cpu.poke32(kPointers + 8, General(7));
    cpu.poke(kArray, Bytes(4, 0xAA));
    call(Built("SkillEffectPointers").address, {.ecx = kPointers}, {kArray, 3, 20});
    EXPECT_EQ(flags(4), (Bytes{1, 0xAA, 1, 0xAA}));
}

// Routines of the code kept as exact bytes: the skill setter (write 4) and
// the test whether a general's skill is the argument (write 19).
Bytes ExactBytes(std::uint32_t address)
{
    for (const auto &write : app::patches::ExtendedSkillWrites())
        if (write.address == address)
            return write.bytes;
    // Throwing makes the test fail at once, where an empty result would load nothing and fail
    // later with a less clear error.
    throw std::runtime_error("no such write");
}

TEST_F(ExtendedSkillBlocks, SetterStoresMinusOneAndSkillsBelow1000)
{
    cpu.load(0x004899D0, ExactBytes(0x004899D0));
    // 77 is stored before each call, so a refused value shows as 77 left in place. 0xFFFFFFFE and
    // 0x80000000 are negative when signed: a signed test against 1000 alone would store them.
    const struct {
        std::uint32_t value;
        std::uint32_t stored;
    } cases[] = {{0xFFFFFFFF, 0xFFFFFFFF}, {0, 0}, {999, 999}, {1000, 77}, {0xFFFFFFFE, 77}, {0x80000000, 77}};
    for (const auto &c : cases) {
        cpu.poke32(General(2) + 0xE8, 77);
        call(0x004899D0, {.ecx = General(2)}, {c.value});
        EXPECT_EQ(cpu.peek32(General(2) + 0xE8), c.stored) << std::hex << c.value;
    }
}

TEST_F(ExtendedSkillBlocks, SkillTestComparesTheGeneralsSkill)
{
    cpu.load(0x0090A2C0, ExactBytes(0x0090A2C0));
    generalSkill(2, 250);
    EXPECT_EQ(call(0x0090A2C0, {.ecx = General(2)}, {250}).regs.eax, 1u);
    EXPECT_EQ(call(0x0090A2C0, {.ecx = General(2)}, {251}).regs.eax, 0u);
}

class BaseCollection : public ExtendedSkillBlocks, public ::testing::WithParamInterface<Removal> {};

// Generals of base 12 with +0xA0 at most 3 and valid count; the validity
// test is run with either side removing its argument.
TEST_P(BaseCollection, CollectsTheValidGeneralsOfTheObjectsBase)
{
    constexpr std::uint32_t kObject = 0x00620000;
    // Row k has effect 318 + k and so owns flag k; general 1098 in row 6 has 324 and flag 6. A
    // general that must be left out breaks just one condition, so a wrong flag names the check
    // that failed. Position -1 counts as at most 3.
    const struct {
        int n;
        std::int32_t base, position;
        bool valid;
        std::uint16_t effect;
    } generals[] = {
        {0, 12, 0, true, 318},  {1, 12, 3, true, 319},  {2, 12, 4, true, 320},    {3, 11, 0, true, 321},
        {4, 12, -1, true, 322}, {5, 12, 0, false, 323}, {1098, 12, 2, true, 324}, {1099, 12, 0, true, 325},
    };
    for (const auto &g : generals) {
        cpu.poke32(General(g.n) + 0x98, std::uint32_t(g.base));
        cpu.poke32(General(g.n) + 0xA0, std::uint32_t(g.position));
        // The remainder keeps the skills distinct and below 1000: 1098 gets 298 and 1099 gets 299.
        generalSkill(g.n, 200 + g.n % 100);
        skill(200 + g.n % 100, {g.effect});
    }
    // The stub captures this by reference, so the new value set further down changes its answer
    // without a new stub.
    std::uint32_t base = 12;
    cpu.stub(0x00491770, 0, [&](const testsupport::StubCall &call) {
        EXPECT_EQ(call.ecx, kObject);
        return base;
    });
    cpu.stub(0x00490B00, 1, [&](const testsupport::StubCall &call) {
        EXPECT_EQ(call.ecx, kRoot);
        for (const auto &g : generals)
            if (std::uint32_t(g.n) == call.args[0])
                return General(g.n);
        return 0u;
    });
    cpu.stub(
        0x0047A630, 1,
        [&](const testsupport::StubCall &call) {
            for (const auto &g : generals)
                if (General(g.n) == call.args[0])
                    return g.valid ? 1u : 0u;
            return 0u;
        },
        GetParam());

    // The flags are 4 bytes apart (the 4-byte collection), as the
    // action-point refresh reads them; only their first bytes are set.
    cpu.poke(kArray, Bytes(56, 0xAA));
    call(Built("SkillEffectBase").address, {.ecx = kObject}, {kArray, 14, 318});
    Bytes expected(32, 0xAA);
    for (std::size_t k : {0, 1, 4, 6})
        expected[4 * k] = 1;
    EXPECT_EQ(flags(32), expected)
        << "0, 1 and 4 (at most 3), 1098; not 2 (position 4), 3 (other base), 5 (invalid), 1099";
    // One look-up for each number from 0 to 1098. General 1099 meets every other condition, so
    // only the end of the loop keeps it out.
    EXPECT_EQ(cpu.calls(0x00490B00).size(), 1099u);

    base = 87;  // no base: nobody is asked
    cpu.poke(kArray, Bytes(56, 0xAA));
    call(Built("SkillEffectBase").address, {.ecx = kObject}, {kArray, 14, 318});
    EXPECT_EQ(flags(56), Bytes(56, 0xAA));
    // The log still holds the first call's 1099 look-ups; an unchanged total means the second call
    // made none.
    EXPECT_EQ(cpu.calls(0x00490B00).size(), 1099u);
}

INSTANTIATE_TEST_SUITE_P(ValidityRemovedByEitherSide, BaseCollection,
                         ::testing::Values(Removal::Caller, Removal::Routine));

// The troop-category flag: the byte of the skill's record for the kind's
// category 1-6 (kinds 1-4 themselves, 5-8 give 5, 9-11 give 6), else 0.
TEST_F(ExtendedSkillBlocks, TroopFlagReadsTheByteOfTheKindsCategory)
{
    for (const char *name : {"BaseTroopCategory", "SkillTroopFlag"})
        cpu.load(Built(name).address, Built(name).bytes);
    // Byte c belongs to category c + 1. The two skills get different high digits, so reading the
    // wrong record shows: kind 9 is category 6, byte 5, which is 0x15 for skill 12.
    for (int c = 0; c < 6; ++c) {
        cpu.poke8(kSkillTable + 30 * 12 + 24 + c, std::uint8_t(0x10 + c));
        cpu.poke8(kSkillTable + 30 * 999 + 24 + c, std::uint8_t(0x20 + c));
    }
    const struct {
        std::uint32_t skill, kind, flag;
    } cases[] = {
        {12, 1, 0x10}, {12, 4, 0x13}, {12, 5, 0x14}, {12, 8, 0x14}, {12, 9, 0x15},  {12, 11, 0x15},
        {999, 2, 0x21}, {12, 0, 0},   {12, 12, 0},   {12, 0xFFFFFFFF, 0},          {1000, 1, 0},
        {0xFFFFFFFF, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.skill << " " << c.kind);
        X86Run r = call(Built("SkillTroopFlag").address, {}, {c.skill, c.kind});
        EXPECT_EQ(r.regs.eax, c.flag);
    }
}

// The tribe skills 91-94 against the game's byte table of 41 entries; the
// second routine asks the effect test (removing its argument or not) of the
// object for 91 + the entry.
class TribeTests : public ExtendedSkillBlocks, public ::testing::WithParamInterface<Removal> {};

TEST_P(TribeTests, MatchAndTestFollowTheEntryOfTheTable)
{
    constexpr std::uint32_t kCodes = 0x0058BBD4, kObject = 0x00640000;
    cpu.load(Built("SkillTribeTests").address, Built("SkillTribeTests").bytes);
    cpu.map(kCodes, 41);
    // An entry e stands for skill 91 + e, and only 0 to 3 are tribes. Entry 4 would give 95, and
    // 0xFF read as -1 would give 90; the cases {4, 95} and {5, 90} ask for just these and must not
    // match.
    const std::uint8_t codes[] = {0, 1, 2, 3, 4, 0xFF};  // entries 0-5
    for (std::uint32_t a = 0; a < 6; ++a)
        cpu.poke8(kCodes + a, codes[a]);
    cpu.poke8(kCodes + 40, 2);
    const struct {
        std::uint32_t index, skill;
        bool match;
    } matches[] = {{0, 91, true}, {3, 94, true}, {2, 93, true}, {2, 92, false}, {4, 95, false},
                   {5, 90, false}, {40, 93, true}, {41, 91, false}, {0xFFFFFFFF, 91, false}};
    for (const auto &m : matches) {
        SCOPED_TRACE(::testing::Message() << m.index << " " << m.skill);
        X86Run r = call(Built("SkillTribeTests").address, {}, {m.index, m.skill});
        EXPECT_EQ(r.regs.eax, m.match ? 1u : 0u);
    }

    // The stub answers 7 instead of 1 to show that the routine hands the effect test's result on
    // unchanged.
    cpu.stub(
        0x004890F0, 1, [](const testsupport::StubCall &c) { return c.ecx == kObject && c.args.at(0) == 93 ? 7u : 0u; },
        GetParam());
    // Index 2 holds 2, so 93 is asked for and gives 7; index 1 asks for 92 and gets 0. For the
    // entries 4 and 0xFF, and for index 41 past the table, the effect test must not be called at
    // all.
    const struct {
        std::uint32_t index, result;
        std::size_t asked;
    } tests[] = {{2, 7, 1}, {1, 0, 1}, {4, 0, 0}, {5, 0, 0}, {41, 0, 0}};
    for (const auto &t : tests) {
        SCOPED_TRACE(t.index);
        const std::size_t before = cpu.calls(0x004890F0).size();
        X86Run r = call(Built("SkillTribeTests").addressOf("TribeTest"), {}, {t.index, kObject});
        EXPECT_EQ(r.regs.eax, t.result);
        EXPECT_EQ(cpu.calls(0x004890F0).size() - before, t.asked);
    }
}

INSTANTIATE_TEST_SUITE_P(EffectTestRemovingItsArgumentOrNot, TribeTests,
                         ::testing::Values(Removal::Routine, Removal::Caller));

}  // namespace
