// The population blocks: exact bytes reproduced, hooks landing on their
// entries, and the getters, setters and adders run in the x86 emulator over
// small base records.
#include "blocks/app.h"
#include "blocks/rules.h"
#include "platform/BlockWrites.h"
#include "tests/support/BuiltBlock.h"
#include "tests/support/X86Emulator.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::X86Emulator;

// Finds a rules block by its name. The tests take its address, bytes, size() and addressOf()
// labels from the result, so the names used below must match those in the rules build.
constexpr auto Built = testsupport::BuiltIn<blocks::rules::find>;

TEST(PopulationBlocks, PlacesAndLengths)
{
    // Several of these blocks lie end to end, so a length matters as much as an address.
    // PopulationLabels at 0x00910000 is 24 bytes and ends at 0x00910018, where PopulationSlotTest
    // starts, and that one ends at 0x00910030, where the city getter starts. A block that grows
    // would run into its neighbour.
    const struct {
        const char *name;
        std::uint32_t address, size;
    } blocks[] = {
        {"PopulationLabels", 0x00910000, 24},        {"PopulationSlotTest", 0x00910018, 24},
        {"PopulationCitySlotRead", 0x0047B350, 32},  {"PopulationBaseSlotRead", 0x00483500, 32},
        {"PopulationCityGetter", 0x00910030, 120},   {"PopulationVillageGetter", 0x009100A8, 120},
        {"PopulationCitySetter", 0x00910120, 160},   {"PopulationVillageSetter", 0x009101C0, 160},
        {"PopulationCityAdder", 0x00910260, 40},     {"PopulationVillageAdder", 0x00910288, 40},
        {"PopulationGetterStubs", 0x00910348, 32},   {"PopulationMapModeText", 0x00911640, 24},
        {"PopulationTechBonus", 0x00910B98, 32},     {"PopulationTurnChain", 0x00910FC8, 24},
        {"PopulationDisasterStubs", 0x009112F0, 48}, {"PopulationHarvest", 0x00910B68, 48},
    };
    for (const auto &b : blocks) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(Built(b.name).address, b.address);
        EXPECT_EQ(Built(b.name).size(), b.size);
    }
    // The limits sit at offsets 0x39, 0x64 and 0x8F in both setters, for example 0x00910120 + 0x39
    // = 0x00910159. Later tests write to such slots in loaded code, so a shifted label would alter
    // other bytes.
    EXPECT_EQ(Built("PopulationCitySetter").addressOf("slot_limit_city"), 0x00910159u);
    EXPECT_EQ(Built("PopulationCitySetter").addressOf("slot_limit_gate"), 0x00910184u);
    EXPECT_EQ(Built("PopulationCitySetter").addressOf("slot_limit_port"), 0x009101AFu);
    EXPECT_EQ(Built("PopulationVillageSetter").addressOf("slot_limit_city"), 0x009101F9u);
    EXPECT_EQ(Built("PopulationVillageSetter").addressOf("slot_limit_gate"), 0x00910224u);
    EXPECT_EQ(Built("PopulationVillageSetter").addressOf("slot_limit_port"), 0x0091024Fu);
}

