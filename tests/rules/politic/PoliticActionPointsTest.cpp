// The action-point engine run in the x86 emulator: the cost of a command for
// a corps (surcharge for the cities it rules directly, the force's discount),
// the actor cost with the command's skill percentage, the refresh of the
// game's cost variables, the entries from the game's code, every command
// stub, the getters, the rewritten cost functions and the zero-cost guards.
// Routines whose removal of their arguments is unknown run both ways.
#include "blocks/app.h"
#include "blocks/rules.h"
#include "platform/BlockWrites.h"
#include "tests/support/BuiltBlock.h"
#include "tests/support/X86Emulator.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::StubCall;
using testsupport::X86Emulator;
using testsupport::X86Registers;

// The block is handed out by reference: SetUp keeps its address in `engine` and tests read names
// and addresses through it later, so it has to outlive the lookup.
constexpr auto Built = testsupport::BuiltIn<blocks::rules::find>;

// One byte of base cost per command starts at kEngine, and one byte of skill percentage per
// command at kEngine + 128. For command 6 these are 0x008EB036 and 0x008EB0B6. The tests poke the
// bytes directly, so a change in the block's layout breaks them without any compile error.
constexpr std::uint32_t kEngine = 0x008EB030;
constexpr std::uint32_t kCommandCost = 0x008EB100, kActorCost = 0x008EB160, kRefresh = 0x008EB1E0;
constexpr std::uint32_t kLegions = 0x0720CB64, kCities = 0x07201B30;
// Addresses from here on are free places chosen for the emulator: a table of virtual functions,
// two stubbed functions and a force object. Only their being distinct and mapped or stubbed
// matters.
constexpr std::uint32_t kVtable = 0x00610000, kOwner = 0x00620000, kQuery = 0x00620010;
constexpr std::uint32_t kForce = 0x00630000, kFlags = 0x0099FC00;
// Indexed by command number, as are kCostVariables and kEffectIndex, so the three arrays must keep
// the same order. Command 13, for example, costs 5, is stored at 0x0084BD64 and has the effect 318
// + 11 = 329.
constexpr std::uint32_t kBaseCosts[20] = {20, 10, 20, 20, 20, 20, 50, 20, 10, 20, 20, 20, 20, 5, 10, 30, 30, 20, 20, 10};
constexpr std::uint32_t kCostVariables[20] = {
    0x0084C124, 0x0084CD70, 0x0084C5D4, 0x0084C634, 0x0084C8E0, 0x0084C8A0, 0x0084CD98,
    0x0084C5F4, 0x0084CE9C, 0x0084C8C0, 0x0084CD50, 0x0084CD30, 0x0084C614, 0x0084BD64,
    0x0084CCEC, 0x0084C148, 0x0084C34C, 0x0084CCCC, 0x0084CE0C, 0x0084C32C};
// Offset of each command's skill effect from effect 318. Several commands share one effect: 6, 17
// and 18 all have offset 5, hence effect 323.
constexpr std::uint8_t kEffectIndex[20] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 9, 10, 11, 11, 12, 13, 5, 5, 0};

// Takes no bounds: the records SetUp prepares are 0 to 46. Tests add 4 to the result, or go below
// record 0, to get pointers that are not a record.
std::uint32_t Corps(int n) { return kLegions + 80 * static_cast<std::uint32_t>(n); }

