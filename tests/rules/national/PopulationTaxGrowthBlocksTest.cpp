// The population's tax, market and farm, technique-point and growth-part
// blocks run in the x86 emulator: bases in the game's registry with their
// records, the game's routines as stubs (where a routine's removal of its
// arguments is unknown, both ways).
#include "blocks/app.h"
#include "blocks/rules.h"
#include "platform/BlockWrites.h"
#include "tests/support/BuiltBlock.h"
#include "tests/support/X86Emulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using testsupport::StubCall;
using testsupport::X86Emulator;
using testsupport::X86Registers;
using Removal = X86Emulator::Removal;

constexpr auto Built = testsupport::BuiltIn<blocks::rules::find>;

std::uint32_t Bits(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

float Float(std::uint32_t u)
{
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

constexpr Removal kBoth[] = {Removal::Routine, Removal::Caller};

// Game routines and objects the blocks call.
constexpr std::uint32_t kLookup = 0x00490D00, kGeneralLookup = 0x00490B00, kObjectBase = 0x0047C4C0;
constexpr std::uint32_t kIsValid = 0x0047A630, kRandom = 0x00472150, kAttribute = 0x00489030, kMayor = 0x00486890;
constexpr std::uint32_t kForce = 0x00490AA0, kTechPoints = 0x004B6580, kEconomyA = 0x0049EA30;
constexpr std::uint32_t kEconomyB = 0x0049E770, kFill = 0x004CEAE0, kRegistry = 0x004829D0, kFlag = 0x0047B3C0;
constexpr std::uint32_t kActor = 0x004866F0, kCityCode = 0x00491180, kCityTest = 0x004C0C30;
constexpr std::uint32_t kRoot = 0x07201958, kWar = 0x0799895C, kEconomy = 0x0780B3CC;

// Bases n at kBases + 0x100 n (kind at +8, function table kMethods), their
// records in the game's tables, and the base's routines: the query (+0x58)
// answers from `answers`, the side (+0x48), the owner's number (+0x40).
class PopulationParts : public ::testing::Test {
protected:
    static constexpr std::uint32_t kBases = 0x00600000, kMethods = 0x00680000;
    static constexpr std::uint32_t kQuery = 0x00690000, kSide = 0x00690100, kOwner = 0x00690200;
    static constexpr std::uint32_t kCities = 0x07201B30, kGates = 0x07207B00, kPorts = 0x072080A0;

    void SetUp() override
    {
        for (const blocks::Block &b : blocks::app::all())
            cpu.load(b.address, b.bytes);
        for (const char *name : {"PopulationCityGetter", "PopulationVillageGetter", "PopulationCitySetter",
                                 "PopulationVillageSetter", "PopulationCityAdder", "PopulationVillageAdder"})
            load(name);
        cpu.map(kBases, 0x100 * 88);
        cpu.map(kMethods, 0x100);
        cpu.poke32(kMethods + 0x58, kQuery);
        cpu.poke32(kMethods + 0x48, kSide);
        cpu.poke32(kMethods + 0x40, kOwner);
        for (std::uint32_t n = 0; n < 87; ++n) {
            cpu.poke32(base(n), kMethods);
            cpu.poke32(base(n) + 8, n < 42 ? 0 : n < 52 ? 1 : 2);
        }
        cpu.map(kCities, 0x7208000 + 144 * 35 - kCities);
        cpu.map(kRoot, 0x100);
        cpu.stub(kLookup, 1, [](const StubCall &c) { return c.args.at(0) <= 86 ? base(c.args[0]) : 0u; });
        query(Removal::Routine);
    }
    static std::uint32_t base(std::uint32_t n) { return kBases + 0x100 * n; }
    static std::uint32_t city(std::uint32_t n) { return kCities + 584 * n; }
    static std::uint32_t slot(std::uint32_t n)
    {
        return n < 42 ? city(n) + 0x4C : n < 52 ? kGates + 144 * (n - 42) + 0x30 : kPorts + 144 * (n - 52) + 0x30;
    }
    void load(const char *name) { cpu.load(Built(name).address, Built(name).bytes); }
    void populations(std::uint32_t n, std::int32_t cityPopulation, std::int32_t villagePopulation)
    {
        cpu.poke32(slot(n), std::uint32_t(cityPopulation));
        cpu.poke32(slot(n) + 0x24, std::uint32_t(villagePopulation));
    }
    // The query answers `answers[number]` (0 for others), for any base.
    void query(Removal removal)
    {
        cpu.stub(
            kQuery, 1,
            [this](const StubCall &c) {
                auto it = answers.find(c.args.at(0));
                return it == answers.end() ? 0u : it->second;
            },
            removal);
    }
    std::uint32_t call(const char *name, X86Registers regs, std::vector<std::uint32_t> args = {})
    {
        const X86Registers before = regs;
        auto r = cpu.call(Built(name).address, regs, args);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_TRUE(X86Emulator::calleeSavedKept(before, r.regs)) << name;
        EXPECT_EQ(r.argBytesRemoved, int(4 * args.size())) << name;
        return r.regs.eax;
    }
    std::uint32_t callAt(std::uint32_t entry, X86Registers regs, std::vector<std::uint32_t> args = {})
    {
        const X86Registers before = regs;
        auto r = cpu.call(entry, regs, args);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_TRUE(X86Emulator::calleeSavedKept(before, r.regs)) << std::hex << entry;
        EXPECT_EQ(r.argBytesRemoved, int(4 * args.size())) << std::hex << entry;
        return r.regs.eax;
    }
    void setUpGrowth();
    static constexpr std::uint32_t kHarvest = 0x00910B68, kToVillage = 0x00910CA8, kToCity = 0x00910CF0;
    static constexpr std::uint32_t kBaseCity = 0x00487920, kNotice = 0x00588B50, kTech = 0x00690300;
    static constexpr std::uint32_t kPerson = 0x00444000;
    std::map<std::uint32_t, std::uint32_t> answers;
    X86Emulator cpu;
};

TEST(PopulationTaxGrowthBlocks, PlacesAndParameters)
{
    const struct {
        const char *name;
        std::uint32_t address;
    } blocks[] = {
        {"PopulationTaxIncome", 0x009107F0},   {"PopulationIncomeStubs", 0x00910890},
        {"PopulationMarketFarm", 0x009108C0},  {"PopulationTaxScaling", 0x00910960},
        {"PopulationGateTax", 0x00910998},     {"PopulationGateTaxTurn", 0x009109C8},
        {"PopulationPortTaxTurn", 0x00910A00}, {"PopulationTaxBaseCode", 0x00599642},
        {"PopulationDevelopment", 0x00910A60}, {"PopulationSafetyMayorCurve", 0x00910AA0},
        {"PopulationBuildings", 0x00910BB8},   {"PopulationSeason", 0x00910C48},
        {"PopulationTechPoints", 0x00910F10},  {"PopulationBigCity", 0x00910B40},
    };
    for (const auto &b : blocks) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(Built(b.name).address, b.address);
    }
    const struct {
        const char *block, *label;
        std::uint32_t at;
    } slots[] = {
        {"PopulationTaxIncome", "slot_city_rates", 0x00910830},
        {"PopulationTaxIncome", "slot_village_rates", 0x00910880},
        {"PopulationTaxIncome", "PopulationVillageIncome", 0x00910840},
        {"PopulationMarketFarm", "slot_market_unit", 0x009108D2},
        {"PopulationMarketFarm", "slot_market_lower", 0x009108DA},
        {"PopulationMarketFarm", "slot_market_upper", 0x009108DC},
        {"PopulationMarketFarm", "PopulationFarm", 0x00910910},
        {"PopulationMarketFarm", "slot_farm_unit", 0x00910922},
        {"PopulationMarketFarm", "slot_farm_lower", 0x0091092A},
        {"PopulationMarketFarm", "slot_farm_upper", 0x0091092C},
        {"PopulationDevelopment", "slot_city_develop", 0x00910A78},
        {"PopulationDevelopment", "PopulationVillageDevelopment", 0x00910A80},
        {"PopulationDevelopment", "slot_village_develop", 0x00910A98},
        {"PopulationSafetyMayorCurve", "PopulationMayorTerm", 0x00910AC0},
        {"PopulationSafetyMayorCurve", "slot_mayor_attribute", 0x00910AE3},
        {"PopulationSafetyMayorCurve", "PopulationGrowthCurve", 0x00910AF8},
        {"PopulationBuildings", "PopulationVillageBuildings", 0x00910C00},
        {"PopulationBigCity", "slot_big_city", 0x00910B55},
        {"PopulationGrowth", "slot_city_baseline", 0x00910DDD},
        {"PopulationGrowth", "slot_village_baseline", 0x00910E64},
        {"PopulationSeason", "slot_season", 0x00910C9C},
        {"PopulationTechPoints", "slot_city_ratio", 0x00910F4F},
        {"PopulationTechPoints", "slot_village_ratio", 0x00910F7E},
    };
    for (const auto &s : slots)
        EXPECT_EQ(Built(s.block).addressOf(s.label), s.at) << s.label;
    // The coefficients' bytes are the immediates of additions (83 C0+r ib).
    const auto &tp = Built("PopulationTechPoints");
    EXPECT_EQ(tp.bytes[0x3D], 0x83);
    EXPECT_EQ(tp.bytes[0x6C], 0x83);
    // The exact hooks land on the caves' entries.
    const struct {
        std::uint32_t at;
        std::vector<std::uint8_t> bytes;
        std::uint32_t entry;
    } branches[] = {
        {0x0049E5C5, {0xE9, 0xC6, 0x22, 0x47, 0x00}, 0x00910890},
        {0x0049E845, {0xE9, 0x5E, 0x20, 0x47, 0x00}, 0x009108A8},
        {0x0049E64B, {0xE9, 0x70, 0x22, 0x47, 0x00}, 0x009108C0},
        {0x0049E8DC, {0xE9, 0x2F, 0x20, 0x47, 0x00}, 0x00910910},
        {0x0049E7E0, {0xE8, 0x0B, 0x20, 0x47, 0x00}, 0x009107F0},
        {0x0049E7E6, {0xE8, 0x75, 0x21, 0x47, 0x00}, 0x00910960},
        {0x0049EAA0, {0xE8, 0x9B, 0x1D, 0x47, 0x00}, 0x00910840},
        {0x0049EAA6, {0xE8, 0xB5, 0x1E, 0x47, 0x00}, 0x00910960},
        {0x005996DF, {0xE9, 0xB4, 0x72, 0x37, 0x00}, 0x00910998},
        {0x005906CA, {0xE9, 0xF9, 0x02, 0x38, 0x00}, 0x009109C8},
        {0x00590717, {0xE9, 0xE4, 0x02, 0x38, 0x00}, 0x00910A00},
        {0x00910FCD, {0xE8, 0x76, 0xFD, 0xFF, 0xFF}, Built("PopulationGrowth").address},
    };
    for (const auto &b : branches) {
        std::uint32_t target = 0;
        ASSERT_TRUE(game::Rel32Target(b.at, b.bytes, target));
        EXPECT_EQ(target, b.entry) << std::hex << b.at;
    }
}

// sqrt(population) x the rate of the kind, rounded; + 50 % for 0x119/0x11A.
TEST_F(PopulationParts, TaxIncomeFromTheSquareRootOfThePopulation)
{
    load("PopulationTaxIncome");
    cpu.poke32(0x00910834, Bits(0.33f));  // the gate's city-population rate
    populations(3, 1000000, 5000000);
    populations(45, 10000, 250000);
    populations(60, 0, -5);
    for (Removal removal : kBoth) {
        query(removal);
        const X86Registers r{.ebx = 0xB0, .esi = 0x51, .edi = 0xD1, .ebp = 0xBE};
        auto with = [&](std::uint32_t n) {
            X86Registers b = r;
            b.ecx = base(n);
            return b;
        };
        answers.clear();
        EXPECT_EQ(call("PopulationTaxIncome", with(3)), 1000u);
        EXPECT_EQ(callAt(0x00910840, with(3)), 11180u);  // 2236.07 x 5
        EXPECT_EQ(call("PopulationTaxIncome", with(45)), 33u);
        EXPECT_EQ(callAt(0x00910840, with(45)), 2500u);
        EXPECT_EQ(call("PopulationTaxIncome", with(60)), 0u);    // none left
        EXPECT_EQ(callAt(0x00910840, with(60)), 0u);             // below 0: none
        EXPECT_EQ(call("PopulationTaxIncome", {.ecx = 0}), 0u);  // no base at all
        answers[0x119] = 1;
        EXPECT_EQ(call("PopulationTaxIncome", with(3)), 1500u);
        EXPECT_EQ(callAt(0x00910840, with(3)), 11180u);
        answers[0x11A] = 7;
        EXPECT_EQ(callAt(0x00910840, with(3)), 16770u);
    }
    EXPECT_EQ(cpu.calls(kQuery).back().ecx, base(3));
}

// The stubs push the game's EBP, set EBP to the income of the object's base
// and keep every other register.
TEST_F(PopulationParts, IncomeStubsReplaceTheFieldWithTheIncome)
{
    load("PopulationTaxIncome");
    load("PopulationIncomeStubs");
    populations(9, 40000, 90000);
    constexpr std::uint32_t kObject = 0x00123000;
    cpu.stub(kObjectBase, 0, [](const StubCall &c) { return c.ecx == kObject ? base(9) : 0u; });
    const struct {
        std::uint32_t entry, back, ebp;
        X86Registers regs;
    } cases[] = {
        {0x00910890, 0x0049E5CA, 200, {.eax = 1, .ecx = 2, .edx = 3, .ebx = kObject, .esi = 5, .edi = 6, .ebp = 7}},
        {0x009108A8, 0x0049E84D, 1500, {.eax = 1, .ecx = 2, .edx = 3, .ebx = 4, .esi = kObject, .edi = 6, .ebp = 7}},
    };
    for (const auto &c : cases) {
        auto run = cpu.run(c.entry, c.regs, {c.back});
        ASSERT_TRUE(run.ok) << run.error;
        X86Registers expected = c.regs;
        expected.ebp = c.ebp;
        EXPECT_EQ(run.regs, expected);
        EXPECT_EQ(run.esp, X86Emulator::kStackTop - 4);
        EXPECT_EQ(cpu.peek32(run.esp), 7u) << "the displaced push ebp";
    }
}

// EBX x clamp(population / unit, lower, upper) / 100, + 20 % for the
// building; a unit of 0 leaves the scaling out.
TEST_F(PopulationParts, MarketAndFarmScaleTheFacilityByThePopulation)
{
    load("PopulationMarketFarm");
    const auto &mf = Built("PopulationMarketFarm");
    constexpr std::uint32_t kObject = 0x00123000;
    cpu.stub(kObjectBase, 0, [](const StubCall &c) { return c.ecx == kObject ? base(20) : 0u; });
    struct Case {
        bool farm;
        std::int32_t population, unit, lower, upper;
        std::uint32_t building, value, result;
    };
    const Case cases[] = {
        {false, 50000, 1000, 10, 150, 0, 200, 100},   // 50 %
        {false, 5000, 1000, 10, 150, 0, 200, 20},     // below: 10 %
        {false, 500000, 1000, 10, 150, 0, 200, 300},  // above: 150 %
        {false, 50000, 1000, 80, 60, 0, 200, 120},    // lower above upper: the upper
        {false, 50000, 0, 10, 150, 0, 200, 200},      // unit 0: no scaling
        {false, 50000, 0, 10, 150, 1, 200, 240},      // ... the building still counts
        {false, 50000, 1000, 10, 150, 1, 200, 120},   // 50 % then + 20 %
        {true, 400000, 4000, 10, 150, 0, 300, 300},   // farm 100 %
        {true, 400000, 4000, 10, 150, 1, 300, 360},
    };
    for (Removal removal : kBoth) {
        query(removal);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.population * 10 + c.unit + c.building);
            populations(20, c.farm ? 0 : c.population, c.farm ? c.population : 0);
            const char *p = c.farm ? "slot_farm_" : "slot_market_";
            cpu.poke32(mf.addressOf(std::string(p) + "unit"), std::uint32_t(c.unit));
            cpu.poke8(mf.addressOf(std::string(p) + "lower"), std::uint8_t(c.lower));
            cpu.poke32(mf.addressOf(std::string(p) + "upper"), std::uint32_t(c.upper));
            answers.clear();
            answers[c.farm ? 0x121 : 0x120] = c.building;
            std::vector<std::uint32_t> stack(12, 0x5A5A);
            stack[8] = kObject;  // [esp+0x20]
            const X86Registers regs{.eax = 1, .ecx = 2, .edx = 3, .ebx = c.value, .esi = 5, .edi = 6, .ebp = 7};
            const std::uint32_t back = c.farm ? 0x0049E8E1 : 0x0049E650;
            auto run = cpu.run(c.farm ? 0x00910910 : 0x009108C0, regs, {back}, stack);
            ASSERT_TRUE(run.ok) << run.error;
            X86Registers expected = regs;
            expected.ebx = c.result;
            EXPECT_EQ(run.regs, expected);
            EXPECT_EQ(run.esp, X86Emulator::kStackTop - 4 * 12);
        }
    }
}

