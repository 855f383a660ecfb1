// The tactics page's machine-code blocks: exact bytes reproduced, the values
// the blocks are built with, hooks that land on the entries, and the blocks run
// in the x86 emulator by their contracts, with the real base routines.
#include "blocks/app.h"
#include "blocks/rules.h"
#include "platform/BlockWrites.h"
#include "tests/rules/tactics/TacticsPageFixture.h"
#include "tests/support/BuiltBlock.h"
#include "tests/support/X86Emulator.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::X86Emulator;
using testsupport::X86Registers;

// Looks only among the rules' blocks. The base routines come from the app's blocks, through
// LoadBase.
constexpr auto Built = testsupport::BuiltIn<blocks::rules::find>;

// A copy, so that tests can compare, cut and change the bytes without touching the built block.
Bytes Of(const blocks::Block &b) { return Bytes(b.bytes.begin(), b.bytes.end()); }

// A block with one-byte slots changed.
Bytes With(const blocks::Block &b, std::initializer_list<std::pair<const char *, std::uint8_t>> slots)
{
    // The change is made in a copy, so the next case starts from the built-in values again. An
    // unknown slot name or an offset past the end throws and does not pass unnoticed.
    Bytes copy = Of(b);
    for (auto [slot, value] : slots)
        copy.at(b.offsetOf(slot).value()) = value;
    return copy;
}

// ASSERT_NE leaves only this helper, not the test that called it: the failure is recorded, and the
// test runs on without the routine.
void LoadBase(X86Emulator &cpu, const char *name)
{
    const blocks::Block *b = blocks::app::find(name);
    ASSERT_NE(b, nullptr) << name;
    cpu.load(b->address, b->bytes);
}

// Takes the unit in ECX and no argument; the tests stub it with the level they need.
constexpr std::uint32_t kUnitAptitude = 0x00496D70;
// This routine works on the FPU stack, which is why the tests load real code for it and not a stub
// with a fixed answer.
constexpr std::uint32_t kFloatToInt = 0x00707A74;
// The game's float-to-integer conversion: the FPU top, truncated, popped.
const Bytes kFloatToIntCode = {0x83, 0xEC, 0x04,  // sub esp, 4
                               0xDB, 0x0C, 0x24,  // fisttp dword [esp]
                               0x58, 0xC3};       // pop eax / ret

TEST(TacticsBlocks, ExactBytesAreReproduced)
{
    const blocks::Block &aptitude = Built("TacticsRateAptitude");
    EXPECT_EQ(aptitude.address, 0x005AF8E4u);
    // The built-in values are 1 and 5, which the rate cases below use as threshold and step; the
    // abnormal-status block adds 10.
    EXPECT_EQ(Of(aptitude), testsupport::RateAptitudeBlock(0x01, 0x05));
    const blocks::Block &abnormal = Built("TacticsRateAbnormal");
    EXPECT_EQ(abnormal.address, 0x008EA000u);
    EXPECT_EQ(Of(abnormal), testsupport::RateAbnormalBlock(0x0A));
}

// The slots' places and the blocks' lengths are checked where each block is
// assembled.
TEST(TacticsBlocks, BuiltInValuesAreTheFormDefaultsAndPlaceholdersLeadOn)
{
    // The built-in values are the form defaults.
    EXPECT_EQ(Of(Built("TacticsCritDamageUnits")).at(17), 115);
    EXPECT_EQ(Of(Built("TacticsCritDamageBuildings")).at(13), 115);
    // The 50 that FormulaDamage adds to b3 unless its slot is changed.
    EXPECT_EQ(Of(Built("FormulaDamage")).at(36), 0x32);
    // 20 and 10, the two percentages that most of the distance cases below work with.
    EXPECT_EQ(Of(Built("FormulaDistance")).at(60), 0x14);
    EXPECT_EQ(Of(Built("FormulaDistance")).at(74), 0x0A);
    // From byte 148 on the block holds one width of two bytes for each of 32 terrains, low byte
    // first: A0 0F is 0x0FA0 = 4000.
    const Bytes width = Of(Built("FormulaFrontWidth"));
    Bytes widths;
    for (int n = 0; n < 32; ++n)
        widths.insert(widths.end(), {0xA0, 0x0F});
    widths.insert(widths.end(), 4, 0xCC);
    // Comparing up to the block's end fixes its length too: 148 + 2 * 32 + 4 = 216 bytes.
    EXPECT_EQ(Bytes(width.begin() + 148, width.end()), widths);
    // The aura page's placeholders are jumps to the next instruction.
    for (std::uint32_t at : {0x008EA195u, 0x008EA1C1u}) {
        // The two addresses belong to different blocks; one in front of 0x008EA1B0 lies in the
        // block for units.
        const blocks::Block &b =
            at < 0x008EA1B0 ? Built("TacticsCritDamageUnits") : Built("TacticsCritDamageBuildings");
        const Bytes bytes = Of(b);
        // A jump with displacement 0 goes on right behind itself, so the block works with the
        // placeholder left as it is.
        EXPECT_EQ(Bytes(bytes.begin() + (at - b.address), bytes.begin() + (at - b.address) + 5),
                  (Bytes{0xE9, 0, 0, 0, 0}));
    }
}

TEST(TacticsBlocks, HooksAndBranchesLandWhereTheyShould)
{
    // Displacements count from the end of the five bytes: 0x005AFAD5 + 5 + 0x0033A536 =
    // 0x008EA010. The last row jumps backwards: 0x008EA00A - 0x0033A724 = 0x005AF8E6, two bytes
    // behind the aptitude block's start.
    const struct {
        std::uint32_t at;
        Bytes bytes;
        std::uint32_t target;
    } hooks[] = {
        {0x005AFAD5, {0xE9, 0x36, 0xA5, 0x33, 0x00}, Built("TacticsRateAttribute").address},
        {0x005AE8BA, {0xE8, 0x89, 0xC5, 0x33, 0x00}, Built("TacticsCritMorale").address},
        {0x005B038A, {0xE9, 0xF1, 0x9D, 0x33, 0x00}, Built("TacticsCritDamageUnits").address},
        {0x005B0507, {0xE9, 0xA4, 0x9C, 0x33, 0x00}, Built("TacticsCritDamageBuildings").address},
        {0x008EA005, {0xE9, 0xDC, 0x58, 0xCC, 0xFF}, Built("TacticsRateAptitude").addressOf("entry_with_ebx")},
    };
    for (const auto &h : hooks) {
        std::uint32_t target = 0;
        ASSERT_TRUE(game::Rel32Target(h.at, h.bytes, target));
        EXPECT_EQ(target, h.target) << std::hex << h.at;
    }
    // The abnormal-status branch: displacement from 0x005AF8E4.
    EXPECT_EQ(0x005AF8E4u + 0x0033A71Cu, Built("TacticsRateAbnormal").address);
    // The same base with the displacement 0x1F6 gives the address right behind the five bytes of
    // the hook at 0x005AFAD5.
    EXPECT_EQ(0x005AF8E4u + 0x000001F6u, 0x005AFADAu);

    const struct {
        const char *block;
        // The targets are listed in the order in which the block keeps its branches, so a changed
        // order fails like a changed address.
        std::vector<std::uint32_t> targets;
    } branches[] = {
        {"TacticsRateAttribute", {0x008E8828, 0x008E8930, 0x005AFADF}},
        {"TacticsCritRate", {0x008E8828, kUnitAptitude}},
        {"TacticsCritMorale", {0x008E8898, 0x008E8828, 0x008EAE65, 0x008E8930}},
        {"TacticsCritDamageUnits", {kFloatToInt, 0x008EA19A, 0x008EA19F, 0x008E8828, 0x005B03A1}},
        {"TacticsCritDamageBuildings", {kFloatToInt, 0x008EA1C6, 0x008E8828, 0x005B0514}},
    };
    for (const auto &b : branches) {
        SCOPED_TRACE(b.block);
        std::vector<std::uint32_t> targets;
        for (const blocks::Branch &br : Built(b.block).branches)
            targets.push_back(br.target);
        EXPECT_EQ(targets, b.targets);
    }
}