// The engine over a game with 47 legion records, 42 city records, a force
// lookup and the corps' effect test.
class ActionPoints : public ::testing::TestWithParam<X86Emulator::Removal> {
protected:
    // Tests with a table of cases call this again for each row. Loading the engine anew restores
    // base costs, percentages and slots that a row has poked, and the cities lose their corps. The
    // members the stubs read (`forceFound`, `techCount`, `effects`) are not reset here, so a test
    // has to set them itself.
    void SetUp() override
    {
        for (const blocks::Block &base : blocks::app::all())
            cpu.load(base.address, base.bytes);
        engine = &Built("PoliticActionPoints");
        cpu.load(engine->address, engine->bytes);
        // The range ends at 0x0720F000. The 42 cities of 584 bytes end at 0x07207B00 and the 47
        // legions of 80 bytes at 0x0720DA14, so one mapping holds both arrays.
        cpu.map(0x07201000, 0xE000);  // cities and legions
        // -1 marks a city that belongs to no corps; a city left at 0 would count for corps 0.
        for (int c = 0; c < 42; ++c)
            setCityLegion(c, -1);
        // The first dword of each record points to the same function table, so a virtual call on
        // any corps ends in the stubs below.
        for (int n = 0; n < 47; ++n)
            cpu.poke32(Corps(n), kVtable);
        cpu.map(kVtable, 0x100);
        cpu.poke32(kVtable + 0x40, kOwner);
        cpu.poke32(kVtable + 0x58, kQuery);
        cpu.map(kForce, 0x100);
        cpu.map(0x0084B000, 0x2000);  // the game's cost variables
        cpu.map(kFlags, 0x100);
        // The owner number 7 is what ties the chain together: the force lookup expects it as its
        // argument and gives kForce, on which the technique count is then asked. A break anywhere
        // in the chain shows up as a failed expectation inside a stub.
        cpu.stub(kOwner, 0, 7u);
        cpu.stub(
            0x00490AA0, 1,
            [this](const StubCall &c) {
                EXPECT_EQ(c.ecx, 0x07201958u);
                EXPECT_EQ(c.args.at(0), 7u);
                return forceFound ? kForce : 0u;
            },
            GetParam());
        // The answer is a count, not a yes or no: each unit takes 20 % off the cost, so 5 makes a
        // command free.
        cpu.stub(0x004811E0, 1, [this](const StubCall &c) {
            EXPECT_EQ(c.ecx, kForce);
            EXPECT_EQ(c.args.at(0), 34u);
            return techCount;
        });
        // The set is looked up when the stub runs, so a test may change `effects` after SetUp and
        // the next call sees it.
        cpu.stub(
            kQuery, 1, [this](const StubCall &c) { return effects.count(c.args.at(0)) ? 1u : 0u; }, GetParam());
    }
    void setCityLegion(int city, std::int32_t legion)
    {
        cpu.poke32(kCities + 584 * static_cast<std::uint32_t>(city) + 0x38, static_cast<std::uint32_t>(legion));
    }
    // Gives the corps the cities 0 to count - 1 and leaves the others as they were; the count must
    // not pass 42.
    void ruleCities(int legion, int count)
    {
        for (int c = 0; c < count; ++c)
            setCityLegion(c, legion);
    }
    void setPercentage(int command, std::uint8_t percent) { cpu.poke8(kEngine + 128 + command, percent); }
    // The limit is a 4-byte value and the surcharge a single byte, the percentage added for each
    // city above the limit. Writing the wrong width would overwrite neighbouring code or leave old
    // bytes in place.
    void setSlots(std::uint32_t limit, std::uint8_t surcharge)
    {
        cpu.poke32(engine->addressOf("slot_city_limit"), limit);
        cpu.poke8(engine->addressOf("slot_surcharge"), surcharge);
    }
    // The extended skill code's effect layer as an apply writes it (the
    // collection for a base's generals and the byte and 4-byte collections,
    // with their real bytes), and the refresh's call of it. Every
    // object is in base kBase; the game's lookup finds the generals of
    // `generals`, each with its skill (+0xE8), base (+0x98) and +0xA0.
    struct General {
        // `number` selects the object's place, 0x200 bytes per general, and is also what the
        // lookup stub compares. `rank` goes to +0xA0, where values up to 3 count and 4 does not.
        std::uint32_t number, skill, base, rank;
    };
    static constexpr std::uint32_t kBase = 7, kGenerals = 0x00640000, kSkills = 0x00998000;
    // Has to run after SetUp, since loading the engine again would put back the slot as built.
    // Afterwards the refresh walks the generals, and the skills of those in kBase decide which
    // flags are set.
    void withEffectLayer(const std::vector<General> &generals)
    {
        for (const char *name : {"SkillEffectBase", "SkillEffectBytes", "SkillEffectDwords"})
            cpu.load(blocks::app::find(name)->address, blocks::app::find(name)->bytes);
        const std::uint32_t slot = engine->addressOf("slot_effects");
        // A near call is the byte 0xE8 and a distance counted from the end of its 5 bytes, which
        // is why slot + 5 is subtracted from the target.
        cpu.poke8(slot, 0xE8);
        cpu.poke32(slot + 1, 0x0090A198 - (slot + 5));
        cpu.map(kSkills, 30 * 1000);
        // Room for the numbers 0 to 1099; the refresh asks for 0 to 1098. A test's general must
        // have a number in that range.
        cpu.map(kGenerals, 0x200 * 1100);
        for (const General &g : generals) {
            const std::uint32_t at = kGenerals + 0x200 * g.number;
            cpu.poke32(at + 0xE8, g.skill);
            cpu.poke32(at + 0x98, g.base);
            cpu.poke32(at + 0xA0, g.rank);
        }
        cpu.stub(0x00491770, 0, kBase, X86Emulator::Removal::Caller);
        // The list is captured by value because the stub runs long after this function has
        // returned, when the caller's temporary vector is gone. Numbers not in the list get 0,
        // meaning no such general.
        cpu.stub(0x00490B00, 1, [generals](const StubCall &c) {
            for (const General &g : generals)
                if (g.number == c.args.at(0))
                    return kGenerals + 0x200 * g.number;
            return 0u;
        });
        cpu.stub(0x0047A630, 1, 1u, X86Emulator::Removal::Caller);
    }
    // Skill `skill` lists `effects` (ended by 0xFFFF) in the combination table.
    void setSkillEffects(std::uint32_t skill, const std::vector<std::uint16_t> &effects)
    {
        // 12 words of the 30-byte entry are written, and places after the list get the end mark. A
        // list may hold at most 11 effects, or no end mark would be left; skill 41 in the refresh
        // test uses exactly 11.
        for (std::uint32_t i = 0; i < 12; ++i)
            cpu.poke16(kSkills + 30 * skill + 2 * i, i < effects.size() ? effects[i] : 0xFFFF);
    }

    X86Emulator cpu;
    const blocks::Block *engine = nullptr;
    // This and the next two members are the answers of the stubs, read at the moment of each call.
    // `forceFound` false makes the force lookup return 0, which takes away the discount in a
    // command cost and makes an actor cost 0.
    bool forceFound = true;
    std::uint32_t techCount = 0;
    std::set<std::uint32_t> effects;
};

