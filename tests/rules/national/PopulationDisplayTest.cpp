// The population display blocks: where they lie and where their hooks lead,
// and the panel caves, the sum line, the map colour case and the mode stubs
// run in the x86 emulator (game routines stubbed; where it is unknown who
// removes a routine's arguments, both ways).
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
using testsupport::StubCall;
using testsupport::X86Emulator;
using testsupport::X86Registers;
using Removal = X86Emulator::Removal;

constexpr auto Built = testsupport::BuiltIn<blocks::rules::find>;

constexpr std::uint32_t kGetterCity = 0x00910030, kGetterVillage = 0x009100A8;
constexpr std::uint32_t kBaseLookup = 0x00490D00, kGameRoot = 0x07201958;
constexpr std::uint32_t kSetText = 0x004D94C0, kPanelStep = 0x00622580, kSumLine = 0x00632D50;

TEST(PopulationDisplayBlocks, PlacesAndWhereTheHooksLead)
{
    const struct {
        const char *name;
        std::uint32_t address;
    } blocks[] = {
        {"PopulationPanelA", 0x009102B0},    {"PopulationPanelB", 0x00910368},  {"PopulationPanelC", 0x00910490},
        {"PopulationPanelD", 0x009105B8},    {"PopulationSumLine", 0x00910648}, {"PopulationMapColour", 0x00910738},
        {"PopulationModeStubs", 0x009107B0},
    };
    for (const auto &b : blocks) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(Built(b.name).address, b.address);
    }
    // The level routines and the base sums are left out of the build.
    for (const char *name : {"PopulationLevels", "PopulationSumsA", "PopulationSumsB"})
        EXPECT_EQ(blocks::rules::find(name), nullptr) << name;

    const struct {
        std::uint32_t at;
        Bytes bytes;
        std::uint32_t entry;
    } hooks[] = {
        {0x0061EDF9, {0xE9, 0xB2, 0x14, 0x2F, 0x00}, 0x009102B0},
        {0x00627C11, {0xE9, 0x52, 0x87, 0x2E, 0x00}, 0x00910368},
        {0x006201A6, {0xE9, 0xE5, 0x02, 0x2F, 0x00}, 0x00910490},
        {0x00625C7E, {0xE9, 0x35, 0xA9, 0x2E, 0x00}, 0x009105B8},
        {0x0063303C, {0xE9, 0x07, 0xD6, 0x2D, 0x00}, 0x00910648},
        // the displaced calls the caves make again
        {0x0061EDF9, {0xE8, 0x82, 0x37, 0x00, 0x00}, kPanelStep},
        {0x00627C11, {0xE8, 0x6A, 0xA9, 0xFF, 0xFF}, kPanelStep},
        {0x006201A6, {0xE8, 0xD5, 0x23, 0x00, 0x00}, kPanelStep},
        {0x00625C7E, {0xE8, 0xFD, 0xC8, 0xFF, 0xFF}, kPanelStep},
        {0x0063303C, {0xE8, 0x0F, 0xFD, 0xFF, 0xFF}, kSumLine},
    };
    for (const auto &h : hooks) {
        std::uint32_t target = 0;
        ASSERT_TRUE(game::Rel32Target(h.at, h.bytes, target));
        EXPECT_EQ(target, h.entry) << std::hex << h.at;
    }
}

// A machine with the population getters and bases 0-86 in the game's
// registry: base n is the object at kBases + 0x100 n, a city, gate or port by
// its number, with its record in the game's record tables.
class PopulationDisplay : public ::testing::Test {
protected:
    static constexpr std::uint32_t kBases = 0x00600000;
    static constexpr std::uint32_t kCities = 0x07201B30, kGates = 0x07207B00, kPorts = 0x072080A0;