// Where the exact calls and jumps lead.
TEST(PopulationBlocks, ExactBranchesLandOnTheirEntries)
{
    // E8 is a call and E9 a jump, and the four bytes after it are a little-endian distance from
    // the end of the five-byte instruction. At 0x0047B355 that is 0x0047B35A + 0x00494CBE =
    // 0x00910018. Distances beginning with 0xFF in the top byte lead backwards.
    const struct {
        std::uint32_t at;
        Bytes bytes;
        std::uint32_t entry;
    } branches[] = {
        {0x0047B355, {0xE8, 0xBE, 0x4C, 0x49, 0x00}, 0x00910018},
        {0x00483505, {0xE8, 0x0E, 0xCB, 0x48, 0x00}, 0x00910018},
        {0x0047BDA5, {0xE8, 0x6E, 0x42, 0x49, 0x00}, 0x00910018},
        {0x0048DA88, {0xE8, 0x8B, 0x25, 0x48, 0x00}, 0x00910018},
        {0x0091034A, {0xE8, 0xE1, 0xFC, 0xFF, 0xFF}, 0x00910030},
        {0x0091035A, {0xE8, 0x49, 0xFD, 0xFF, 0xFF}, 0x009100A8},
        {0x004C715F, {0xE9, 0xE4, 0x91, 0x44, 0x00}, 0x00910348},
        {0x004C716F, {0xE9, 0xE4, 0x91, 0x44, 0x00}, 0x00910358},
        {0x00910FCD, {0xE8, 0x76, 0xFD, 0xFF, 0xFF}, 0x00910D48},
        {0x00910FD2, {0xE8, 0x39, 0xFF, 0xFF, 0xFF}, 0x00910F10},
        {0x00910FD7, {0xE9, 0x54, 0x06, 0x00, 0x00}, 0x00911630},
        {0x00590CB2, {0xE9, 0x11, 0x03, 0x38, 0x00}, 0x00910FC8},
        {0x00911630, {0xE8, 0x13, 0xFF, 0xFF, 0xFF}, 0x00911548},
        {0x00911635, {0xE9, 0x7D, 0xF6, 0xC7, 0xFF}, 0x00590CB7},
        {0x009112F9, {0xE8, 0x3A, 0xFF, 0xFF, 0xFF}, 0x00911238},
        {0x00911311, {0xE8, 0x22, 0xFF, 0xFF, 0xFF}, 0x00911238},
        {0x00910BAE, {0xE8, 0x75, 0x7C, 0xFD, 0xFF}, blocks::app::find("BasePercentage")->address},
    };
    // Some rows form one path: 0x00590CB2 jumps to 0x00910FC8, which calls two routines and jumps
    // on to 0x00911630. That makes one more call and returns to 0x00590CB7, directly behind the
    // five-byte hook. Moving any block on the way means recomputing the distances on both sides of
    // it.
    for (const auto &b : branches) {
        std::uint32_t target = 0;
        ASSERT_TRUE(game::Rel32Target(b.at, b.bytes, target));
        EXPECT_EQ(target, b.entry) << std::hex << b.at;
    }
}

// A machine with the base routines, the population routines, and bases in
// the game's registry: number n is the object at kBases + 0x100 n (its kind
// at +8), its record in the game's record tables.
class Populations : public ::testing::Test {
protected:
    static constexpr std::uint32_t kBases = 0x00600000;
    static constexpr std::uint32_t kLookup = 0x00490D00;
    // The three tables follow each other without a gap: 42 city records of 584 bytes end at
    // 0x07207B00, and 10 gate records of 144 bytes end at 0x072080A0.
    static constexpr std::uint32_t kCities = 0x07201B30, kGates = 0x07207B00, kPorts = 0x072080A0;

    void SetUp() override
    {
        // The app blocks are loaded as a whole because population routines call into base routines
        // among them. The game's own lookup is not a block and is stubbed further down.
        for (const blocks::Block &b : blocks::app::all())
            cpu.load(b.address, b.bytes);
        for (const char *name : {"PopulationCityGetter", "PopulationVillageGetter", "PopulationCitySetter",
                                 "PopulationVillageSetter", "PopulationCityAdder", "PopulationVillageAdder"})
            cpu.load(Built(name).address, Built(name).bytes);
        cpu.map(kBases, 0x100 * 88);
        // The kind has to agree with the number: 0 for 0-41, 1 for 42-51 and 2 for 52-86. The
        // getter test breaks this pairing on purpose.
        for (std::uint32_t n = 0; n < 87; ++n)
            cpu.poke32(base(n) + 8, n < 42 ? 0 : n < 52 ? 1 : 2);
        cpu.map(kCities, 0x7208000 + 144 * 35 - kCities);
        // Stands in for the registry: a number above 86 yields 0, which a routine searching for an
        // object must take as no base. The check on ECX makes sure the lookup is asked of the
        // right game object.
        cpu.stub(kLookup, 1, [](const testsupport::StubCall &c) {
            EXPECT_EQ(c.ecx, 0x07201958u);
            return c.args.at(0) <= 86 ? base(c.args[0]) : 0u;
        });
    }
    static std::uint32_t base(std::uint32_t n) { return kBases + 0x100 * n; }
    // Slot 0 of base n's record.
    static std::uint32_t slot(std::uint32_t n)
    {
        // The number within the kind picks the record, so base 45 is the fourth gate: 0x07207B00 +
        // 144 * 3 + 0x30 = 0x07207CE0. The village population is slot 9, which is 9 * 4 = 0x24
        // bytes further on.
        return n < 42   ? kCities + 584 * n + 0x4C
               : n < 52 ? kGates + 144 * (n - 42) + 0x30
                        : kPorts + 144 * (n - 52) + 0x30;
    }
    // Runs a block as an ordinary function and returns EAX. Besides the result it checks the
    // calling rules: callee-saved registers survive, and the routine itself removes its stack
    // arguments, 0 bytes for getters and setters and 4 for adders.
    std::uint32_t call(const char *name, testsupport::X86Registers regs, std::vector<std::uint32_t> args = {})
    {
        const testsupport::X86Registers before = regs;
        auto r = cpu.call(Built(name).address, regs, args);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_TRUE(X86Emulator::calleeSavedKept(before, r.regs)) << name;
        EXPECT_EQ(r.argBytesRemoved, int(4 * args.size())) << name;
        return r.regs.eax;
    }
    X86Emulator cpu;
};

