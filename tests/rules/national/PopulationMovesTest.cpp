// The population's conversion and migration, and the losses from conquest,
// plunder and siege and the field levies, run in the x86 emulator over
// small base records, with the game's routines stubbed. Routines whose
// removal of their stack arguments is unknown run both ways.
#include "blocks/app.h"
#include "blocks/rules.h"
#include "tests/support/BuiltBlock.h"
#include "tests/support/X86Emulator.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::StubCall;
using testsupport::X86Emulator;
using testsupport::X86Registers;
using testsupport::X86Run;
using Removal = X86Emulator::Removal;

// Tests fetch blocks and their patchable bytes by name through this, so the bytes loaded into the
// emulator come from the rules table itself. Addresses written out as numbers in the tests are
// separate expectations to compare with it.
constexpr auto Built = testsupport::BuiltIn<blocks::rules::find>;

// The random stub returns a number below its single argument, the chance stub the test's chosen
// answer. A notice takes four arguments, with the signed amount first.
constexpr std::uint32_t kRandom = 0x00472150, kChance = 0x004721D0, kNotice = 0x00588B50;
// Both are the ECX values that the stubs check: the first for notices, the second for the siege
// query and the two levy routines.
constexpr std::uint32_t kNoticeObject = 0x096A59D8, kWarObject = 0x0799895C;

// A machine with the base routines and the population routines; bases in
// the game's registry (number n is the object at kBases + 0x100 n, its kind
// at +8, its record in the game's record tables); every base and unit
// answers the object query from `answers`; the random routine gives its
// largest value or 0.
class PopulationMoves : public ::testing::Test {
protected:
    // Objects lie 0x100 apart, so an address tells a test which base or unit was meant.
    static constexpr std::uint32_t kBases = 0x00600000, kUnits = 0x00700000;
    static constexpr std::uint32_t kMethods = 0x00680000, kQuery = 0x00690000;
    // The three tables lie end to end: 42 city records of 584 bytes run up to kGates, and 10 gate
    // records of 144 bytes run from there up to kPorts.
    static constexpr std::uint32_t kCities = 0x07201B30, kGates = 0x07207B00, kPorts = 0x072080A0;

    // Builds the state every test starts from. The getters, setters and adders are loaded as real
    // code, so the block under test changes the records through them; only the game's own routines
    // are stubs.
    void SetUp() override
    {
        cpu.instructionLimit = 50'000'000;
        for (const blocks::Block &b : blocks::app::all())
            cpu.load(b.address, b.bytes);
        for (const char *name : {"PopulationCityGetter", "PopulationVillageGetter", "PopulationCitySetter",
                                 "PopulationVillageSetter", "PopulationCityAdder", "PopulationVillageAdder"})
            cpu.load(Built(name).address, Built(name).bytes);
        cpu.map(kBases, 0x100 * 88);
        cpu.map(kUnits, 0x1000);
        cpu.map(kMethods, 0x100);
        // Offset 0x58 of the method table holds the object query. Any object whose first dword is
        // kMethods therefore reaches the query stub, and a unit must get that dword from its test.
        cpu.poke32(kMethods + 0x58, kQuery);
        for (std::uint32_t n = 0; n < 87; ++n) {
            cpu.poke32(base(n), kMethods);
            // Kinds follow the number ranges: 0 to 41 are cities (0), 42 to 51 gates (1), 52 to 86
            // ports (2). slot() uses the same limits, so the two must change together.
            cpu.poke32(base(n) + 8, n < 42 ? 0 : n < 52 ? 1 : 2);
        }
        cpu.map(kCities, 0x7208000 + 144 * 35 - kCities);
        // Numbers above 86 give no object. Tests use this for a missing base, with 200 as a city
        // number, 100 as a territory and 87 as a home.
        cpu.stub(0x00490D00, 1, [](const StubCall &c) {
            EXPECT_EQ(c.ecx, 0x07201958u);
            return c.args.at(0) <= 86 ? base(c.args[0]) : 0u;
        });
        stubQuery(Removal::Routine);
        // With `largest` a bound of 3 gives 2, otherwise 0, which are the two ends of the range. A
        // bound of 0 would wrap to 0xFFFFFFFF here, so tests with a zero percentage expect no draw
        // at all.
        cpu.stub(
            kRandom, 1, [this](const StubCall &c) { return largest ? c.args.at(0) - 1 : 0u; }, Removal::Caller);
        stubNotice(Removal::Routine);
    }
    // Installed again by tests that try the other way of removing the argument. A pair that is not
    // in `answers` counts as 0, so a test lists just the answers that differ from no.
    void stubQuery(Removal removal)
    {
        cpu.stub(
            kQuery, 1,
            [this](const StubCall &c) {
                auto it = answers.find({c.ecx, c.args.at(0)});
                return it == answers.end() ? 0u : it->second;
            },
            removal);
    }
    void stubNotice(Removal removal) { cpu.stub(kNotice, 4, 0u, removal); }