// The rate: aptitude bonus per level above the threshold, plus the base rate
// of the tactic in EBP; from the abnormal-status block, plus its bonus.
TEST(TacticsBlocks, RateIsTheAptitudeBonusPlusTheBaseRate)
{
    // The bonus is (level - threshold) * step: 5 over a threshold of 1 gives 4 * 5 = 20. A level
    // at or below the threshold gives 0 and nothing negative, as level 0 shows.
    const struct {
        std::uint8_t threshold, step;
        std::uint32_t level;
        bool abnormal;
        std::uint32_t expected;
    } cases[] = {
        {1, 5, 5, false, 20 + 65}, {1, 5, 1, false, 65},    {1, 5, 0, false, 65},
        {0, 3, 4, false, 12 + 65}, {15, 20, 15, false, 65}, {1, 5, 3, true, 10 + 10 + 65},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.threshold) << " " << int(c.step) << " L=" << c.level);
        X86Emulator cpu;
        const blocks::Block &aptitude = Built("TacticsRateAptitude");
        cpu.load(aptitude.address, With(aptitude, {{"slot_threshold", c.threshold}, {"slot_step", c.step}}));
        cpu.load(Built("TacticsRateAbnormal").address, Built("TacticsRateAbnormal").bytes);
        // The base rates are one byte per tactic, indexed by EBP. Only entry 5 is filled, so a
        // wrong index would give 0 and not 65.
        std::array<std::uint8_t, 32> rates{};
        rates[5] = 65;
        cpu.load(0x008E8000, rates);
        cpu.stub(kUnitAptitude, 0, c.level);
        // The abnormal-status block jumps into the aptitude block behind its start, so the bonus
        // it put into EBX survives. The normal entry has to replace the 0x1234 that EBX holds
        // here.
        const auto run = cpu.run(c.abnormal ? 0x008EA000 : aptitude.address,
                                 {.ebx = 0x1234, .esi = 0x00A00000, .ebp = 5}, {0x005AF903});
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.regs.ebx, c.expected);
        ASSERT_EQ(cpu.calls(kUnitAptitude).size(), 1u);
        // The level must be asked for the unit in ESI.
        EXPECT_EQ(cpu.calls(kUnitAptitude)[0].ecx, 0x00A00000u);
    }
}

// The attribute bonus against a unit and the limits for every target.
TEST(TacticsBlocks, AttributeBonusAndLimits)
{
    constexpr std::uint32_t attacker = 0x00A00000, target = 0x00A10000;
    const struct {
        const char *name;
        // The first dword of the target's record. Only 0x0079CC18 marks a unit; for another value
        // the attribute bytes are ignored and just the limits apply.
        std::uint32_t targetClass;
        std::uint8_t attacker, target;  // the attribute bytes at C6
        // The bonus is added first, then the lower limit is applied and the upper one last. So 50
        // - 250 = -200 is raised to 5, and with limits 90 and 20 the rate goes from 50 to 90 and
        // then to 20.
        std::uint8_t higher, lower, minimum, maximum;
        std::uint32_t rate;
        std::uint32_t expected;
    } cases[] = {
        {"higher: + d * H / 100", 0x0079CC18, 90, 40, 30, 7, 0, 100, 50, 50 + 15},
        {"lower: + d * L / 100, truncated toward zero", 0x0079CC18, 40, 90, 30, 7, 0, 100, 50, 50 - 3},
        {"equal counts as not higher", 0x0079CC18, 60, 60, 30, 7, 0, 100, 50, 50},
        {"raised to the lower limit", 0x0079CC18, 0, 250, 0, 100, 5, 100, 50, 5},
        {"lowered to the upper limit", 0x0079CC18, 250, 0, 100, 0, 0, 95, 50, 95},
        {"not a unit: only the limits", 0x00123456, 250, 0, 100, 100, 0, 100, 120, 100},
        {"lower limit above the upper: the upper wins", 0x0079CC18, 60, 60, 0, 0, 90, 20, 50, 20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        X86Emulator cpu;
        const blocks::Block &block = Built("TacticsRateAttribute");
        cpu.load(block.address, With(block, {{"slot_attr_attacker", 0xC6},
                                             {"slot_attr_target", 0xC6},
                                             {"slot_higher_pct", c.higher},
                                             {"slot_lower_pct", c.lower},
                                             {"slot_min", c.minimum},
                                             {"slot_max", c.maximum}}));
        LoadBase(cpu, "BasePercentage");
        LoadBase(cpu, "BaseClampRange");
        cpu.map(attacker, 0x100);
        cpu.poke8(attacker + 0xC6, c.attacker);
        cpu.map(target, 0x100);
        cpu.poke32(target, c.targetClass);
        cpu.poke8(target + 0xC6, c.target);
        // The game's frame at this place: the block finds the attacker at [esp+1Ch] and the target
        // at [esp+24h].
        std::vector<std::uint32_t> stack(10, 0);
        stack[0x1C / 4] = attacker;
        stack[0x24 / 4] = target;
        // The rate is put into EAX and EBX alike, so the case holds whichever of the two the block
        // reads.
        const auto run = cpu.run(block.address, {.eax = c.rate, .ebx = c.rate}, {0x005AFADF}, stack);
        ASSERT_TRUE(run.ok) << run.error;
        // The result has to be in EAX when the game goes on at 0x005AFADF.
        EXPECT_EQ(run.regs.eax, c.expected);
        EXPECT_EQ(run.esp, X86Emulator::kStackTop - 40) << "the stack as it was";
    }
}

// Critical rate: base + L * per level + max(0, attr - T) * M / 100, with the
// threshold compared unsigned.
TEST(TacticsBlocks, CriticalRateCountsTheAttributeAboveAnUnsignedThreshold)
{
    constexpr std::uint32_t unit = 0x00A00000;
    const struct {
        // The sum is not bounded here: the last case gives 255 + 100 + 150 = 505. The bound to 100
        // follows in the morale routine.
        std::uint8_t attr, threshold, pct, base, perLevel;
        std::uint32_t level;
        std::uint32_t expected;
    } cases[] = {
        {90, 60, 5, 1, 1, 3, 1 + 3 + 1},      // (90 - 60) * 5 / 100 = 1
        {60, 60, 5, 1, 1, 3, 1 + 3},          // not above
        {20, 60, 5, 1, 1, 0, 1},              // below
        {100, 200, 100, 0, 0, 0, 0},          // 200 is a threshold, not -56
        {250, 200, 100, 0, 0, 0, 50},         // above 200
        {250, 250, 100, 7, 10, 15, 7 + 150},  // the largest threshold
        {255, 0, 100, 100, 10, 15, 255 + 100 + 150},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "attr " << int(c.attr) << " threshold " << int(c.threshold));
        X86Emulator cpu;
        const blocks::Block &block = Built("TacticsCritRate");
        // The attribute is chosen by its offset in the unit's record, and the slot holds that
        // offset.
        cpu.load(block.address, With(block, {{"slot_attr", 0xC7},
                                             {"slot_threshold", c.threshold},
                                             {"slot_pct", c.pct},
                                             {"slot_base", c.base},
                                             {"slot_per_level", c.perLevel}}));
        LoadBase(cpu, "BasePercentage");
        cpu.map(unit, 0x100);
        cpu.poke8(unit + 0xC7, c.attr);
        cpu.poke8(unit + 0xC5, 0xEE);  // another attribute, not read
        cpu.stub(kUnitAptitude, 0, c.level);
        // EBX is only an output: the 0x5555 must not show up in the sum.
        const auto run = cpu.run(block.address, {.ebx = 0x5555, .esi = unit}, {0x005AE83B});
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.regs.ebx, c.expected);
        EXPECT_EQ(run.regs.ecx, unit) << "the game's own instruction at the end";
    }
}