TEST_F(Populations, GettersReadSlotsZeroAndNineOfEachKind)
{
    // The first and last number of each kind, where a wrong range test or record index would show.
    // The values differ by base and by slot, so reading a neighbouring record cannot pass.
    for (std::uint32_t n : {0u, 41u, 42u, 51u, 52u, 86u}) {
        SCOPED_TRACE(n);
        cpu.poke32(slot(n), 1000 + n);
        cpu.poke32(slot(n) + 0x24, 5000 + n);
        const testsupport::X86Registers r{.ecx = base(n), .ebx = 0xB0, .esi = 0x51, .edi = 0xD1, .ebp = 0xBE};
        EXPECT_EQ(call("PopulationCityGetter", r), 1000 + n);
        EXPECT_EQ(call("PopulationVillageGetter", r), 5000 + n);
    }
    // A base the registry does not know, and a kind outside its number's range.
    EXPECT_EQ(call("PopulationCityGetter", {.ecx = 0x00123400}), 0u);
    // Number 3 belongs to a city but now claims to be a gate. The 77 in its city record must not
    // come back.
    cpu.poke32(base(3) + 8, 1);
    cpu.poke32(slot(3), 77);
    EXPECT_EQ(call("PopulationCityGetter", {.ecx = base(3)}), 0u);
}