// The surcharge is applied first and the discount to its result. With base 50, 9 cities and limit
// 6, three cities at 10 % give 65; one technique then takes 20 % of 65 and leaves 52. The result
// is kept within 0 to 255.
TEST_P(ActionPoints, CommandCostAddsTheSurchargeAndTakesTheForcesDiscount)
{
    // The row with base 250 would reach 250 + 2050 % = 5375 without the upper bound. The last two
    // rows need separate checks in the routine: Corps(2) + 4 lies within the array but between
    // records, while kLegions - 80 is a whole number of records away but before the first.
    const struct {
        int command, cities;
        std::uint32_t limit;
        std::uint8_t surcharge;
        bool force;
        std::uint32_t tech;
        std::uint8_t base;  // 0: the block's own
        std::uint32_t corps, cost;
    } cases[] = {
        {0, 6, 6, 10, false, 0, 0, Corps(3), 20},      // at the limit: no surcharge
        {6, 9, 6, 10, false, 0, 0, Corps(3), 65},      // 3 over: 50 + 30 %
        {6, 9, 6, 10, true, 1, 0, Corps(3), 52},       // 65 - 20 %
        {13, 0, 6, 10, true, 5, 0, Corps(0), 0},       // 100 % off
        {15, 0, 6, 10, true, 6, 0, Corps(46), 0},      // more than all of it off: bounded at 0
        {19, 42, 1, 50, false, 0, 250, Corps(2), 255}, // 41 over at 50 %: bounded at 255
        {1, 42, 1, 50, false, 0, 0, Corps(2) + 4, 10}, // not a legion record: no city counted
        {1, 42, 1, 50, false, 0, 0, kLegions - 80, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << " " << c.cities << " " << c.tech);
        // Starts the row from fresh engine bytes, so the base cost or slots of the row before do
        // not carry over.
        SetUp();
        forceFound = c.force;
        techCount = c.tech;
        ruleCities(2, 1);  // another corps' city is not counted
        // For Corps(2) + 4 the division rounds down to 2, so all 42 cities belong to corps 2. A
        // routine that rounded the pointer in the same way would count them and charge far more
        // than 10.
        if (c.corps >= kLegions && c.cities)
            for (int city = 0; city < c.cities; ++city)
                setCityLegion(city, static_cast<std::int32_t>((c.corps - kLegions) / 80));
        setSlots(c.limit, c.surcharge);
        if (c.base)
            cpu.poke8(kEngine + c.command, c.base);
        // These two pointers have no function table from SetUp, and virtual calls on them must
        // still reach the stubs.
        if (c.corps < kLegions || (c.corps - kLegions) % 80) {
            cpu.map(c.corps & ~0xFFFu, 0x1000);
            cpu.poke32(c.corps, kVtable);
        }
        // The odd values are markers: the callee-saved registers must come back unchanged. The
        // routine removes its own 4-byte argument, whichever way the stubbed routines treat
        // theirs.
        const X86Registers in{.ecx = c.corps, .ebx = 0xB0, .esi = 0x51, .edi = 0xD1, .ebp = 0xE0};
        auto r = cpu.call(kCommandCost, in, {std::uint32_t(c.command)});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.regs.eax, c.cost);
        EXPECT_EQ(r.argBytesRemoved, 4);
        EXPECT_TRUE(X86Emulator::calleeSavedKept(in, r.regs));
    }
}

// The command cost is worked out first and the percentage then applied, rounding down: 50 at 255 %
// is 127.5 and gives 127. Without the effect the percentage is ignored, as the row with 0 % and
// cost 20 shows.
TEST_P(ActionPoints, ActorCostAppliesTheCommandsPercentageWhileItsEffectIsPresent)
{
    // Rows without an effect have to stand before those with one: `effects` is only assigned when
    // a row has its effect, and SetUp does not empty it.
    const struct {
        bool actor, force;
        int command;
        std::uint8_t percent;
        bool effect;
        std::uint32_t cost;
    } cases[] = {
        {false, true, 2, 0, false, 0},   // no actor
        {true, false, 2, 0, false, 0},   // no force
        {true, true, 2, 0, false, 20},   // no effect: the command cost
        {true, true, 2, 0, true, 0},     // the effect with the block's 0 %
        {true, true, 10, 150, true, 30}, // 20 x 150 %
        {true, true, 6, 255, true, 127}, // 50 x 255 %
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << " " << int(c.percent) << " " << c.effect);
        SetUp();
        forceFound = c.force;
        setPercentage(c.command, c.percent);
        if (c.effect)
            effects = {318u + kEffectIndex[c.command]};
        const X86Registers in{.ecx = 0xC1, .edx = 0xD1, .ebx = 0xB0, .esi = 0x51, .edi = 0xD0, .ebp = 0xE0};
        auto r = cpu.call(kActorCost, in, {c.actor ? Corps(4) : 0u, std::uint32_t(c.command)});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.regs.eax, c.cost);
        EXPECT_EQ(r.argBytesRemoved, 8);
        // Stricter than the usual callee-saved check: ECX and EDX must survive too, so code
        // calling this routine may keep values in them.
        X86Registers expected = in;
        expected.eax = c.cost;
        EXPECT_EQ(r.regs, expected) << "every register but EAX kept";
    }
    // 200 with 200 % is bounded at 255.
    SetUp();
    // Twice 200 is 400, above what one byte holds. Effect 318 + 6 = 324 belongs to command 7.
    cpu.poke8(kEngine + 7, 200);
    setPercentage(7, 200);
    effects = {318u + 6};
    auto r = cpu.call(kActorCost, {}, {Corps(4), 7u});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.regs.eax, 255u);
}