    void SetUp() override
    {
        for (const char *name : {"PopulationCityGetter", "PopulationVillageGetter"})
            cpu.load(Built(name).address, Built(name).bytes);
        cpu.map(kBases, 0x100 * 88);
        for (std::uint32_t n = 0; n < 87; ++n)
            cpu.poke32(base(n) + 8, n < 42 ? 0 : n < 52 ? 1 : 2);
        cpu.map(kCities, kPorts + 144 * 35 - kCities);
        cpu.stub(kBaseLookup, 1, [this](const StubCall &c) {
            EXPECT_EQ(c.ecx, kGameRoot);
            return c.args.at(0) <= 86 && c.args[0] != missing ? base(c.args[0]) : 0u;
        });
    }
    static std::uint32_t base(std::uint32_t n) { return kBases + 0x100 * n; }
    static std::uint32_t slot(std::uint32_t n)
    {
        return n < 42   ? kCities + 584 * n + 0x4C
               : n < 52 ? kGates + 144 * (n - 42) + 0x30
                        : kPorts + 144 * (n - 52) + 0x30;
    }
    void populations(std::uint32_t n, std::uint32_t city, std::uint32_t village)
    {
        cpu.poke32(slot(n), city);
        cpu.poke32(slot(n) + 0x24, village);
    }
    void load(const char *name) { cpu.load(Built(name).address, Built(name).bytes); }

    X86Emulator cpu;
    std::uint32_t missing = 0xFFFFFFFF;  // a number the registry has no base for
};

// The panel caves: the displaced call first, then both items formatted and
// shown, then both labels; back behind the hook with the registers the
// displaced call left and the stack as it was.
TEST_F(PopulationDisplay, PanelCavesShowBothFiguresAndTheirLabels)
{
    const struct {
        const char *name;
        std::uint32_t formatter, items[2], values[2], labels[2], back;
        bool objectInEdi;  // C, D: object EDI, panel ESI; A, B: object ESI, panel EBP
    } panels[] = {
        {"PopulationPanelA", 0x004C19F0, {0x3C, 0x3D}, {0x19A9, 0x19B4}, {0x19A7, 0x19B2}, 0x0061EDFE, false},
        {"PopulationPanelB", 0x004C7540, {0x2B, 0x2C}, {0x1A17, 0x1A22}, {0x1A15, 0x1A20}, 0x00627C16, false},
        {"PopulationPanelC", 0x004C2FF0, {0x08, 0x09}, {0x196A, 0x1975}, {0x1968, 0x1973}, 0x006201AB, true},
        {"PopulationPanelD", 0x004C4D30, {0x2F, 0x30}, {0x1687, 0x1692}, {0x1685, 0x1690}, 0x00625C83, true},
    };
    constexpr std::uint32_t kObject = 0x00600500, kPanel = 0x00650000;
    for (const auto &p : panels)
        for (Removal removal : {Removal::Routine, Removal::Caller}) {
            SCOPED_TRACE(std::string(p.name) + (removal == Removal::Caller ? ", caller removes" : ""));
            load(p.name);
            std::vector<std::string> order;
            // The displaced call takes what the game pushed (two values
            // here), removed by whichever side the game's form has.
            cpu.stub(
                kPanelStep, 2,
                [&](const StubCall &c) {
                    EXPECT_EQ(c.args, (std::vector<std::uint32_t>{0x11, 0x22}));
                    order.push_back("step");
                    return 0x5A5Au;
                },
                removal);
            cpu.stub(
                p.formatter, 3,
                [&](const StubCall &c) {
                    order.push_back("format " + std::to_string(c.args.at(2)));
                    const std::string text = "n" + std::to_string(c.args[2]);
                    cpu.poke(c.args[0], Bytes(text.c_str(), text.c_str() + text.size() + 1));
                    return c.args[0];
                },
                removal);
            cpu.stub(kSetText, 2, [&](const StubCall &c) {
                EXPECT_EQ(c.ecx, kPanel);
                std::string text;
                if (c.args.at(1) == 0x00910000 || c.args[1] == 0x0091000C)
                    text = c.args[1] == 0x00910000 ? "label A" : "label B";
                else
                    for (std::uint32_t a = c.args[1]; cpu.peek(a, 1)[0] != 0; ++a)
                        text += char(cpu.peek(a, 1)[0]);
                order.push_back("text " + std::to_string(c.args[0]) + " " + text);
                return 1u;
            });
            X86Registers regs{
                .eax = 0xA0, .ecx = 0xC0, .edx = 0xD0, .ebx = 0xB0, .esi = kObject, .edi = 0xD1, .ebp = kPanel};
            if (p.objectInEdi)
                regs.edi = kObject, regs.esi = kPanel, regs.ebp = 0xBE;
            auto run = cpu.run(Built(p.name).address, regs, {p.back}, {0x11, 0x22});
            ASSERT_TRUE(run.ok) << run.error;
            EXPECT_EQ(run.eip, p.back);
            EXPECT_EQ(run.esp, X86Emulator::kStackTop - (removal == Removal::Caller ? 8 : 0))
                << "the stack as the displaced call left it";
            X86Registers after = regs;
            after.eax = 0x5A5A;
            EXPECT_EQ(run.regs, after);
            const std::vector<std::string> expected = {
                "step",
                "format " + std::to_string(p.items[0]),
                "text " + std::to_string(p.values[0]) + " n" + std::to_string(p.items[0]),
                "format " + std::to_string(p.items[1]),
                "text " + std::to_string(p.values[1]) + " n" + std::to_string(p.items[1]),
                "text " + std::to_string(p.labels[0]) + " label A",
                "text " + std::to_string(p.labels[1]) + " label B",
            };
            EXPECT_EQ(order, expected);
            const auto &formats = cpu.calls(p.formatter);
            ASSERT_GE(formats.size(), 2u);
            for (std::size_t k = formats.size() - 2; k < formats.size(); ++k) {
                EXPECT_EQ(formats[k].ecx, kPanel);
                EXPECT_EQ(formats[k].args.at(1), kObject);
                EXPECT_LE(formats[k].args.at(0) + 256, run.esp - 32)
                    << "a 256-byte buffer on the stack below the saved registers";
            }
        }
}