// Morale term and the bound to 0..100, returned in EAX and EDX.
TEST(TacticsBlocks, MoraleTermAndBound)
{
    constexpr std::uint32_t unit = 0x00A00000, table = 0x00A10000, morale = 0x00600000;
    // The term is (morale - threshold) * percentage / 100 and is left out below the threshold. The
    // last two rows reach 30 + 120 = 150 and -20 before the bound.
    const struct {
        std::uint32_t morale;
        std::uint8_t threshold, pct;
        // An unsigned field that also carries a negative rate: -20 goes in as its 32-bit pattern,
        // and the bound has to read it as signed.
        std::uint32_t rate, expected;
    } cases[] = {
        {100, 80, 50, 30, 40},               // (100 - 80) * 50 / 100 = 10
        {60, 80, 100, 30, 30},               // below the threshold: nothing
        {120, 80, 0, 30, 30},                // the default percentage 0
        {120, 0, 100, 30, 100},              // bounded above
        {0, 0, 100, std::uint32_t(-20), 0},  // bounded below
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "morale " << c.morale);
        X86Emulator cpu;
        const blocks::Block &block = Built("TacticsCritMorale");
        cpu.load(block.address, With(block, {{"slot_threshold", c.threshold}, {"slot_pct", c.pct}}));
        LoadBase(cpu, "BaseClampByte");
        LoadBase(cpu, "BasePercentage");
        LoadBase(cpu, "BaseClampRange");
        cpu.map(unit, 0x100);
        cpu.poke32(unit, table);
        cpu.map(table, 0x100);
        // The block gets the morale through the unit's function table at +54h, with the unit in
        // ECX.
        cpu.poke32(table + 0x54, morale);
        cpu.stub(morale, 0, c.morale);
        // This routine is reached by a call and returns, so it runs with cpu.call and needs no
        // stop address.
        const auto run = cpu.call(block.address, {.ebx = c.rate, .esi = unit});
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.regs.eax, c.expected);
        // The same bounded value has to be in both registers.
        EXPECT_EQ(run.regs.edx, c.expected);
        EXPECT_EQ(run.argBytesRemoved, 0);
        ASSERT_EQ(cpu.calls(morale).size(), 1u);
        EXPECT_EQ(cpu.calls(morale)[0].ecx, unit);
    }
}

// Critical damage against units: the float at [esp+38h] as an integer, times
// the percentage for a critical hit.
TEST(TacticsBlocks, CriticalDamageAgainstUnits)
{
    // The damage loses its fraction, and a critical hit then takes the percentage of the whole
    // number: 1000.7 becomes 1000 and 1000 * 115 / 100 = 1150. Without a critical hit the 1000
    // stays.
    const struct {
        float damage;
        std::uint32_t critical, pct, expected;
    } cases[] = {
        {1000.7f, 1, 115, 1150},
        {1000.7f, 0, 115, 1000},
        {333.0f, 1, 300, 999},
        {50.0f, 1, 100, 50},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.damage << " critical " << c.critical);
        X86Emulator cpu;
        const blocks::Block &block = Built("TacticsCritDamageUnits");
        cpu.load(block.address, block.bytes);
        // The percentage is a full dword, written after loading because 300 would not fit into the
        // one-byte slots that With changes.
        cpu.poke32(block.addressOf("slot_pct"), c.pct);
        LoadBase(cpu, "BasePercentage");
        cpu.load(kFloatToInt, kFloatToIntCode);
        // EBP points to the critical flag itself, so the block reads it at [ebp].
        constexpr std::uint32_t flag = 0x00A00000;
        cpu.map(flag, 0x100);
        cpu.poke32(flag, c.critical);
        std::vector<std::uint32_t> stack(16, 0);
        // Copies the float's bits into the dword at [esp+38h], where the block loads it from.
        std::memcpy(&stack[0x38 / 4], &c.damage, 4);
        const auto run = cpu.run(block.address, {.ebp = flag}, {0x005B03A1}, stack);
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.regs.eax, c.expected);
        EXPECT_EQ(run.esp, X86Emulator::kStackTop - 64) << "the stack as it was";
    }
}

