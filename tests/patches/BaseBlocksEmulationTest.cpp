// Every base routine the build writes, run in the x86 emulator by its
// contract: inputs in registers and on the stack, game routines stubbed,
// result in EAX, arguments removed by the routine, callee-saved registers kept.
#include "blocks/app.h"
#include "tests/support/X86Emulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

namespace {

using testsupport::X86Emulator;
using testsupport::X86Registers;
using testsupport::X86Run;

// Start of the map's cell array: 20 bytes a cell, 200 cells for one x before the next x begins, as
// Cell() computes it.
constexpr std::uint32_t kMapCells = 0x06FB0E68;

// Google Test builds a new fixture for each TEST_F, so stubs, mapped memory and recorded calls of
// one test don't reach the next. Tests get an entry address from At() and run it through Call() or
// Eax(), which add the checks on stack and registers that hold for whichever routine is called.
class BaseRoutine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loads the whole set rather than the one block under test, so a call or jump from one
        // block into another lands on its real code.
        for (const blocks::Block &b : blocks::app::all())
            cpu.load(b.address, b.bytes);
    }

    // Gives the address of a block, or of a label inside it when a routine has a second entry
    // point. An unknown block name throws, so a misspelt or dropped block fails the test at once
    // instead of running from a bad address.
    static std::uint32_t At(const char *name, const char *label = nullptr)
    {
        const blocks::Block *b = blocks::app::find(name);
        if (!b)
            throw std::runtime_error(std::string("block not built: ") + name);
        return label ? b->addressOf(label) : b->address;
    }

    // Calls a routine and checks the calling habits: it returns, removes its
    // arguments, and keeps EBX, ESI, EDI and EBP.
    X86Run Call(std::uint32_t entry, X86Registers in, std::vector<std::uint32_t> args = {})
    {
        // The four values differ, so a register that is lost or swapped with another shows up.
        // They overwrite whatever the caller put there, which leaves EAX, ECX and EDX as the
        // registers a test uses for input.
        in.ebx = 0xB0B0B0B0;
        in.esi = 0x51515151;
        in.edi = 0xD1D1D1D1;
        in.ebp = 0xBEBEBEBE;
        X86Run r = cpu.call(entry, in, args);
        EXPECT_TRUE(r.ok) << r.error;
        // Arguments are 32-bit stack words, so a routine with two of them has to take 8 bytes off
        // the stack on return.
        EXPECT_EQ(r.argBytesRemoved, static_cast<int>(4 * args.size()));
        EXPECT_TRUE(X86Emulator::calleeSavedKept(in, r.regs));
        return r;
    }

    // For tests that need just the result; the checks in Call() still run.
    std::uint32_t Eax(std::uint32_t entry, X86Registers in, std::vector<std::uint32_t> args = {})
    {
        return Call(entry, in, std::move(args)).regs.eax;
    }

    // A map position as the game passes it: x in the low half, y in the high half. Narrowing to 16
    // bits first keeps a negative x from spilling into y: (-1, 2) becomes 0x0002FFFF.
    static std::uint32_t Packed(int x, int y) { return std::uint16_t(x) | std::uint32_t(std::uint16_t(y)) << 16; }
    // The index is computed signed and then wraps in unsigned arithmetic, so positions off the map
    // still have a defined address: (-1, 2) is index -198, 3960 bytes before the array, and (2,
    // -1) is index 399, the same cell as (1, 199).
    static std::uint32_t Cell(int x, int y) { return kMapCells + 20u * static_cast<std::uint32_t>(x * 200 + y); }

    X86Emulator cpu;
};

// The pairs sit on the edges of the ranges: 5 and 8 give 5, 9 and 11 give 6, and 12 or a negative
// kind gives -1. INT_MIN and INT_MAX catch a range test that handles the sign wrongly.
TEST_F(BaseRoutine, TroopCategory)
{
    const std::pair<int, int> cases[] = {
        {0, 0}, {3, 3}, {4, 4}, {5, 5}, {8, 5}, {9, 6}, {11, 6}, {12, -1}, {-1, -1}, {INT_MIN, -1}, {INT_MAX, -1},
    };
    for (auto [kind, category] : cases) {
        SCOPED_TRACE(kind);
        // ECX and EDX may normally be changed by a called routine. This one has to keep them, so
        // they get recognisable values here and are compared below.
        X86Run r = Call(At("BaseTroopCategory"), {.ecx = 0x1234, .edx = 0x5678}, {std::uint32_t(kind)});
        EXPECT_EQ(static_cast<int>(r.regs.eax), category);
        EXPECT_EQ(r.regs.ecx, 0x1234u);
        EXPECT_EQ(r.regs.edx, 0x5678u);
    }
}

// The signs matter: -7 at 50 percent is -3.5 and must give -3, where rounding down would give -4.
// A negative percentage behaves the same way.
TEST_F(BaseRoutine, PercentageTruncatesTowardZero)
{
    const struct {
        int value, percent, result;
    } cases[] = {
        {200, 50, 100}, {7, 50, 3}, {-7, 50, -3}, {7, -50, -3}, {0, 90, 0}, {1000000, 150, 1500000},
    };
    for (auto c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " x " + std::to_string(c.percent));
        EXPECT_EQ(
            static_cast<int>(Eax(At("BasePercentage"), {.eax = std::uint32_t(c.value)}, {std::uint32_t(c.percent)})),
            c.result);
    }
}

