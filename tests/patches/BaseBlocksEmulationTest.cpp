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

constexpr std::uint32_t kMapCells = 0x06FB0E68;

class BaseRoutine : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const blocks::Block &b : blocks::app::all())
            cpu.load(b.address, b.bytes);
    }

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
        in.ebx = 0xB0B0B0B0;
        in.esi = 0x51515151;
        in.edi = 0xD1D1D1D1;
        in.ebp = 0xBEBEBEBE;
        X86Run r = cpu.call(entry, in, args);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.argBytesRemoved, static_cast<int>(4 * args.size()));
        EXPECT_TRUE(X86Emulator::calleeSavedKept(in, r.regs));
        return r;
    }

    std::uint32_t Eax(std::uint32_t entry, X86Registers in, std::vector<std::uint32_t> args = {})
    {
        return Call(entry, in, std::move(args)).regs.eax;
    }

    static std::uint32_t Packed(int x, int y)
    {
        return std::uint16_t(x) | std::uint32_t(std::uint16_t(y)) << 16;
    }
    static std::uint32_t Cell(int x, int y) { return kMapCells + 20u * static_cast<std::uint32_t>(x * 200 + y); }

    X86Emulator cpu;
};

TEST_F(BaseRoutine, TroopCategory)
{
    const std::pair<int, int> cases[] = {
        {0, 0}, {3, 3}, {4, 4}, {5, 5}, {8, 5}, {9, 6}, {11, 6}, {12, -1}, {-1, -1}, {INT_MIN, -1}, {INT_MAX, -1},
    };
    for (auto [kind, category] : cases) {
        SCOPED_TRACE(kind);
        X86Run r = Call(At("BaseTroopCategory"), {.ecx = 0x1234, .edx = 0x5678}, {std::uint32_t(kind)});
        EXPECT_EQ(static_cast<int>(r.regs.eax), category);
        EXPECT_EQ(r.regs.ecx, 0x1234u);
        EXPECT_EQ(r.regs.edx, 0x5678u);
    }
}

TEST_F(BaseRoutine, PercentageTruncatesTowardZero)
{
    const struct { int value, percent, result; } cases[] = {
        {200, 50, 100}, {7, 50, 3}, {-7, 50, -3}, {7, -50, -3}, {0, 90, 0}, {1000000, 150, 1500000},
    };
    for (auto c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " x " + std::to_string(c.percent));
        EXPECT_EQ(static_cast<int>(Eax(At("BasePercentage"), {.eax = std::uint32_t(c.value)}, {std::uint32_t(c.percent)})),
                  c.result);
    }
}

TEST_F(BaseRoutine, ByteClamps)
{
    const struct { int value, to0, to1; } cases[] = {
        {INT_MIN, 0, 1}, {-5, 0, 1}, {0, 0, 1}, {1, 1, 1}, {200, 200, 200}, {255, 255, 255}, {256, 255, 255},
        {INT_MAX, 255, 255},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.value);
        X86Run r = Call(At("BaseClampByte"), {.eax = std::uint32_t(c.value), .ecx = 7, .edx = 9});
        EXPECT_EQ(static_cast<int>(r.regs.eax), c.to0);
        EXPECT_EQ(r.regs.ecx, 7u);
        EXPECT_EQ(r.regs.edx, 9u);
        EXPECT_EQ(static_cast<int>(Eax(0x008E88B0, {.eax = std::uint32_t(c.value)})), c.to1);
    }
    EXPECT_EQ(At("BaseClampByte", "clamp_1_255"), 0x008E88B0u);
}

TEST_F(BaseRoutine, ClampRangeMinimumMaximum)
{
    // Clamp: first argument the upper bound, second the lower bound.
    const struct { int value, upper, lower, result; } clamps[] = {
        {5, 10, 0, 5}, {-3, 10, 0, 0}, {12, 10, 0, 10}, {-50, -10, -20, -20}, {0, 10, 0, 0},
    };
    for (auto c : clamps)
        EXPECT_EQ(static_cast<int>(Eax(At("BaseClampRange"), {.eax = std::uint32_t(c.value)},
                                       {std::uint32_t(c.upper), std::uint32_t(c.lower)})),
                  c.result)
            << c.value;
    const std::pair<int, int> pairs[] = {{3, 9}, {9, 3}, {-4, 2}, {-4, -8}, {5, 5}};
    for (auto [a, b] : pairs) {
        EXPECT_EQ(static_cast<int>(Eax(At("BaseMaximum"), {.eax = std::uint32_t(a)}, {std::uint32_t(b)})), std::max(a, b));
        EXPECT_EQ(static_cast<int>(Eax(At("BaseMinimum"), {.eax = std::uint32_t(a)}, {std::uint32_t(b)})), std::min(a, b));
    }
}