// Critical damage against buildings: 12 bytes of arguments removed; for a
// critical hit the FPU top becomes the scaled integer, stored at [ebp+10h].
TEST(TacticsBlocks, CriticalDamageAgainstBuildings)
{
    // Here too the fraction goes first: 200.9 becomes 200, and 200 * 115 / 100 = 230.
    const struct {
        float damage;
        std::uint32_t critical, pct, stored;
    } cases[] = {
        {200.9f, 1, 115, 230},
        {200.9f, 0, 115, 0xDEAD},  // nothing stored
        {77.0f, 1, 100, 77},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.damage << " critical " << c.critical);
        X86Emulator cpu;
        const blocks::Block &block = Built("TacticsCritDamageBuildings");
        cpu.load(block.address, block.bytes);
        cpu.poke32(block.addressOf("slot_pct"), c.pct);
        LoadBase(cpu, "BasePercentage");
        cpu.load(kFloatToInt, kFloatToIntCode);
        // The frame, the float and the small loader share the one area mapped from frame on.
        constexpr std::uint32_t frame = 0x00A00000, value = 0x00A00100, entry = 0x00A00200;
        cpu.map(frame, 0x400);
        // A marker that shows whether anything was stored; it must still be there after a hit that
        // is not critical.
        cpu.poke32(frame + 0x10, 0xDEAD);
        std::uint32_t bits;
        std::memcpy(&bits, &c.damage, 4);
        cpu.poke32(value, bits);
        // fld dword [value]; jmp the block: the damage on the FPU top at entry.
        Bytes loader = {0xD9, 0x05, 0x00, 0x01, 0xA0, 0x00, 0xE9};
        // The jump's displacement counts from its end: six bytes of fld and five of jmp put that
        // 11 bytes behind entry.
        const std::uint32_t rel = block.address - (entry + 11);
        for (int i = 0; i < 4; ++i)
            loader.push_back(std::uint8_t(rel >> (8 * i)));
        cpu.poke(entry, loader);
        // The critical flag comes in EAX, and the three dwords stand for the arguments that the
        // block has to remove.
        const auto run = cpu.run(entry, {.eax = c.critical, .ebp = frame}, {0x005B0514}, {1, 2, 3});
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(cpu.peek32(frame + 0x10), c.stored);
        EXPECT_EQ(run.esp, X86Emulator::kStackTop) << "the 12 bytes of arguments removed";
    }
}

}  // namespace