// One block with two entry points: the first clamps to 0..255, the second to 1..255. They differ
// just for values of 0 and below, and the table has three of those.
TEST_F(BaseRoutine, ByteClamps)
{
    const struct {
        int value, to0, to1;
    } cases[] = {
        {INT_MIN, 0, 1}, {-5, 0, 1},      {0, 0, 1},       {1, 1, 1},
        {200, 200, 200}, {255, 255, 255}, {256, 255, 255}, {INT_MAX, 255, 255},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.value);
        X86Run r = Call(At("BaseClampByte"), {.eax = std::uint32_t(c.value), .ecx = 7, .edx = 9});
        EXPECT_EQ(static_cast<int>(r.regs.eax), c.to0);
        EXPECT_EQ(r.regs.ecx, 7u);
        EXPECT_EQ(r.regs.edx, 9u);
        // Enters by the literal address instead of the label, as a caller with a fixed address
        // would. The check after the loop ties the label to that address, so the block can't be
        // rearranged without failing here.
        EXPECT_EQ(static_cast<int>(Eax(0x008E88B0, {.eax = std::uint32_t(c.value)})), c.to1);
    }
    EXPECT_EQ(At("BaseClampByte", "clamp_1_255"), 0x008E88B0u);
}

TEST_F(BaseRoutine, ClampRangeMinimumMaximum)
{
    // Clamp: first argument the upper bound, second the lower bound.
    const struct {
        // The row -50, -10, -20 has both bounds negative, and the rows with 0 and 10 as values lie
        // on or beyond a bound. A clamp with swapped arguments or unsigned comparison gives wrong
        // results here.
        int value, upper, lower, result;
    } clamps[] = {
        {5, 10, 0, 5}, {-3, 10, 0, 0}, {12, 10, 0, 10}, {-50, -10, -20, -20}, {0, 10, 0, 0},
    };
    for (auto c : clamps)
        EXPECT_EQ(static_cast<int>(Eax(At("BaseClampRange"), {.eax = std::uint32_t(c.value)},
                                       {std::uint32_t(c.upper), std::uint32_t(c.lower)})),
                  c.result)
            << c.value;
    // The mixed pair -4 and 2 needs a signed comparison: as an unsigned number -4 would be the
    // larger of the two.
    const std::pair<int, int> pairs[] = {{3, 9}, {9, 3}, {-4, 2}, {-4, -8}, {5, 5}};
    for (auto [a, b] : pairs) {
        EXPECT_EQ(static_cast<int>(Eax(At("BaseMaximum"), {.eax = std::uint32_t(a)}, {std::uint32_t(b)})),
                  std::max(a, b));
        EXPECT_EQ(static_cast<int>(Eax(At("BaseMinimum"), {.eax = std::uint32_t(a)}, {std::uint32_t(b)})),
                  std::min(a, b));
    }
}

TEST_F(BaseRoutine, BitTest)
{
    // x86 shifts and register bit tests use just the low five bits of the bit number. Without a
    // range check, 32 and INT_MIN would therefore read bit 0 and -1 would read bit 31, all set in
    // this value, while the expected answer is 0.
    const std::uint32_t bits = 0x80000005;  // bits 0, 2 and 31
    const std::pair<int, std::uint32_t> cases[] = {{0, 1},  {1, 0},  {2, 1},  {31, 1},     {30, 0},
                                                   {32, 0}, {33, 0}, {-1, 0}, {INT_MIN, 0}};
    for (auto [n, set] : cases) {
        SCOPED_TRACE(n);
        // EAX starts with all bits set, here and in many calls below, so a routine that writes
        // only the low byte of its result, or forgets to clear EAX on the zero path, is caught.
        X86Run r = Call(At("BaseBitTest"), {.eax = 0xFFFFFFFF, .ecx = bits}, {std::uint32_t(n)});
        EXPECT_EQ(r.regs.eax, set);
        EXPECT_EQ(r.regs.ecx, bits);
    }
}

TEST_F(BaseRoutine, MapCellAddressAndFields)
{
    // The last two pairs lie off the map. The routine must not check the range but has to
    // sign-extend both halves, and the result must match what Cell() gives for negative
    // coordinates.
    const std::pair<int, int> coords[] = {{0, 0}, {3, 5}, {199, 199}, {-1, 2}, {2, -1}};
    for (auto [x, y] : coords) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        EXPECT_EQ(Eax(At("BaseCellAddress"), {.ecx = Packed(x, y)}), Cell(x, y));
        cpu.map(0x00600000, 4);
        // The second routine takes the address of a packed position in ECX instead of the position
        // itself, so the same pair is stored in scratch memory and must lead to the same cell.
        cpu.poke32(0x00600000, Packed(x, y));
        EXPECT_EQ(Eax(At("BaseCellAddressAt"), {.ecx = 0x00600000}), Cell(x, y));
    }
    // Terrain: bits 0-4 of the cell's second word; territory: bits 5-11.
    cpu.map(Cell(7, 9), 20);
    // All bits above the territory are set, so a missing mask shows. The word is 0xFFFFFBB7: the
    // low five bits are 0x17, and the next seven are 93.
    cpu.poke32(Cell(7, 9) + 4, 0xFFFFF000u | (93u << 5) | 0x17u);
    EXPECT_EQ(Eax(At("BaseCellTerrain"), {.ecx = Packed(7, 9)}), 0x17u);
    EXPECT_EQ(Eax(At("BaseCellTerritory"), {.ecx = Packed(7, 9)}), 93u);
}

TEST_F(BaseRoutine, CoordinateRange)
{
    // 199 is the last valid coordinate and 200 the first invalid one, tested for x and y
    // separately. The negative rows need the halves read as signed 16-bit numbers, down to their
    // minimum.
    const struct {
        int x, y;
        std::uint32_t on;
    } cases[] = {
        {0, 0, 1}, {199, 199, 1}, {100, 0, 1}, {200, 0, 0}, {0, 200, 0}, {-1, 5, 0}, {5, -1, 0}, {-32768, -32768, 0},
    };
    cpu.map(0x00600000, 4);
    for (auto c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        cpu.poke32(0x00600000, Packed(c.x, c.y));
        X86Run r = Call(At("BaseCoordInRange"), {.eax = 0xFFFFFFFF, .ecx = 0x00600000});
        EXPECT_EQ(r.regs.eax, c.on);
        EXPECT_EQ(r.regs.ecx, 0x00600000u);
    }
}

