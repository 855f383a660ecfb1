// The test harness itself: it must report routines that do not return, touch
// unmapped memory, remove the wrong amount of stack or clobber registers, and
// stop caves at the game address where they go on.
#include "tests/support/X86Emulator.h"

#include <gtest/gtest.h>

namespace {

using testsupport::X86Emulator;
using testsupport::X86Registers;

constexpr std::uint32_t kCode = 0x00401000;

std::vector<std::uint8_t> Bytes(std::initializer_list<int> list)
{
    std::vector<std::uint8_t> out;
    for (int b : list)
        out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

TEST(X86Emulator, ReportsFaultsInsteadOfResults)
{
    X86Emulator cpu;
    cpu.instructionLimit = 1000;
    cpu.load(kCode, Bytes({0xEB, 0xFE}));  // jmp $
    auto loop = cpu.call(kCode, {});
    EXPECT_FALSE(loop.ok);
    EXPECT_NE(loop.error.find("no return"), std::string::npos) << loop.error;

    cpu.load(kCode, Bytes({0x8B, 0x01, 0xC3}));  // mov eax, [ecx]; ret
    auto unmapped = cpu.call(kCode, {.ecx = 0x00F00010});
    EXPECT_FALSE(unmapped.ok);
    EXPECT_NE(unmapped.error.find("0x00F00010"), std::string::npos) << unmapped.error;
}

TEST(X86Emulator, MeasuresRemovedArgumentsAndKeptRegisters)
{
    X86Emulator cpu;
    // mov eax, [esp+8]; mov ebx, 1; ret 4 — takes two arguments, removes one, clobbers EBX.
    cpu.load(kCode, Bytes({0x8B, 0x44, 0x24, 0x08, 0xBB, 0x01, 0x00, 0x00, 0x00, 0xC2, 0x04, 0x00}));
    X86Registers in{.ebx = 0x99};
    auto r = cpu.call(kCode, in, {10, 20});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.regs.eax, 20u);
    EXPECT_EQ(r.argBytesRemoved, 4);
    EXPECT_FALSE(X86Emulator::calleeSavedKept(in, r.regs));
}

TEST(X86Emulator, StubsRecordCallsAndRemoveTheirArguments)
{
    X86Emulator cpu;
    cpu.stub(0x00490E70, 2, [](const testsupport::StubCall &c) { return c.args[0] * 10 + c.args[1]; });
    // push 7; push 3; mov ecx, 0x07201958; call 0x00490E70; ret
    std::vector<std::uint8_t> code = Bytes({0x6A, 0x07, 0x6A, 0x03, 0xB9, 0x58, 0x19, 0x20, 0x07, 0xE8});
    const std::uint32_t rel = 0x00490E70 - (kCode + static_cast<std::uint32_t>(code.size()) + 4);
    for (int i = 0; i < 4; ++i)
        code.push_back(static_cast<std::uint8_t>(rel >> (8 * i)));
    code.push_back(0xC3);
    cpu.load(kCode, code);
    auto r = cpu.call(kCode, {});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.regs.eax, 37u);
    EXPECT_EQ(r.argBytesRemoved, 0);  // the stub removed what the routine pushed
    ASSERT_EQ(cpu.calls(0x00490E70).size(), 1u);
    EXPECT_EQ(cpu.calls(0x00490E70)[0].ecx, 0x07201958u);
    EXPECT_EQ(cpu.calls(0x00490E70)[0].args, (std::vector<std::uint32_t>{3, 7}));
}

TEST(X86Emulator, StubsMayLeaveTheirArgumentsToTheCaller)
{
    X86Emulator cpu;
    cpu.stub(
        0x0047A630, 1, [](const testsupport::StubCall &c) { return c.args[0] + 1; }, X86Emulator::Removal::Caller);
    // push 41; call 0x0047A630; add esp, 4; ret
    std::vector<std::uint8_t> code = Bytes({0x6A, 0x29, 0xE8});
    const std::uint32_t rel = 0x0047A630 - (kCode + static_cast<std::uint32_t>(code.size()) + 4);
    for (int i = 0; i < 4; ++i)
        code.push_back(static_cast<std::uint8_t>(rel >> (8 * i)));
    for (std::uint8_t b : {0x83, 0xC4, 0x04, 0xC3})
        code.push_back(b);
    cpu.load(kCode, code);
    auto r = cpu.call(kCode, {});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.regs.eax, 42u);
    EXPECT_EQ(r.argBytesRemoved, 0);
    ASSERT_EQ(cpu.calls(0x0047A630).size(), 1u);
    EXPECT_EQ(cpu.calls(0x0047A630)[0].args, std::vector<std::uint32_t>{41});
}

TEST(X86Emulator, RunStopsAtTheGameAddressWhereACaveGoesOn)
{
    X86Emulator cpu;
    // mov eax, 5; jmp 0x004C816E (not mapped: the run must stop before fetching it)
    std::vector<std::uint8_t> code = Bytes({0xB8, 0x05, 0x00, 0x00, 0x00, 0xE9});
    const std::uint32_t rel = 0x004C816E - (kCode + 10);
    for (int i = 0; i < 4; ++i)
        code.push_back(static_cast<std::uint8_t>(rel >> (8 * i)));
    cpu.load(kCode, code);
    auto r = cpu.run(kCode, {}, {0x004C816E, 0x004C8200}, {0x11, 0x22});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.eip, 0x004C816Eu);
    EXPECT_EQ(r.regs.eax, 5u);
    EXPECT_EQ(cpu.peek32(r.esp), 0x11u);

    auto missed = cpu.run(kCode, {}, {0x004C8200});
    EXPECT_FALSE(missed.ok);
}

}  // namespace