namespace {

// Routine F of the new damage formula: the ratio of two values scaled by a
// third, with its divisions and its result guarded.
TEST(TacticsBlocks, FormulaRatioGuardsItsDivisionsAndResult)
{
    const blocks::Block &block = Built("FormulaRatio");
    EXPECT_EQ(block.address, 0x00911800u);
    const Bytes bytes = Of(block);
    // The built-in C is the dword 100, low byte first, and the built-in K is 0.02 as a float.
    EXPECT_EQ(Bytes(bytes.begin() + 7, bytes.begin() + 11), (Bytes{0x64, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Bytes(bytes.begin() + 108, bytes.begin() + 112), (Bytes{0x0A, 0xD7, 0xA3, 0x3C}));

    // The results follow a1 * K * r, where r = (a3 + C) / (a2 + C) + 1 + (a3 - a2) / the larger of
    // a2 and a3. With 100 and 300: 400 / 200 + 1 + 200 / 300 = 3.667, times 20 is 73. A divisor of
    // 0 is replaced by 1.
    const struct {
        const char *name;
        std::int32_t c;
        float k;
        std::int32_t a1, a2, a3;
        // Rounded to the nearest integer: 16.67 gives 17. The bound of 2147483520 is the largest
        // float that still fits into a signed 32-bit integer; a larger one could not be converted.
        std::int32_t expected;
    } cases[] = {
        {"equal values: r = 2", 100, 0.02f, 1000, 100, 100, 40},
        {"a3 above a2: r = 2 + 1 + 200/300", 100, 0.02f, 1000, 100, 300, 73},
        {"a3 below a2: r = 0.5 + 1 - 200/300", 100, 0.02f, 1000, 300, 100, 17},
        {"a2 + C = 0 divides by 1", 0, 0.02f, 100, 0, 50, 104},
        {"both values 0 divide by 1", 0, 0.02f, 100, 0, 0, 2},
        {"K = 0 gives 0", 100, 0.0f, 1000, 100, 300, 0},
        {"too large a product is bounded", 0, 1.0f, 2000000000, 0, 2000000000, 2147483520},
        {"and too small a one", 0, 1.0f, -2000000000, 0, 2000000000, -2147483520},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        X86Emulator cpu;
        cpu.load(block.address, block.bytes);
        // C and K are four bytes each, so they are written into the loaded block; With can only
        // change single bytes.
        cpu.poke32(block.addressOf("slot_c"), static_cast<std::uint32_t>(c.c));
        std::uint32_t k;
        std::memcpy(&k, &c.k, 4);
        cpu.poke32(block.addressOf("slot_k"), k);
        const X86Registers before{.ebx = 0x11, .esi = 0x22, .edi = 0x33, .ebp = 0x44};
        // The three arguments go on the stack and are removed by the routine itself, 12 bytes in
        // all.
        const auto run = cpu.call(
            block.address, before,
            {static_cast<std::uint32_t>(c.a1), static_cast<std::uint32_t>(c.a2), static_cast<std::uint32_t>(c.a3)});
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(static_cast<std::int32_t>(run.regs.eax), c.expected);
        EXPECT_EQ(run.argBytesRemoved, 12);
        EXPECT_TRUE(X86Emulator::calleeSavedKept(before, run.regs));
    }
}

// The formula's routines that take a unit: a unit record with its function
// table, whose queries at +0x2C and +0x58 and technique test at +0x60 answer
// by the number asked, and the game's flag routine of Hq; each of them
// removes its argument or leaves it to the caller.
struct FormulaUnit {
    static constexpr std::uint32_t kUnit = 0x00A00000, kTable = 0x00A10000, kQuery2C = 0x00A20000,
                                   kQuery58 = 0x00A20010, kTechTest = 0x00A20020, kUnitFlag = 0x00486660;
    // A number that is not in a map answers 0, so a test enters only the answers that matter to
    // it, and a query with a wrong number counts as a no.
    std::map<std::uint32_t, std::uint32_t> query2C, query58, techTest;  // answers by number asked
    std::uint32_t flag = 0;                                              // answer of the flag routine

    // The stubs keep pointers to this object and its maps, so it must stay alive until the last
    // run. Answers may still be changed after the call, since they are looked up when asked.
    void install(X86Emulator &cpu, std::uint32_t position, std::uint32_t weapon, X86Emulator::Removal removal)
    {
        cpu.map(kUnit, 0x100);
        cpu.poke32(kUnit, kTable);
        cpu.poke32(kUnit + 0x3C, position);
        cpu.poke32(kUnit + 0xA8, weapon);
        cpu.map(kTable, 0x100);
        const std::pair<std::uint32_t, std::map<std::uint32_t, std::uint32_t> *> routines[] = {
            {0x2C, &query2C}, {0x58, &query58}, {0x60, &techTest}};
        // Each table slot gets a stub that first checks that the unit came in ECX and then looks
        // up the number asked.
        for (const auto &[offset, answers] : routines) {
            const std::uint32_t at = offset == 0x2C ? kQuery2C : offset == 0x58 ? kQuery58 : kTechTest;
            cpu.poke32(kTable + offset, at);
            cpu.stub(
                at, 1,
                [answers](const testsupport::StubCall &c) {
                    EXPECT_EQ(c.ecx, kUnit);
                    const auto it = answers->find(c.args.at(0));
                    return it == answers->end() ? 0u : it->second;
                },
                removal);
        }
        // The flag routine lies at a fixed address in the game and is not reached through the
        // unit's table. It must be asked with the argument 0.
        cpu.stub(
            kUnitFlag, 1,
            [this](const testsupport::StubCall &c) {
                EXPECT_EQ(c.ecx, kUnit);
                EXPECT_EQ(c.args, std::vector<std::uint32_t>{0});
                return flag;
            },
            removal);
    }
};

// The tests run each case with both, because a block that relied on one way would leave ESP wrong
// under the other.
constexpr X86Emulator::Removal kRemovals[] = {X86Emulator::Removal::Routine, X86Emulator::Removal::Caller};

// A packed map position: column x in byte 0, row y in byte 2.
constexpr std::uint32_t Position(std::uint32_t x, std::uint32_t y) { return x | y << 16; }

// Routine G: F asked with EBX, b2 and b1 + 10 b4; the result scaled by
// b3 + P, by 10 % and by b5 %; in EAX and on the FPU stack, the arguments
// left to the caller.
TEST(TacticsBlocks, FormulaDamageScalesTheRatio)
{
    const blocks::Block &block = Built("FormulaDamage");
    const struct {
        // b1 and b4 count only within F's third argument, b1 + 10 * b4: 7 and 2 give 27. b2 goes
        // to F as it is.
        std::uint32_t b1, b2, b3, b4, b5;
        std::uint8_t p;
        std::int32_t ratio;  // F's answer
        // Each percentage is cut to a whole number before the next, so the steps cannot be merged
        // freely: 9872 * 60 / 100 = 5923.2 becomes 5923. Negative ratios keep their sign
        // throughout.
        std::int32_t expected;
    } cases[] = {
        {7, 5, 30, 2, 60, 50, 1234, 5923},  // 80 * 1234 = 98720, * 10 % = 9872, * 60 % = 5923
        {0, 0, 0, 0, 100, 0, 1000, 0},      // b3 + P = 0
        {1, 2, 20, 3, 50, 30, -400, -1000}, // -20000, -2000, -1000
        {1, 2, 0, 3, 100, 100, 99, 990},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.b3 << " + " << int(c.p) << " x " << c.ratio);
        X86Emulator cpu;
        cpu.load(block.address, With(block, {{"slot_p", c.p}}));
        LoadBase(cpu, "BasePercentage");
        // F is replaced by a fixed answer, so that only the scaling in G is under test.
        cpu.stub(0x00911800, 3, static_cast<std::uint32_t>(c.ratio));
        // EBX is an input as well: G hands it to F as the first argument and must still preserve
        // it for its caller.
        const X86Registers before{.ebx = 0x4242, .esi = 0x22, .edi = 0x33, .ebp = 0x44};
        const std::vector<std::uint32_t> args{c.b1, c.b2, c.b3, c.b4, c.b5};
        const auto run = cpu.call(block.address, before, args);
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(static_cast<std::int32_t>(run.regs.eax), c.expected);
        EXPECT_EQ(run.argBytesRemoved, 0);
        EXPECT_TRUE(X86Emulator::calleeSavedKept(before, run.regs));
        ASSERT_EQ(cpu.calls(0x00911800).size(), 1u);
        // Checked before the second run below, which calls F once more in the same emulator.
        EXPECT_EQ(cpu.calls(0x00911800)[0].args, (std::vector<std::uint32_t>{0x4242, c.b2, c.b1 + 10 * c.b4}));

        // The same call from a caller that stores the FPU's top.
        constexpr std::uint32_t kCaller = 0x00B00000, kStored = 0x00B00100;
        // The pop takes the caller's own return address off the stack, so that the call leaves the
        // five arguments where G expects them; the push puts it back for the ret.
        Bytes caller = {0x5E, 0xE8, 0, 0, 0, 0, 0xDB, 0x1D, 0x00, 0x01, 0xB0, 0x00, 0x56, 0xC3};
        const std::uint32_t rel = block.address - (kCaller + 6);  // pop esi / call G / fistp [kStored] / push esi / ret
        std::memcpy(caller.data() + 2, &rel, 4);
        cpu.load(kCaller, caller);
        const auto stored = cpu.call(kCaller, before, args);
        ASSERT_TRUE(stored.ok) << stored.error;
        // fistp takes the FPU's top, so this proves that the result is there as well as in EAX.
        EXPECT_EQ(static_cast<std::int32_t>(cpu.peek32(kStored)), c.expected);
    }
}

// Routine Hq: 1 when the unit's query at +0x2C answers for 5 and the flag
// routine for 0; the flag routine is not asked after a 0.
TEST(TacticsBlocks, FormulaHqIsTheAndOfTwoAnswers)
{
    // Hq has no block of its own: it is a second entry in the block of G.
    const blocks::Block &block = Built("FormulaDamage");
    const struct {
        // The answers count as true when any bit is set. 0x100 and 0x80000000 would be missed by a
        // test of the low byte, and the result must still be a plain 1.
        std::uint32_t query, flag, expected;
        bool flagAsked;
    } cases[] = {{1, 1, 1, true}, {1, 0, 0, true}, {0, 1, 0, false}, {0x100, 0x80000000, 1, true}};
    for (const auto removal : kRemovals) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.query << " " << c.flag << (removal == kRemovals[0] ? "" : ", caller removes"));
            X86Emulator cpu;
            cpu.load(block.address, block.bytes);
            FormulaUnit unit;
            // Hq asks the query at +2Ch for the number 5.
            unit.query2C[5] = c.query;
            unit.flag = c.flag;
            unit.install(cpu, 0, 0, removal);
            const X86Registers before{.ebx = 0x11, .esi = 0x22, .edi = 0x33, .ebp = 0x44};
            const auto run = cpu.call(block.addressOf("FormulaHq"), before, {FormulaUnit::kUnit});
            ASSERT_TRUE(run.ok) << run.error;
            EXPECT_EQ(run.regs.eax, c.expected);
            // Unlike G, Hq removes its argument itself.
            EXPECT_EQ(run.argBytesRemoved, 4);
            EXPECT_TRUE(X86Emulator::calleeSavedKept(before, run.regs));
            // A 0 from the query already settles the answer, so the second routine must not be
            // called.
            EXPECT_EQ(cpu.calls(FormulaUnit::kUnitFlag).size(), c.flagAsked ? 1u : 0u);
        }
    }
}