TEST_F(BaseRoutine, ObjectByteAtC4)
{
    const std::uint32_t object = 0x00610000;
    // Loading starts one byte early: 0x77 lies at +0xC3 and 0x99 at +0xC9, just outside the five
    // bytes that indexes 0 to 4 reach. Index -1 or 5 must give 0, not these neighbours. 0x81 and
    // 0xF5 have their top bit set, so a sign-extending read would also fail.
    cpu.load(object + 0xC3, std::vector<std::uint8_t>{0x77, 0x81, 0x02, 0x03, 0x04, 0xF5, 0x99});
    const std::pair<int, std::uint32_t> cases[] = {{0, 0x81}, {1, 2}, {4, 0xF5}, {5, 0}, {-1, 0}};
    for (auto [n, byte] : cases) {
        SCOPED_TRACE(n);
        X86Run r = Call(At("BaseObjectByteC4"), {.eax = 0xFFFFFFFF, .ecx = object}, {std::uint32_t(n)});
        EXPECT_EQ(r.regs.eax, byte);
        EXPECT_EQ(r.regs.ecx, object);
    }
}

TEST_F(BaseRoutine, EntityByNumberChoosesTheGameLookup)
{
    // The two stubs answer from different bases plus their argument, so the result alone tells
    // which lookup ran and with what number.
    cpu.stub(0x00490D00, 1, [](const testsupport::StubCall &c) { return 0x1000 + c.args[0]; });
    cpu.stub(0x00490E70, 1, [](const testsupport::StubCall &c) { return 0x2000 + c.args[0]; });
    const struct {
        int n;
        // Numbers below 87 go to the first lookup unchanged. From 87 on, the second lookup gets
        // the number less 87, so 1098 arrives as 1011. -1 goes to the first one, which takes a
        // signed comparison.
        std::uint32_t result;
    } cases[] = {
        {0, 0x1000}, {86, 0x1000 + 86}, {87, 0x2000}, {1098, 0x2000 + 1011}, {-1, 0x1000 - 1},
    };
    for (auto c : cases)
        EXPECT_EQ(Eax(At("BaseEntityByNumber"), {.ecx = 0xDEAD}, {std::uint32_t(c.n)}), c.result) << c.n;

    // Calls are recorded in the order of the rows: 0, 86 and -1 for the first lookup, 87 and 1098
    // for the second. Index 1 is thus the 86 and the 1011 checked below. ECX came in as 0xDEAD, so
    // the routine must load the main object itself.
    const auto &bases = cpu.calls(0x00490D00);
    const auto &objects = cpu.calls(0x00490E70);
    ASSERT_EQ(bases.size(), 3u);
    ASSERT_EQ(objects.size(), 2u);
    for (const auto &call : bases)
        EXPECT_EQ(call.ecx, 0x07201958u);  // the game's main object
    for (const auto &call : objects)
        EXPECT_EQ(call.ecx, 0x07201958u);
    EXPECT_EQ(bases[1].args, std::vector<std::uint32_t>{86});
    EXPECT_EQ(objects[1].args, std::vector<std::uint32_t>{1011});
}

TEST_F(BaseRoutine, TextLengthAndCopy)
{
    const std::uint32_t text = 0x00620000, dest = 0x00630000;
    // The empty text must give length 0 and copy nothing. The third sample has bytes with the top
    // bit set, which must count as ordinary bytes and not end the text.
    const std::string samples[] = {"", "a", "\xB2\xDC\xB2\xD9 cao cao"};
    for (const std::string &s : samples) {
        SCOPED_TRACE(s);
        std::vector<std::uint8_t> bytes(s.begin(), s.end());
        bytes.push_back(0);
        bytes.push_back('x');  // past the NUL
        cpu.load(text, bytes);
        // The destination is refilled for each sample, so what is left of a longer copy can't hide
        // a missing or extra write.
        cpu.load(dest, std::vector<std::uint8_t>(40, 0xEE));

        X86Run length = Call(At("BaseTextLength"), {.eax = 0xFFFFFFFF, .ecx = text});
        EXPECT_EQ(length.regs.eax, s.size());
        EXPECT_EQ(length.regs.ecx, text);

        X86Run copy = Call(At("BaseTextCopy"), {.eax = 0xFFFFFFFF, .ecx = text}, {dest});
        EXPECT_EQ(copy.regs.eax, s.size());
        EXPECT_EQ(copy.regs.ecx, text);
        std::vector<std::uint8_t> expected(s.begin(), s.end());
        expected.resize(40, 0xEE);  // no NUL written, nothing beyond the text
        EXPECT_EQ(cpu.peek(dest, 40), expected);
    }
}

TEST_F(BaseRoutine, TroopLevelFromTheBlocksTable)
{
    // Expected contents of the routine's own table, repeated here so that a changed entry in the
    // block fails the test. The last two entries are equal, so indexes 6 and 7 give the same
    // level.
    const std::uint8_t table[8] = {0x04, 0x0C, 0x10, 0x18, 0x20, 0x2C, 0x34, 0x34};
    auto expected = [&](std::int64_t count) {
        // Each level spans 2048 men, shifted by 1600: 447 + 1600 = 2047 gives index 0, and 448
        // gives index 1. The cap of 16000 alone would still give 17600 >> 11 = 8, one past the
        // table, so the index is clamped to 7 as well.
        std::int64_t index = (std::min<std::int64_t>(count, 16000) + 1600) >> 11;
        return table[std::clamp<std::int64_t>(index, 0, 7)];
    };
    // The pairs 447/448, 2495/2496 and 12735/12736 lie on either side of a step in the index, and
    // 16000/16001 on either side of the cap. INT_MAX would overflow if 1600 were added before
    // capping.
    std::vector<int> counts = {0, 1, 447, 448, 2495, 2496, 12735, 12736, 16000, 16001, 30000, INT_MAX};
    for (int c = 0; c <= 17000; c += 97)
        counts.push_back(c);
    for (int count : counts)
        EXPECT_EQ(Eax(At("BaseTroopLevel"), {.ecx = 0x4444}, {std::uint32_t(count)}), expected(count)) << count;
    // A negative count never reads outside the table.
    for (int count : {-1, -1600, -1601, -5000, INT_MIN})
        EXPECT_EQ(Eax(At("BaseTroopLevel"), {}, {std::uint32_t(count)}), table[0]) << count;
}