// The refresh with the effect layer an apply writes: a general of the corps'
// base whose skill lists the effects 318, 319 and 322 halves exactly the
// commands of those effects (0 and 1, 2, 5; not 19); effects of a general
// of another base, or of one whose +0xA0 is above 3, count for nothing.
TEST_P(ActionPoints, RefreshHalvesExactlyTheCommandsOfTheBasesEffects)
{
    // Only general 12 qualifies. General 13 is in base 8 and general 14 has 4 at +0xA0. Both have
    // skill 41, whose list holds the effects skill 40 lacks between 318 and 331, so counting
    // either of them would halve further commands and fail the test.
    withEffectLayer({{12, 40, kBase, 3}, {13, 41, kBase + 1, 0}, {14, 41, kBase, 4}});
    // 5 and 332 lie just outside or far from 318 to 331, the span kEffectIndex covers, and must
    // not halve anything.
    setSkillEffects(40, {5, 318, 319, 322, 332});
    setSkillEffects(41, {320, 321, 323, 324, 325, 326, 327, 328, 329, 330, 331});
    // Stale flags from an earlier run must not count.
    for (std::uint32_t i = 0; i < 56; ++i)
        cpu.poke8(kFlags + i, 1);
    // 50 % everywhere makes the cost itself show whether a command's flag was set, since each base
    // cost differs from its half.
    for (int i = 0; i < 20; ++i)
        setPercentage(i, 50);
    // A value no cost can have, so a variable the refresh skips is noticed.
    for (std::uint32_t v : kCostVariables)
        cpu.poke32(v, 0xDEAD);
    const X86Registers in{.ebx = 0xB0, .esi = 0x51, .edi = 0xD0, .ebp = 0xE0};
    auto r = cpu.call(kRefresh, {.ecx = Corps(5), .ebx = 0xB0, .esi = 0x51, .edi = 0xD0, .ebp = 0xE0});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(X86Emulator::calleeSavedKept(in, r.regs));
    const std::set<int> halved = {0, 1, 2, 5};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(cpu.peek32(kCostVariables[i]), halved.count(i) ? kBaseCosts[i] / 2 : kBaseCosts[i]) << i;
    ASSERT_FALSE(cpu.calls(0x00491770).empty());
    EXPECT_EQ(cpu.calls(0x00491770).back().ecx, Corps(5)) << "the corps' base";
    // One lookup per number, so the whole set of generals is walked once and not once per command.
    EXPECT_EQ(cpu.calls(0x00490B00).size(), 1099u) << "generals 0-1098";

    // No object: nothing is asked or written.
    cpu.poke32(kCostVariables[0], 0xDEAD);
    // With a null corps the routine must return before the first lookup; the unchanged count of
    // 1099 proves that no second walk began.
    r = cpu.call(kRefresh, {.ecx = 0});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(cpu.peek32(kCostVariables[0]), 0xDEADu);
    EXPECT_EQ(cpu.calls(0x00490B00).size(), 1099u);
}

// The engine as built, in an apply without the effect layer: the refresh
// clears the flags and asks nothing, so no command has its skill rule.
TEST_P(ActionPoints, RefreshWithoutTheEffectLayerLeavesEveryFlag0)
{
    // Nonzero flags left in memory would switch on the 50 % below, so base costs in the result
    // mean that the flags were cleared before the costs were worked out.
    for (std::uint32_t i = 0; i < 56; ++i)
        cpu.poke8(kFlags + i, 1);
    for (int i = 0; i < 20; ++i)
        setPercentage(i, 50);
    const X86Registers in{.ecx = Corps(5), .ebx = 0xB0, .esi = 0x51, .edi = 0xD0, .ebp = 0xE0};
    auto r = cpu.call(kRefresh, in);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(X86Emulator::calleeSavedKept(in, r.regs));
    EXPECT_EQ(r.esp, X86Emulator::kStackTop);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(cpu.peek32(kCostVariables[i]), kBaseCosts[i]) << i;
    EXPECT_EQ(cpu.peek(kFlags, 56), Bytes(56, 0));
}

TEST_P(ActionPoints, TheGamesEntriesRefreshAndGoOnAsTheGameDid)
{
    // The effect layer is present but finds no general, so the costs stay at their base values and
    // the test is about registers, the stack and which corps is refreshed.
    withEffectLayer({});
    std::uint32_t baseNumber = kBase;
    // Replaces the fixed answer from withEffectLayer with a variable one, so that the result of
    // the game's own call can be recognised in EAX later.
    cpu.stub(
        0x00491770, 0, [&](const StubCall &) { return baseNumber; }, X86Emulator::Removal::Caller);
    cpu.map(0x00575000, 0x1000);
    cpu.map(0x005DD000, 0x1000);

    const X86Registers turn{.eax = 1, .ecx = 2, .edx = 3, .ebx = 4, .esi = Corps(1), .edi = 6, .ebp = 7};
    // Runs from the entry until the address where the game's code continues. Apart from ECX every
    // register must be as before, EAX and EDX included, because the game goes on using them.
    auto r = cpu.run(0x008EB280, turn, {0x00575476});
    ASSERT_TRUE(r.ok) << r.error;
    X86Registers expected = turn;
    expected.ecx = 0x09771590;  // the replaced load
    EXPECT_EQ(r.regs, expected);
    EXPECT_EQ(r.esp, X86Emulator::kStackTop);
    EXPECT_EQ(cpu.calls(0x00491770).back().ecx, Corps(1)) << "refreshed for ESI";
    EXPECT_EQ(cpu.peek32(kCostVariables[6]), 50u);

    // The menu entry: the replaced call's result survives the refresh and the
    // delegated-corps call in the slot.
    const blocks::Block &corps = Built("PoliticDelegatedCorps");
    Bytes cave(corps.bytes.begin(), corps.bytes.end());
    // Byte 30 is the distance of a short jump that skips the store. At 0 the jump leads to the
    // next instruction and the store of 256 into command 19's variable takes place.
    cave[30] = 0x00;  // the store of command 19 runs
    cpu.load(corps.address, cave);
    cpu.poke32(kVtable + 0x48, 0x00620020);
    cpu.stub(0x00620020, 0, 1u);  // a delegated corps
    for (bool slot : {false, true}) {
        SCOPED_TRACE(slot ? "with the delegated-corps call" : "the slot as written");
        // The distance 0x7AF leads from the end of the call in the slot to 0x008EBA58, the block
        // loaded above. It runs after the refresh; in the reverse order the refresh would write 10
        // over the 256.
        if (slot)
            cpu.poke(engine->addressOf("refresh_slot"), Bytes{0xE8, 0xAF, 0x07, 0x00, 0x00});
        const X86Registers menu{.ecx = 0xC1, .ebx = 4, .esi = 5, .edi = 6, .ebp = Corps(9)};
        baseNumber = 0x33;
        r = cpu.run(0x008EB298, menu, {0x005DD9C1});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.regs.eax, 0x33u);
        EXPECT_TRUE(X86Emulator::calleeSavedKept(menu, r.regs));
        EXPECT_EQ(r.esp, X86Emulator::kStackTop);
        const auto &asked = cpu.calls(0x00491770);
        // The log holds the calls of the earlier runs too, so the last two are looked at: first
        // the call the entry replaced, made with the game's ECX, then the refresh's own for the
        // corps in EBP.
        ASSERT_GE(asked.size(), 2u);
        EXPECT_EQ(asked[asked.size() - 2].ecx, 0xC1u) << "the replaced call";
        EXPECT_EQ(asked.back().ecx, Corps(9)) << "refreshed for EBP";
        EXPECT_EQ(cpu.peek32(0x0084C32C), slot ? 256u : 10u) << "command 19";
    }
}