// (5 - v) x 25 % for a player's base, 100 % or (v = 2) 125 % otherwise.
TEST_F(PopulationParts, TaxScalingByTheGameValueAndTheSide)
{
    load("PopulationTaxScaling");
    cpu.map(0x07201978, 4);
    const struct {
        std::uint32_t side, value, amount, result;
    } cases[] = {
        {1, 1, 1000, 1000}, {1, 3, 1000, 500}, {1, 2, 1000, 750}, {0, 2, 1000, 1250}, {0, 3, 1000, 1000},
    };
    for (const auto &c : cases) {
        cpu.stub(kSide, 0, c.side);
        cpu.poke32(0x07201978, c.value);
        EXPECT_EQ(call("PopulationTaxScaling", {.ebx = 1, .esi = base(4), .edi = 3, .ebp = 4}, {c.amount}), c.result);
    }
}

// The gate and port caves with the game's stack as at their jumps.
TEST_F(PopulationParts, GateAndPortTaxCaves)
{
    load("PopulationGateTax");
    load("PopulationGateTaxTurn");
    load("PopulationPortTaxTurn");
    for (Removal removal : kBoth) {
        query(removal);
        cpu.stub(kEconomyB, 1, 801u, removal);
        cpu.stub(kEconomyA, 1, 600u, removal);
        cpu.stub(kFill, 2, 0u, removal);
        const std::uint32_t b = base(50);
        const X86Registers regs{.ebx = 0xB0, .esi = 0x51, .edi = b, .ebp = 0xBE};
        // 0x00910998: half the value when the base answers for 0x59.
        for (std::uint32_t answer : {0u, 1u}) {
            answers = {{0x59, answer}};
            auto run = cpu.run(0x00910998, regs, {0x005996E4}, {0x11, 0x22});
            ASSERT_TRUE(run.ok) << run.error;
            EXPECT_EQ(run.regs.esi, answer ? 400u : 0u);
            EXPECT_EQ(run.regs.ecx, kWar);
            EXPECT_EQ(run.regs.ebx, 0xB0u);
            EXPECT_EQ(run.esp, X86Emulator::kStackTop - 8);
        }
        EXPECT_EQ(cpu.calls(kEconomyB).back().ecx, kEconomy);
        EXPECT_EQ(cpu.calls(kEconomyB).back().args.at(0), b);
        // 0x009109C8: the fill on the game's buffer, EBP the value, halved
        // when [esp+0x1B4] is set.
        for (std::uint32_t flag : {0u, 1u}) {
            std::vector<std::uint32_t> stack(0x1B4 / 4 + 1, 0);
            stack[0x1B4 / 4] = flag;
            auto run = cpu.run(0x009109C8, regs, {0x005906CF}, stack);
            ASSERT_TRUE(run.ok) << run.error;
            const std::uint32_t entry = X86Emulator::kStackTop - 4 * std::uint32_t(stack.size());
            EXPECT_EQ(run.regs.ebp, flag ? 400u : 801u);
            EXPECT_EQ(run.regs.ecx, kWar);
            EXPECT_EQ(run.regs.ebx, 0xB0u);
            EXPECT_EQ(run.regs.esi, 0x51u);
            EXPECT_EQ(run.esp, entry);
            const StubCall &fill = cpu.calls(kFill).back();
            EXPECT_EQ(fill.ecx, entry + 0x50);
            EXPECT_EQ(fill.args, (std::vector<std::uint32_t>{b, 0}));
        }
        // 0x00910A00: the registry's answer stored at [esp+0x24]; skipped when
        // it and [esp+0x1B8] are 0; else ESI the value, halved by the flag,
        // + 50 % when the object at [esp+0x2C] holds for 2.
        constexpr std::uint32_t kHolder = 0x00777000;
        const struct {
            std::uint32_t registry, flag, holds;
            bool skipped;
            std::uint32_t esi;
        } turns[] = {
            {0, 0, 1, true, 0x51}, {5, 0, 0, false, 600}, {0, 1, 0, false, 300},
            {5, 1, 1, false, 450}, {5, 0, 1, false, 900},
        };
        for (const auto &t : turns) {
            SCOPED_TRACE(t.registry * 100 + t.flag * 10 + t.holds);
            cpu.stub(kRegistry, 0, t.registry);
            cpu.stub(kFlag, 1, t.holds, removal);
            std::vector<std::uint32_t> stack(0x1B8 / 4 + 1, 0);
            stack[0x1B8 / 4] = t.flag;
            stack[0x2C / 4] = kHolder;
            auto run = cpu.run(0x00910A00, regs, {0x0059071C, 0x00590772}, stack);
            ASSERT_TRUE(run.ok) << run.error;
            const std::uint32_t entry = X86Emulator::kStackTop - 4 * std::uint32_t(stack.size());
            EXPECT_EQ(run.eip, t.skipped ? 0x00590772u : 0x0059071Cu);
            EXPECT_EQ(run.esp, entry);
            EXPECT_EQ(cpu.peek32(entry + 0x24), t.registry);
            EXPECT_EQ(run.regs.esi, t.esi);
            EXPECT_EQ(run.regs.ebx, 0xB0u);
            EXPECT_EQ(cpu.calls(kRegistry).back().ecx, kRoot);
            if (!t.skipped) {
                EXPECT_EQ(run.regs.ecx, kWar);
                EXPECT_EQ(cpu.calls(kFlag).back().ecx, kHolder);
                EXPECT_EQ(cpu.calls(kFlag).back().args.at(0), 2u);
                EXPECT_EQ(cpu.calls(kEconomyA).back().args.at(0), b);
            }
        }
    }
}