    static std::uint32_t base(std::uint32_t n) { return kBases + 0x100 * n; }
    static std::uint32_t unit(std::uint32_t k) { return kUnits + 0x100 * k; }
    // Slot 0 (city population) of base n's record; the village population
    // lies 0x24 further, the food 4 before.
    static std::uint32_t slot(std::uint32_t n)
    {
        // For example base 45 is the fourth gate: kGates + 144 * 3 + 0x30. City records keep the
        // same field at 0x4C instead, so the kind must be decided before any offset is added.
        return n < 42   ? kCities + 584 * n + 0x4C
               : n < 52 ? kGates + 144 * (n - 42) + 0x30
                        : kPorts + 144 * (n - 52) + 0x30;
    }
    // Valid for cities alone, that is for n below 42; gates and ports have shorter records in
    // other tables.
    static std::uint32_t cityRecord(std::uint32_t n) { return kCities + 584 * n; }
    void populations(std::uint32_t n, std::uint32_t city, std::uint32_t village)
    {
        cpu.poke32(slot(n), city);
        cpu.poke32(slot(n) + 0x24, village);
    }
    std::pair<std::uint32_t, std::uint32_t> populations(std::uint32_t n)
    {
        return {cpu.peek32(slot(n)), cpu.peek32(slot(n) + 0x24)};
    }
    // Bounds come in the order of the calls, so comparing the list checks the number of draws,
    // their ranges and their order at once.
    std::vector<std::uint32_t> randomBounds()
    {
        std::vector<std::uint32_t> bounds;
        for (const StubCall &c : cpu.calls(kRandom))
            bounds.push_back(c.args.at(0));
        return bounds;
    }
    // Returns the four arguments of each notice in call order and checks on the way that each went
    // to the notice object.
    std::vector<std::vector<std::uint32_t>> notices()
    {
        std::vector<std::vector<std::uint32_t>> all;
        for (const StubCall &c : cpu.calls(kNotice)) {
            EXPECT_EQ(c.ecx, kNoticeObject);
            all.push_back(c.args);
        }
        return all;
    }
    // A fresh machine between cases keeps the recorded calls apart.
    void reset()
    {
        // The machine is rebuilt in the same place, so stubs that capture `this` still find it.
        // Rule blocks, stubs and memory set up by the test are gone and must be put back after
        // each reset; fields of derived fixtures keep their values.
        std::destroy_at(&cpu);
        std::construct_at(&cpu);
        answers.clear();
        largest = true;
        SetUp();
    }

    X86Emulator cpu;
    // Keyed by the object in ECX and the query number. The stub reads the map at the time of the
    // call, so answers may be set before or after the stubs are installed.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> answers;
    // Chooses which end of the range every random draw returns.
    bool largest = true;
};

// Places, lengths and where each block leads outside itself: the game's
// routines and the base and population routines its role names.
TEST(PopulationMoveBlocks, PlacesAndCalls)
{
    // The addresses are written out instead of taken from the blocks, so a block that moves or
    // gains a call makes this test fail until the table is changed on purpose.
    const struct {
        const char *name;
        std::uint32_t address;
        std::set<std::uint32_t> leadsTo;
    } blocks[] = {
        {"PopulationConversion",
         0x00910CA8,
         {0x00910AA0, 0x008E8AF0, kRandom, 0x00910030, 0x009100A8, 0x008E8828, 0x00910260, 0x00910288}},
        {"PopulationMigration",
         0x00911548,
         {0x00490D00, 0x00487920, 0x004B99B0, 0x00910030, 0x009100A8, 0x008E8828, kRandom, 0x00910260, 0x00910288,
          0x00590CB7}},
        {"PopulationConquestLoss",
         0x009110A8,
         {0x008E88C8, 0x00489030, 0x008E8828, 0x008E8930, 0x0047C4C0, 0x00910030, 0x00910260, kNotice, 0x004B33EE}},
        {"PopulationPlunderLoss",
         0x00911140,
         {0x0047A630, 0x0047C4C0, kRandom, 0x009100A8, 0x008E8828, 0x00910288, kNotice, 0x004BA6C7}},
        {"PopulationSiegeLoss",
         0x009111C8,
         {0x004B99B0, 0x00910040, kRandom, 0x008E8828, 0x00910260, kNotice, 0x00599B75}},
        {"PopulationCaptureAmount", 0x00911320, {kChance, kRandom, 0x008E8828, 0x009100A8, 0x008E8AF0}},
        {"PopulationVillagerTransfer", 0x00911368, {0x00910288, kNotice}},
        {"PopulationLevyAmounts", 0x009113B8, {kRandom, kChance, 0x00910030, 0x009100A8}},
        {"PopulationFieldLevy",
         0x00911418,
         {0x00599B90, 0x008E8880, 0x00490D00, 0x00495C50, 0x00495520, 0x00911320, 0x00911368, 0x009113B8, 0x009113E8,
          0x004AE510, 0x004AE570, 0x0057FCEF, 0x008E8870, 0x008E8900, kNotice}},
    };
    for (const auto &b : blocks) {
        SCOPED_TRACE(b.name);
        const blocks::Block &block = Built(b.name);
        EXPECT_EQ(block.address, b.address);
        std::set<std::uint32_t> outside;
        // Jumps within the block are left out and repeated targets count once. Comparing whole
        // sets catches an unexpected target as well as one that is gone.
        for (const blocks::Branch &branch : block.branches)
            if (!block.contains(branch.target))
                outside.insert(branch.target);
        EXPECT_EQ(outside, b.leadsTo);
    }
    // The levy routines' entries, and the record finder inside the getter.
    EXPECT_EQ(Built("PopulationCityGetter").addressOf("population_record"), 0x00910040u);
    EXPECT_EQ(Built("PopulationFieldLevy").addressOf("mask_levy"), 0x00911540u);
}