// Every command stub with the hook that leads into it. The actor is a corps
// with no surcharge, no discount and no effect: the cost is the base cost.
TEST_P(ActionPoints, EveryCommandStubChecksOrChargesItsCommandsCost)
{
    // What a stub does with the cost. Pass pushes it as an argument. Charge stores it in the
    // game's slot [esp+8], ChargeEach after multiplying it by the count in ESI. Check and
    // CheckObject compare it with the corps' points and choose an exit. ChargeNegated stores minus
    // the cost in [esp+4].
    enum Kind { Pass, Charge, Check, ChargeEach, CheckObject, ChargeNegated };
    // The order must match the pointer array `byReg` below, which these values index.
    enum Reg { EAX, ECX, EDX, ESI, EDI, EBP };
    const struct {
        std::uint32_t hook;
        Bytes bytes;
        std::uint32_t stub;
        int command;
        Kind kind;
        // `actor` is the register with the corps whose cost is asked, `points` the one whose +0x2C
        // holds the points available. A refusal of 0 means the stub has one exit only.
        Reg actor, points;
        std::uint32_t next, refusal;
    } stubs[] = {
        {0x005BC155, {0xE9, 0x56, 0xF1, 0x32, 0x00}, 0x008EB2B0, 0, Pass, EBP, EBP, 0x005BC15A, 0},
        {0x005BC4BC, {0xE9, 0x07, 0xEE, 0x32, 0x00}, 0x008EB2C8, 0, Charge, ECX, ECX, 0x005BC4C1, 0},
        {0x005D7251, {0xE9, 0x8A, 0x40, 0x31, 0x00}, 0x008EB2E0, 1, Pass, EBP, EBP, 0x005D7256, 0},
        {0x005D7581, {0xE9, 0x72, 0x3D, 0x31, 0x00}, 0x008EB2F8, 1, Charge, EDX, EDX, 0x005D7586, 0},
        {0x005C3902, {0xE9, 0x09, 0x7A, 0x32, 0x00}, 0x008EB310, 2, Check, ESI, EDI, 0x005C390C, 0x005C3A0C},
        {0x005C3CA1, {0xE9, 0x82, 0x76, 0x32, 0x00}, 0x008EB328, 2, Charge, EDX, EDX, 0x005C3CA6, 0},
        {0x005C72AB, {0xE9, 0x90, 0x40, 0x32, 0x00}, 0x008EB340, 3, Check, EBP, ESI, 0x005C72B5, 0x005C7480},
        {0x005C67AE, {0xE9, 0xA5, 0x4B, 0x32, 0x00}, 0x008EB358, 3, Charge, ECX, ECX, 0x005C67B3, 0},
        {0x005C7120, {0xE9, 0x4B, 0x42, 0x32, 0x00}, 0x008EB370, 3, Charge, ECX, ECX, 0x005C7125, 0},
        {0x005CBC52, {0xE9, 0x31, 0xF7, 0x31, 0x00}, 0x008EB388, 4, Check, ESI, EDI, 0x005CBC5C, 0x005CBD4E},
        {0x005CBF90, {0xE9, 0x0B, 0xF4, 0x31, 0x00}, 0x008EB3A0, 4, Charge, EAX, EAX, 0x005CBF95, 0},
        {0x005CAAE6, {0xE9, 0xCD, 0x08, 0x32, 0x00}, 0x008EB3B8, 5, Check, ESI, EDI, 0x005CAAF0, 0x005CABD5},
        {0x005CAD16, {0xE9, 0xB5, 0x06, 0x32, 0x00}, 0x008EB3D0, 5, Charge, EAX, EAX, 0x005CAD1B, 0},
        {0x005D8AA3, {0xE9, 0x40, 0x29, 0x31, 0x00}, 0x008EB3E8, 6, Check, EDI, ESI, 0x005D8AAD, 0x005D8BE4},
        {0x005D8F63, {0xE9, 0x98, 0x24, 0x31, 0x00}, 0x008EB400, 6, Charge, EAX, EAX, 0x005D8F68, 0},
        {0x005CB526, {0xE9, 0xED, 0xFE, 0x31, 0x00}, 0x008EB418, 9, Check, ESI, EDI, 0x005CB530, 0x005CB625},
        {0x005CB85E, {0xE9, 0xCD, 0xFB, 0x31, 0x00}, 0x008EB430, 9, Charge, ECX, ECX, 0x005CB863, 0},
        {0x005D666F, {0xE9, 0xD4, 0x4D, 0x31, 0x00}, 0x008EB448, 10, Check, ESI, EDI, 0x005D6679, 0x005D673B},
        {0x005D6453, {0xE9, 0x08, 0x50, 0x31, 0x00}, 0x008EB460, 10, Charge, EAX, EAX, 0x005D6458, 0},
        {0x005B5C83, {0xE9, 0xF0, 0x57, 0x33, 0x00}, 0x008EB478, 13, Check, ESI, EDI, 0x005B5C89, 0x005B5CE7},
        {0x005B5F7D, {0xE9, 0x0E, 0x55, 0x33, 0x00}, 0x008EB490, 13, ChargeEach, EAX, EAX, 0x005B5F82, 0},
        {0x005CF500, {0xE9, 0xAB, 0xBF, 0x31, 0x00}, 0x008EB4B0, 14, Check, ESI, EDI, 0x005CF506, 0x005CF577},
        {0x005CF98C, {0xE9, 0x37, 0xBB, 0x31, 0x00}, 0x008EB4C8, 14, Charge, EAX, EAX, 0x005CF991, 0},
        {0x005CEACB, {0xE9, 0x10, 0xCA, 0x31, 0x00}, 0x008EB4E0, 17, Check, ESI, EDI, 0x005CEAD1, 0x005CEB35},
        {0x005CECEC, {0xE9, 0x07, 0xC8, 0x31, 0x00}, 0x008EB4F8, 17, Charge, EAX, EAX, 0x005CECF1, 0},
        {0x005BEA17, {0xE9, 0xF4, 0xCA, 0x32, 0x00}, 0x008EB510, 19, CheckObject, ECX, ESI, 0x005BEA2D, 0x005BEA1D},
        {0x005BEB78, {0xE9, 0xAB, 0xC9, 0x32, 0x00}, 0x008EB528, 19, ChargeNegated, EAX, EAX, 0x005BEB7D, 0},
    };
    constexpr std::uint32_t kCorps = 0x0720CB64 + 80 * 8, kCount = 3;
    for (const auto &s : stubs) {
        SCOPED_TRACE(testing::Message() << std::hex << s.stub);
        std::uint32_t target = 0;
        // Follows the hook's jump: 0x005BC155 + 5 + 0x0032F156 gives 0x008EB2B0, the first stub.
        // Running the stubs alone would not notice a hook that leads to its neighbour.
        ASSERT_TRUE(game::Rel32Target(s.hook, s.bytes, target));
        EXPECT_EQ(target, s.stub);
        const std::uint32_t cost = kBaseCosts[s.command];
        for (std::uint32_t exit : {s.next, s.refusal})
            if (exit)
                cpu.map(exit & ~0xFFFu, 0x2000);
        // Registers start as markers and ESI as the count; the corps is then written over the ones
        // the stub reads. The command with ChargeEach uses EAX for the corps, so ESI still holds 3
        // there.
        auto regs = [&](std::uint8_t points) {
            X86Registers r{.eax = 0xA0, .ecx = 0xC0, .edx = 0xD0, .ebx = 0xB0, .esi = kCount, .edi = 0xD1, .ebp = 0xE0};
            std::uint32_t *byReg[] = {&r.eax, &r.ecx, &r.edx, &r.esi, &r.edi, &r.ebp};
            *byReg[s.actor] = kCorps;
            *byReg[s.points] = kCorps;
            cpu.poke32(kCorps + 0x2C, points);
            return r;
        };
        const std::vector<std::uint32_t> game = {0x11, 0x22, 0x33};  // the game's stack, [esp] first
        std::vector<std::uint32_t> exits = {s.next};
        if (s.refusal)
            exits.push_back(s.refusal);
        if (s.kind == Check || s.kind == CheckObject) {
            // One point too few, exactly enough, and plenty. Equality must pass: for command 6, 49
            // points are refused and 50 accepted.
            for (std::uint8_t points : {std::uint8_t(cost - 1), std::uint8_t(cost), std::uint8_t(200)}) {
                const X86Registers in = regs(points);
                auto r = cpu.run(s.stub, in, exits, game);
                ASSERT_TRUE(r.ok) << r.error;
                EXPECT_EQ(r.eip, points < cost ? s.refusal : s.next) << int(points);
                EXPECT_EQ(r.esp, X86Emulator::kStackTop - 12);
                EXPECT_TRUE(X86Emulator::calleeSavedKept(in, r.regs));
                if (s.kind == CheckObject)
                    EXPECT_EQ(r.regs.ecx, r.regs.esi);
                else
                    EXPECT_EQ(r.regs.ecx, in.ecx);
            }
            continue;
        }
        // Charging stubs do not look at the points, so 0 points still lead to the one exit.
        const X86Registers in = regs(0);
        auto r = cpu.run(s.stub, in, exits, game);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.eip, s.next);
        EXPECT_TRUE(X86Emulator::calleeSavedKept(in, r.regs));
        const std::uint32_t top = X86Emulator::kStackTop - 12;
        switch (s.kind) {
        case Pass:
            EXPECT_EQ(r.esp, top - 4);
            EXPECT_EQ(cpu.peek32(r.esp), cost);
            break;
        case Charge:
        case ChargeEach:
            EXPECT_EQ(r.esp, top);
            // With command 13 and a count of 3 the slot receives 5 * 3 = 15.
            EXPECT_EQ(cpu.peek32(top + 8), s.kind == ChargeEach ? cost * kCount : cost);
            EXPECT_EQ(r.regs.ecx, 0x09771590u);
            break;
        default:  // the negated cost
            EXPECT_EQ(r.esp, top);
            // The negative is formed without sign, so a cost of 10 is compared as 0xFFFFFFF6.
            EXPECT_EQ(cpu.peek32(top + 4), 0u - cost);
            EXPECT_EQ(r.regs.ecx, 0x0799895Cu);
        }
    }
}