// The rewritten game code: EDI and [esp+0x18] the actor's value; three ways on.
TEST_F(PopulationParts, RewrittenTaxCodeBranchesOnTheValueAndTheQuery)
{
    load("PopulationTaxBaseCode");
    const std::uint32_t b = base(44);
    const struct {
        std::uint32_t value, answer, exit;
    } cases[] = {{0, 1, 0x005996F9}, {7, 0, 0x005996A0}, {7, 1, 0x00599672}};
    for (Removal removal : kBoth) {
        query(removal);
        for (const auto &c : cases) {
            cpu.stub(kActor, 0, c.value);
            answers = {{0x59, c.answer}};
            auto run = cpu.run(0x00599642, {.ebx = 1, .esi = 2, .edi = 3, .ebp = b},
                               {0x005996F9, 0x005996A0, 0x00599672}, std::vector<std::uint32_t>(8, 0));
            ASSERT_TRUE(run.ok) << run.error;
            EXPECT_EQ(run.eip, c.exit);
            EXPECT_EQ(run.regs.edi, c.value);
            EXPECT_EQ(cpu.peek32(run.esp + 0x18), c.value);
            EXPECT_EQ(run.esp, X86Emulator::kStackTop - 32);
            EXPECT_EQ(cpu.calls(kActor).back().ecx, b);
        }
    }
}

