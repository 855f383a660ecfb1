// The aura engine and the extra auras 1-5 run in the x86 emulator over a
// small battlefield, each routine at its entry with its arguments: the range
// by the aura's threshold, the leader's base attribute and its tiers, the
// value of an aura, the rank key, the comparison of two candidates, the
// search for its source, and where each aura block puts the value. The
// game's routines whose stack form is unknown are run both removing their
// argument and leaving it.
#include "blocks/app.h"
#include "blocks/rules.h"
#include "platform/BlockWrites.h"
#include "tests/support/BuiltBlock.h"
#include "tests/support/X86Emulator.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::StubCall;
using testsupport::X86Emulator;
using testsupport::X86Registers;
using Removal = X86Emulator::Removal;

constexpr auto Built = testsupport::BuiltIn<blocks::rules::find>;

constexpr std::uint32_t kRangeOf = 0x00912390, kValueOf = 0x00912400, kRankKey = 0x009124C8, kCompare = 0x009124F8,
                        kSourceOf = 0x00912558, kTables = 0x00912340;
constexpr std::uint32_t kUnits = 0x00700000, kGenerals = 0x00710000, kRankRecords = 0x00720000;
std::uint32_t Unit(int n) { return kUnits + 0x100 * std::uint32_t(n); }
std::uint32_t General(int n) { return kGenerals + 0x100 * std::uint32_t(n); }
std::uint32_t Position(int x, int y) { return std::uint32_t(x) | std::uint32_t(y) << 16; }

struct Leader {
    std::array<std::uint8_t, 5> attributes{};
    std::set<std::uint32_t> skills;
    bool rankTest = false;     // the game's rank test holds
    int rankRecord = -1;       // byte +0x36 of his rank record; -1: none
    bool inUnit = true;        // leads a unit (BaseObjectFromPointer)
};

struct Troop {
    int leader = -1;           // general number; -1: none
    std::uint32_t position = Position(10, 10);
    std::uint32_t kind = 0, status = 0, weapon = 1;
    bool valid = true, friendly = true;
};