TEST_P(ActionPoints, GettersReturnTheirCostVariables)
{
    // Order of the getters in the block, 8 bytes apart. It is not sorted: command 6 comes twelfth,
    // after 14, so its getter is at 0x008EB548 + 88. Commands 8, 11, 12, 15, 16 and 18 have none
    // here.
    const int commands[] = {0, 1, 2, 3, 4, 5, 7, 9, 10, 13, 14, 6, 17, 19};
    // A different number in each variable shows which one a getter reads.
    for (int i = 0; i < 20; ++i)
        cpu.poke32(kCostVariables[i], 100 + static_cast<std::uint32_t>(i));
    for (std::uint32_t k = 0; k < std::size(commands); ++k) {
        auto r = cpu.call(engine->addressOf("getters") + 8 * k, {});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.regs.eax, 100u + static_cast<std::uint32_t>(commands[k])) << k;
    }
    EXPECT_EQ(engine->addressOf("getters"), 0x008EB548u);
}

// The six rewritten cost functions: the actor cost, halved when the actor's
// value passes the economy test with the function's number.
TEST_P(ActionPoints, CostFunctionsHalveTheActorCostWhenTheEconomyTestHolds)
{
    const struct {
        const char *name;
        std::uint32_t address;
        int command;
        std::uint32_t number;
    } functions[] = {{"PoliticCostTraining", 0x005C4080, 7, 41},  {"PoliticCostTransport", 0x005DB840, 8, 41},
                     {"PoliticCostSearch", 0x005D1F30, 11, 42},   {"PoliticCostRecruit", 0x005DB0E0, 12, 42},
                     {"PoliticCostDiplomacy", 0x005BD040, 15, 43}, {"PoliticCostRuse", 0x005BFF10, 16, 44}};
    std::uint32_t value = 0;
    bool passes = false;
    // Supplies the actor's value that the economy test must receive unchanged. Both lambdas refer
    // to the locals, so each row below changes the answers without new stubs.
    cpu.stub(0x004866F0, 0, [&](const StubCall &c) {
        EXPECT_EQ(c.ecx, Corps(4));
        return value;
    });
    cpu.stub(
        0x0049DAB0, 2,
        [&](const StubCall &c) {
            EXPECT_EQ(c.ecx, 0x0780B3CCu);
            EXPECT_EQ(c.args.at(0), value);
            return passes ? 1u : 0u;
        },
        GetParam());
    for (const auto &f : functions) {
        SCOPED_TRACE(f.name);
        const blocks::Block &b = Built(f.name);
        ASSERT_EQ(b.address, f.address);
        ASSERT_EQ(b.size(), 80u);
        cpu.load(b.address, b.bytes);
        // A value of 0 leaves the cost whole even when the test would pass. Otherwise the test
        // alone decides: command 15 costs 30, or 15 when it holds.
        const struct {
            std::uint32_t value;
            bool passes;
            bool halved;
        } cases[] = {{0, true, false}, {5, false, false}, {5, true, true}};
        for (const auto &c : cases) {
            value = c.value;
            passes = c.passes;
            const X86Registers in{.ebx = 0xB0, .esi = 0x51, .edi = 0xD0, .ebp = 0xE0};
            auto r = cpu.call(f.address, in, {Corps(4)});
            ASSERT_TRUE(r.ok) << r.error;
            EXPECT_EQ(r.regs.eax, c.halved ? kBaseCosts[f.command] / 2 : kBaseCosts[f.command]);
            EXPECT_EQ(r.argBytesRemoved, 0) << "the caller drops the actor";
            EXPECT_TRUE(X86Emulator::calleeSavedKept(in, r.regs));
            // With value 0 the test need not have been called, and reading the last entry of an
            // empty log would be undefined.
            if (c.value) {
                EXPECT_EQ(cpu.calls(0x0049DAB0).back().args.at(1), f.number);
            }
        }
        auto none = cpu.call(f.address, {}, {0u});
        ASSERT_TRUE(none.ok) << none.error;
        EXPECT_EQ(none.regs.eax, 0u) << "no actor";
    }
}