// The worked example: 1000000 and 5000000 give 125 + 62 = 187 points.
TEST_F(PopulationParts, TechnicalPointsForEveryOwnedBase)
{
    load("PopulationTechPoints");
    const auto &tp = Built("PopulationTechPoints");
    constexpr std::uint32_t kForceRecord = 0x00555000;
    const struct {
        std::uint8_t cityRatio, villageRatio;
        std::uint32_t q127, q128;
        std::uint32_t points;
    } cases[] = {
        {5, 2, 0, 0, 187},
        {0, 0, 1, 1, 125 + 62},  // only the query terms: 5 % and 2 %
        {100, 100, 0, 0, 2500 + 3125},
    };
    for (Removal removal : kBoth) {
        query(removal);
        cpu.stub(kOwner, 0, 7u);
        cpu.stub(kForce, 1, kForceRecord, removal);
        cpu.stub(
            kIsValid, 1, [](const StubCall &c) { return std::uint32_t(c.args.at(0) == kForceRecord); },
            Removal::Caller);
        cpu.stub(kTechPoints, 3, 0u, removal);
        for (const auto &c : cases) {
            for (std::uint32_t n = 0; n < 87; ++n)
                populations(n, 0, 0);
            populations(3, 1000000, 5000000);
            cpu.poke8(tp.addressOf("slot_city_ratio"), c.cityRatio);
            cpu.poke8(tp.addressOf("slot_village_ratio"), c.villageRatio);
            answers = {{0x127, c.q127}, {0x128, c.q128}};
            const std::size_t before = cpu.calls(kTechPoints).size();
            call("PopulationTechPoints", {.ebx = 1, .esi = 2, .edi = 3, .ebp = 4});
            const auto &calls = cpu.calls(kTechPoints);
            ASSERT_EQ(calls.size(), before + 87);
            EXPECT_EQ(calls[before + 3].args, (std::vector<std::uint32_t>{kForceRecord, c.points, kForceRecord}));
            EXPECT_EQ(calls[before + 3].ecx, kWar);
            EXPECT_EQ(calls[before + 4].args.at(1), 0u);
        }
        // A base whose force the validity test rejects earns nothing; a
        // number without a base is passed over.
        cpu.stub(kIsValid, 1, 0u, Removal::Caller);
        const std::size_t before = cpu.calls(kTechPoints).size();
        call("PopulationTechPoints", {.ebx = 1, .esi = 2, .edi = 3, .ebp = 4});
        EXPECT_EQ(cpu.calls(kTechPoints).size(), before);
    }
    EXPECT_EQ(cpu.calls(kForce).back().args.at(0), 7u);
    EXPECT_EQ(cpu.calls(kForce).back().ecx, kRoot);
}