class AuraEngine : public ::testing::TestWithParam<Removal> {
protected:
    void SetUp() override
    {
        for (const char *name :
             {"AuraRangeLeader", "AuraRange", "AuraValue", "AuraCategoryBonus", "AuraCompare", "AuraUnitGives",
              "AuraSource", "AuraCritRate", "AuraCritDamage", "AuraStratagemRate", "AuraStratagemGuard", "AuraAssist"})
            cpu.load(Built(name).address, Built(name).bytes);
        for (const blocks::Block &base : blocks::app::all())
            cpu.load(base.address, base.bytes);
        cpu.map(kUnits, 0x100 * 1000);
        cpu.map(kGenerals, 0x100 * 16);
        cpu.map(kRankRecords, 0x1000);
        // Tables: aura 0 base (attribute 0), aura 1 on attribute 1 with
        // threshold 90, multiplier 80, minimum 4, maximum 50; the others
        // likewise on attribute 2.
        const std::uint8_t attribute[8] = {0, 1, 2, 2, 2, 2, 0xFF, 0};
        for (int i = 0; i < 8; ++i) {
            cpu.poke8(kTables + i, attribute[i]);
            cpu.poke8(kTables + 8 + i, 90);
            cpu.poke8(kTables + 16 + i, 80);
            cpu.poke8(kTables + 24 + i, 4);
            cpu.poke8(kTables + 32 + i, 50);
        }
        const Removal removal = GetParam();
        cpu.stub(0x00490E70, 1, [this](const StubCall &c) {
            return c.args.at(0) < troops.size() ? Unit(int(c.args.at(0))) : 0u;
        });
        cpu.stub(
            0x0047A630, 1, [this](const StubCall &c) { return troopOf(c.args.at(0)) && !troopOf(c.args.at(0))->valid ? 0u : 1u; },
            Removal::Caller);
        cpu.stub(
            0x00495C20, 1, [this](const StubCall &c) { return troopOf(c.ecx)->friendly ? 1u : 0u; }, removal);
        cpu.stub(0x00495A40, 0, [this](const StubCall &c) {
            const Troop *t = troopOf(c.ecx);
            return t && t->leader >= 0 ? General(t->leader) : 0u;
        });
        cpu.stub(
            0x00489030, 1, [this](const StubCall &c) { return 0xABCDEF00u | leaderOf(c.ecx).attributes.at(c.args.at(0)); },
            removal);
        cpu.stub(
            0x004890F0, 1, [this](const StubCall &c) { return leaderOf(c.ecx).skills.count(c.args.at(0)) ? 1u : 0u; },
            removal);
        cpu.stub(0x00488C00, 0, [this](const StubCall &c) { return leaderOf(c.ecx).rankTest ? 1u : 0u; }, removal);
        cpu.stub(
            0x00490C10, 1,
            [this](const StubCall &c) {
                EXPECT_EQ(c.ecx, 0x07201958u);
                const Leader &l = leaders.at(c.args.at(0));
                return l.rankRecord < 0 ? 0u : kRankRecords + 0x40 * c.args.at(0);
            },
            removal);
    }
    // Lays the battlefield out in the emulator's memory.
    void lay()
    {
        for (std::size_t n = 0; n < troops.size(); ++n) {
            const Troop &t = troops[n];
            cpu.poke32(Unit(int(n)) + 8, t.kind);
            cpu.poke32(Unit(int(n)) + 0x24, t.status);
            cpu.poke32(Unit(int(n)) + 0x3C, t.position);
            cpu.poke32(Unit(int(n)) + 0xA8, t.weapon);
        }
        for (std::size_t g = 0; g < leaders.size(); ++g) {
            cpu.poke32(General(int(g)) + 0xA4, std::uint32_t(g));
            // BaseObjectFromPointer: his unit is +0x9C - 87, or none below 87.
            std::uint32_t unit = 0;
            for (std::size_t n = 0; n < troops.size(); ++n)
                if (troops[n].leader == int(g))
                    unit = std::uint32_t(n);
            cpu.poke32(General(int(g)) + 0x9C, leaders[g].inUnit ? 87 + unit : 5);
            if (leaders[g].rankRecord >= 0)
                cpu.poke8(kRankRecords + 0x40 * std::uint32_t(g) + 0x36, std::uint8_t(leaders[g].rankRecord));
        }
    }
    const Troop *troopOf(std::uint32_t unit) const
    {
        const std::uint32_t n = (unit - kUnits) / 0x100;
        return unit >= kUnits && n < troops.size() ? &troops[n] : nullptr;
    }
    const Leader &leaderOf(std::uint32_t general) const { return leaders.at((general - kGenerals) / 0x100); }
    // Calls an engine routine as its callers do and checks the habit.
    X86Registers call(std::uint32_t entry, const std::vector<std::uint32_t> &args)
    {
        const X86Registers in{.eax = 1, .ecx = 2, .edx = 3, .ebx = 4, .esi = 5, .edi = 6, .ebp = 7};
        auto r = cpu.call(entry, in, args);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.argBytesRemoved, int(4 * args.size()));
        EXPECT_TRUE(X86Emulator::calleeSavedKept(in, r.regs));
        return r.regs;
    }
    std::vector<Troop> troops;
    std::vector<Leader> leaders;
    X86Emulator cpu;
};