// The recovery over the game's code: its jump into the computation, which
// stores R in the game's stack slot [esp+14h] from the routine's values and
// goes on at 0x005987E9 with every register kept. The advisor's validity
// test leaves its argument to the caller.
TEST_P(ActionPoints, RecoveryStoresTheCorpsRecovery)
{
    const blocks::Block &code = Built("PoliticRecoveryCode");
    const blocks::Block &recovery = Built("PoliticRecovery");
    cpu.load(code.address, code.bytes);
    cpu.load(recovery.address, recovery.bytes);
    constexpr std::uint32_t kLeader = 0x00640000, kAdvisor = 0x00641000, kValid = 0x0047A630;
    cpu.map(kLeader, 0x2000);
    bool advisorValid = true;
    cpu.stub(
        kValid, 1,
        [&](const StubCall &c) {
            EXPECT_EQ(c.args.at(0), kAdvisor);
            return advisorValid ? 1u : 0u;
        },
        X86Emulator::Removal::Caller);
    // Each row sets the operands inside the code as well as the game's objects. The limit caps the
    // cities counted, and fewer than one counts as one; a pointer that is not a legion record is
    // treated the same way and gives the 46 of the first row.
    const struct {
        const char *what;
        std::uint32_t corps;
        int cities;
        std::uint8_t leaderAttr, leaderValue;  // the chosen attribute and the leader's value of it
        std::uint32_t advisor;
        bool valid;
        std::uint8_t advisorValue;
        std::array<std::uint8_t, 6> slots;  // leader attr, leader rate, base, advisor attr, threshold, rate
        std::uint32_t limit;
        std::uint32_t r;
    } cases[] = {
        {"no city counts as one, no advisor", Corps(3), 0, 4, 80, 0, true, 0, {4, 20, 10, 2, 60, 50}, 6, 46},
        {"three cities, advisor 30 over", Corps(3), 3, 4, 80, kAdvisor, true, 90, {4, 20, 10, 2, 60, 50}, 6, 62},
        {"nine cities bounded to 6, advisor at the threshold",
         Corps(5),
         9,
         4,
         80,
         kAdvisor,
         true,
         60,
         {4, 20, 10, 2, 60, 50},
         6,
         60},
        {"nine cities under 42, invalid advisor",
         Corps(5),
         9,
         4,
         80,
         kAdvisor,
         false,
         100,
         {4, 20, 10, 2, 60, 50},
         42,
         63},
        {"every value at its largest", Corps(46), 42, 0, 255, kAdvisor, true, 255, {0, 200, 200, 3, 0, 200}, 42, 4758},
        {"not a legion record", Corps(2) + 4, 42, 4, 80, 0, true, 0, {4, 20, 10, 2, 60, 50}, 6, 46},
    };
    // Offsets of the one-byte operands within the block, in the order of `slots`. The city limit
    // is separate, a 4-byte operand at +44. Any change to the block's instructions moves these
    // offsets.
    const std::uint32_t places[] = {5, 15, 23, 101, 112, 116};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (int city = 0; city < 42; ++city)
            setCityLegion(city, city < c.cities ? static_cast<std::int32_t>((c.corps - kLegions) / 80) : -1);
        for (std::size_t k = 0; k < 6; ++k)
            cpu.poke8(recovery.address + places[k], c.slots[k]);
        cpu.poke32(recovery.address + 44, c.limit);
        // The other attributes are set to 1, so reading the wrong one gives a different result
        // from the expected attribute's value.
        cpu.poke(kLeader + 0x170, Bytes(5, 1));
        cpu.poke8(kLeader + 0x170 + c.leaderAttr, c.leaderValue);
        cpu.poke(kAdvisor + 0x170, Bytes(5, 1));
        cpu.poke8(kAdvisor + 0x170 + c.slots[3], c.advisorValue);
        advisorValid = c.valid;
        const X86Registers in{.eax = 1, .ecx = 2, .edx = 3, .ebx = 4, .esi = kLeader, .edi = c.advisor, .ebp = c.corps};
        // Seven dwords lie on the stack: the sixth, at [esp+14h], is the slot to be overwritten,
        // and the seventh is a marker that reveals a store that goes too far.
        auto r = cpu.run(recovery.address, in, {0x005987E9}, {0, 0, 0, 0, 0, 0xDEADBEEF, 0x12345678});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.regs, in);
        EXPECT_EQ(r.esp, X86Emulator::kStackTop - 28);
        EXPECT_EQ(cpu.peek32(r.esp + 0x14), c.r);
        EXPECT_EQ(cpu.peek32(r.esp + 0x18), 0x12345678u);
    }
}