// ESI the base, EDI the record of its city.
TEST_F(PopulationParts, DevelopmentSafetyAndMayorTerms)
{
    load("PopulationDevelopment");
    load("PopulationSafetyMayorCurve");
    const std::uint32_t rec = city(5);
    cpu.poke8(rec + 0x7E, 50);
    cpu.poke8(rec + 0x7F, 90);
    cpu.poke8(rec + 0x85, 15);
    cpu.poke8(0x00910A99, 50);  // the gate's village coefficient
    const X86Registers atCity{.ebx = 1, .esi = base(5), .edi = rec, .ebp = 4};
    const X86Registers atGate{.ebx = 1, .esi = base(43), .edi = rec, .ebp = 4};
    const X86Registers atPort{.ebx = 1, .esi = base(55), .edi = rec, .ebp = 4};
    EXPECT_EQ(call("PopulationDevelopment", atCity), 50u);
    EXPECT_EQ(callAt(0x00910A80, atCity), 90u);
    EXPECT_EQ(call("PopulationDevelopment", atGate), 0u);
    EXPECT_EQ(callAt(0x00910A80, atGate), 45u);
    EXPECT_EQ(callAt(0x00910A80, atPort), 18u);  // 20 %
    // Effective safety: a gate's or port's 10 lower, within 0..100.
    EXPECT_EQ(call("PopulationSafetyMayorCurve", atCity), 15u);
    EXPECT_EQ(call("PopulationSafetyMayorCurve", atGate), 5u);
    cpu.poke8(rec + 0x85, 4);
    EXPECT_EQ(call("PopulationSafetyMayorCurve", atPort), 0u);
    cpu.poke8(rec + 0x85, 200);
    EXPECT_EQ(call("PopulationSafetyMayorCurve", atGate), 100u);
    // Mayor term: the attribute of the slot's index, halved; 0 for a person
    // the validity test rejects.
    constexpr std::uint32_t kPerson = 0x00444000;
    for (Removal removal : kBoth) {
        cpu.stub(kMayor, 0, 321u);
        cpu.stub(kGeneralLookup, 1, [](const StubCall &c) { return c.args.at(0) == 321 ? kPerson : 0u; });
        cpu.stub(
            kIsValid, 1, [](const StubCall &c) { return std::uint32_t(c.args.at(0) == kPerson); }, Removal::Caller);
        cpu.stub(
            kAttribute, 1, [](const StubCall &c) { return 0xFFFFFF00u | (71 + c.args.at(0)); }, removal);
        EXPECT_EQ(callAt(0x00910AC0, atCity), 37u);  // attribute 3: 74 / 2
        cpu.poke8(0x00910AE3, 0);
        EXPECT_EQ(callAt(0x00910AC0, atCity), 35u);
        cpu.poke8(0x00910AE3, 3);
        EXPECT_EQ(cpu.calls(kAttribute).back().ecx, kPerson);
        EXPECT_EQ(cpu.calls(kMayor).back().ecx, base(5));
        cpu.stub(kMayor, 0, 999u);
        EXPECT_EQ(callAt(0x00910AC0, atCity), 0u);
    }
}

