// The write-order check on hand-made logs: which writes count as calls and
// jumps, and where they may land.
#include "tests/support/WriteOrderCheck.h"

#include <gtest/gtest.h>

namespace {

using testsupport::WriteOrderCheck;
using testsupport::WriteRecord;

constexpr std::uint32_t kCave = 0x008EA600;
constexpr std::uint32_t kHook = 0x004A7134;

// E8/E9 from `at` to `to`, padded with NOPs to `length`.
std::vector<std::uint8_t> Branch(std::uint8_t opcode, std::uint32_t at, std::uint32_t to, std::size_t length = 5)
{
    const std::uint32_t rel = to - (at + 5);
    std::vector<std::uint8_t> b = {opcode, std::uint8_t(rel), std::uint8_t(rel >> 8), std::uint8_t(rel >> 16),
                                   std::uint8_t(rel >> 24)};
    b.resize(length, 0x90);
    return b;
}

std::vector<std::uint8_t> Block(std::size_t code, std::size_t padding)
{
    std::vector<std::uint8_t> b(code, 0x90);
    b.back() = 0xC3;
    b.resize(code + padding, 0xCC);
    return b;
}

std::string Reasons(const WriteOrderCheck &check, const std::vector<WriteRecord> &log)
{
    std::string text;
    for (const auto &p : check.run(log))
        text += "#" + std::to_string(p.write) + " " + p.reason + ";";
    return text;
}

TEST(WriteOrderCheck, HookFormsAndTheirTargets)
{
    WriteOrderCheck check;
    check.caveAreas = {{0x008EA000, 0x008EB000}};
    const auto cave = Block(16, 16);
    const std::vector<std::uint8_t> jcc = {0x0F, 0x84, 0xC6, 0x34, 0x44, 0x00};  // jz 0x008EA600 from 0x004A7134

    const struct {
        const char *what;
        std::vector<WriteRecord> log;
        const char *reasons;
    } cases[] = {
        {"cave then hook", {{kCave, cave}, {kHook, Branch(0xE9, kHook, kCave, 7)}}, ""},
        {"hook then cave",
         {{kHook, Branch(0xE8, kHook, kCave)}, {kCave, cave}},
         "#0 lands on bytes written only later;"},
        {"hook into nothing", {{kHook, Branch(0xE9, kHook, kCave)}}, "#0 lands on bytes never written;"},
        {"hook into padding",
         {{kCave, cave}, {kHook, Branch(0xE9, kHook, kCave + 20)}},
         "#1 lands in block padding (CC);"},
        {"conditional jump", {{kHook, jcc}, {kCave, cave}}, "#0 lands on bytes written only later;"},
        {"into the game's code", {{kHook, Branch(0xE8, kHook, 0x00490E70)}}, ""},
        {"not a hook: trailing bytes", {{kHook, {0xE8, 0, 0x61, 0x44, 0, 0x5E}}}, ""},
        {"not a hook: a value", {{kHook, {0xE9, 0x00, 0x61, 0x44}}}, ""},
        {"padding overwritten by a later block",
         {{kCave, cave}, {kCave + 16, Block(8, 0)}, {kHook, Branch(0xE9, kHook, kCave + 16)}},
         ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Reasons(check, c.log), c.reasons) << c.what;
}

TEST(WriteOrderCheck, DeclaredSitesInsideWrittenCode)
{
    WriteOrderCheck check;
    check.caveAreas = {{0x008EA000, 0x008EB000}};
    // A fixed patch with a call in its middle (mov ecx, esi; push 0; call ...; jmp +8).
    const std::uint32_t patch = 0x004CEA3B;
    std::vector<std::uint8_t> bytes = {0x8B, 0xCE, 0x6A, 0x00};
    const auto call = Branch(0xE8, patch + 4, kCave);
    bytes.insert(bytes.end(), call.begin(), call.end());
    bytes.insert(bytes.end(), {0xEB, 0x08});
    const std::vector<WriteRecord> log = {{patch, bytes}, {kCave, Block(8, 8)}};

    EXPECT_EQ(Reasons(check, log), "");  // not in hook form: unseen until declared
    check.branchSites = {patch + 4};
    EXPECT_EQ(Reasons(check, log), "#0 lands on bytes written only later;");
    // A declared site whose write holds other bytes there is no branch of that write.
    check.branchSites = {patch + 1};
    EXPECT_EQ(Reasons(check, log), "");
}

}  // namespace