TEST_F(BaseRoutine, BitTest)
{
    const std::uint32_t bits = 0x80000005;  // bits 0, 2 and 31
    const std::pair<int, std::uint32_t> cases[] = {{0, 1}, {1, 0}, {2, 1}, {31, 1}, {30, 0}, {32, 0}, {33, 0}, {-1, 0},
                                                   {INT_MIN, 0}};
    for (auto [n, set] : cases) {
        SCOPED_TRACE(n);
        X86Run r = Call(At("BaseBitTest"), {.eax = 0xFFFFFFFF, .ecx = bits}, {std::uint32_t(n)});
        EXPECT_EQ(r.regs.eax, set);
        EXPECT_EQ(r.regs.ecx, bits);
    }
}

TEST_F(BaseRoutine, MapCellAddressAndFields)
{
    const std::pair<int, int> coords[] = {{0, 0}, {3, 5}, {199, 199}, {-1, 2}, {2, -1}};
    for (auto [x, y] : coords) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        EXPECT_EQ(Eax(At("BaseCellAddress"), {.ecx = Packed(x, y)}), Cell(x, y));
        cpu.map(0x00600000, 4);
        cpu.poke32(0x00600000, Packed(x, y));
        EXPECT_EQ(Eax(At("BaseCellAddressAt"), {.ecx = 0x00600000}), Cell(x, y));
    }
    // Terrain: bits 0-4 of the cell's second word; territory: bits 5-11.
    cpu.map(Cell(7, 9), 20);
    cpu.poke32(Cell(7, 9) + 4, 0xFFFFF000u | (93u << 5) | 0x17u);
    EXPECT_EQ(Eax(At("BaseCellTerrain"), {.ecx = Packed(7, 9)}), 0x17u);
    EXPECT_EQ(Eax(At("BaseCellTerritory"), {.ecx = Packed(7, 9)}), 93u);
}

TEST_F(BaseRoutine, CoordinateRange)
{
    const struct { int x, y; std::uint32_t on; } cases[] = {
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
    cpu.stub(0x00490D00, 1, [](const testsupport::StubCall &c) { return 0x1000 + c.args[0]; });
    cpu.stub(0x00490E70, 1, [](const testsupport::StubCall &c) { return 0x2000 + c.args[0]; });
    const struct { int n; std::uint32_t result; } cases[] = {
        {0, 0x1000}, {86, 0x1000 + 86}, {87, 0x2000}, {1098, 0x2000 + 1011}, {-1, 0x1000 - 1},
    };
    for (auto c : cases)
        EXPECT_EQ(Eax(At("BaseEntityByNumber"), {.ecx = 0xDEAD}, {std::uint32_t(c.n)}), c.result) << c.n;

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
    const std::string samples[] = {"", "a", "\xB2\xDC\xB2\xD9 cao cao"};
    for (const std::string &s : samples) {
        SCOPED_TRACE(s);
        std::vector<std::uint8_t> bytes(s.begin(), s.end());
        bytes.push_back(0);
        bytes.push_back('x');  // past the NUL
        cpu.load(text, bytes);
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
    const std::uint8_t table[8] = {0x04, 0x0C, 0x10, 0x18, 0x20, 0x2C, 0x34, 0x34};
    auto expected = [&](std::int64_t count) {
        std::int64_t index = (std::min<std::int64_t>(count, 16000) + 1600) >> 11;
        return table[std::clamp<std::int64_t>(index, 0, 7)];
    };
    std::vector<int> counts = {0, 1, 447, 448, 2495, 2496, 12735, 12736, 16000, 16001, 30000, INT_MAX};
    for (int c = 0; c <= 17000; c += 97)
        counts.push_back(c);
    for (int count : counts)
        EXPECT_EQ(Eax(At("BaseTroopLevel"), {.ecx = 0x4444}, {std::uint32_t(count)}), expected(count)) << count;
    // A negative count never reads outside the table.
    for (int count : {-1, -1600, -1601, -5000, INT_MIN})
        EXPECT_EQ(Eax(At("BaseTroopLevel"), {}, {std::uint32_t(count)}), table[0]) << count;
}

}  // namespace