// The sum line: the game's call with its own arguments, dropped; the call
// again with 0xB2A and (city + village, 7, the game's buffer at ESP + 0x10);
// back where the game removes those three.
TEST_F(PopulationDisplay, SumLineAddsTheTotalOfTheBase)
{
    load("PopulationSumLine");
    populations(44, 120000, 380000);
    cpu.stub(kSumLine, 3, 0x77u, Removal::Caller);
    const X86Registers regs{.eax = 0x123, .ebx = 0xB0, .esi = base(44), .edi = 0xD1, .ebp = 0xBE};
    auto run = cpu.run(0x00910648, regs, {0x00633041}, {0xA1, 0xA2, 0xA3, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56});
    ASSERT_TRUE(run.ok) << run.error;
    const std::uint32_t entry = X86Emulator::kStackTop - 36;
    EXPECT_EQ(run.esp, entry) << "the three new arguments in place of the game's";
    const auto &calls = cpu.calls(kSumLine);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].eax, 0x123u);
    EXPECT_EQ(calls[0].args, (std::vector<std::uint32_t>{0xA1, 0xA2, 0xA3}));
    EXPECT_EQ(calls[1].eax, 0xB2Au);
    EXPECT_EQ(calls[1].args, (std::vector<std::uint32_t>{500000, 7, entry + 12 + 0x10}));
    EXPECT_EQ(cpu.peek32(entry + 12 + 0x10), 0x55u) << "the game's buffer";
    EXPECT_EQ(run.regs.ebx, regs.ebx);
    EXPECT_EQ(run.regs.esi, regs.esi);
    EXPECT_EQ(run.regs.edi, regs.edi);
    EXPECT_EQ(run.regs.ebp, regs.ebp);
}