// ---- Conversion --------------------------------------------------------------

// The growth routine calls both conversions for base 5 (a city) with EDI
// its record; the effective safety comes from the growth routine's part.
TEST_F(PopulationMoves, ConversionMovesByTheSafetyAgainstTheThreshold)
{
    const blocks::Block &conversion = Built("PopulationConversion");
    EXPECT_EQ(conversion.address, 0x00910CA8u);
    EXPECT_EQ(conversion.size(), 160u);
    EXPECT_EQ(conversion.addressOf("slot_city_threshold"), 0x00910CB2u);
    const struct {
        const char *what;
        // `safety` is what the stub at 0x00910AA0 answers; `k` goes into byte +0x7C of the city
        // record and divides the village's move.
        std::uint32_t safety, k;
        bool largest;
        std::uint32_t city, village;  // after both conversions
        std::vector<std::uint32_t> bounds;
    } cases[] = {
        // d = 10: random(3) + 1 = 3 % of the city goes to the village.
        {"below", 70, 10, true, 970000, 5030000, {3}},
        // At the threshold both run with r = 1: 1 % of the city, then 1 %
        // of the village x 10 / 10.
        {"at", 80, 10, false, 990000 + 50100, 5010000 - 50100, {1, 1}},
        // d = 20: random(6) + 1 = 6 % of the village x 10 / 20.
        {"above", 100, 20, true, 1150000, 4850000, {6}},
        // Byte +0x7C of 0 divides nothing: no move, no draw.
        {"no divisor", 100, 0, true, 1000000, 5000000, {}},
        // The city's limit lets 10000 in; the village loses only those.
        {"limit", 100, 10, true, 1500000, 5000000 - 10000, {6}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        cpu.load(conversion.address, conversion.bytes);
        largest = c.largest;
        // The limit case starts 10000 below 1500000. The draw alone would move 6 % of 5000000,
        // which is 300000, but just 10000 fit; taking the full 300000 from the village would lose
        // 290000 people.
        const std::uint32_t city = std::string(c.what) == "limit" ? 1490000 : 1000000;
        populations(5, city, 5000000);
        cpu.poke8(cityRecord(5) + 0x7C, std::uint8_t(c.k));
        cpu.stub(0x00910AA0, 0, c.safety);
        const X86Registers regs{.eax = 1, .ecx = 2, .edx = 3, .ebx = 4, .esi = base(5), .edi = cityRecord(5), .ebp = 6};
        // Both entries run one after the other on the same record, as the second sees what the
        // first left. Below the threshold only the first moves people, above it only the second,
        // and exactly at it both do.
        for (std::uint32_t entry : {conversion.address, conversion.addressOf("village_to_city")}) {
            auto r = cpu.call(entry, regs);
            ASSERT_TRUE(r.ok) << r.error;
            EXPECT_EQ(r.regs, regs) << "every register kept";
            EXPECT_EQ(r.argBytesRemoved, 0);
        }
        EXPECT_EQ(populations(5), std::make_pair(c.city, c.village));
        EXPECT_EQ(randomBounds(), c.bounds);
    }
}

// Each parameter is a byte inside the code, so a test can patch the loaded copy in the emulator.
// Values unlike the first test's results show that the code reads these bytes.
TEST_F(PopulationMoves, ConversionReadsItsParameters)
{
    const blocks::Block &conversion = Built("PopulationConversion");
    cpu.load(conversion.address, conversion.bytes);
    cpu.poke8(conversion.addressOf("slot_city_threshold"), 90);
    cpu.poke8(conversion.addressOf("slot_village_threshold"), 90);
    // The first village threshold decides whether the move runs, this second one is what d is
    // measured from. With 90 and 60 the two can be told apart: safety 90 just passes, yet d is 30.
    cpu.poke8(conversion.addressOf("slot_village_threshold2"), 60);
    // The factor is multiplied before the division by byte +0x7C: 30 over 10 triples the share.
    cpu.poke8(conversion.addressOf("slot_factor"), 30);
    // The small city leaves room for the large move: it ends at 999180, under 1500000, so the
    // limit does not cut the result.
    populations(5, 100000, 5000000);
    cpu.poke8(cityRecord(5) + 0x7C, 10);
    cpu.stub(0x00910AA0, 0, 90u);
    const X86Registers regs{.esi = base(5), .edi = cityRecord(5)};
    ASSERT_TRUE(cpu.call(conversion.address, regs).ok);  // d = 0: 1 %
    EXPECT_EQ(populations(5), std::make_pair(99000u, 5001000u));
    // d = 90 - 60 = 30, bounded to 20: 6 % of 5001000 x 30 / 10.
    ASSERT_TRUE(cpu.call(conversion.addressOf("village_to_city"), regs).ok);
    EXPECT_EQ(populations(5), std::make_pair(99000u + 900180u, 5001000u - 900180u));
}

// ---- Migration ---------------------------------------------------------------

// Gate 42 belongs to city 3, port 52 to the besieged city 4, port 53 to
// city 5, the others to a city number without a base.
class Migration : public PopulationMoves {
protected:
    void setUpMigration(Removal siegeRemoval)
    {
        const blocks::Block &migration = Built("PopulationMigration");
        cpu.load(migration.address, migration.bytes);
        // Answers the number of the city that a gate or port belongs to. 200 is beyond the
        // registry, so the lookup that follows gives no base and the place is passed over.
        cpu.stub(0x00487920, 0, [](const StubCall &c) {
            return c.ecx == base(42) ? 3u : c.ecx == base(52) ? 4u : c.ecx == base(53) ? 5u : 200u;
        });
        // Takes the city, not the gate or port, and answers yes for base 4 alone. Its removal of
        // the argument is what the migration test varies.
        cpu.stub(
            0x004B99B0, 1,
            [](const StubCall &c) {
                EXPECT_EQ(c.ecx, kWarObject);
                return c.args.at(0) == base(4) ? 1u : 0u;
            },
            siegeRemoval);
        populations(3, 2000, 10000);
        // Against city 3 this is 500 of 2000, or 25 %, and 3000 of 10000, or 30 %. Port 53 has
        // 1000 of 10000, or 10 %, and so stays as it is.
        populations(42, 500, 3000);  // at least 20 % of both
        populations(4, 1000, 1000);
        populations(52, 5000, 5000);  // would move, but the city is besieged
        populations(5, 10000, 10000);
        populations(53, 1000, 1000);  // below 20 %
        populations(54, 9000, 9000);  // no city
    }
};

TEST_F(Migration, GatesAndPortsMoveIntoTheirCities)
{
    // The routine must work whether the siege query removes its argument or leaves it on the
    // stack. The registers and the return would go wrong if the code counted on one way.
    for (Removal removal : {Removal::Routine, Removal::Caller}) {
        SCOPED_TRACE(removal == Removal::Routine ? "routine removes" : "caller removes");
        reset();
        setUpMigration(removal);
        const X86Registers regs{.eax = 1, .ecx = 2, .edx = 3, .ebx = 4, .esi = 5, .edi = 6, .ebp = 7};
        auto r = cpu.call(Built("PopulationMigration").address, regs);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.regs, regs) << "every register kept";
        // City populations: random(2) + 1 = 2 % of 500; village: random(10)
        // + 1 = 10 % of 3000.
        EXPECT_EQ(populations(3), std::make_pair(2010u, 10300u));
        EXPECT_EQ(populations(42), std::make_pair(490u, 2700u));
        // The city draw comes before the village draw, and the besieged, small and cityless places
        // draw nothing.
        EXPECT_EQ(randomBounds(), (std::vector<std::uint32_t>{2, 10}));
        const std::pair<std::uint32_t, std::uint32_t> unchanged[] = {
            {4, 1000}, {52, 5000}, {5, 10000}, {53, 1000}, {54, 9000}};
        for (auto [n, both] : unchanged)
            EXPECT_EQ(populations(n), std::make_pair(both, both)) << n;
        // Bases 42, 52 and 53 have a city and are asked about; the others must be dropped before
        // the query, since they have no base to pass to it.
        EXPECT_EQ(cpu.calls(0x004B99B0).size(), 3u) << "once for each gate or port with a city";
    }
}