TEST_F(Populations, SettersBoundToTheLimitOfTheKind)
{
    const auto &city = Built("PopulationCitySetter");
    cpu.poke32(city.addressOf("slot_limit_gate"), 50);  // below 100: the limit wins
    // Bases 5, 45 and 60 are a city, a gate and a port. The bounds are compared as signed numbers:
    // -7 rises to 100, whereas read as unsigned it would be huge and end at the upper limit.
    const struct {
        std::uint32_t n;
        std::int32_t value, stored;
    } cases[] = {
        {5, 2000000, 1500000}, {5, 50, 100}, {5, -7, 100}, {5, 123456, 123456}, {45, 99999, 50}, {60, 600000, 500000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        const std::uint32_t r = call("PopulationCitySetter", {.eax = std::uint32_t(c.value), .ecx = base(c.n)});
        EXPECT_EQ(r, std::uint32_t(c.stored));
        EXPECT_EQ(cpu.peek32(slot(c.n)), std::uint32_t(c.stored));
    }
    EXPECT_EQ(call("PopulationVillageSetter", {.eax = 9000000, .ecx = base(0)}), 6000000u);
    EXPECT_EQ(cpu.peek32(slot(0) + 0x24), 6000000u);
    EXPECT_EQ(cpu.peek32(slot(0)), 0u) << "the city population is left alone";
    // Without a record nothing is stored and the value comes back.
    EXPECT_EQ(call("PopulationCitySetter", {.eax = 4321, .ecx = 0x00123400}), 4321u);
}

// An adder takes the change on the stack and returns the new population minus the old one, after
// the setter's bounds. Here 1500 - 5000 = -3500 is raised to 100, so the result is 100 - 1500 =
// -1400. For the port, 2004000 is cut to 2000000 and only 1000 of the 5000 counts.
TEST_F(Populations, AddersReturnTheChangeThatTookEffect)
{
    cpu.poke32(slot(10), 1000);
    EXPECT_EQ(call("PopulationCityAdder", {.ecx = base(10)}, {500}), 500u);
    EXPECT_EQ(cpu.peek32(slot(10)), 1500u);
    EXPECT_EQ(call("PopulationCityAdder", {.ecx = base(10)}, {std::uint32_t(-5000)}), std::uint32_t(-1400));
    EXPECT_EQ(cpu.peek32(slot(10)), 100u);
    cpu.poke32(slot(70) + 0x24, 1999000);
    EXPECT_EQ(call("PopulationVillageAdder", {.ecx = base(70)}, {5000}), 1000u);
    EXPECT_EQ(cpu.peek32(slot(70) + 0x24), 2000000u);
}

TEST_F(Populations, RecruitCapShrinksWithASmallPopulation)
{
    const blocks::Block &cap = Built("PopulationRecruitCap");
    cpu.load(cap.address, cap.bytes);
    // With P = city + village and T the threshold, the percentage is f = 200 - 200 * T / (T + P),
    // held to at most 100. In the first row P = 60000, so f = 200 - 150 = 50 and 500 of the 1000
    // offered remain.
    const struct {
        std::uint32_t threshold, city, village, offered, result;
    } cases[] = {
        {180000, 40000, 20000, 1000, 500},           // P = T / 3: half
        {180000, 180000, 0, 1000, 1000},             // P = T: in full
        {180000, 200000, 1, 1000, 1000},             // above T
        {180000, 0, 0, 1000, 0},                     // an empty base recruits nobody
        {0, 0, 0, 1000, 0},                          // T + P = 0: no division
        {400000, 100000, 0, 3000, 3000 * 40 / 100},  // f = 200 - 160 = 40
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.city);
        cpu.poke32(cap.addressOf("slot_threshold"), c.threshold);
        cpu.poke32(slot(7), c.city);
        cpu.poke32(slot(7) + 0x24, c.village);
        // This block is entered in the middle of a game routine, so it is run up to the address it
        // leaves for instead of being called. The three stack words are the registers that routine
        // saved, and the block must restore them as EDI, EBX and EBP and leave the stack empty.
        auto run = cpu.run(cap.address, {.ebx = 1, .esi = c.offered, .edi = base(7), .ebp = 2}, {0x005C3779},
                           {0xD1D1, 0xB0B0, 0xBEBE});
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.regs.eax, c.result);
        EXPECT_EQ(run.regs.edi, 0xD1D1u);
        EXPECT_EQ(run.regs.ebx, 0xB0B0u);
        EXPECT_EQ(run.regs.ebp, 0xBEBEu);
        EXPECT_EQ(run.esp, X86Emulator::kStackTop);
    }
}

// The disaster loss with the game's random routine giving its largest
// value (or 0), query 0x118 answered by the base's function table.
TEST_F(Populations, DisasterLossTakesTheDrawnShareOfBothPopulations)
{
    const blocks::Block &loss = Built("PopulationDisasterLoss");
    cpu.load(loss.address, loss.bytes);
    constexpr std::uint32_t kMethods = 0x00680000, kQuery = 0x00690000;
    cpu.map(kMethods, 0x100);
    // The block asks its query through the object's function table, at entry 0x58, so the base
    // needs a table pointer in its first word.
    cpu.poke32(kMethods + 0x58, kQuery);
    // The village share is twice the city share. In the halved row 2 % of 1000000 is 20000 and 4 %
    // of 5000000 is 200000, which become 10000 and 100000.
    const struct {
        std::uint32_t kind;
        bool halved, largest;
        std::int32_t city, village;
    } cases[] = {
        {0, false, true, -40000, -400000},   // plague: 4 % and 8 %
        {0, false, false, -20000, -200000},  // plague: 2 % and 4 %
        {1, true, true, -10000, -100000},    // locust: 2 % and 4 %, halved
        {1, false, false, 0, 0},             // locust minimum 0 %
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind * 10 + c.largest);
        const std::uint32_t b = base(3);
        cpu.poke32(b, kMethods);
        cpu.poke32(slot(3), 1000000);
        cpu.poke32(slot(3) + 0x24, 5000000);
        cpu.stub(kQuery, 1, [&](const testsupport::StubCall &call) {
            EXPECT_EQ(call.ecx, b);
            return call.args.at(0) == 0x118 ? std::uint32_t(c.halved) : 0u;
        });
        // The routine draws from 0 up to its argument minus 1, so these two answers are the ends
        // of the range.
        cpu.stub(
            0x00472150, 1, [&](const testsupport::StubCall &call) { return c.largest ? call.args.at(0) - 1 : 0u; },
            X86Emulator::Removal::Caller);
        cpu.stub(0x00588B50, 4, 0u, X86Emulator::Removal::Caller);
        // Counted just before the run, so the check below asks for exactly one new notice whatever
        // earlier cases left in the log.
        const std::size_t notices = cpu.calls(0x00588B50).size();
        call("PopulationDisasterLoss", {.ecx = b, .ebx = 1, .esi = 2, .edi = 3, .ebp = 4}, {c.kind});
        EXPECT_EQ(cpu.peek32(slot(3)), std::uint32_t(1000000 + c.city));
        EXPECT_EQ(cpu.peek32(slot(3) + 0x24), std::uint32_t(5000000 + c.village));
        ASSERT_EQ(cpu.calls(0x00588B50).size(), notices + 1);
        const auto &notice = cpu.calls(0x00588B50).back();
        EXPECT_EQ(notice.ecx, 0x096A59D8u);
        // The notice carries both losses as one negative sum, -440000 in the first case.
        EXPECT_EQ(notice.args, (std::vector<std::uint32_t>{std::uint32_t(c.city + c.village), 5, b, 0}));
    }
}