// The base tiers give every aura's range (the range operand 1, 7 with skill
// 247 below tier 1); an extra aura reaches only as far as its leader reaches
// its threshold first (aura 1: attribute 1, threshold 90).
TEST_P(AuraEngine, RangeFollowsTheThresholdTheBaseAttributeAndItsTiers)
{
    const struct {
        std::uint32_t aura;
        std::uint8_t base, attribute;  // the leader's attributes 0 and 1
        bool skill247;
        std::int32_t range;
        bool gives = true;  // EDX the leader
    } cases[] = {
        {0, 89, 0, false, -1},
        {0, 90, 0, false, 1},
        {0, 95, 0, false, 1},
        {0, 96, 0, false, 2},
        {0, 100, 0, false, 3},
        {0, 255, 0, false, 3},
        {0, 89, 0, true, 7},
        {0, 90, 0, true, 2},
        {0, 100, 0, true, 4},
        {1, 100, 89, false, -1, false},   // below the aura's threshold
        {1, 100, 89, true, -1, false},    // skill 247 gives no aura he lacks
        {1, 100, 90, false, 3},           // from the threshold on: the base tiers
        {1, 89, 120, false, -1},          // below tier 1
        {1, 89, 120, true, 7},            // below tier 1 with skill 247
        {6, 100, 120, false, -1, false},  // attribute number 0xFF: the aura is off
    };
    cpu.poke32(0x009123C9, 1);
    cpu.poke32(0x009123F0, 7);
    leaders.resize(1);
    troops = {Troop{.leader = 0}};
    lay();
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.aura << " " << int(c.base) << " " << int(c.attribute) << " " << c.skill247);
        leaders[0].attributes[0] = c.base;
        leaders[0].attributes[1] = c.attribute;
        leaders[0].skills = c.skill247 ? std::set<std::uint32_t>{247} : std::set<std::uint32_t>{};
        const X86Registers r = call(kRangeOf, {c.aura, Unit(0)});
        EXPECT_EQ(std::int32_t(r.eax), c.range);
        EXPECT_EQ(r.edx, c.gives ? General(0) : 0u);
    }
    for (const auto &asked : cpu.calls(0x00489030))
        EXPECT_LE(asked.args.at(0), 4u) << "an attribute that does not exist";
    // The base aura off (attribute number 0xFF): no tier is reached.
    cpu.poke8(0x009123BD, 0xFF);
    leaders[0].skills.clear();
    EXPECT_EQ(std::int32_t(call(kRangeOf, {0, Unit(0)}).eax), -1);
    // No leader.
    troops[0].leader = -1;
    const X86Registers none = call(kRangeOf, {0, Unit(0)});
    EXPECT_EQ(std::int32_t(none.eax), -1);
    EXPECT_EQ(none.edx, 0u);
}

TEST_P(AuraEngine, ValueByAttributeSkillsAndCategory)
{
    const struct {
        std::uint32_t aura;
        std::uint8_t attribute;  // of the aura's attribute (1 for aura 1, 0 for the base)
        std::set<std::uint32_t> skills;
        bool inUnit;
        std::uint32_t category;
        std::int32_t value;
    } cases[] = {
        {1, 100, {}, true, 1, 12},          // (100 - 90) x 80 / 100 + 4
        {1, 89, {}, true, 1, 4},            // below the threshold: the minimum (the range bars him)
        {1, 90, {}, true, 1, 4},            // the minimum
        {1, 255, {}, true, 1, 50},          // at most the maximum
        {0, 50, {}, true, 1, 4},            // the base aura: its first tier is no bar
        {1, 100, {248}, true, 1, 18},       // 12 x 150 / 100
        {1, 100, {249}, true, 1, 14},       // category 1 bonus 20: 12 x 120 / 100
        {1, 100, {249}, false, 1, 12},      // without a unit of his: no category bonus
        {1, 100, {248, 249}, true, 1, 18},  // the larger of the two
        {1, 100, {252}, true, 4, 14},       // category 4 with skill 252
        {1, 100, {252}, true, 5, 12},       // category 5 needs skill 253
        {1, 100, {255}, true, 7, 12},       // no category 7
        {6, 100, {}, true, 1, 4},           // attribute number 0xFF: no attribute asked
    };
    leaders.resize(1);
    troops = {Troop{.leader = 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.aura << " " << int(c.attribute) << " " << c.category);
        leaders[0] = Leader{};
        leaders[0].attributes[c.aura == 0 ? 0 : 1] = c.attribute;
        leaders[0].skills = c.skills;
        leaders[0].inUnit = c.inUnit;
        lay();
        EXPECT_EQ(std::int32_t(call(kValueOf, {c.aura, General(0), c.category}).eax), c.value);
    }
    for (const auto &asked : cpu.calls(0x00489030))
        EXPECT_LE(asked.args.at(0), 4u) << "an attribute that does not exist";
}