TEST_F(Migration, ABoundOfZeroMovesNobody)
{
    setUpMigration(Removal::Routine);
    const blocks::Block &migration = Built("PopulationMigration");
    // The two populations are handled apart: with the city bound at 0 the village part still draws
    // from 10 and moves 10 % of 3000.
    cpu.poke8(migration.addressOf("slot_city_bound"), 0);
    ASSERT_TRUE(cpu.call(migration.address, {}).ok);
    EXPECT_EQ(populations(42), std::make_pair(500u, 2700u));
    EXPECT_EQ(populations(3), std::make_pair(2000u, 10300u));
    EXPECT_EQ(randomBounds(), (std::vector<std::uint32_t>{10})) << "no draw from an empty range";

    // The shares: at 100 % no gate or port reaches its city.
    reset();
    setUpMigration(Removal::Routine);
    // Gate 42 would now need 2000 and 10000 people but has 500 and 3000. Port 52 is still kept out
    // by the siege, not by the share.
    cpu.poke8(migration.addressOf("slot_city_share"), 100);
    cpu.poke8(migration.addressOf("slot_village_share"), 100);
    ASSERT_TRUE(cpu.call(migration.address, {}).ok);
    EXPECT_EQ(populations(42), std::make_pair(500u, 3000u));
    EXPECT_TRUE(randomBounds().empty());
}