// Routine T: 1 for the five ranged tactics and for every number above 31.
TEST(TacticsBlocks, FormulaRangedMarksTheRangedTactics)
{
    const blocks::Block &block = Built("FormulaRanged");
    // The numbers sit on both sides of each limit: 5 and 9 around 6 to 8, and 31 and 32 at the end
    // of the range. 0xFFFFFFFF shows that the comparison is unsigned, since a signed one would see
    // -1.
    for (std::uint32_t n : {0u, 5u, 6u, 7u, 8u, 9u, 12u, 16u, 17u, 31u, 32u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(n);
        X86Emulator cpu;
        cpu.load(block.address, block.bytes);
        const X86Registers before{.edx = 0x55, .ebx = 0x11, .esi = 0x22, .edi = 0x33, .ebp = 0x44};
        const auto run = cpu.call(block.address, before, {n});
        ASSERT_TRUE(run.ok) << run.error;
        const bool ranged = n == 6 || n == 7 || n == 8 || n == 12 || n == 16 || n > 31;
        EXPECT_EQ(run.regs.eax, ranged ? 1u : 0u);
        EXPECT_EQ(run.argBytesRemoved, 4);
        EXPECT_TRUE(X86Emulator::calleeSavedKept(before, run.regs));
    }
}

// Routine D: 100 taken n - 1 times by e %, n the distance less Hq, e from
// the two answers and RR, RR2.
TEST(TacticsBlocks, FormulaDistanceAttenuatesPerCell)
{
    const blocks::Block &block = Built("FormulaDistance");
    const struct {
        const char *name;
        // The percentage e is 100 - RR, plus RR when s is not 0, plus RR2 when t is not 0. With 20
        // and 10 that gives 80, 100, 90 or 110.
        std::uint32_t distance, hq, s, t;
        std::uint8_t rr, rr2;
        // Each step is cut to a whole number: with e 90 and four cells 100 goes to 90, 81 and 72.
        // When n is 1 or less no step is taken, so distance 0 with Hq 1, where n is -1, must still
        // give 100.
        std::uint32_t expected;
    } cases[] = {
        {"one cell: 100", 1, 0, 0, 0, 20, 10, 100},
        {"three cells, e 80", 3, 0, 0, 0, 20, 10, 64},
        {"Hq takes one cell off", 3, 1, 0, 0, 20, 10, 80},
        {"s and t: e 110", 3, 0, 1, 1, 20, 10, 121},
        {"s alone: e 100", 5, 0, 1, 0, 20, 10, 100},
        {"t alone: e 90, truncated", 4, 0, 0, 1, 20, 10, 72},
        {"any non-zero answer counts as 1", 3, 0, 0x100, 0x8000, 20, 10, 121},
        {"RR 15, RR2 7: e 92", 3, 0, 0, 1, 15, 7, 84},
        {"no distance, Hq 1: 100", 0, 1, 0, 0, 20, 10, 100},
    };
    for (const auto removal : kRemovals) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (removal == kRemovals[0] ? "" : ", caller removes"));
            X86Emulator cpu;
            // D calls Hq, which lies in the block of G, so that block is needed here too.
            cpu.load(Built("FormulaDamage").address, Built("FormulaDamage").bytes);  // Hq
            cpu.load(block.address, With(block, {{"slot_ranged", c.rr}, {"slot_ranged_half", c.rr2}}));
            LoadBase(cpu, "BaseHexDistance");
            LoadBase(cpu, "BasePercentage");
            FormulaUnit unit;
            unit.query2C[5] = c.hq;
            // With the flag routine at 1, Hq's answer depends on the query for 5 alone and equals
            // the case's hq.
            unit.flag = 1;
            // The number 0x12B is asked of the query at +58h and gives s; the number 0x0B is asked
            // of the technique test and gives t.
            unit.query58[0x12B] = c.s;
            unit.techTest[0x0B] = c.t;
            unit.install(cpu, Position(20, 10), 0, removal);
            const X86Registers before{.ebx = 0x11, .esi = 0x22, .edi = 0x33, .ebp = 0x44};
            // The target stands in the unit's own row, so the distance is simply the difference of
            // the columns.
            const auto run = cpu.call(block.address, before, {Position(20 + c.distance, 10), FormulaUnit::kUnit});
            ASSERT_TRUE(run.ok) << run.error;
            EXPECT_EQ(run.regs.eax, c.expected);
            EXPECT_EQ(run.argBytesRemoved, 8);
            EXPECT_TRUE(X86Emulator::calleeSavedKept(before, run.regs));
        }
    }
}