TEST_P(AuraEngine, CategoryBonusOfAGeneral)
{
    cpu.poke8(0x00912388 + 5, 35);  // category 6
    leaders.resize(2);
    leaders[0].skills = {249, 254};
    leaders[1].skills = {249};
    leaders[1].inUnit = false;
    troops = {Troop{.leader = 0}};
    lay();
    const struct {
        int general;
        std::uint32_t category, bonus;
    } cases[] = {
        {0, 1, 20},  // skill 249: category 1
        {0, 6, 35},  // skill 254: category 6, its own percentage
        {0, 2, 0},   // no skill 250
        {0, 0, 0},   // no category 0
        {0, 7, 0},   // nor 7
        {1, 1, 0},   // he leads no unit
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.general << " " << c.category);
        EXPECT_EQ(call(0x00912480, {General(c.general), c.category}).eax, c.bonus);
    }
}

TEST_P(AuraEngine, RankKeyOfAGeneral)
{
    leaders.resize(3);
    leaders[0].rankTest = true;
    leaders[1].rankRecord = 4;
    lay();
    EXPECT_EQ(call(kRankKey, {General(0)}).eax, 0u);
    EXPECT_EQ(call(kRankKey, {General(1)}).eax, 5u);
    EXPECT_EQ(call(kRankKey, {General(2)}).eax, 11u);
}

// Aura 1 (attribute 1, value (a - 90) x 80 / 100 + 4): whether g goes before
// h for the receiving unit's category c.
TEST_P(AuraEngine, ComparisonOfTwoCandidates)
{
    leaders.resize(4);
    leaders[0].rankTest = true;  // key 0, value 12
    leaders[0].attributes[1] = 100;
    for (int g = 1; g < 4; ++g)
        leaders[g].rankRecord = 4;   // key 5
    leaders[1].attributes[1] = 120;  // value 28
    leaders[2].attributes[1] = 110;  // value 20
    leaders[3].attributes[1] = 110;  // value 20, 24 for category 1 (skill 249)
    leaders[3].skills = {249};
    troops = {Troop{.leader = 3}};  // he leads a unit
    lay();
    const struct {
        int g, h;
        std::uint32_t category, before;
    } cases[] = {
        {0, 1, 2, 1},                // the smaller key wins over the larger value
        {1, 0, 2, 0}, {1, 2, 2, 1},  // equal keys: the larger value
        {2, 1, 2, 0}, {2, 3, 2, 0},  // equal key and value: h stays
        {3, 2, 2, 0}, {3, 2, 1, 1},  // the category bonus counts
        {2, 3, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.g << " before " << c.h << ", category " << c.category);
        EXPECT_EQ(call(kCompare, {1, General(c.g), General(c.h), c.category}).eax, c.before);
    }
}

// Unit 0 receives; units 1-7 may give aura 1 (attribute 1 of their leader,
// value (a - 90) x 80 / 100 + 4); every leader's base attribute reaches
// tier 1 (range 1, so only neighbours count).
TEST_P(AuraEngine, SourceIsTheBestLeaderWithinRange)
{
    leaders.resize(8);
    for (Leader &l : leaders) {
        l.attributes[0] = 90;
        l.attributes[1] = 100;
        l.rankRecord = 5;  // key 6
    }
    troops.resize(8);
    troops[0] = Troop{.leader = 0, .weapon = 1};
    leaders[0].attributes[1] = 0;  // the receiving unit's own leader gives nothing
    for (int n = 1; n < 8; ++n)
        troops[n] = Troop{.leader = n, .position = Position(10, 11)};
    troops[1].position = Position(10, 14);  // out of range
    troops[2].kind = 1;                     // a transport
    troops[3].status = 2;                   // under a status
    troops[4].friendly = false;
    troops[5].valid = false;
    leaders[6].attributes[1] = 110;         // value 20
    leaders[7].attributes[1] = 120;         // value 28, but a larger key
    leaders[7].rankRecord = 7;
    lay();
    X86Registers r = call(kSourceOf, {1, Unit(0)});
    EXPECT_EQ(r.eax, General(6));
    EXPECT_EQ(r.edx, 20u);
    // A smaller key wins over a larger value.
    leaders[7].rankRecord = -1;
    leaders[7].rankTest = true;
    lay();
    r = call(kSourceOf, {1, Unit(0)});
    EXPECT_EQ(r.eax, General(7));
    EXPECT_EQ(r.edx, 28u);
    // Equal key and value: the one found first stays.
    leaders[7] = leaders[6];
    lay();
    EXPECT_EQ(call(kSourceOf, {1, Unit(0)}).eax, General(6));
    // Nobody qualifies: 0.
    for (Leader &l : leaders)
        l.attributes[1] = 50;
    lay();
    r = call(kSourceOf, {1, Unit(0)});
    EXPECT_EQ(r.eax, 0u);
    EXPECT_EQ(r.edx, 0u);
}