// The entry as the page switches it on: the routine, then back into the game.
TEST_F(Migration, TheEntryCallsTheRoutineAndGoesBackToTheGame)
{
    setUpMigration(Removal::Routine);
    const X86Registers regs{.eax = 1, .ecx = 2, .edx = 3, .ebx = 4, .esi = 5, .edi = 6, .ebp = 7};
    auto off = cpu.run(0x00911630, regs, {0x00590CB7});
    ASSERT_TRUE(off.ok) << off.error;
    EXPECT_EQ(populations(42), std::make_pair(500u, 3000u)) << "straight on";
    // A call with distance -0xED, counted from the next instruction at 0x00911635, reaches
    // 0x00911548, the start of the routine. The first run changed nobody, so this one starts from
    // the same populations.
    cpu.poke(0x00911630, std::vector<std::uint8_t>{0xE8, 0x13, 0xFF, 0xFF, 0xFF});
    auto on = cpu.run(0x00911630, regs, {0x00590CB7});
    ASSERT_TRUE(on.ok) << on.error;
    EXPECT_EQ(on.regs, regs);
    // The call and its return must leave the stack as it was, because the game goes on with its
    // own frame.
    EXPECT_EQ(on.esp, X86Emulator::kStackTop);
    EXPECT_EQ(populations(42), std::make_pair(490u, 2700u));
}

// ---- Conquest -----------------------------------------------------------------

// The conquering unit's leader is the general at kGeneral, whose pointer
// lies 0x20 above the stack top at the hook; the conquered object belongs
// to base 8.
TEST_F(PopulationMoves, ConquestCostsTheShareTheLeaderDoesNotKeep)
{
    constexpr std::uint32_t kGeneral = 0x00710000, kObject = 0x00720000, kValue = 0x073FB4F0;
    const blocks::Block &conquest = Built("PopulationConquestLoss");
    const struct {
        const char *what;
        // The leader keeps charisma x share / 100 + baseShare percent. For the example that is 80
        // x 30 / 100 + 50 = 74, so 26 % of 1000000 is lost; query 0x129 doubles this to 52 %.
        std::uint32_t general, charisma, d, refuses, share, baseShare;
        std::int32_t loss;  // -1: nothing happens
    } cases[] = {
        {"example", kGeneral, 80, 0, 0, 30, 50, 260000},  // keeps 24 + 50 %
        {"query 0x129", kGeneral, 80, 1, 0, 30, 50, 520000},
        {"keeps all", kGeneral, 60, 0, 0, 100, 50, 0},  // 110 %: bounded
        {"query 0x12A", kGeneral, 80, 0, 1, 30, 50, -1},
        {"no unit", 0, 80, 0, 0, 30, 50, -1},
    };
    for (Removal removal : {Removal::Routine, Removal::Caller})
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            reset();
            stubQuery(removal);
            stubNotice(removal);
            cpu.load(conquest.address, conquest.bytes);
            cpu.poke8(conquest.addressOf("slot_charisma"), std::uint8_t(c.share));
            cpu.poke8(conquest.addressOf("slot_base"), std::uint8_t(c.baseShare));
            cpu.map(kValue, 4);
            cpu.poke32(kValue, 0x7777);
            cpu.map(kObject, 4);
            populations(8, 1000000, 5000000);
            // ECX holds the address of the stack place, not the general itself, so the stub reads
            // through it. This also checks that the block finds the place 0x20 above the stack
            // top.
            cpu.stub(0x008E88C8, 0,
                     [&](const StubCall &call) { return cpu.peek32(call.ecx) == kGeneral ? unit(1) : 0u; });
            cpu.poke32(unit(1), kMethods);
            answers[{unit(1), 0x129}] = c.d;
            answers[{unit(1), 0x12A}] = c.refuses;
            cpu.stub(
                0x00489030, 1,
                [&](const StubCall &call) {
                    EXPECT_EQ(call.ecx, kGeneral);
                    EXPECT_EQ(call.args.at(0), 4u);
                    // The upper bytes are filled with ones, so a block that used all of EAX would
                    // get a huge charisma and fail.
                    return 0xFFFFFF00u | c.charisma;  // only the low byte counts
                },
                removal);
            cpu.stub(0x0047C4C0, 0, [](const StubCall &call) { return call.ecx == kObject ? base(8) : 0u; });
            // Nine dwords put index 8 at offset 0x20. The filler value makes a read from a
            // neighbouring place give something other than the general.
            std::vector<std::uint32_t> stack(9, 0x5A5A5A5A);
            stack[8] = c.general;
            const X86Registers regs{.ecx = 2, .edx = 3, .ebx = 4, .esi = kObject, .edi = 6, .ebp = 7};
            auto r = cpu.run(conquest.address, regs, {0x004B33EE}, stack);
            ASSERT_TRUE(r.ok) << r.error;
            X86Registers expected = regs;
            // The block must load EAX from kValue before it goes back at 0x004B33EE, in the cases
            // without a loss too; all other registers stay as they were.
            expected.eax = 0x7777;
            EXPECT_EQ(r.regs, expected);
            EXPECT_EQ(r.esp, X86Emulator::kStackTop - 4 * 9);
            if (c.loss < 0) {
                EXPECT_EQ(populations(8).first, 1000000u);
                EXPECT_TRUE(notices().empty());
                continue;
            }
            EXPECT_EQ(populations(8).first, 1000000u - std::uint32_t(c.loss));
            // The amount is the loss with its sign turned, as a 32-bit number: -260000 arrives as
            // 0xFFFC0860.
            EXPECT_EQ(notices(), (std::vector<std::vector<std::uint32_t>>{{std::uint32_t(-c.loss), 5, kObject, 0}}));
        }
}