// Routine Wd: m shared among the units around the unit (itself counted when
// the target is not at the counted distance), bounded to 28 ... the width of
// the target's terrain; horse units and units of 0x12C fight alone when the
// query at +0x2C answers for 0x0B.
TEST(TacticsBlocks, FormulaFrontWidthSharesTheFront)
{
    const blocks::Block &block = Built("FormulaFrontWidth");
    // Both routines are stubbed, so the count of units and the kind of terrain come straight from
    // the case and no map is needed.
    constexpr std::uint32_t kCountAround = 0x008E8B28, kCellTerrain = 0x008E8870;
    const struct {
        const char *name;
        // The unit adds itself when the distance is not 1 + Hq: three around at distance 2 make
        // four, and 3000 / 4 = 750. With Hq 1 the same distance matches, and 3000 / 3 = 1000.
        std::uint32_t around, distance, hq, alone2C, weapon, alone58, m;
        // The count is held to 1 ... 255 before the division, so 300 units give 25500 / 255 = 100
        // and none gives the whole m. The quotient is then bounded: 100 / 10 = 10 is raised to 28,
        // and 5000 is lowered to 4000.
        std::uint32_t expected;
    } cases[] = {
        {"three around, target next to it", 3, 1, 0, 0, 0, 0, 3000, 1000},
        {"a target further off counts one more", 3, 2, 0, 0, 0, 0, 3000, 750},
        {"Hq counts a ring more", 3, 2, 1, 0, 0, 0, 3000, 1000},
        {"none around: at least 1, bounded to the width", 0, 1, 0, 0, 0, 0, 5000, 4000},
        {"at most 255", 300, 1, 0, 0, 0, 0, 25500, 100},
        {"at least 28", 10, 1, 0, 0, 0, 0, 100, 28},
        {"a horse unit alone", 3, 1, 0, 1, 4, 0, 3000, 3000},
        {"a unit of 0x12C alone", 3, 1, 0, 1, 1, 1, 3000, 3000},
        {"neither: shared", 3, 1, 0, 1, 1, 0, 3000, 1000},
        {"no answer for 0x0B: shared", 3, 1, 0, 0, 4, 1, 3000, 1000},
        {"the width of the target's terrain (11: 2000)", 0, 9, 0, 0, 0, 0, 9000, 2000},
    };
    for (const auto removal : kRemovals) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (removal == kRemovals[0] ? "" : ", caller removes"));
            X86Emulator cpu;
            cpu.load(Built("FormulaDamage").address, Built("FormulaDamage").bytes);  // Hq
            Bytes bytes = Of(block);
            // The entry of terrain 11 starts at 148 + 22 = 170; D0 07 is 0x07D0 = 2000, while the
            // other terrains keep 4000.
            bytes[148 + 2 * 11] = 0xD0;  // terrain 11: 2000
            bytes[148 + 2 * 11 + 1] = 0x07;
            cpu.load(block.address, bytes);
            for (const char *base : {"BaseHexDistance", "BaseClampByte", "BaseClampRange"})
                LoadBase(cpu, base);
            const std::uint32_t around = c.around;
            cpu.stub(kCountAround, 2, [around](const testsupport::StubCall &) { return around; });
            // Only the cell at column 29, which the distance 9 leads to, has terrain 11. The other
            // cases get terrain 3 and with it the width 4000.
            cpu.stub(kCellTerrain, 0, [](const testsupport::StubCall &q) { return q.ecx == Position(29, 10) ? 11u : 3u; });
            FormulaUnit unit;
            unit.query2C[5] = c.hq;
            unit.flag = 1;
            // The answer for 0x0B is what lets a unit fight alone; besides it the unit needs
            // weapon 4 or an answer other than 0 for 0x12C.
            unit.query2C[0x0B] = c.alone2C;
            unit.query58[0x12C] = c.alone58;
            unit.install(cpu, Position(20, 10), c.weapon, removal);
            const X86Registers before{.ebx = 0x11, .esi = 0x22, .edi = 0x33, .ebp = 0x44};
            // The arguments are the target's position, the unit and m, in this order; the routine
            // removes all 12 bytes.
            const auto run =
                cpu.call(block.address, before, {Position(20 + c.distance, 10), FormulaUnit::kUnit, c.m});
            ASSERT_TRUE(run.ok) << run.error;
            EXPECT_EQ(run.regs.eax, c.expected);
            EXPECT_EQ(run.argBytesRemoved, 12);
            EXPECT_TRUE(X86Emulator::calleeSavedKept(before, run.regs));
            ASSERT_EQ(cpu.calls(kCountAround).size(), 1u);
            // The ring to be counted grows with Hq, which is why the distance is compared with the
            // same 1 + Hq. The count is asked for also when the unit then fights alone.
            EXPECT_EQ(cpu.calls(kCountAround)[0].args, (std::vector<std::uint32_t>{1 + c.hq, FormulaUnit::kUnit}));
            ASSERT_EQ(cpu.calls(kCellTerrain).size(), 1u);
            // The terrain is that of the target's cell, not of the unit's own.
            EXPECT_EQ(cpu.calls(kCellTerrain)[0].ecx, Position(20 + c.distance, 10));
        }
    }
}

// The assist chance in place of the game's routine: the unit in ECX, the
// other unit its one argument (removed), the chance in EAX; the routines
// with an argument stubbed removing it or leaving it to the caller.
TEST(TacticsBlocks, AssistChanceFromThePersonTestsInTheirOrder)
{
    constexpr std::uint32_t kUnitA = 0x00A00000, kUnitB = 0x00A01000, kPersonA = 0x00B00000, kPersonB = 0x00B01000;
    // A value that the relation routine hands out and that each of the five tests has to be given.
    constexpr std::uint32_t kRelation = 0x77;
    // The order is part of the contract: the first test with an answer other than 0 decides, and
    // the ones behind it are not asked.
    constexpr std::uint32_t kTests[] = {0x00488790, 0x004887D0, 0x00488910, 0x004889E0, 0x0048BB70};
    const struct {
        const char *name;
        // The 9s behind a deciding answer would change the chance visibly if a later test were
        // taken into account.
        std::array<std::uint32_t, 5> answers;
        // Any value other than 0 adds 50, once. The fourth test ends the routine before the skill
        // is asked.
        std::uint32_t skill;
        std::uint8_t zj, qm, yz;
        // The answer times the percentage of its group, without an upper bound: 3 * 50 = 150. With
        // the skill, 7 * 1 + 50 = 57.
        std::uint32_t chance;
        std::size_t asked;  // how many of the five tests were asked
    } cases[] = {
        {"first test: x ZJ", {2, 9, 9, 9, 9}, 0, 50, 30, 20, 100, 1},
        {"second test: x ZJ", {0, 3, 9, 9, 9}, 0, 50, 30, 20, 150, 2},
        {"third test: x QM", {0, 0, 1, 9, 9}, 0, 50, 30, 20, 30, 3},
        {"fourth test: 0 at once, no skill bonus", {0, 0, 0, 1, 9}, 1, 50, 30, 20, 0, 4},
        {"fifth test: x YZ", {0, 0, 0, 0, 2}, 0, 50, 30, 20, 40, 5},
        {"none: 0", {0, 0, 0, 0, 0}, 0, 50, 30, 20, 0, 5},
        {"none, with the skill: 50", {0, 0, 0, 0, 0}, 0x100, 50, 30, 20, 50, 5},
        {"skill adds 50 to a chance", {0, 0, 1, 0, 0}, 1, 50, 30, 20, 80, 3},
        {"the page's percentages", {1, 0, 0, 0, 0}, 0, 100, 0, 1, 100, 1},
        {"QM 0", {0, 0, 4, 0, 0}, 0, 100, 0, 1, 0, 3},
        {"YZ 1", {0, 0, 0, 0, 7}, 1, 100, 0, 1, 57, 5},
    };
    const blocks::Block &block = Built("TacticsAssistChance");
    for (const auto removal : {X86Emulator::Removal::Routine, X86Emulator::Removal::Caller}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.name << (removal == X86Emulator::Removal::Routine ? "" : ", caller removes"));
            X86Emulator cpu;
            cpu.load(block.address, With(block, {{"slot_zj", c.zj}, {"slot_qm", c.qm}, {"slot_yz", c.yz}}));
            // Gives each unit its person, and 0 for anything else, so a wrong unit in ECX shows in
            // the checks of the calls below.
            cpu.stub(0x00495A40, 0, [](const testsupport::StubCall &q) {
                return q.ecx == kUnitA ? kPersonA : q.ecx == kUnitB ? kPersonB : 0;
            });
            cpu.stub(
                0x00491310, 1, [](const testsupport::StubCall &) { return kRelation; }, removal);
            for (std::size_t i = 0; i < 5; ++i) {
                const std::uint32_t answer = c.answers[i];
                cpu.stub(
                    kTests[i], 1, [answer](const testsupport::StubCall &) { return answer; }, removal);
            }
            const std::uint32_t skill = c.skill;
            cpu.stub(
                0x004890F0, 1, [skill](const testsupport::StubCall &) { return skill; }, removal);
            // The first unit comes in ECX and the other on the stack, as the game passes them to
            // the routine that this block replaces.
            const X86Registers before{.eax = 0x99, .ecx = kUnitA, .ebx = 0x11, .esi = 0x22, .edi = 0x33, .ebp = 0x44};
            const auto r = cpu.call(block.address, before, {kUnitB});
            ASSERT_TRUE(r.ok) << r.error;
            EXPECT_EQ(r.regs.eax, c.chance);
            EXPECT_EQ(r.argBytesRemoved, 4);
            EXPECT_TRUE(X86Emulator::calleeSavedKept(before, r.regs));

            ASSERT_EQ(cpu.calls(0x00491310).size(), 1u);
            EXPECT_EQ(cpu.calls(0x00491310)[0].ecx, 0x07201958u);
            // The relation is looked up for the other unit's person, while the tests and the skill
            // query below are asked of the first unit's person.
            EXPECT_EQ(cpu.calls(0x00491310)[0].args, std::vector<std::uint32_t>{kPersonB});
            for (std::size_t i = 0; i < 5; ++i) {
                SCOPED_TRACE(i);
                ASSERT_EQ(cpu.calls(kTests[i]).size(), i < c.asked ? 1u : 0u);
                if (i < c.asked) {
                    EXPECT_EQ(cpu.calls(kTests[i])[0].ecx, kPersonA);
                    EXPECT_EQ(cpu.calls(kTests[i])[0].args, std::vector<std::uint32_t>{kRelation});
                }
            }
            // The skill is asked in every case except the one in which the fourth test decides.
            // Where an earlier test decided, the fourth answer in the list was not looked at and
            // does not matter.
            const bool skillAsked = c.answers[3] == 0 || c.asked < 4;
            ASSERT_EQ(cpu.calls(0x004890F0).size(), skillAsked ? 1u : 0u);
            if (skillAsked) {
                EXPECT_EQ(cpu.calls(0x004890F0)[0].ecx, kPersonA);
                // 0x31 is the number of the skill that is asked for.
                EXPECT_EQ(cpu.calls(0x004890F0)[0].args, std::vector<std::uint32_t>{0x31});
            }
        }
    }
}

