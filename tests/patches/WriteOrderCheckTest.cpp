// The write-order check on hand-made logs: which writes count as calls,
// jumps, pointers and reads of tables, where they may land, and when what
// they lead into may no longer change; and the whole apply's check on the
// orders it was made to find.
#include "tests/support/WriteOrderCheck.h"
#include "app/patches/BlockFiles.h"
#include "app/patches/ExtendedSkillCode.h"
#include "blocks/app.h"
#include "blocks/rules.h"
#include "tests/support/SystemWriteOrder.h"

#include <gtest/gtest.h>

#include <algorithm>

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

// A block of 32 bytes at `at` whose call at offset 4 (a declared site) leads
// into `to`; its code ends at offset 9, CC after it.
std::vector<std::uint8_t> Caller(std::uint32_t at, std::uint32_t to)
{
    std::vector<std::uint8_t> b = {0x90, 0x90, 0x90, 0x90};
    const auto call = Branch(0xE8, at + 4, to);
    b.insert(b.end(), call.begin(), call.end());
    b.push_back(0xC3);
    b.resize(32, 0xCC);
    return b;
}

std::vector<std::uint8_t> Block(std::size_t code, std::size_t padding)
{
    std::vector<std::uint8_t> b(code, 0x90);
    b.back() = 0xC3;
    b.resize(code + padding, 0xCC);
    return b;
}

// Block(16, 16) with a placeholder at offset 4: a jump to the next
// instruction, which another page may turn into a call.
std::vector<std::uint8_t> BlockWithPlaceholder()
{
    std::vector<std::uint8_t> b = Block(16, 16);
    const auto placeholder = Branch(0xE9, kCave + 4, kCave + 9);
    std::copy(placeholder.begin(), placeholder.end(), b.begin() + 4);
    return b;
}

std::string Reasons(const std::vector<testsupport::WriteOrderProblem> &problems)
{
    std::string text;
    for (const auto &p : problems)
        text += "#" + std::to_string(p.write) + " " + p.reason + ";";
    return text;
}