// The map colour case with the tables of the level routines in place.
TEST_F(PopulationDisplay, MapColourTakesTheLevelOfTheTotal)
{
    load("PopulationMapColour");
    const std::uint32_t thresholds[] = {50000, 100000, 200000, 500000, 800000, 2000000};
    const std::uint32_t colours[] = {0xFFFFFFE0, 0xFFFFFFA0, 0xFFFFFF60, 0xFFFFF020, 0xFFFFC000, 0xFFE09000};
    for (int k = 0; k < 6; ++k) {
        cpu.poke32(0x009106E8 + 4 * k, thresholds[k]);
        cpu.poke32(0x0091071C + 4 * k, colours[k]);
    }
    missing = 30;
    const struct {
        std::uint32_t number, city, village, colour;
    } cases[] = {
        {255, 0, 0, 0xFF000000},            // no base
        {87, 0, 0, 0},                      // beyond the bases
        {1000, 0, 0, 0},                    //
        {30, 0, 0, 0},                      // the registry has none
        {3, 49999, 0, 0xFFFFFFE0},          // level 0
        {3, 30000, 20000, 0xFFFFFFA0},      // exactly 50000: level 1
        {45, 150000, 50000, 0xFFFFF020},    // a gate at 200000: level 3
        {86, 799999, 0, 0xFFFFC000},        // the last port: level 4
        {0, 500000, 300000, 0xFFE09000},    // 800000: level 5
        {0, 1500000, 6000000, 0xFFE09000},  // above every threshold
    };
    constexpr std::uint32_t kOut = 0x00660000, kReturn = 0x0063EE00;
    cpu.map(kOut, 4);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        if (c.number < 87)
            populations(c.number, c.city, c.village);
        cpu.poke32(kOut, 0x12345678);
        const X86Registers regs{.eax = 5, .ebx = 0xB0, .esi = 0x99, .edi = 0xD1, .ebp = 0xBE};
        auto run = cpu.run(0x00910738, regs, {kReturn}, {0x5151, kReturn, kOut, c.number});
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(cpu.peek32(kOut), c.colour);
        EXPECT_EQ(run.esp, X86Emulator::kStackTop) << "the saved ESI and both arguments removed";
        EXPECT_EQ(run.regs.esi, 0x5151u);
        EXPECT_EQ(run.regs.eax, kOut);
        EXPECT_EQ(run.regs.ebx, regs.ebx);
        EXPECT_EQ(run.regs.edi, regs.edi);
        EXPECT_EQ(run.regs.ebp, regs.ebp);
    }
}

TEST_F(PopulationDisplay, ModeStubsFollowTheObjectsMode)
{
    load("PopulationModeStubs");
    constexpr std::uint32_t kWindow = 0x00670000, kObject = 0x00670400;
    cpu.map(kWindow, 0x1000);
    const struct {
        std::uint32_t entry, missing, population, other;
    } stubs[] = {
        {0x009107B0, 0x00637308, 0x00637080, 0x006370E6},
        {0x009107D0, 0x00636FD0, 0x00636E0D, 0x00636E73},
    };
    const struct {
        std::uint32_t object, mode;
        int which;  // 0 missing, 1 the population mode, 2 another
    } cases[] = {{0, 5, 0}, {kObject, 5, 1}, {kObject, 4, 2}, {kObject, 0, 2}};
    for (const auto &s : stubs)
        for (const auto &c : cases) {
            SCOPED_TRACE(std::to_string(s.entry) + " " + std::to_string(c.which));
            cpu.poke32(kWindow + 0x1A0, c.object);
            cpu.poke32(kObject + 0x78, c.mode);
            const X86Registers regs{.ebx = 0xB0, .esi = kWindow, .edi = 0xD1, .ebp = 0xBE};
            auto run = cpu.run(s.entry, regs, {s.missing, s.population, s.other});
            ASSERT_TRUE(run.ok) << run.error;
            EXPECT_EQ(run.eip, c.which == 0 ? s.missing : c.which == 1 ? s.population : s.other);
            if (c.which == 2) {
                EXPECT_EQ(run.esp, X86Emulator::kStackTop - 4);
                EXPECT_EQ(cpu.peek32(run.esp), 5u);
            } else {
                EXPECT_EQ(run.esp, X86Emulator::kStackTop);
            }
            EXPECT_EQ(run.regs.esi, kWindow);
            EXPECT_EQ(run.regs.ebx, regs.ebx);
            EXPECT_EQ(run.regs.edi, regs.edi);
            EXPECT_EQ(run.regs.ebp, regs.ebp);
        }
}

}  // namespace