// 1.0 within the bounds, B / (x + (B - x) / 16) below, A / 2x above; a
// divisor of 0 gives 1.0.
TEST_F(PopulationParts, GrowthCurveAndItsZeroGuard)
{
    load("PopulationSafetyMayorCurve");
    cpu.load(0x008E8020, std::vector<std::uint8_t>{0x00, 0x00, 0x80, 0x3F});
    const struct {
        std::int32_t x, upper, lower;
        float factor;
    } cases[] = {
        {50000, 180000, 30000, 1.0f},   {30000, 180000, 30000, 1.0f},
        {180000, 180000, 30000, 1.0f},  {10000, 180000, 30000, 30000.0f / (10000 + (20000 >> 4))},
        {360000, 180000, 30000, 0.25f}, {0, 5, 10, 1.0f},  // x + ((B - x) >> 4) = 0
        {0, 0, 100, 100.0f / 6},        {1, 0, 0, 0.0f},   // A = 0 above: 0 / 2
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x);
        const std::uint32_t bits = callAt(0x00910AF8, {.ebx = 1, .esi = 2, .edi = 3, .ebp = 4},
                                          {std::uint32_t(c.x), std::uint32_t(c.upper), std::uint32_t(c.lower)});
        EXPECT_FLOAT_EQ(Float(bits), c.factor);
    }
}

// The multiplier for a city the test calls big (-1), else the value.
TEST_F(PopulationParts, BigCityBonus)
{
    load("PopulationBigCity");
    const std::uint32_t rec = city(7);
    for (Removal removal : kBoth) {
        for (std::uint32_t answer : {0xFFFFFFFFu, 0u, 1u}) {
            cpu.stub(kCityTest, 1, answer, removal);
            const X86Registers r{.ebx = 1, .esi = base(7), .edi = rec, .ebp = 4};
            cpu.poke32(0x00910B55, 120);
            EXPECT_EQ(call("PopulationBigCity", r, {1000}), answer == 0xFFFFFFFFu ? 1200u : 1000u);
            cpu.poke32(0x00910B55, 300);
            EXPECT_EQ(call("PopulationBigCity", r, {777}), answer == 0xFFFFFFFFu ? 2331u : 777u);
            EXPECT_EQ(cpu.calls(kCityTest).back().ecx, rec);
            EXPECT_EQ(cpu.calls(kCityTest).back().args.at(0), 0x26u);
        }
    }
}

TEST_F(PopulationParts, BuildingBonusesRaiseTheGrowth)
{
    load("PopulationBuildings");
    const struct {
        std::uint32_t first, second, city, village;
    } cases[] = {{0, 0, 1000, 1000}, {1, 0, 1500, 1500}, {0, 1, 1200, 1200}, {1, 1, 1500, 1500}};
    for (Removal removal : kBoth) {
        query(removal);
        for (const auto &c : cases) {
            answers = {{0x122, c.first}, {0x123, c.second}, {0x124, c.first}, {0x125, c.second}};
            const X86Registers r{.ebx = 1, .esi = base(8), .edi = 3, .ebp = 4};
            EXPECT_EQ(call("PopulationBuildings", r, {1000}), c.city);
            EXPECT_EQ(callAt(0x00910C00, r, {1000}), c.village);
        }
    }
    answers = {{0x124, 1}};
    EXPECT_EQ(call("PopulationBuildings", {.esi = base(8)}, {1000}), 1000u) << "the village's numbers";
}

// (low + random(high + 1)) x byte +0x7C for the city's code c 0-4 when the
// base answers for 0x11B + c.
TEST_F(PopulationParts, SeasonalBonusByTheCitysCode)
{
    load("PopulationSeason");
    cpu.map(0x0058BBD4, 64);
    cpu.poke8(0x0058BBD4 + 12, 4);
    cpu.poke8(0x0058BBD4 + 13, 1);
    cpu.poke8(0x0058BBD4 + 14, 5);
    const std::uint32_t rec = city(5);
    cpu.poke8(rec + 0x7C, 3);
    const struct {
        std::uint32_t code, answerFor;
        bool largest;
        std::uint32_t bonus;
    } cases[] = {
        {12, 0x11F, true, (5 + 20) * 3},
        {12, 0x11F, false, 5 * 3},
        {13, 0x11C, true, (10 + 40) * 3},
        {13, 0x11B, true, 0},
        {14, 0x120, true, 0},  // code 5: none
    };
    for (Removal removal : kBoth) {
        query(removal);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.code * 1000 + c.answerFor);
            cpu.stub(kCityCode, 1, c.code, removal);
            cpu.stub(
                kRandom, 1, [&](const StubCall &call) { return c.largest ? call.args.at(0) - 1 : 0u; },
                Removal::Caller);
            answers = {{c.answerFor, 1}};
            EXPECT_EQ(call("PopulationSeason", {.ebx = 1, .esi = base(5), .edi = rec, .ebp = 4}), c.bonus);
            EXPECT_EQ(cpu.calls(kCityCode).back().ecx, kRoot);
            EXPECT_EQ(cpu.calls(kCityCode).back().args.at(0), rec);
        }
    }
}