std::string Reasons(const WriteOrderCheck &check, const std::vector<WriteRecord> &log,
                    testsupport::Apply apply = testsupport::Apply::First)
{
    return Reasons(check.run(log, apply));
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

TEST(WriteOrderCheck, CallsInsideWrittenCode)
{
    WriteOrderCheck check;
    check.caveAreas = {{0x008EA000, 0x008EB000}};
    // mov ecx, esi; push 0; call ...; jmp +8, written at `at`.
    const auto code = [](std::uint32_t at) {
        std::vector<std::uint8_t> bytes = {0x8B, 0xCE, 0x6A, 0x00};
        const auto call = Branch(0xE8, at + 4, kCave);
        bytes.insert(bytes.end(), call.begin(), call.end());
        bytes.insert(bytes.end(), {0xEB, 0x08});
        return bytes;
    };
    // Over the game's code every call into the program's bytes counts.
    const std::uint32_t patch = 0x004CEA3B;
    EXPECT_EQ(Reasons(check, {{patch, code(patch)}, {kCave, Block(8, 8)}}), "#0 lands on bytes written only later;");
    // In a cave area, a block's call counts at a site it declares.
    const std::uint32_t block = 0x008EA800;
    const std::vector<WriteRecord> log = {{block, code(block)}, {kCave, Block(8, 8)}};
    EXPECT_EQ(Reasons(check, log), "");
    check.branchSites = {block + 4};
    EXPECT_EQ(Reasons(check, log), "#0 lands on bytes written only later;");
    // A declared site whose write holds other bytes there is no branch of that write.
    check.branchSites = {block + 1};
    EXPECT_EQ(Reasons(check, log), "");
}

// Writes over the game's code. A block written there (a code place) is the
// program's wherever the log writes it: what leads into it follows it, it
// goes in by one write with the blocks next to it, and nothing changes it
// once it went in (the game runs it from then on). Every other write there
// is a place too, live once it went in: an operand written into a patch
// after the patch leaves the game running the placeholder until the operand
// goes in, or for good when the apply ends between the two. A hook written
// over either and a later slot are the exceptions.
TEST(WriteOrderCheck, CodeOverTheGamesOwn)
{
    using Bytes = std::vector<std::uint8_t>;
    WriteOrderCheck check;
    check.caveAreas = {{0x008EA000, 0x008EB000}};
    constexpr std::uint32_t kPlace = 0x00496000, kTail = 0x004957F5, kChance = 0x0058E712;
    check.codePlaces = {{kPlace, kPlace + 16}, {kPlace + 16, kPlace + 32}};
    const Bytes placeholder = {0x81, 0xC1, 0x00, 0x00, 0x00, 0x00};  // add ecx, 0
    const Bytes operand = {0x10, 0x27, 0x00, 0x00};
    struct Case {
        const char *what;
        std::vector<WriteRecord> log;
        std::string reasons;
        std::vector<std::uint32_t> laterSlots = {};
    };
    const Case cases[] = {
        {"a hook before the block",
         {{kHook, Branch(0xE8, kHook, kPlace + 4)}, {kPlace, Block(32, 0)}},
         "#0 lands on bytes written only later;"},
        {"a hook after it", {{kPlace, Block(32, 0)}, {kHook, Branch(0xE8, kHook, kPlace + 4)}}, ""},
        {"a hook where the apply writes nothing: the game's code", {{kHook, Branch(0xE8, kHook, kPlace + 4)}}, ""},
        {"the two blocks in two writes",
         {{kPlace + 16, Block(16, 0)}, {kPlace, Block(16, 0)}},
         "#0 writes code over the game's own in parts (first piece at 0x00496010);"},
        {"the 32 bytes in two writes of 16, in their order",
         {{kPlace, Block(16, 0)}, {kPlace + 16, Block(16, 0)}},
         "#0 writes code over the game's own in parts (first piece at 0x00496000);"},
        {"a pointer before the block",
         {{kHook, {0x04, 0x60, 0x49, 0x00}}, {kPlace, Block(32, 0)}},
         "#0 lands on bytes written only later;"},
        {"a value into the block once it went in",
         {{kPlace, Block(32, 0)}, {kPlace + 8, {0x05}}},
         "#1 changes code over the game's own after it went in;"},
        {"the same byte again", {{kPlace, Block(32, 0)}, {kPlace + 8, {0x90}}}, ""},
        {"a slot left for a later page", {{kPlace, Block(32, 0)}, {kPlace + 8, {0x05}}}, "", {kPlace + 8}},
        {"a hook into another block's placeholder",
         {{kCave, Block(8, 8)}, {kPlace, Block(32, 0)}, {kPlace + 8, Branch(0xE9, kPlace + 8, kCave)}},
         ""},
        {"a patch, then its operand",
         {{kTail, placeholder}, {kTail + 2, operand}},
         "#1 changes a patch of the game's code after it went in;"},
        {"the patch with its operand", {{kTail, {0x81, 0xC1, 0x10, 0x27, 0x00, 0x00}}}, ""},
        {"an operand equal to the placeholder", {{kTail, placeholder}, {kTail + 2, Bytes(4, 0)}}, ""},
        {"three bytes, then the first of them again",
         {{kChance, {0x67, 0xE8, 0xB8}}, {kChance, {0x50}}},
         "#1 changes a patch of the game's code after it went in;"},
        {"a hook over an earlier patch",
         {{kCave, Block(8, 8)}, {kTail, placeholder}, {kTail, Branch(0xE9, kTail, kCave, 6)}},
         ""},
        {"an operand left for a later page", {{kTail, placeholder}, {kTail + 2, operand}}, "", {kTail + 2}},
    };
    for (const Case &c : cases) {
        check.laterSlots = c.laterSlots;
        EXPECT_EQ(Reasons(check, c.log), c.reasons) << c.what;
    }
}

// In a second apply, what the earlier apply wrote is live before this one
// writes it again: each place goes in whole by its first write and does not
// change after it, whether or not anything of this apply leads into it yet.
// A table is live so only when the log writes its readers. Whether what a
// write leads into is there yet is the first apply's question: an earlier
// apply wrote it.
TEST(WriteOrderCheck, ASecondApplyMeetsWhatTheEarlierOneMadeLive)
{
    using Bytes = std::vector<std::uint8_t>;
    using testsupport::Apply;
    WriteOrderCheck check;
    check.caveAreas = {{0x008EA000, 0x008EB000}};
    constexpr std::uint32_t kTable = 0x008EA800, kCallee = kCave + 64;
    check.tableReads = {{{kTable, kTable + 8}, {{{kCave, kCave + 32}}}}};
    Bytes withSlot = Block(16, 16);
    withSlot[4] = 0x64;
    const struct {
        const char *what;
        std::vector<WriteRecord> log;
        const char *first;
        const char *second;
    } cases[] = {
        {"a table, its reader written, in two writes",
         {{kCave, Block(16, 16)}, {kTable, Bytes(4, 1)}, {kTable + 4, Bytes(4, 1)}},
         "",
         "#1 writes a table that live code reads in parts (first piece at 0x008EA800);"},
        {"the table whole", {{kCave, Block(16, 16)}, {kTable, Bytes(8, 1)}}, "", ""},
        {"the table in two writes, its reader not written", {{kTable, Bytes(4, 1)}, {kTable + 4, Bytes(4, 1)}}, "", ""},
        {"a block, then its slot",
         {{kCave, Block(16, 16)}, {kCave + 4, {0x64}}},
         "",
         "#1 changes a place an earlier apply made live after it went in;"},
        {"the block with its slot", {{kCave, withSlot}}, "", ""},
        {"a call written into the block's placeholder",
         {{kCallee, Block(8, 8)}, {kCave, BlockWithPlaceholder()}, {kCave + 4, Branch(0xE8, kCave + 4, kCallee)}},
         "",
         ""},
        {"a patch of the game's code, then its operand",
         {{kHook, {0x81, 0xC1, 0x00, 0x00, 0x00, 0x00}}, {kHook + 2, {0x10, 0x27, 0x00, 0x00}}},
         "#1 changes a patch of the game's code after it went in;",
         "#1 changes a patch of the game's code after it went in;"},
        {"a hook before its block",
         {{kHook, Branch(0xE9, kHook, kCave)}, {kCave, Block(16, 16)}},
         "#0 lands on bytes written only later;",
         ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Reasons(check, c.log, Apply::First), c.first) << c.what;
        EXPECT_EQ(Reasons(check, c.log, Apply::Second), c.second) << c.what << ", as a second apply";
    }
}

// A launch writes its early pass, a first apply of its places, then its
// apply: each place of the early pass goes in again whole by the apply's
// first write over it, with what other pages write into it (read as one
// first apply, that write changes a block already led into), and does not
// change after it; the apply's other places keep the first apply's rules,
// the early pass's bytes there.
TEST(WriteOrderCheck, ALaunchsApplyWritesOverItsEarlyPass)
{
    using Bytes = std::vector<std::uint8_t>;
    WriteOrderCheck check;
    check.caveAreas = {{0x008EA000, 0x008EB000}};
    constexpr std::uint32_t kOtherHook = 0x004A7200, kNewBlock = kCave + 64;
    const std::vector<WriteRecord> early = {{kCave, Block(16, 16)}, {kHook, Branch(0xE9, kHook, kCave)}};
    Bytes withSlot = Block(16, 16);
    withSlot[4] = 0x64;
    const struct {
        const char *what;
        std::vector<WriteRecord> apply;
        const char *asLaunch;
        const char *asOneApply;
    } cases[] = {
        {"the block with a slot, then its hook",
         {{kCave, withSlot}, {kHook, Branch(0xE9, kHook, kCave)}},
         "",
         "#2 changes a block already led into;"},
        {"the block, then its slot",
         {{kCave, Block(16, 16)}, {kCave + 4, {0x64}}, {kHook, Branch(0xE9, kHook, kCave)}},
         "#3 changes a place an earlier apply made live after it went in;",
         "#3 changes a block already led into;"},
        {"a hook into the early block", {{kOtherHook, Branch(0xE8, kOtherHook, kCave)}}, "", ""},
        {"a hook before its new block",
         {{kOtherHook, Branch(0xE8, kOtherHook, kNewBlock)}, {kNewBlock, Block(8, 8)}},
         "#2 lands on bytes written only later;",
         "#2 lands on bytes written only later;"},
    };
    for (const auto &c : cases) {
        std::vector<WriteRecord> log = early;
        log.insert(log.end(), c.apply.begin(), c.apply.end());
        EXPECT_EQ(Reasons(check.runLaunch(log, early.size())), c.asLaunch) << c.what;
        EXPECT_EQ(Reasons(check, log), c.asOneApply) << c.what << ", as one first apply";
    }
}

// Pointers written into the game's code must follow the value, table or
// block they point at: the unit-type sheets' operands and code patches are
// the cases that slipped through before.
TEST(WriteOrderCheck, AbsolutePointersIntoTheCaves)
{
    WriteOrderCheck check;
    check.caveAreas = testsupport::SystemCaveAreas();
    using Bytes = std::vector<std::uint8_t>;
    const Bytes snipingCode = {0xBD, 0x00, 0x00, 0x00, 0x00, 0x0F, 0xB6, 0xA8, 0xA4, 0x82, 0x8E, 0x00};
    const Bytes killCode = {0x83, 0xE8, 0x09, 0x7C, 0x0F, 0x83, 0xF8, 0x02, 0x7F, 0x0A,
                            0x0F, 0xB6, 0x98, 0xA0, 0x82, 0x8E, 0x00, 0x8D, 0x6D, 0x00};
    const Bytes table = {0x00, 0x01, 0x02};
    const Bytes wellTower = {0x66, 0x66, 0xE6, 0x3F};
    const Bytes pointerTable = {0x00, 0xA6, 0x8E, 0x00, 0x10, 0xA6, 0x8E, 0x00};

    const struct {
        const char *what;
        std::vector<WriteRecord> log;
        const char *reasons;
    } cases[] = {
        {"code reading a table, before the table",
         {{0x005974E7, snipingCode}, {0x008E82A4, table}},
         "#0 lands on bytes written only later;"},
        {"the table, then the code", {{0x008E82A4, table}, {0x005974E7, snipingCode}}, ""},
        {"kill code before its table", {{0x00597625, killCode}, {0x008E82A0, table}},
         "#0 lands on bytes written only later;"},
        {"an operand before its float",
         {{0x005AFFFF, {0x94, 0x82, 0x8E, 0x00}}, {0x008E8294, wellTower}},
         "#0 lands on bytes written only later;"},
        {"the float, then its operand", {{0x008E8294, wellTower}, {0x005AFFFF, {0x94, 0x82, 0x8E, 0x00}}}, ""},
        {"an operand into the middle of a value written earlier",
         {{0x008E8294, wellTower}, {0x005AFFFF, {0x96, 0x82, 0x8E, 0x00}}}, ""},
        {"an operand at working storage the apply never writes", {{0x005B0080, {0x98, 0x82, 0x8E, 0x00}}}, ""},
        {"two entries of a table in the game's data: each is checked",
         {{0x0058BBD4, pointerTable}, {kCave + 16, Block(8, 0)}, {kCave, Block(8, 8)}},
         "#0 lands on bytes written only later;#0 lands on bytes written only later;"},
        {"a pointer may point at CC bytes of data",
         {{kCave, Bytes(8, 0xCC)}, {0x005AFFFF, {0x00, 0xA6, 0x8E, 0x00}}}, ""},
        {"an address outside the caves is the game's own", {{0x005AFFFF, {0x70, 0x4E, 0x49, 0x00}}}, ""},
        {"addresses inside a block are not searched",
         {{kCave, {0xA1, 0x94, 0x82, 0x8E, 0x00, 0xC3}}, {0x008E8294, wellTower}}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Reasons(check, c.log), c.reasons) << c.what;
}

}  // namespace

// A block's slots and tables go in before what leads into it: once the game
// can run a block, a later write must not change it under the game's feet.
TEST(WriteOrderCheck, NoChangeOfABlockTheGameAlreadyLeadsInto)
{
    WriteOrderCheck check;
    check.caveAreas = {{0x008EA000, 0x008EB000}};
    using Bytes = std::vector<std::uint8_t>;
    const auto cave = Block(16, 16);
    const auto hook = Branch(0xE9, kHook, kCave);
    const Bytes slot = {0x64, 0x00, 0x00, 0x00};
    const Bytes placeholderCall = Branch(0xE8, kCave + 4, kCave + 64);

    const struct {
        const char *what;
        std::vector<WriteRecord> log;
        std::vector<std::uint32_t> laterSlots;
        const char *reasons;
    } cases[] = {
        {"slot before the hook", {{kCave, cave}, {kCave + 4, slot}, {kHook, hook}}, {}, ""},
        {"slot after the hook", {{kCave, cave}, {kHook, hook}, {kCave + 4, slot}}, {},
         "#2 changes a block already led into;"},
        {"the same bytes again", {{kCave, cave}, {kHook, hook}, {kCave + 4, {0x90, 0x90}}}, {}, ""},
        {"a table after the pointer to it",
         {{kCave, Bytes{1, 2, 3}}, {0x005AFFFF, {0x00, 0xA6, 0x8E, 0x00}}, {kCave + 1, {9}}}, {},
         "#2 changes a block already led into;"},
        {"a block no hook leads into yet", {{kCave, cave}, {kCave + 4, slot}, {kCave + 16, Block(8, 0)}}, {}, ""},
        {"another block's call into a placeholder",
         {{kCave, cave}, {kHook, hook}, {kCave + 64, Block(4, 0)}, {kCave + 4, placeholderCall}}, {}, ""},
        {"a slot left for a later page", {{kCave, cave}, {kHook, hook}, {kCave + 4, slot}}, {kCave + 4}, ""},
    };
    for (const auto &c : cases) {
        check.laterSlots = c.laterSlots;
        EXPECT_EQ(Reasons(check, c.log), c.reasons) << c.what;
    }
}

// The game leads into one block, which calls another: the second block and
// what it calls are as live as the first, whether the call is part of the
// first block or written later into its placeholder.
TEST(WriteOrderCheck, CallsFromOneBlockIntoAnotherMakeItLiveToo)
{
    WriteOrderCheck check;
    check.caveAreas = {{0x008EA000, 0x008EB000}};
    using Bytes = std::vector<std::uint8_t>;
    constexpr std::uint32_t kCallee = kCave + 64, kLast = kCave + 128;
    const Bytes slot = {0x64};
    const auto hook = Branch(0xE9, kHook, kCave);
    const Bytes withPlaceholder = BlockWithPlaceholder();

    const struct {
        const char *what;
        std::vector<WriteRecord> log;
        const char *reasons;
    } cases[] = {
        {"the callee's table before the hook",
         {{kCallee, Block(16, 16)}, {kCallee + 20, slot}, {kCave, Caller(kCave, kCallee)}, {kHook, hook}},
         ""},
        {"the callee's table after the hook",
         {{kCallee, Block(16, 16)}, {kCave, Caller(kCave, kCallee)}, {kHook, hook}, {kCallee + 20, slot}},
         "#3 changes a block already led into;"},
        {"no hook yet: the callee may change",
         {{kCallee, Block(16, 16)}, {kCave, Caller(kCave, kCallee)}, {kCallee + 20, slot}},
         ""},
        {"over two blocks",
         {{kLast, Block(16, 16)},
          {kCallee, Caller(kCallee, kLast)},
          {kCave, Caller(kCave, kCallee)},
          {kHook, hook},
          {kLast + 20, slot}},
         "#4 changes a block already led into;"},
        {"a call written into a live block's placeholder",
         {{kCave, withPlaceholder},
          {kHook, hook},
          {kCallee, Block(16, 16)},
          {kCave + 4, Branch(0xE8, kCave + 4, kCallee)},
          {kCallee + 20, slot}},
         "#4 changes a block already led into;"},
        {"the callee changed before the call is written into the placeholder",
         {{kCave, withPlaceholder},
          {kHook, hook},
          {kCallee, Block(16, 16)},
          {kCallee + 20, slot},
          {kCave + 4, Branch(0xE8, kCave + 4, kCallee)}},
         ""},
    };
    check.branchSites = {kCave + 4, kCallee + 4};
    for (const auto &c : cases)
        EXPECT_EQ(Reasons(check, c.log), c.reasons) << c.what;
}

// Blocks in the cave areas that lead into one another (a routine from a
// file and a built block that calls back into it) cannot each go in after
// the other: while nothing leads into any of them, they may go in in any
// order, and every write that leads into one of them from outside (a hook,
// another block's call) comes after the last of them. A call still lands on
// code, not on padding, and a second apply still finds each of them whole by
// its first write and unchanged after it.
TEST(WriteOrderCheck, BlocksThatLeadIntoOneAnotherAreWholeBeforeAnythingLeadsIntoThem)
{
    using testsupport::Apply;
    WriteOrderCheck check;
    check.caveAreas = {{0x008EA000, 0x008EB000}};
    constexpr std::uint32_t kA = kCave, kB = kCave + 64, kC = kCave + 128, kFile = kCave + 192, kD = kCave + 256;
    check.branchSites = {kA + 4, kB + 4, kC + 4, kD + 4};
    // The block from a file calls the built block D, which calls it back.
    check.blockCalls = {{kFile, kD}};
    const WriteRecord a{kA, Caller(kA, kB)}, b{kB, Caller(kB, kA)}, hook{kHook, Branch(0xE9, kHook, kA)};
    const struct {
        const char *what;
        std::vector<WriteRecord> log;
        const char *first;
        const char *second;
    } cases[] = {
        {"A, B, the hook", {a, b, hook}, "", ""},
        {"B, A, the hook", {b, a, hook}, "", ""},
        {"the built block, the block from a file, the hook",
         {{kD, Caller(kD, kFile)}, {kFile, Block(16, 16)}, {kHook, Branch(0xE9, kHook, kFile)}},
         "",
         ""},
        {"A, the hook, B", {a, hook, b}, "#0 lands on bytes written only later;", ""},
        {"the hook, A, B",
         {hook, a, b},
         "#0 lands on bytes written only later;#1 lands on bytes written only later;",
         ""},
        {"a block calling into them, written between them",
         {a, {kC, Caller(kC, kA)}, b, {kHook, Branch(0xE9, kHook, kC)}},
         "#0 lands on bytes written only later;",
         ""},
        {"a call into the padding of the later one",
         {{kA, Caller(kA, kB + 24)}, b, hook},
         "#0 lands in block padding (CC);",
         ""},
        {"a call into a later block that does not call back",
         {a, {kB, Block(16, 16)}, hook},
         "#0 lands on bytes written only later;",
         ""},
        {"a slot of one of them after the hook",
         {a, b, hook, {kB + 20, {0x64}}},
         "#3 changes a block already led into;",
         "#3 changes a place an earlier apply made live after it went in;"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Reasons(check, c.log, Apply::First), c.first) << c.what;
        EXPECT_EQ(Reasons(check, c.log, Apply::Second), c.second) << c.what << ", as a second apply";
    }
}

// Code reads its tables: a table the apply writes goes in before the code
// that reads it may run (once the game's code leads into it), or the game
// runs the new code on rows the apply has not written yet; code of "A+B"
// reads only once both run. A table the game's own code reads goes in whole.
TEST(WriteOrderCheck, TablesGoInBeforeTheCodeThatReadsThem)
{
    using Bytes = std::vector<std::uint8_t>;
    using testsupport::AddressRange;
    WriteOrderCheck check;
    check.caveAreas = {{0x008EA000, 0x008EB000}};
    constexpr std::uint32_t kTable = 0x008EA800, kOther = kCave + 64, kOtherHook = kHook + 16, kGameTable = 0x00980000;
    const AddressRange reader{kCave, kCave + 32}, other{kOther, kOther + 32};
    check.tableReads = {{{kTable, kTable + 8}, {{reader}}},
                        {{kTable + 8, kTable + 16}, {{reader}, {other}}},
                        {{kGameTable, kGameTable + 8}, {}}};
    const auto hook = Branch(0xE9, kHook, kCave);
    const auto otherHook = Branch(0xE9, kOtherHook, kOther);
    const struct {
        const char *what;
        std::vector<WriteRecord> log;
        const char *reasons;
    } cases[] = {
        {"the table, the code, the hook", {{kTable, Bytes(8, 1)}, {kCave, Block(16, 16)}, {kHook, hook}}, ""},
        {"the code, the table, the hook", {{kCave, Block(16, 16)}, {kTable, Bytes(8, 1)}, {kHook, hook}}, ""},
        {"the table after the hook",
         {{kCave, Block(16, 16)}, {kHook, hook}, {kTable, Bytes(8, 1)}},
         "#2 changes a table that live code already reads;"},
        {"a row of it after the hook",
         {{kTable, Bytes(8, 1)}, {kCave, Block(16, 16)}, {kHook, hook}, {kTable + 4, {2}}},
         "#3 changes a table that live code already reads;"},
        {"no hook leads into the code", {{kCave, Block(16, 16)}, {kTable, Bytes(8, 1)}}, ""},
        {"A+B with A running", {{kCave, Block(16, 16)}, {kHook, hook}, {kTable + 8, Bytes(8, 1)}}, ""},
        {"A+B with both running",
         {{kCave, Block(16, 16)},
          {kOther, Block(16, 16)},
          {kHook, hook},
          {kOtherHook, otherHook},
          {kTable + 8, Bytes(8, 1)}},
         "#4 changes a table that live code already reads;"},
        {"a table the game reads, whole", {{kGameTable, Bytes(8, 1)}, {kGameTable + 2, {1}}}, ""},
        {"a table the game reads, in two writes",
         {{kGameTable, Bytes(4, 1)}, {kGameTable + 4, Bytes(4, 1)}},
         "#0 writes a table the game reads in parts (first piece at 0x00980000);"},
        {"a table the game reads, changed",
         {{kGameTable, Bytes(8, 1)}, {kGameTable + 2, {2}}},
         "#1 changes a table the game already reads;"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Reasons(check, c.log), c.reasons) << c.what;
}

// Writes over the game's code are places too: an entry or pointer written
// into the game's code or data that leads into a patch follows it, wherever
// in the patch it lands; a call or jump of live code follows it too, unless
// its site is listed as one that lands on the patch's first byte, where the
// game's own instruction starts as well (a block going on at a later hook's
// site).
TEST(WriteOrderCheck, WhatLeadsIntoAPatchOverTheGamesCodeFollowsIt)
{
    WriteOrderCheck check;
    check.caveAreas = testsupport::SystemCaveAreas();
    constexpr std::uint32_t kPatch = 0x005974E7, kEntry = 0x005975BC;
    const WriteRecord patch{kPatch, {0xBD, 0x00, 0x00, 0x00, 0x00, 0x0F, 0xB6, 0xA8, 0xA4, 0x82, 0x8E, 0x00}};
    const auto entry = [](std::uint32_t to) {
        return WriteRecord{kEntry, {std::uint8_t(to), std::uint8_t(to >> 8), std::uint8_t(to >> 16), 0x00}};
    };
    const WriteRecord hook{kHook, Branch(0xE9, kHook, kCave)};
    const struct {
        const char *what;
        std::vector<WriteRecord> log;
        const char *reasons;
    } cases[] = {
        {"the patch, then the entry", {patch, entry(kPatch + 5)}, ""},
        {"an entry into the patch before it", {entry(kPatch + 5), patch}, "#0 lands on bytes written only later;"},
        {"an entry to the patch's first byte before it",
         {entry(kPatch), patch},
         "#0 lands on bytes written only later;"},
        {"an entry where the apply writes nothing: the game's own", {entry(0x00597400), patch}, ""},
        {"a jump of live code into the patch before it",
         {{kCave, Branch(0xE9, kCave, kPatch + 5, 8)}, hook, patch},
         "#1 lands on bytes written only later;"},
        {"a jump of live code to the patch's first byte, listed",
         {{kCave, Branch(0xE9, kCave, kPatch, 8)}, hook, patch},
         ""},
        {"a jump of live code to the patch's first byte, from a site not listed",
         {{kCave + 8, Branch(0xE9, kCave + 8, kPatch, 8)}, {kHook, Branch(0xE9, kHook, kCave + 8)}, patch},
         "#1 lands on bytes written only later;"},
        {"a jump of code nothing leads into yet", {{kCave, Branch(0xE9, kCave, kPatch + 5, 8)}, patch, hook}, ""},
    };
    check.firstByteLandings = {{kCave, kPatch}};
    for (const auto &c : cases)
        EXPECT_EQ(Reasons(check, c.log), c.reasons) << c.what;
}

// Code over the game's own that reads a table whose entries point back into
// it (a routine and its jump table) goes in by one write with it: the table
// after the code would leave the new code reading the game's bytes, the
// table before it would lead into the game's old code. The game's bytes
// between the two, read and carried over by that write, lead nowhere new.
TEST(WriteOrderCheck, CodeAndATableThatLeadIntoEachOtherGoInAsOneWrite)
{
    using Bytes = std::vector<std::uint8_t>;
    WriteOrderCheck check;
    check.caveAreas = {{0x008EA000, 0x008EB000}};
    constexpr std::uint32_t kCode = 0x00496A00, kGap = kCode + 32, kTable = kGap + 8;
    check.codePlaces = {{kCode, kGap}};
    check.tableReads = {{{kTable, kTable + 8}, {{{kCode, kGap}}}}};
    const Bytes code = Block(32, 0);
    const Bytes gap = [] {
        Bytes b = {0x90, 0x90, 0x90};
        const auto jump = Branch(0xE9, kGap + 3, kCave);  // another page's hook, from an earlier apply
        b.insert(b.end(), jump.begin(), jump.end());
        return b;
    }();
    const Bytes table = {0x10, 0x6A, 0x49, 0x00, 0x18, 0x6A, 0x49, 0x00};  // two entries into the code
    Bytes whole = code;
    whole.insert(whole.end(), gap.begin(), gap.end());
    whole.insert(whole.end(), table.begin(), table.end());
    const WriteRecord cave{kCave, Block(8, 8)};
    const struct {
        const char *what;
        std::vector<WriteRecord> log;
        std::vector<testsupport::AddressRange> carried;
        const char *reasons;
    } cases[] = {
        {"the code, then the table",
         {{kCode, code}, {kTable, table}, cave},
         {{kGap, kTable}},
         "#1 changes a table that live code already reads;"},
        {"the table, then the code",
         {{kTable, table}, {kCode, code}, cave},
         {{kGap, kTable}},
         "#0 lands on bytes written only later;#0 lands on bytes written only later;"},
        {"one write", {{kCode, whole}, cave}, {{kGap, kTable}}, ""},
        {"one write, the bytes between not declared as carried over",
         {{kCode, whole}, cave},
         {},
         "#0 lands on bytes written only later;"},
    };
    for (const auto &c : cases) {
        check.carriedOver = c.carried;
        EXPECT_EQ(Reasons(check, c.log), c.reasons) << c.what;
    }
}

// The whole apply's check finds the three orders it was extended for, and
// passes each in its mended order: the skill tables after the extended skill
// code that reads them and the hooks into it, the sniping jump-table entries
// before the patch they lead into, the unit ability routine and its
// technology table in two writes.
TEST(WholeApplyWriteOrder, FindsTheSkillTablesSnipingAndAbilityRoutineOrders)
{
    using Bytes = std::vector<std::uint8_t>;
    const WriteOrderCheck check = testsupport::WholeApplyWriteOrderCheck();
    const auto block = [](std::string_view name) {
        const blocks::Block &b = *blocks::app::find(name);
        return WriteRecord{b.address, Bytes(b.bytes.begin(), b.bytes.end())};
    };
    const auto given = [](std::uint32_t address) {
        for (const auto &w : app::patches::ExtendedSkillWrites())
            if (w.address == address)
                return WriteRecord{address, w.bytes};
        throw std::logic_error("no such write of the extended skill code");
    };
    // The effect test over the game's code calls the effect look-up, which
    // reads the combination table; the name-prefix hook leads into code that
    // reads the name-prefix table.
    const WriteRecord lookup = block("SkillEffectLookup"), test = block("SkillEffectTest");
    const WriteRecord combos{0x00998000, Bytes(30000, 0xFF)};
    const WriteRecord prefixCode = given(0x0090A290), prefixHook = given(0x004C8169);
    const WriteRecord prefixes{0x0099F800, Bytes(800, 0)};
    // The sniping table, the patch, the entries.
    const WriteRecord snipingTable{0x008E82A4, {10, 20, 30}};
    const WriteRecord snipingPatch{0x005974E7,
                                   {0xBD, 0x00, 0x00, 0x00, 0x00, 0x0F, 0xB6, 0xA8, 0xA4, 0x82, 0x8E, 0x00}};
    std::vector<WriteRecord> entries;
    for (std::uint32_t at : {0x005975BCu, 0x005975C0u, 0x005975C4u})
        entries.push_back({at, {0xEC, 0x74, 0x59, 0x00}});
    // The four pieces of the ability routine (from block files), the game's
    // bytes after them (the act-again hook site), and the technology table,
    // whose movement steps point into the pieces.
    const WriteRecord pieces{0x004968CF, Bytes(0x00496B85 - 0x004968CF, 0x90)};
    const Bytes between = {0x90, 0x90, 0xE9, 0x4C, 0x41, 0x45, 0x00};
    Bytes technology(24, 0x0A);
    for (std::uint32_t step : {0x00496A98u, 0x00496AA9u, 0x00496ABAu, 0x00496ACBu, 0x00496AEBu, 0x00496AFCu})
        for (int k = 0; k < 4; ++k)
            technology.push_back(static_cast<std::uint8_t>(step >> (8 * k)));
    const WriteRecord table{0x00496B8C, technology};
    Bytes run = pieces.bytes;
    run.insert(run.end(), between.begin(), between.end());
    run.insert(run.end(), technology.begin(), technology.end());

    const struct {
        const char *what;
        std::vector<WriteRecord> log;
        const char *reasons;
    } cases[] = {
        {"the combination table after the effect test",
         {lookup, test, combos},
         "#2 changes a table that live code already reads;"},
        {"the combination table first", {combos, lookup, test}, ""},
        {"the name-prefix table after the hook",
         {prefixCode, prefixHook, prefixes},
         "#2 changes a table that live code already reads;"},
        {"the name-prefix table first", {prefixes, prefixCode, prefixHook}, ""},
        {"the sniping entries before the patch",
         {snipingTable, entries[0], entries[1], entries[2], snipingPatch},
         "#1 lands on bytes written only later;#2 lands on bytes written only later;"
         "#3 lands on bytes written only later;"},
        {"the sniping patch first", {snipingTable, snipingPatch, entries[0], entries[1], entries[2]}, ""},
        {"the ability routine, then its table", {pieces, table}, "#1 changes a table that live code already reads;"},
        {"the ability routine with its table", {{0x004968CF, run}}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Reasons(check, c.log), c.reasons) << c.what;
}

// A second apply finds the skill records at 0x00980000 written in two
// transfers: the number layer's look-up that an earlier apply wrote reads
// them, half new, between the two. A first apply, whose look-up nothing
// leads into yet, does not.
TEST(WholeApplyWriteOrder, ASecondApplyFindsASkillTableWrittenInTwoTransfers)
{
    using Bytes = std::vector<std::uint8_t>;
    using testsupport::Apply;
    const WriteOrderCheck check = testsupport::WholeApplyWriteOrderCheck();
    // The look-up comes from a block file: any bytes of its length.
    const auto row = std::ranges::find(app::patches::BlockFileRows(), std::string_view("SkillRecordLookup"),
                                       &app::patches::BlockFileRow::name);
    ASSERT_NE(row, app::patches::BlockFileRows().end());
    const WriteRecord reader{row->address, Bytes(row->length, 0x90)};
    const std::vector<WriteRecord> halves = {
        reader, {0x00980000, Bytes(450 * 108, 1)}, {0x00980000 + 450 * 108, Bytes(450 * 108, 1)}};
    EXPECT_EQ(Reasons(check, halves, Apply::First), "");
    EXPECT_EQ(Reasons(check, halves, Apply::Second),
              "#1 writes a table that live code reads in parts (first piece at 0x00980000);");
    EXPECT_EQ(Reasons(check, {reader, {0x00980000, Bytes(900 * 108, 1)}}, Apply::Second), "");
}

// The aura tables (attribute, threshold, ratio, minimum, maximum, colour:
// 0x00912340-0x00912388) are one table to the check: an aura reads its
// column of all six. A second apply, whose engine an earlier apply wrote,
// finds them written table by table (an aura reading old attributes with
// new thresholds between two writes); written as one place, it finds them
// whole. A first apply, whose engine nothing leads into yet, finds neither.
TEST(WholeApplyWriteOrder, ASecondApplyFindsTheAuraTablesWrittenTableByTable)
{
    using Bytes = std::vector<std::uint8_t>;
    using testsupport::Apply;
    const WriteOrderCheck check = testsupport::WholeApplyWriteOrderCheck();
    // The engine's value routine, which reads them: any bytes of its length.
    const blocks::Block &value = *blocks::rules::find("AuraValue");
    const std::vector<WriteRecord> engine = {{value.address, Bytes(value.size(), 0x90)}};
    std::vector<WriteRecord> tableByTable = engine, whole = engine;
    for (std::uint32_t at = 0x00912340; at < 0x00912368; at += 8)
        tableByTable.push_back({at, Bytes(8, 1)});
    tableByTable.push_back({0x00912368, Bytes(32, 1)});
    whole.push_back({0x00912340, Bytes(0x48, 1)});
    EXPECT_EQ(Reasons(check, tableByTable, Apply::First), "");
    EXPECT_EQ(Reasons(check, tableByTable, Apply::Second),
              "#1 writes a table that live code reads in parts (first piece at 0x00912340);");
    EXPECT_EQ(Reasons(check, whole, Apply::Second), "");
}