// Each aura block with one source giving value 12 (aura 1-5 alike).
TEST_P(AuraEngine, EachAuraBlockPutsTheValueWhereItsHostReadsIt)
{
    leaders.resize(2);
    leaders[1].attributes = {90, 100, 100, 0, 0};
    leaders[1].rankRecord = 1;
    troops = {Troop{}, Troop{.leader = 1, .position = Position(10, 11)}};
    lay();
    const X86Registers in{.eax = 100, .ecx = 200, .edx = 300, .ebx = 400, .esi = Unit(0), .edi = 600, .ebp = 700};
    {   // Aura 1: EBX, the unit in ESI.
        auto r = cpu.call(0x00912660, in);
        ASSERT_TRUE(r.ok) << r.error;
        X86Registers expected = in;
        expected.ebx += 12;
        EXPECT_EQ(r.regs, expected);
    }
    {   // Aura 2: ECX, the unit in EBX.
        X86Registers at = in;
        at.ebx = Unit(0);
        auto r = cpu.call(0x00912688, at);
        ASSERT_TRUE(r.ok) << r.error;
        X86Registers expected = at;
        expected.ecx += 12;
        EXPECT_EQ(r.regs, expected);
    }
    {   // Aura 3: the rate at [esp+10h] (aura 2's attribute), the unit at [esp+20h].
        std::vector<std::uint32_t> stack(12, 0);
        stack[4] = 40;
        stack[8] = Unit(0);
        auto r = cpu.run(0x009126B8, in, {0x005AF4A9}, stack);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.regs, in);
        EXPECT_EQ(r.esp, X86Emulator::kStackTop - 4 * 12);
        EXPECT_EQ(cpu.peek32(r.esp + 0x10), 52u);
    }
    {   // Aura 4: the rate lowered and bounded to 0..255, the unit in EBX.
        for (const auto &[rate, after] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{{40, 28}, {5, 0}, {400, 255}}) {
            std::vector<std::uint32_t> stack(8, 0);
            stack[4] = rate;
            X86Registers at = in;
            at.ebx = Unit(0);
            auto r = cpu.run(0x009126F0, at, {0x005AF4AE}, stack);
            ASSERT_TRUE(r.ok) << r.error;
            EXPECT_EQ(r.regs, at);
            EXPECT_EQ(cpu.peek32(r.esp + 0x10), after) << rate;
        }
    }
    {   // Aura 5: the game's call made first, then its result raised.
        cpu.stub(0x00585510, 1, 30u, Removal::Routine);
        auto r = cpu.run(0x00912738, in, {0x0058721F}, {77});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.regs.eax, 42u);
        EXPECT_EQ(r.regs.esi, in.esi);
        EXPECT_EQ(r.regs.ebx, in.ebx);
        EXPECT_EQ(r.esp, X86Emulator::kStackTop) << "the game's call removed its argument, as before";
        EXPECT_EQ(cpu.calls(0x00585510).back().args.at(0), 77u);
    }
}

INSTANTIATE_TEST_SUITE_P(GameRoutinesRemovingTheirArgumentOrNot, AuraEngine,
                         ::testing::Values(Removal::Routine, Removal::Caller));

}  // namespace