// Game routines the base routines call, stubbed at their addresses.
constexpr std::uint32_t kRoot = 0x07201958;
// Called with kRoot in ECX and a number that starts at 0 for the first unit, so callers holding a
// combined number subtract 87 first.
constexpr std::uint32_t kUnitByNumber = 0x00490E70;
constexpr std::uint32_t kBaseByNumber = 0x00490D00;
// The stubs for this one leave its argument on the stack, so the routine under test has to remove
// it after the call; the stack check in Call() notices if it doesn't.
constexpr std::uint32_t kIsValid = 0x0047A630;
// Has no stack argument; the unit comes in ECX.
constexpr std::uint32_t kUnitLeader = 0x00495A40;
// Takes the unit in ECX and the base as its argument; the caller's result is this routine's
// answer, unchanged.
constexpr std::uint32_t kUnitRelation = 0x00495C20;
// Asked on the unit that was found, in ECX, with the unit in the centre as its argument.
constexpr std::uint32_t kUnitAccepts = 0x00495C50;
using Removal = X86Emulator::Removal;

TEST_F(BaseRoutine, CellUnitLooksUpTheNumberOfAKindOneCell)
{
    // Whoever removes the lookup's argument, the routine returns cleanly.
    for (Removal removal : {Removal::Routine, Removal::Caller}) {
        // Stubbing again replaces the stub and its recorded calls.
        cpu.stub(
            kUnitByNumber, 1, [](const testsupport::StubCall &c) { return 0x00500000 + c.args[0]; }, removal);
        cpu.map(Cell(7, 9), 20);
        // Kind: the low two bits of the first byte; the rest of the byte is other flags.
        const struct {
            std::uint8_t first;
            // The number is an unsigned half-word at +8 of the cell. Sign-extended, 0xFFFE would
            // lead the stub to 0x004FFFFE instead of 0x0050FFFE.
            std::uint16_t number;
            std::uint32_t unit;
        } cases[] = {
            {0x01, 0x0012, 0x00500012}, {0xFD, 0xFFFE, 0x0050FFFE}, {0x05, 0x0000, 0x00500000}, {0x00, 0x0012, 0},
            {0x02, 0x0012, 0},          {0x03, 0x0012, 0},          {0xFE, 0x0012, 0},
        };
        // Can start at 0 in both passes because stubbing at the top of the loop has dropped the
        // earlier pass's calls.
        int lookups = 0;
        for (auto c : cases) {
            SCOPED_TRACE(int(c.first));
            cpu.poke8(Cell(7, 9), c.first);
            cpu.poke16(Cell(7, 9) + 8, c.number);
            EXPECT_EQ(Eax(At("BaseCellObject"), {.eax = 0xFFFFFFFF, .ecx = Packed(7, 9)}), c.unit);
            if (c.unit) {
                ++lookups;
                // Must hold before back() is used, since back() on an empty list is undefined.
                ASSERT_EQ(cpu.calls(kUnitByNumber).size(), std::size_t(lookups));
                EXPECT_EQ(cpu.calls(kUnitByNumber).back().ecx, kRoot);
                EXPECT_EQ(cpu.calls(kUnitByNumber).back().args, std::vector<std::uint32_t>{c.number});
            }
        }
        EXPECT_EQ(cpu.calls(kUnitByNumber).size(), std::size_t(lookups));  // no lookup for other kinds
    }
}

TEST_F(BaseRoutine, CellWordReadsTheObjectRecordOfAKindTwoCell)
{
    constexpr std::uint32_t kObjects = 0x046483B4;
    cpu.map(Cell(3, 4), 20);
    // Records are 128 bytes apart, so this covers numbers 0 to 3. The record for 0x8001 lies
    // 0x400080 bytes in and is mapped separately; a signed reading of that number would go below
    // the array instead.
    cpu.map(kObjects, 128 * 4);
    cpu.map(kObjects + 128u * 0x8001u, 4);
    cpu.poke32(kObjects + 128 * 3, 0xCAFEF00D);
    cpu.poke32(kObjects + 128u * 0x8001u, 0x0BADBEEF);
    const struct {
        std::uint8_t first;
        std::uint16_t number;
        std::uint32_t word;
    } cases[] = {
        {0x02, 3, 0xCAFEF00D}, {0xFA, 3, 0xCAFEF00D}, {0x02, 0x8001, 0x0BADBEEF},  // number unsigned
        {0x00, 3, 0},          {0x01, 3, 0},          {0x03, 3, 0},
    };
    for (auto c : cases) {
        SCOPED_TRACE(int(c.first));
        cpu.poke8(Cell(3, 4), c.first);
        cpu.poke16(Cell(3, 4) + 8, c.number);
        EXPECT_EQ(Eax(At("BaseCellWord"), {.eax = 0xFFFFFFFF, .ecx = Packed(3, 4)}), c.word);
    }
}