// The growth's world: its parts (the harvest bonus is the caller's), the
// game's routines it asks, base 3 (a city) with the worked figures, gate 45
// of city 3, gate 46 whose city number is out of range.
void PopulationParts::setUpGrowth()
{
    for (const char *name : {"PopulationDevelopment", "PopulationSafetyMayorCurve", "PopulationBigCity",
                             "PopulationTechBonus", "PopulationBuildings", "PopulationSeason", "PopulationGrowth"})
        load(name);
    cpu.load(0x008E8020, std::vector<std::uint8_t>{0x00, 0x00, 0x80, 0x3F});
    cpu.poke32(0x00910ED4, Bits(0.002f));
    const std::uint32_t bounds[12] = {30000,  2000, 10000, 180000, 12000, 60000,
                                      150000, 8000, 40000, 900000, 48000, 240000};
    for (int k = 0; k < 12; ++k)
        cpu.poke32(0x00910ED8 + 4 * k, bounds[k]);
    cpu.poke32(kMethods + 0x60, kTech);
    cpu.stub(kTech, 1, 0u);
    cpu.stub(kCityTest, 1, 0u);
    cpu.stub(kToVillage, 0, 0u);
    cpu.stub(kToCity, 0, 0u);
    cpu.stub(kBaseCity, 0, [](const StubCall &c) { return c.ecx == base(45) ? 3u : 200u; });
    cpu.stub(kMayor, 0, 321u);
    cpu.stub(kGeneralLookup, 1, kPerson);
    cpu.stub(kIsValid, 1, 1u, Removal::Caller);
    cpu.stub(kAttribute, 1, [](const StubCall &c) { return c.args.at(0) == 3 ? 80u : 0u; });
    cpu.stub(kCityCode, 1, 0u);
    cpu.map(0x0058BBD4, 64);
    cpu.poke8(0x0058BBD4, 5);  // no season
    cpu.stub(kNotice, 4, 0u);
    const std::uint32_t rec = city(3);
    cpu.poke8(rec + 0x7E, 50);
    cpu.poke8(rec + 0x7F, 60);
    cpu.poke8(rec + 0x85, 90);
    populations(3, 100000, 400000);
    populations(45, 10000, 40000);
    populations(46, 10000, 40000);
}

// One run of the growth over the registry. The harvest bonus and the
// conversions are stubs.
TEST_F(PopulationParts, GrowthOfEveryBase)
{
    setUpGrowth();
    cpu.stub(kHarvest, 2, [](const StubCall &c) { return c.args.at(0); });
    cpu.stub(kRegistry, 0, 0u);
    call("PopulationGrowth", {.ebx = 1, .esi = 2, .edi = 3, .ebp = 4});
    EXPECT_EQ(cpu.peek32(slot(3)), 100000u) << "the registry says no";
    EXPECT_TRUE(cpu.calls(kNotice).empty());

    cpu.stub(kRegistry, 0, 1u);
    call("PopulationGrowth", {.ebx = 1, .esi = 2, .edi = 3, .ebp = 4});
    // City: m = 40 + 50, s = 90 - 80 = 10: sqrt(100000) x 0.002 x 900 = 569.2.
    // Village: m = 40 + 60, s = 30: sqrt(400000) x 0.002 x 3000 = 3794.7.
    EXPECT_EQ(cpu.peek32(slot(3)), 100569u);
    EXPECT_EQ(cpu.peek32(slot(3) + 0x24), 403795u);
    // The gate grows by its city's record: safety 90 - 10 = 80, its
    // development coefficients 0: the city population does not grow (s = 0),
    // the village population by sqrt(40000) x 0.002 x (80 - 60) x 40 = 320.
    EXPECT_EQ(cpu.peek32(slot(45)), 10000u);
    EXPECT_EQ(cpu.peek32(slot(45) + 0x24), 40320u);
    EXPECT_EQ(cpu.peek32(slot(46) + 0x24), 40000u) << "no city record";
    const auto &notices = cpu.calls(kNotice);
    ASSERT_FALSE(notices.empty());
    bool found = false;
    for (const StubCall &n : notices)
        if (n.args.at(2) == base(3)) {
            found = true;
            EXPECT_EQ(n.args, (std::vector<std::uint32_t>{569 + 3795, 5, base(3), 0}));
            EXPECT_EQ(n.ecx, 0x096A59D8u);
        }
    EXPECT_TRUE(found);
    // Every base with a city record: 42 cities and gate 45 (not 46).
    EXPECT_EQ(notices.size(), 43u);
    EXPECT_EQ(cpu.calls(kToVillage).size(), 43u);
    EXPECT_EQ(cpu.calls(kToCity).size(), 43u);
    EXPECT_EQ(cpu.calls(kHarvest).back().args.at(1), 1u);

    // The notice's arguments left to the caller: the stack holds all the same.
    cpu.stub(kNotice, 4, 0u, Removal::Caller);
    call("PopulationGrowth", {.ebx = 1, .esi = 2, .edi = 3, .ebp = 4});
    EXPECT_GT(cpu.peek32(slot(3)), 100569u);
    EXPECT_EQ(cpu.calls(kNotice).size(), 43u);
}