// ---- Plunder --------------------------------------------------------------------

// Unit 1 destroys a facility of base 7.
TEST_F(PopulationMoves, PlunderTakesVillagers)
{
    constexpr std::uint32_t kFacility = 0x00720000;
    const blocks::Block &plunder = Built("PopulationPlunderLoss");
    const struct {
        const char *what;
        // `refuses` and `d` are the unit's answers to 0x12A and 0x129, `spared` is the base's
        // answer to 0x110. `percent` is the bound of the draw, so with the largest draw it is also
        // the percentage taken.
        std::uint32_t valid, refuses, d, spared, percent;
        std::int32_t loss;  // -1: nothing happens
    } cases[] = {
        {"random(2) + 1", 1, 0, 0, 0, 2, 100000}, {"query 0x129 doubles", 1, 0, 1, 0, 2, 200000},
        {"20 %", 1, 0, 0, 0, 20, 1000000},        {"not valid", 0, 0, 0, 0, 2, -1},
        {"query 0x12A", 1, 1, 0, 0, 2, -1},       {"query 0x110", 1, 0, 0, 1, 2, -1},
        {"percentage 0", 1, 0, 0, 0, 0, -1},
    };
    for (Removal removal : {Removal::Routine, Removal::Caller})
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            reset();
            stubQuery(removal);
            stubNotice(removal);
            cpu.load(plunder.address, plunder.bytes);
            cpu.poke8(plunder.addressOf("slot_percent"), std::uint8_t(c.percent));
            cpu.map(kFacility, 4);
            cpu.poke32(kFacility, 0xFAC0);
            cpu.poke32(unit(1), kMethods);
            populations(7, 1000000, 5000000);
            cpu.stub(
                0x0047A630, 1,
                [&](const StubCall &call) {
                    EXPECT_EQ(call.args.at(0), unit(1));
                    return c.valid;
                },
                Removal::Caller);
            // Leads from the facility to the base that owns it; the loss falls on that base while
            // the notice names the facility.
            cpu.stub(0x0047C4C0, 0, [](const StubCall &call) { return call.ecx == kFacility ? base(7) : 0u; });
            answers[{unit(1), 0x12A}] = c.refuses;
            answers[{unit(1), 0x129}] = c.d;
            answers[{base(7), 0x110}] = c.spared;
            const X86Registers regs{.eax = 1, .ecx = 2, .edx = 3, .ebx = kFacility, .esi = 5, .edi = unit(1), .ebp = 7};
            auto r = cpu.run(plunder.address, regs, {0x004BA6C7});
            ASSERT_TRUE(r.ok) << r.error;
            // The replaced instructions: xor edi, edi / mov ecx, ebx / mov eax, [ebx].
            EXPECT_EQ(r.regs,
                      (X86Registers{
                          .eax = 0xFAC0, .ecx = kFacility, .edx = 3, .ebx = kFacility, .esi = 5, .edi = 0, .ebp = 7}));
            EXPECT_EQ(r.esp, X86Emulator::kStackTop);
            if (c.loss < 0) {
                EXPECT_EQ(populations(7).second, 5000000u);
                EXPECT_TRUE(notices().empty());
                // A percentage of 0 has to stop before the draw, not after it, because the range
                // would be empty.
                if (c.percent == 0) {
                    EXPECT_TRUE(randomBounds().empty());
                }
                continue;
            }
            EXPECT_EQ(populations(7), std::make_pair(1000000u, 5000000u - std::uint32_t(c.loss)));
            // One draw in every case with a loss: query 0x129 doubles the drawn percentage, 2 % to
            // 4 %, and does not draw again.
            EXPECT_EQ(randomBounds(), (std::vector<std::uint32_t>{c.percent}));
            EXPECT_EQ(notices(), (std::vector<std::vector<std::uint32_t>>{{std::uint32_t(-c.loss), 5, kFacility, 0}}));
        }
}

// ---- Siege ------------------------------------------------------------------------