TEST_F(BaseRoutine, UnitOfAGeneralThroughLookupAndValidityTest)
{
    constexpr std::uint32_t kVariable = 0x00600000, kGeneral = 0x00640000, kUnit = 0x00650000;
    cpu.map(kVariable, 4);
    cpu.map(kGeneral, 0x100);
    // The stubs read these two by reference, so each row changes their answers just by assigning
    // them, without stubbing again and losing the recorded calls.
    std::uint32_t found = kUnit, valid = 1;
    cpu.stub(kUnitByNumber, 1, [&](const testsupport::StubCall &) { return found; });
    cpu.stub(
        kIsValid, 1, [&](const testsupport::StubCall &) { return valid; }, Removal::Caller);

    const struct {
        const char *what;
        std::uint32_t pointer, place, found, valid, result;
        // State which of the two calls a row may reach. A null pointer or a place below 87 ends
        // before the lookup, and a lookup that finds nothing must not hand its null to the
        // validity test.
        bool looksUp, tests;
    } cases[] = {
        {"null pointer", 0, 99, kUnit, 1, 0, false, false},
        {"in a base", kGeneral, 5, kUnit, 1, 0, false, false},
        {"in the last base", kGeneral, 86, kUnit, 1, 0, false, false},
        {"in unit 0", kGeneral, 87, kUnit, 1, kUnit, true, true},
        {"in unit 12", kGeneral, 99, kUnit, 0x80, kUnit, true, true},
        {"validity test rejects", kGeneral, 99, kUnit, 0, 0, true, true},
        {"no such unit", kGeneral, 99, 0, 1, 0, true, false},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        // The recorded calls add up over the rows, so each row compares with the counts taken
        // before it.
        const std::size_t lookups = cpu.calls(kUnitByNumber).size(), tests = cpu.calls(kIsValid).size();
        cpu.poke32(kVariable, c.pointer);
        cpu.poke32(kGeneral + 0x9C, c.place);
        found = c.found;
        valid = c.valid;
        EXPECT_EQ(Eax(At("BaseObjectFromPointer"), {.eax = 0xFFFFFFFF, .ecx = kVariable}), c.result);
        ASSERT_EQ(cpu.calls(kUnitByNumber).size(), lookups + (c.looksUp ? 1 : 0));
        ASSERT_EQ(cpu.calls(kIsValid).size(), tests + (c.tests ? 1 : 0));
        if (c.looksUp) {
            EXPECT_EQ(cpu.calls(kUnitByNumber).back().ecx, kRoot);
            EXPECT_EQ(cpu.calls(kUnitByNumber).back().args, std::vector<std::uint32_t>{c.place - 87});
        }
        if (c.tests) {
            EXPECT_EQ(cpu.calls(kIsValid).back().args, std::vector<std::uint32_t>{kUnit});
        }
    }
}

// Distance on a grid of offset columns whose odd columns sit half a row lower,
// through cube coordinates.
int HexReference(int x1, int y1, int x2, int y2)
{
    // Turns an offset row into a slanted axis by taking off half the column, rounded down to even
    // first. (3,5) and (2,5) both become 4, and (2,6) becomes 5, which makes both neighbours of
    // (3,5).
    auto r = [](int x, int y) { return y - (x - (x & 1)) / 2; };
    const int dq = x1 - x2, dr = r(x1, y1) - r(x2, y2);
    // The third cube coordinate is minus the sum of the other two, so its difference is dq + dr up
    // to sign. Half the sum of the three absolute differences is the number of steps: (3,5) to
    // (2,4) gives (1 + 1 + 2) / 2 = 2.
    return (std::abs(dq) + std::abs(dr) + std::abs(dq + dr)) / 2;
}

TEST_F(BaseRoutine, HexDistanceWithTheParityOfOddAndEvenColumns)
{
    auto distance = [&](int x1, int y1, int x2, int y2) {
        return static_cast<int>(
            Eax(At("BaseHexDistance"), {.eax = 0xFFFFFFFF, .ecx = 0x1111}, {Packed(x1, y1), Packed(x2, y2)}));
    };
    // Odd column 3: its neighbours are rows 4 to 6 of its own column and rows
    // 5 and 6 of the columns beside it.
    const struct {
        int x, y, d;
    } fromOdd[] = {
        {3, 5, 0}, {3, 4, 1}, {3, 6, 1}, {2, 5, 1}, {2, 6, 1}, {4, 5, 1}, {4, 6, 1},
        {2, 4, 2}, {4, 4, 2}, {2, 7, 2}, {5, 5, 2}, {1, 5, 2}, {3, 8, 3},
    };
    for (auto c : fromOdd)
        EXPECT_EQ(distance(3, 5, c.x, c.y), c.d) << "(3,5)-(" << c.x << "," << c.y << ")";
    // Even column 4: rows 4 and 5 of the columns beside it.
    const struct {
        int x, y, d;
    } fromEven[] = {
        {4, 4, 1}, {4, 6, 1}, {3, 4, 1}, {3, 5, 1}, {5, 4, 1}, {5, 5, 1}, {3, 6, 2}, {5, 6, 2}, {3, 3, 2},
    };
    for (auto c : fromEven)
        EXPECT_EQ(distance(4, 5, c.x, c.y), c.d) << "(4,5)-(" << c.x << "," << c.y << ")";
    // Both directions, every pair of a patch of the map, and far pairs.
    for (int x1 = 0; x1 < 9; ++x1)
        for (int y1 = 0; y1 < 9; ++y1)
            for (int x2 = 0; x2 < 9; ++x2)
                for (int y2 = 0; y2 < 9; y2 += 2)
                    ASSERT_EQ(distance(x1, y1, x2, y2), HexReference(x1, y1, x2, y2))
                        << x1 << "," << y1 << " - " << x2 << "," << y2;
    // Coordinates and differences go above 127 here, so a routine that treats position bytes or
    // their differences as signed bytes fails, though it would pass on the small patch.
    const struct {
        int x1, y1, x2, y2;
    } far[] = {{0, 0, 199, 199}, {199, 0, 0, 199}, {1, 198, 198, 1}, {100, 3, 7, 150}};
    for (auto c : far) {
        EXPECT_EQ(distance(c.x1, c.y1, c.x2, c.y2), HexReference(c.x1, c.y1, c.x2, c.y2));
        // The ends are swapped in the call but not in the reference, so this checks that the
        // distance is the same both ways.
        EXPECT_EQ(distance(c.x2, c.y2, c.x1, c.y1), HexReference(c.x1, c.y1, c.x2, c.y2));
    }
    // Only bytes 0 and 2 of each position count.
    EXPECT_EQ(Eax(At("BaseHexDistance"), {}, {Packed(3, 5) | 0xAB00AB00u, Packed(4, 6) | 0xCD00CD00u}), 1u);
}