// The recruiting object is base 9 itself here: its side method, query 0x126
// and byte +0x7C.
TEST_F(Populations, RecruitLossTakesVillagersFirst)
{
    const blocks::Block &loss = Built("PopulationRecruitLoss");
    cpu.load(loss.address, loss.bytes);
    EXPECT_EQ(loss.addressOf("slot_multipliers"), 0x009110A4u);
    constexpr std::uint32_t kMethods = 0x00680000, kSide = 0x00690000, kQuery = 0x00690100;
    constexpr std::uint32_t kGameCall = 0x0047B820, kObjectBase = 0x0047C4C0, kBack = 0x005C3BDC;
    cpu.map(kMethods, 0x100);
    cpu.poke32(kMethods + 0x48, kSide);
    cpu.poke32(kMethods + 0x58, kQuery);
    const std::uint32_t b = base(9);
    cpu.poke32(b, kMethods);
    // The total loss is the recruits times a percentage, and with k = 10 the village bears half of
    // it. What the village cannot give falls to the city: with 300 villagers and 100 kept, it
    // gives 200 instead of 500 and the city 800, so the total stays 1000.
    const struct {
        std::uint32_t player, query126, k, village, recruited;
        std::int32_t villageLoss, cityLoss;
    } cases[] = {
        {1, 0, 10, 1000000, 1000, 500, 500},  // the worked example
        {0, 0, 10, 1000000, 1000, 250, 250},  // the computer's 50 %
        {1, 1, 10, 1000000, 1000, 400, 400},  // query 0x126: 80 %
        {1, 0, 10, 300, 1000, 200, 800},      // the village keeps 100
        {1, 0, 0, 1000000, 1000, 0, 1000},    // k = 0: all from the city
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.village);
        cpu.poke32(slot(9), 1000000);
        cpu.poke32(slot(9) + 0x24, c.village);
        cpu.poke8(b + 0x7C, std::uint8_t(c.k));
        cpu.stub(kGameCall, 0, 0x77u);
        cpu.stub(kSide, 0, c.player);
        cpu.stub(kQuery, 1,
                 [&](const testsupport::StubCall &call) { return call.args.at(0) == 0x126 ? c.query126 : 0u; });
        cpu.stub(kObjectBase, 0, b);
        // Also entered mid-routine, with the object in EBX and the recruits in ESI. ESI must come
        // out unchanged even where the loss is smaller than the number recruited.
        auto run = cpu.run(loss.address, {.ebx = b, .esi = c.recruited, .edi = 0xD1, .ebp = 0xBE}, {kBack});
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.regs.esi, c.recruited);
        EXPECT_EQ(run.regs.edi, 0xD1u);
        EXPECT_EQ(run.regs.ebp, 0xBEu);
        EXPECT_EQ(run.regs.ebx, b);
        EXPECT_EQ(run.esp, X86Emulator::kStackTop);
        EXPECT_EQ(cpu.peek32(slot(9) + 0x24), std::uint32_t(c.village - c.villageLoss));
        EXPECT_EQ(cpu.peek32(slot(9)), std::uint32_t(1000000 - c.cityLoss));
    }
}

}  // namespace