// The target-mode block at the game's table load: entered with EAX pushed by
// the hook, it sets the target mode to 1, loads the entry EDX of the table at
// 0x008A5DF8 into ESI, sets the mode back and goes on at 0x00483D75, where
// the hook pops EAX. The game's mode routine leaves its argument to the
// caller and stores it at 0x008A5E44 (and, as the test's stand-in does here,
// into the table the load reads).
TEST(TacticsBlocks, TargetModeLoadsTheEntryUnderModeOne)
{
    // The mode lies 0x4C bytes into the mapped table area, so one mapping serves both, and entry 5
    // does not overlap it.
    constexpr std::uint32_t kTable = 0x008A5DF8, kMode = 0x008A5E44;
    const blocks::Block &block = Built("NavyTargetMode");
    EXPECT_EQ(block.address, 0x008EA600u);
    // The earlier mode has to be restored whatever it was; the large value shows that all 32 bits
    // are kept.
    for (std::uint32_t before : {0u, 3u, 0x12345678u}) {
        SCOPED_TRACE(before);
        X86Emulator cpu;
        cpu.load(block.address, block.bytes);
        cpu.map(kTable, 0x100);
        // Has to come before the run, because the block reads the old mode from here to set it
        // back.
        cpu.poke32(kMode, before);
        cpu.stub(
            0x004839D0, 1,
            [&cpu](const testsupport::StubCall &c) {
                cpu.poke32(kMode, c.args[0]);
                cpu.poke32(kTable + 4 * 5, 0x1000 + c.args[0]);  // entry 5 follows the mode
                return 0u;
            },
            X86Emulator::Removal::Caller);
        // EDX selects the table entry and must survive the call of the mode routine that comes
        // before the load.
        const X86Registers in{.eax = 0xEEEE, .ecx = 0xC1C1, .edx = 5, .ebx = 0x11, .esi = 0x22, .edi = 0x33,
                              .ebp = 0x44};
        // The 0xEEEE on the stack is the EAX that the hook has pushed. The block must leave it
        // there, since the pop comes after the jump back.
        const auto r = cpu.run(block.address, in, {0x00483D75}, {0xEEEE});
        ASSERT_TRUE(r.ok) << r.error;
        // A load after the mode was set back would give 0x1000 plus the old mode, and one before
        // the first call would miss the value of mode 1.
        EXPECT_EQ(r.regs.esi, 0x1001u) << "loaded while the mode was 1";
        EXPECT_EQ(cpu.peek32(kMode), before) << "the mode set back";
        EXPECT_EQ(r.regs.ecx, 0xC1C1u);
        EXPECT_EQ(r.regs.edx, 5u);
        EXPECT_EQ(r.regs.ebx, 0x11u);
        EXPECT_EQ(r.regs.edi, 0x33u);
        EXPECT_EQ(r.regs.ebp, 0x44u);
        EXPECT_EQ(r.esp, X86Emulator::kStackTop - 4) << "the hook's EAX still on the stack";
        EXPECT_EQ(cpu.peek32(r.esp), 0xEEEEu);
        // The list proves both the number of calls and their order: first 1, then the old mode.
        std::vector<std::uint32_t> modes;
        for (const auto &c : cpu.calls(0x004839D0))
            modes.push_back(c.args[0]);
        EXPECT_EQ(modes, (std::vector<std::uint32_t>{1, before}));
    }
    std::uint32_t target = 0;
    // push eax, a jump to the block, pop eax. The jump starts at the second byte, at 0x00483D70,
    // and 0x00483D75 + 0x0046688B = 0x008EA600; the pop stands at the address where the block
    // comes back.
    const std::uint8_t hook[] = {0x50, 0xE9, 0x8B, 0x68, 0x46, 0x00, 0x58};
    ASSERT_TRUE(game::Rel32Target(0x00483D70, std::span(hook).subspan(1, 5), target));
    EXPECT_EQ(target, 0x008EA600u);
}

}  // namespace