TEST_F(BaseRoutine, OnOwnTerritoryComparesTheCellWithTheLeadersBase)
{
    constexpr std::uint32_t kUnit = 0x00650000, kGeneral = 0x00660000;
    cpu.map(kUnit, 0x100);
    cpu.map(kGeneral, 0x100);
    cpu.map(Cell(7, 9), 20);
    cpu.poke32(kUnit + 0x3C, Packed(7, 9));
    cpu.poke32(Cell(7, 9) + 4, 0xFFFFF000u | (42u << 5) | 0x05u);  // territory 42
    std::uint32_t leader = kGeneral;
    cpu.stub(kUnitLeader, 0, [&](const testsupport::StubCall &) { return leader; });

    const struct {
        const char *what;
        // The row with 42 + 0x100 shares its low byte, and its low seven bits, with territory 42.
        // It must still fail, so the base is compared as a full 32-bit word. Without a leader the
        // answer is 0 even though the stored base would match.
        std::uint32_t leader, base, result;
    } cases[] = {
        {"leader's base", kGeneral, 42, 1},
        {"another base", kGeneral, 41, 0},
        {"high bits differ", kGeneral, 42 + 0x100, 0},
        {"no leader", 0, 42, 0},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        leader = c.leader;
        cpu.poke32(kGeneral + 0x98, c.base);
        EXPECT_EQ(Eax(At("BaseOnOwnTerritory"), {.eax = 0xFFFFFFFF, .ecx = kUnit}), c.result);
        EXPECT_EQ(cpu.calls(kUnitLeader).back().ecx, kUnit);
    }
}

TEST_F(BaseRoutine, TerritoryRelationAgainstTheValidBaseOfTheCell)
{
    constexpr std::uint32_t kUnit = 0x00650000, kBase = 0x00670000;
    // The relation routine is tried with both ways of cleaning up its argument. The routine under
    // test must restore its stack either way, or Call() reports wrong stack or register values.
    for (Removal removal : {Removal::Routine, Removal::Caller}) {
        SCOPED_TRACE(removal == Removal::Routine ? "relation removes its argument" : "caller removes it");
        cpu.map(kUnit, 0x100);
        cpu.map(Cell(7, 9), 20);
        cpu.poke32(kUnit + 0x3C, Packed(7, 9));
        std::uint32_t base = kBase, valid = 1, answer = 0x77;
        cpu.stub(kBaseByNumber, 1, [&](const testsupport::StubCall &) { return base; });
        cpu.stub(
            kIsValid, 1, [&](const testsupport::StubCall &) { return valid; }, Removal::Caller);
        cpu.stub(
            kUnitRelation, 1, [&](const testsupport::StubCall &) { return answer; }, removal);

        const struct {
            const char *what;
            std::uint32_t territory, base, valid, answer, result;
            // A failed step must also stop the later ones: no base means no validity test, and a
            // rejected base means no relation call. 86 is the last territory that is a base, and
            // 127 is the highest that seven bits can hold.
            int calls;  // how far it got: 0 none, 1 lookup, 2 validity test, 3 relation
        } cases[] = {
            {"relation holds", 42, kBase, 1, 0x77, 0x77, 3},
            {"relation fails", 0, kBase, 0x80, 0, 0, 3},
            {"last base", 86, kBase, 1, 1, 1, 3},
            {"no base there", 42, 0, 1, 1, 0, 1},
            {"validity test rejects", 42, kBase, 0, 1, 0, 2},
            {"beyond the bases", 87, kBase, 1, 1, 0, 0},
            {"highest territory", 127, kBase, 1, 1, 0, 0},
        };
        for (auto c : cases) {
            SCOPED_TRACE(c.what);
            const std::size_t lookups = cpu.calls(kBaseByNumber).size(), tests = cpu.calls(kIsValid).size(),
                              relations = cpu.calls(kUnitRelation).size();
            cpu.poke32(Cell(7, 9) + 4, 0xFFFFF000u | (c.territory << 5) | 0x1Fu);
            base = c.base;
            valid = c.valid;
            answer = c.answer;
            EXPECT_EQ(Eax(At("BaseTerritoryCall"), {.eax = 0xFFFFFFFF, .ecx = kUnit}), c.result);
            // The comparison adds 1 if this row should get that far and 0 if not, on top of the
            // calls of earlier rows.
            ASSERT_EQ(cpu.calls(kBaseByNumber).size(), lookups + (c.calls >= 1));
            ASSERT_EQ(cpu.calls(kIsValid).size(), tests + (c.calls >= 2));
            ASSERT_EQ(cpu.calls(kUnitRelation).size(), relations + (c.calls >= 3));
            if (c.calls >= 1) {
                EXPECT_EQ(cpu.calls(kBaseByNumber).back().ecx, kRoot);
                EXPECT_EQ(cpu.calls(kBaseByNumber).back().args, std::vector<std::uint32_t>{c.territory});
            }
            if (c.calls >= 2) {
                EXPECT_EQ(cpu.calls(kIsValid).back().args, std::vector<std::uint32_t>{kBase});
            }
            if (c.calls >= 3) {
                EXPECT_EQ(cpu.calls(kUnitRelation).back().ecx, kUnit);
                EXPECT_EQ(cpu.calls(kUnitRelation).back().args, std::vector<std::uint32_t>{kBase});
            }
        }
    }
}