// Routine means that the stubbed function takes its argument off the stack, Caller that it leaves
// it. Code under test must end with the same stack in both cases.
INSTANTIATE_TEST_SUITE_P(ArgumentRemovedOrNot, ActionPoints,
                         ::testing::Values(X86Emulator::Removal::Routine, X86Emulator::Removal::Caller));

// Each guard is run with a cost of 0 and of 7, so that the ordinary division is covered as well as
// the avoided one: 100 points at cost 7 give 14.
TEST(ActionPointGuards, DivisionsByACostOf0AreAvoided)
{
    const blocks::Block &g = Built("PoliticZeroCostGuards");
    ASSERT_EQ(g.address, 0x008EBA00u);
    const struct {
        std::uint32_t hook;
        Bytes bytes;
        std::uint32_t entry;
    } hooks[] = {{0x005ECE2B, {0xE9, 0xD0, 0xEB, 0x2F, 0x00}, 0x008EBA00},
                 {0x005F0D8D, {0xE9, 0x86, 0xAC, 0x2F, 0x00}, 0x008EBA18},
                 {0x005F1278, {0xE9, 0xAB, 0xA7, 0x2F, 0x00}, 0x008EBA28},
                 {0x005FD654, {0xE9, 0xDF, 0xE3, 0x2E, 0x00}, 0x008EBA38}};
    for (const auto &h : hooks) {
        std::uint32_t target = 0;
        ASSERT_TRUE(game::Rel32Target(h.hook, h.bytes, target));
        EXPECT_EQ(target, h.entry) << std::hex << h.hook;
    }

    for (std::uint32_t cost : {0u, 7u}) {
        SCOPED_TRACE(cost);
        X86Emulator cpu;
        cpu.load(g.address, g.bytes);
        for (std::uint32_t exit : {0x005ECE30u, 0x005F0D92u, 0x005F127Du, 0x005FD659u})
            cpu.map(exit & ~0xFFFu, 0x2000);
        // 21 dwords reach exactly to [esp+50h], the last one, where the guard reads the cost.
        std::vector<std::uint32_t> stack(21, 0x5A5A5A5A);
        stack[20] = cost;  // [esp+50h]
        auto r = cpu.run(g.address, {.eax = 100, .ecx = 0xC1}, {0x005ECE30}, stack);
        ASSERT_TRUE(r.ok) << r.error;
        // With a cost of 0 the dividend stays in EAX as it was, as if the cost were 1.
        EXPECT_EQ(r.regs.eax, cost ? 100 / cost : 100u);
        EXPECT_EQ(r.regs.ecx, 0xC1u);

        // The transport cost as the game called it: 0 becomes 1.
        cpu.stub(0x005DB840, 0, cost, X86Emulator::Removal::Caller);
        // Two places in the game call the same cost function, so two entries share one expectation
        // and differ in where they return. The dword 0x77 stands for the game's stack and must
        // still be there.
        for (auto [entry, back] : {std::pair{0x008EBA18u, 0x005F0D92u}, std::pair{0x008EBA28u, 0x005F127Du}}) {
            r = cpu.run(entry, {.ebx = 0xB0}, {back}, {0x77});
            ASSERT_TRUE(r.ok) << r.error;
            EXPECT_EQ(r.regs.eax, cost ? cost : 1u);
            EXPECT_EQ(r.esp, X86Emulator::kStackTop - 4);
        }

        // The count of rewards: the points over the cost of command 13.
        cpu.map(0x0084B000, 0x1000);
        // The address is that of command 13 in kCostVariables. A cost of 0 gives 65535 rewards
        // rather than a division.
        cpu.poke32(0x0084BD64, cost);
        r = cpu.run(0x008EBA38, {.eax = 100, .ecx = 0xC1}, {0x005FD659});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.regs.ebx, cost ? 100 / cost : 65535u);
        EXPECT_EQ(r.regs.ecx, 0xC1u);
    }
}

}  // namespace