// The harvest bonus: the value raised by ratio k while the city in EDI has a
// harvest (bit 2 of its state word), else unchanged; both arguments removed,
// every other register kept.
TEST_F(PopulationParts, HarvestRaisesTheValueOfACityWithAHarvest)
{
    const blocks::Block &b = Built("PopulationHarvest");
    EXPECT_EQ(b.address, kHarvest);
    load("PopulationHarvest");
    cpu.poke(0x00910B94, std::vector<std::uint8_t>{200, 25});
    constexpr std::uint32_t kCity = 0x07201B30 + 584 * 5;
    const struct {
        std::uint32_t state, value, k, result;
    } cases[] = {
        {0x0, 4364, 0, 4364},           // no harvest
        {0x3, 4364, 1, 4364},           // plague and locusts only
        {0x4, 4364, 0, 4364 * 3},       // city population: 200 %
        {0x4, 4364, 1, 5455},           // village population: 25 %, truncated
        {0xFFFFFFFF, 10, 1, 12},        // the other bits do not matter
        {0x4, 0xFFFFFFF6, 1, 0xFFFFFFF4},  // -10 -> -12, signed
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.state << " " << c.value << " " << c.k);
        cpu.poke32(kCity + 0x9C, c.state);
        const X86Registers regs{.eax = 9, .ecx = 2, .edx = 3, .ebx = 4, .esi = 5, .edi = kCity, .ebp = 7};
        auto r = cpu.call(b.address, regs, {c.value, c.k});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.argBytesRemoved, 8);
        X86Registers expected = regs;
        expected.eax = c.result;
        EXPECT_EQ(r.regs, expected);
    }
}

// The game's turn reaches the hook at 0x00590CB2: the turn chain calls the
// game's 0x00590490, then the growth (no city has a harvest), the
// technique points and the migration, and goes back to 0x00590CB7 with
// every register as 0x00590490 left it (EAX its result) and the stack as
// the hooked call would have left it.
TEST_F(PopulationParts, TurnChainKeepsWhatTheGamesCallGaveBack)
{
    cpu.instructionLimit = 50'000'000;
    setUpGrowth();
    for (const char *name :
         {"PopulationHarvest", "PopulationTechPoints", "PopulationMigration", "PopulationTurnChain"})
        load(name);
    cpu.load(0x00590CB2, std::vector<std::uint8_t>{0xE9, 0x11, 0x03, 0x38, 0x00});
    constexpr std::uint32_t kTurn = 0x00590490, kResult = 0x13572468, kForceRecord = 0x00555000;
    std::uint32_t cityAtTheCall = 0;
    cpu.stub(kTurn, 0, [&](const StubCall &) {
        cityAtTheCall = cpu.peek32(slot(3));
        return kResult;
    });
    cpu.stub(kRegistry, 0, 1u);
    cpu.stub(kOwner, 0, 7u);
    cpu.stub(kForce, 1, kForceRecord);
    cpu.stub(kTechPoints, 3, 0u);
    cpu.stub(
        kRandom, 1, [](const StubCall &c) { return c.args.at(0) - 1; }, Removal::Caller);
    cpu.stub(0x004B99B0, 1, 0u);  // no siege
    // The migration switched on, with shares of 0: the gate gives its city
    // 2 % of its city population and 10 % of its village population.
    const blocks::Block &migration = Built("PopulationMigration");
    cpu.poke8(migration.addressOf("slot_city_share"), 0);
    cpu.poke8(migration.addressOf("slot_village_share"), 0);
    cpu.poke(0x00911630, std::vector<std::uint8_t>{0xE8, 0x13, 0xFF, 0xFF, 0xFF});

    const X86Registers regs{.eax = 1, .ecx = 0x0C, .edx = 0x0D, .ebx = 0xB0, .esi = 0x51, .edi = 0xD1, .ebp = 0xBE};
    auto r = cpu.run(0x00590CB2, regs, {0x00590CB7});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.eip, 0x00590CB7u);
    EXPECT_EQ(r.esp, X86Emulator::kStackTop);
    X86Registers expected = regs;
    expected.eax = kResult;
    EXPECT_EQ(r.regs, expected);

    EXPECT_EQ(cpu.calls(kTurn).size(), 1u);
    EXPECT_EQ(cityAtTheCall, 100000u) << "the game's call comes first";
    // Growth (without a harvest), then the
    // migration: city 3 grew by 569 and 3795 and took 200 and 4032 of the
    // gate's 10000 and 40320.
    EXPECT_EQ(cpu.peek32(slot(3)), 100569u + 200u);
    EXPECT_EQ(cpu.peek32(slot(3) + 0x24), 403795u + 4032u);
    EXPECT_EQ(cpu.peek32(slot(45)), 10000u - 200u);
    EXPECT_EQ(cpu.peek32(slot(45) + 0x24), 40320u - 4032u);
    EXPECT_EQ(cpu.calls(kNotice).size(), 43u);
    EXPECT_EQ(cpu.calls(kTechPoints).size(), 87u) << "the technique points ran for every base";

    // With the growth's registry value off and the migration's entry straight
    // on, the chain still gives the result back.
    cpu.stub(kRegistry, 0, 0u);
    cpu.poke(0x00911630, std::vector<std::uint8_t>{0xE9, 0x00, 0x00, 0x00, 0x00});
    r = cpu.run(0x00590CB2, regs, {0x00590CB7});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.regs, expected);
    EXPECT_EQ(r.esp, X86Emulator::kStackTop);
    EXPECT_EQ(cpu.peek32(slot(3)), 100569u + 200u);
}

}  // namespace