// The positions of the map at distance d from a centre, column by column.
std::vector<std::uint32_t> RingReference(int cx, int cy, int d)
{
    std::vector<std::uint32_t> ring;
    // Scans just the map itself, so a ring that crosses an edge comes out shorter. The order,
    // rising x and then rising y, is also the order in which the routine has to list a ring.
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 200; ++y)
            if (HexReference(cx, cy, x, y) == d)
                ring.push_back(std::uint16_t(x) | std::uint32_t(y) << 16);
    return ring;
}

TEST_F(BaseRoutine, RingListAppendsTheRingsFromTheFarthestIn)
{
    // The caller supplies the buffer. The largest case, n = 5, fills at most 30 + 24 + 18 + 12 + 6
    // = 90 entries of the 400 prepared below, so the word after the list is still filler to check
    // against.
    constexpr std::uint32_t kList = 0x00700000;
    const struct {
        int x, y, n;
    } cases[] = {
        {100, 100, 1}, {101, 100, 1}, {50, 51, 3}, {51, 50, 5}, {0, 0, 2},     {199, 199, 3},
        {0, 120, 4},   {199, 7, 2},   {3, 1, 5},   {100, 100, 0}, {100, 100, -1},
    };
    for (auto c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " n " + std::to_string(c.n));
        cpu.load(kList, std::vector<std::uint8_t>(4 * 400, 0xEE));
        std::vector<std::uint32_t> expected;
        for (int d = c.n; d >= 1; --d) {
            const auto ring = RingReference(c.x, c.y, d);
            // At least 5 cells from every edge, and n is at most 5, so no ring is cut here. This
            // checks the reference itself, not the routine.
            if (c.x >= 5 && c.x <= 194 && c.y >= 5 && c.y <= 194) {
                EXPECT_EQ(ring.size(), std::size_t(6 * d));  // a whole ring away from the edges
            }
            expected.insert(expected.end(), ring.begin(), ring.end());
        }
        X86Run r = Call(At("BaseCollectRing"), {.eax = 0xFFFFFFFF, .ecx = 0x1111},
                        {kList, std::uint32_t(c.n), Packed(c.x, c.y)});
        // EAX returns the number of entries. It has to match before the entries are compared one
        // by one.
        ASSERT_EQ(r.regs.eax, expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(cpu.peek32(kList + 4 * std::uint32_t(i)), expected[i]) << "entry " << i;
        EXPECT_EQ(cpu.peek32(kList + 4 * std::uint32_t(expected.size())), 0xEEEEEEEEu);  // nothing beyond
    }
}

TEST_F(BaseRoutine, CountAroundAsksTheTestOnEveryUnitWithinTheDistance)
{
    constexpr std::uint32_t kUnit = 0x00650000;
    constexpr std::uint32_t kCells = 200 * 200 * 20;
    const struct {
        int x, y;
        std::uint16_t number;
    } units[] = {
        {40, 40, 7},                                    // the centre: the unit itself
        {40, 39, 1}, {41, 40, 2}, {39, 39, 3},          // distance 1
        {40, 42, 4}, {42, 40, 5},                       // distance 2
        {43, 40, 6}, {40, 37, 8},                       // distance 3
        {44, 40, 9}, {47, 47, 10},                      // farther
    };
    for (Removal removal : {Removal::Routine, Removal::Caller}) {
        SCOPED_TRACE(removal == Removal::Routine ? "test removes its argument" : "caller removes it");
        // Maps all 200 by 200 cells, as the routine may read any cell near the centre. The
        // expected counts need cells without a poked unit to read as kind 0.
        cpu.map(kMapCells, kCells);
        cpu.map(kUnit, 0x100);
        cpu.poke32(kUnit + 0x3C, Packed(40, 40));
        for (auto u : units) {
            cpu.poke8(Cell(u.x, u.y), 0x01);
            cpu.poke16(Cell(u.x, u.y) + 8, u.number);
        }
        cpu.poke8(Cell(41, 41), 0x02);  // an object that is no unit, at distance 2
        cpu.stub(kUnitByNumber, 1, [](const testsupport::StubCall &c) { return 0x00500000 + c.args[0]; });
        // Accepts the units with an odd number.
        cpu.stub(
            kUnitAccepts, 1, [](const testsupport::StubCall &c) { return c.ecx & 1; }, removal);
        const struct {
            int d;
            // Separates units accepted from units asked. At distance 2, units 1 to 5 are asked and
            // 1, 3 and 5 accepted; distance 3 adds 6 and 8, which are asked but rejected. The
            // centre's number 7 is odd, so counting the unit itself would also raise the count.
            std::uint32_t count, asked;
        } cases[] = {{0, 0, 0}, {-3, 0, 0}, {1, 2, 3}, {2, 3, 5}, {3, 3, 7}, {4, 4, 8}};
        for (auto c : cases) {
            SCOPED_TRACE(c.d);
            const std::size_t before = cpu.calls(kUnitAccepts).size();
            // The distance is the first argument and the unit the second; ECX is not an input and
            // holds a filler value.
            EXPECT_EQ(Eax(At("BaseCountAround"), {.eax = 0xFFFFFFFF, .ecx = 0x2222}, {std::uint32_t(c.d), kUnit}),
                      c.count);
            const auto &asked = cpu.calls(kUnitAccepts);
            ASSERT_EQ(asked.size(), before + c.asked);
            for (std::size_t i = before; i < asked.size(); ++i) {
                EXPECT_NE(asked[i].ecx, 0x00500007u);  // never the unit itself
                EXPECT_EQ(asked[i].args, std::vector<std::uint32_t>{kUnit});
            }
        }
    }
}