TEST_F(PopulationMoves, ABesiegedBaseWithoutFoodLosesCityPopulation)
{
    const blocks::Block &siege = Built("PopulationSiegeLoss");
    const struct {
        const char *what;
        std::uint32_t n, besieged;
        // Signed, because a base can be in debt. Both 0 and -20 count as no food, while 1 is
        // enough to prevent the loss; an unsigned comparison would take -20 for a huge store.
        std::int32_t food;
        std::uint32_t halved, percent;
        std::int32_t loss;  // -1: nothing happens
    } cases[] = {
        {"random(5) + 1", 9, 1, 0, 0, 5, 50000},
        {"debt", 9, 1, -20, 0, 5, 50000},
        {"query 0x118 halves", 9, 1, 0, 1, 5, 25000},
        {"a gate's food", 45, 1, 0, 0, 20, 20000},  // of the gate's 100000
        {"food left", 9, 1, 1, 0, 5, -1},
        {"a gate's food left", 45, 1, 1, 0, 5, -1},
        {"not besieged", 9, 0, 0, 0, 5, -1},
        {"percentage 0", 9, 1, 0, 0, 0, -1},
    };
    for (Removal removal : {Removal::Routine, Removal::Caller})
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            reset();
            stubQuery(removal);
            stubNotice(removal);
            cpu.load(siege.address, siege.bytes);
            cpu.poke8(siege.addressOf("slot_percent"), std::uint8_t(c.percent));
            const std::uint32_t city = c.n < 42 ? 1000000 : 100000;
            populations(c.n, city, 5000000);
            // The food lies 4 before the city population in all three kinds of record, so the gate
            // cases check that the block looks in the gate's own record and not in a city's.
            cpu.poke32(slot(c.n) - 4, std::uint32_t(c.food));
            cpu.stub(
                0x004B99B0, 1,
                [&](const StubCall &call) {
                    EXPECT_EQ(call.ecx, kWarObject);
                    return call.args.at(0) == base(c.n) ? c.besieged : 0u;
                },
                removal);
            answers[{base(c.n), 0x118}] = c.halved;
            const X86Registers regs{.eax = 1, .ecx = 2, .edx = 3, .ebx = 4, .esi = 5, .edi = base(c.n), .ebp = 7};
            // The game's value at [esp+0x10], which the replaced code increments.
            auto r = cpu.run(siege.address, regs, {0x00599B75}, {0, 0, 0, 0, 41});
            ASSERT_TRUE(r.ok) << r.error;
            X86Registers expected = regs;
            expected.eax = 42;
            EXPECT_EQ(r.regs, expected);
            EXPECT_EQ(r.esp, X86Emulator::kStackTop - 4 * 5);
            if (c.loss < 0) {
                EXPECT_EQ(populations(c.n).first, city);
                EXPECT_TRUE(notices().empty());
                continue;
            }
            EXPECT_EQ(populations(c.n), std::make_pair(city - std::uint32_t(c.loss), 5000000u));
            EXPECT_EQ(notices(), (std::vector<std::vector<std::uint32_t>>{{std::uint32_t(-c.loss), 5, base(c.n), 0}}));
        }
}

// ---- Field levies ---------------------------------------------------------------------

// Unit 1 stands on cell (10, 20) in the territory of base 7; its home is
// base 12; it has 3000 soldiers (+0x18).
class FieldLevy : public PopulationMoves {
protected:
    // Cells take 20 bytes and lie 200 to a step of the first coordinate, so (10, 20) is cell 2020,
    // at 40400 bytes from the table's start.
    static constexpr std::uint32_t kCell = 0x06FB0E68 + 20 * (200 * 10 + 20);
    void setUpLevy(Removal removal, std::uint32_t territory = 7, std::uint32_t terrain = 1)
    {
        for (const char *name :
             {"PopulationCaptureAmount", "PopulationVillagerTransfer", "PopulationLevyAmounts", "PopulationFieldLevy"})
            cpu.load(Built(name).address, Built(name).bytes);
        stubQuery(removal);
        stubNotice(removal);
        cpu.map(kCell, 20);
        // The terrain is in the low five bits and the territory's base number above them: base 7
        // with terrain 1 gives 225.
        cpu.poke32(kCell + 4, territory << 5 | terrain);
        cpu.poke32(unit(1), kMethods);
        // The first coordinate is in the low word and the second in the high word. As they differ,
        // swapping them would lead to another cell.
        cpu.poke32(unit(1) + 0x3C, 20u << 16 | 10u);
        cpu.poke16(unit(1) + 0x18, 3000);
        populations(7, 1000000, 1000000);
        populations(12, 100000, 100000);
        // The block makes this game call before its own work, and the result must still be in EAX
        // at the end.
        cpu.stub(0x00599B90, 0, 0x5151u);
        cpu.stub(
            0x00495C50, 1,
            [this](const StubCall &call) {
                EXPECT_EQ(call.ecx, unit(1));
                return call.args.at(0) == base(7) ? accepts : 0u;
            },
            removal);
        cpu.stub(0x00495520, 0, [](const StubCall &call) { return call.ecx == unit(1) ? 12u : 99u; });
        cpu.stub(
            kChance, 1, [this](const StubCall &) { return chance; }, Removal::Caller);
        for (std::uint32_t routine : {0x004AE510u, 0x004AE570u})
            cpu.stub(
                routine, 2,
                [](const StubCall &call) {
                    EXPECT_EQ(call.ecx, kWarObject);
                    EXPECT_EQ(call.args.at(0), unit(1));
                    // The answer differs from the amount asked for, so the notices show which of
                    // the two they report: 199 asked gives 1199.
                    return call.args.at(1) + 1000;  // what the unit took
                },
                removal);
        // The unit needs both answers: 0x10E for the capture and 0x10C for the levies. The base's
        // refusals, 0x10F and 0x10D, are 0 by being absent.
        answers[{unit(1), 0x10E}] = 1;
        answers[{unit(1), 0x10C}] = 1;
    }
    // Runs the block once from its start to the return address and checks what holds in every
    // case. ECX and EDX may change, so their expected values are copied from the result.
    X86Run levy()
    {
        const X86Registers regs{.eax = 1, .ecx = 2, .edx = 3, .ebx = 4, .esi = unit(1), .edi = 6, .ebp = 7};
        auto r = cpu.run(Built("PopulationFieldLevy").address, regs, {0x0057FCEF});
        EXPECT_TRUE(r.ok) << r.error;
        X86Registers expected = regs;
        expected.eax = 0x5151;  // the game's call's result
        expected.ecx = r.regs.ecx;
        expected.edx = r.regs.edx;
        EXPECT_EQ(r.regs, expected);
        EXPECT_EQ(r.esp, X86Emulator::kStackTop);
        EXPECT_EQ(cpu.calls(0x00599B90).size(), 1u) << "the game's call first";
        return r;
    }
    // Read by the stubs at call time. reset() leaves them alone, so a loop over cases must set
    // both each time.
    std::uint32_t accepts = 1, chance = 1;
};