TEST_F(BaseRoutine, UnitTerrainByteFromTheUnitsMovementRecord)
{
    constexpr std::uint32_t kObject = 0x00600000, kCell = 0x00610000, kMoveCosts = 0x09549830;
    constexpr std::uint32_t kWater = 0x00495490, kLand = 0x00495480;
    // Unit records are 244 bytes apart, and this is the record for number 0x0123. The object holds
    // that number at +8 with other bits set above it, which must be masked off before the
    // multiplication.
    const std::uint32_t unit = 0x0736B088 + 244 * 0x0123;
    cpu.map(kObject, 0x100);
    cpu.poke32(kObject + 8, 0xFFFF0123);  // only the 16-bit number counts
    cpu.map(kCell, 20);
    cpu.map(kMoveCosts, 12 * 32);
    // One row of 32 bytes per movement type, one byte per terrain. The terrains used here are
    // below 16, so 16 * row + terrain tells exactly which entry was read.
    for (std::uint32_t r = 0; r < 12; ++r)
        for (std::uint32_t k = 0; k < 32; ++k)
            cpu.poke8(kMoveCosts + 32 * r + k, std::uint8_t(16 * r + k));
    // The water and land stubs return row numbers 9 and 2, so the result shows which of them chose
    // the row.
    cpu.stub(kWater, 0, 9);
    cpu.stub(kLand, 0, 2);
    const struct {
        const char *name;
        std::uint32_t first, word;
        // Wider than a byte because the fourfold value can exceed 255: on water, 4 * (16 * 9 + 8)
        // = 608 must come back whole.
        std::uint32_t byte;
        bool water;
    } cases[] = {
        {"land", 0x00000001, 0xFFFFFF03, 16 * 2 + 3, false},
        {"river counts as land", 0, 6, 16 * 2 + 6, false},
        {"water 7", 0, 7, 16 * 9 + 7, true},
        {"sea 8", 0, 0x00000FE8, 16 * 9 + 8, true},
        {"bit 23: four times", 0x00800000, 3, 4 * (16 * 2 + 3), false},
        {"bit 25 on water", 0x02000000, 8, 4 * (16 * 9 + 8), true},
        {"bit 22 and 26 count for nothing", 0x04400000, 3, 16 * 2 + 3, false},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t water = cpu.calls(kWater).size(), land = cpu.calls(kLand).size();
        cpu.poke32(kCell, c.first);
        cpu.poke32(kCell + 4, c.word);
        EXPECT_EQ(Eax(At("BaseUnitTerrainByte"), {.eax = 0xFFFFFFFF, .ecx = kObject, .edx = 0x77}, {kCell}), c.byte);
        ASSERT_EQ(cpu.calls(kWater).size(), water + (c.water ? 1 : 0));
        // Exactly one of the two is asked for each cell, water for terrains 7 and 8 and land for
        // the others here.
        ASSERT_EQ(cpu.calls(kLand).size(), land + (c.water ? 0 : 1));
        EXPECT_EQ((c.water ? cpu.calls(kWater) : cpu.calls(kLand)).back().ecx, unit) << "asked on the unit's record";
    }

    // The other writes into the routine find what they expect: the navy rules'
    // test of 6-8 at +0x1F, and the supply hooks' jumps from the two calls
    // (stand-ins give 9 and 0 and come back behind them).
    const std::uint8_t river[] = {0x83, 0xFE, 0x06, 0x7C, 0x0C, 0x83, 0xFE, 0x08, 0x7F, 0x07};
    // Checked before they are overwritten: the replacement has the same ten bytes in length and
    // depends on the code around it, so a shifted or rewritten block must fail here first.
    EXPECT_EQ(cpu.peek(0x0056DD1F, 10), (std::vector<std::uint8_t>{0x83, 0xFE, 0x07, 0x74, 0x05, 0x83, 0xFE, 0x08,
                                                                   0x75, 0x07}));
    cpu.poke(0x0056DD1F, river);
    cpu.poke32(kCell, 0);
    cpu.poke32(kCell + 4, 6);
    // The same cell counted as land in the table above, row 2; with the replaced test it takes row
    // 9, giving 150.
    EXPECT_EQ(Eax(At("BaseUnitTerrainByte"), {.ecx = kObject}, {kCell}), 16u * 9 + 6) << "river as water";
    cpu.poke(0x0056DD29, std::vector<std::uint8_t>{0xE9, 0x7A, 0x43, 0x3A, 0x00});  // jmp 0x009120A8
    cpu.poke(0x0056DD30, std::vector<std::uint8_t>{0xE9, 0x8B, 0x43, 0x3A, 0x00});  // jmp 0x009120C0
    cpu.load(0x009120A8, std::vector<std::uint8_t>{0xB8, 9, 0, 0, 0, 0xE9, 0x7C, 0xBC, 0xC5, 0xFF});  // back to +0x2E
    cpu.load(0x009120C0, std::vector<std::uint8_t>{0x31, 0xC0, 0xE9, 0x6E, 0xBC, 0xC5, 0xFF});        // back to +0x35
    EXPECT_EQ(Eax(At("BaseUnitTerrainByte"), {.ecx = kObject}, {kCell}), 16u * 9 + 6);
    cpu.poke32(kCell + 4, 3);
    EXPECT_EQ(Eax(At("BaseUnitTerrainByte"), {.ecx = kObject}, {kCell}), 16u * 0 + 3);
}

}  // namespace