TEST_F(FieldLevy, VillagersGoHomeAndTheUnitCollectsBothLevies)
{
    for (Removal removal : {Removal::Routine, Removal::Caller}) {
        reset();
        setUpLevy(removal);
        levy();
        // Capture: min(1000000 / 100, 3000 x (9 + 1) / 100) = 300.
        EXPECT_EQ(populations(7).second, 1000000u - 300u);
        EXPECT_EQ(populations(12).second, 100000u + 300u);
        // Levies: 99 + 1000000 / 10000 and 399 + 999700 / 10000.
        EXPECT_EQ(cpu.calls(0x004AE510).at(0).args.at(1), 199u);
        // The village is counted after the capture: 999700 / 10000 is cut to 99. Counted before
        // it, the amount would be 499.
        EXPECT_EQ(cpu.calls(0x004AE570).at(0).args.at(1), 498u);
        EXPECT_EQ(notices(), (std::vector<std::vector<std::uint32_t>>{{std::uint32_t(-300), 5, base(7), 0},
                                                                      {300, 5, unit(1), 0},
                                                                      {1199, 3, unit(1), 0},
                                                                      {1498, 4, unit(1), 0}}));
    }
}

TEST_F(FieldLevy, EachConditionStopsItsPart)
{
    const struct {
        const char *what;
        // `chance` is the answer to every chance call of the run, so 0 stops the capture and both
        // draws together; the levy then has only its fixed part, 1000000 / 10000 = 100.
        std::uint32_t territory, terrain, accepts, chance;
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> answers;
        std::uint32_t villageLost, gold;  // gold 0: no levy
    } cases[] = {
        {"outside the bases", 100, 1, 1, 1, {}, 0, 0},
        {"not accepted", 7, 1, 0, 1, {}, 0, 0},
        {"terrain 2", 7, 2, 1, 1, {}, 0, 0},
        {"terrain 10", 7, 10, 1, 1, {}, 300, 199},
        {"base refuses the capture", 7, 1, 1, 1, {{{base(7), 0x10F}, 1}}, 0, 199},
        {"unit does not capture", 7, 1, 1, 1, {{{unit(1), 0x10E}, 0}}, 0, 199},
        {"base refuses the levy", 7, 1, 1, 1, {{{base(7), 0x10D}, 1}}, 300, 0},
        {"unit does not levy", 7, 1, 1, 1, {{{unit(1), 0x10C}, 0}}, 300, 0},
        // Chance fails: no capture, the draws count 0.
        {"no luck", 7, 1, 1, 0, {}, 0, 100},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        accepts = c.accepts;
        chance = c.chance;
        setUpLevy(Removal::Routine, c.territory, c.terrain);
        // Must come after setUpLevy, which sets the unit's answers to 1 and would overwrite the
        // zeros of these cases.
        for (const auto &[key, value] : c.answers)
            answers[key] = value;
        levy();
        EXPECT_EQ(populations(7).second, 1000000u - c.villageLost);
        // Whoever leaves base 7 arrives at base 12, so one number serves for both sides.
        EXPECT_EQ(populations(12).second, 100000u + c.villageLost);
        if (c.gold == 0) {
            EXPECT_TRUE(cpu.calls(0x004AE510).empty());
        } else {
            EXPECT_EQ(cpu.calls(0x004AE510).at(0).args.at(1), c.gold);
        }
    }
}

TEST_F(FieldLevy, AUnitWithoutAHomeCapturesNobody)
{
    setUpLevy(Removal::Routine);
    // Replaces home 12 with the first number past the registry. The capture must stop before the
    // villagers leave base 7, since there is nowhere to add them.
    cpu.stub(0x00495520, 0, 87u);
    levy();
    EXPECT_EQ(populations(7).second, 1000000u);
    EXPECT_EQ(cpu.calls(0x004AE510).size(), 1u) << "the levy goes on";
}

}  // namespace
