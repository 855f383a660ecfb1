// The page's machine-code blocks: hooks that land on their entries, and the
// blocks run in the x86 emulator by their contracts.
#include "blocks/rules.h"
#include "platform/BlockWrites.h"
#include "tests/support/BuiltBlock.h"
#include "tests/support/X86Emulator.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::X86Emulator;
using testsupport::X86Registers;
using Removal = X86Emulator::Removal;

constexpr auto Built = testsupport::BuiltIn<blocks::rules::find>;

TEST(OthersBlocks, HooksLandOnTheEntries)
{
    const struct {
        std::uint32_t at;
        Bytes bytes;
        std::uint32_t entry;
    } hooks[] = {
        {0x0057AF8C, {0xE9, 0x4F, 0x00, 0x37, 0x00}, Built("OthersShowResult").addressOf("OthersShowResultFirst")},
        {0x0057AB72, {0xE9, 0x79, 0x04, 0x37, 0x00}, Built("OthersShowResult").addressOf("OthersShowResultSecond")},
        {0x0058B0D7, {0xE9, 0x24, 0xFF, 0x35, 0x00}, Built("OthersShowResult").addressOf("OthersShowResultThird")},
        {0x0047215E, {0xE8, 0xAD, 0x8E, 0x47, 0x00}, Built("OthersTrueRandom").address},
        {0x004721DB, {0xE8, 0x30, 0x8E, 0x47, 0x00}, Built("OthersTrueRandom").address},
        {0x005097C3, {0xE8, 0xE0, 0x04, 0x3A, 0x00}, Built("OthersPercentOf").address},
        {0x005097EB, {0xE8, 0xB8, 0x04, 0x3A, 0x00}, Built("OthersPercentOf").address},
        {0x0058CFE2, {0xE8, 0xCD, 0xCA, 0x31, 0x00}, Built("OthersNoRebellion").address},
        {0x005EF93F, {0xE9, 0xFC, 0xAC, 0x2B, 0x00}, Built("AILevelSplit").address},
        {0x005746C0, {0xE9, 0xAB, 0x6F, 0x37, 0x00}, Built("AIActAgain").address},
        {0x005C4D15, {0xE9, 0xCE, 0x69, 0x32, 0x00}, Built("AISideFactor").address},
        {0x00480349, {0xE9, 0xBA, 0xA4, 0x46, 0x00}, Built("ModCriticalPicture").address},
        {0x005D3DCD, {0xE9, 0xEE, 0x69, 0x31, 0x00}, Built("ModTreasurePicture").address},
        {0x0060C218, {0xE9, 0xB3, 0xE5, 0x2D, 0x00}, Built("ModTreasurePicture").addressOf("ModTreasurePictureSecond")},
        {0x00626CED, {0xE9, 0xEE, 0x3A, 0x2C, 0x00}, Built("ModTreasurePicture").addressOf("ModTreasurePictureThird")},
        {0x00652173, {0xE9, 0x78, 0x86, 0x29, 0x00}, Built("ModTreasurePicture").addressOf("ModTreasurePictureFourth")},
        {0x005463B0, {0xE9, 0x13, 0x42, 0x3A, 0x00}, Built("ModEditedData").address},
        {0x004A0580, {0xE9, 0x63, 0xA0, 0x44, 0x00}, Built("ModCountryName").address},
        {0x006884B6, {0xE9, 0x95, 0x21, 0x26, 0x00}, Built("ModTurnChatter").addressOf("ModTurnChatterEntry")},
    };
    for (const auto &h : hooks) {
        std::uint32_t target = 0;
        ASSERT_TRUE(game::Rel32Target(h.at, h.bytes, target));
        EXPECT_EQ(target, h.entry) << std::hex << h.at;
    }
}

// The true-random block reads the shared user data page at 0x7FFE0000.
TEST(OthersBlocks, TrueRandomAddsTheClockToTheSeed)
{
    const blocks::Block &block = Built("OthersTrueRandom");
    const struct {
        std::uint32_t tick, interrupt, system, seed, result;
    } cases[] = {
        {1, 2, 3, 100, 106},
        {0x12345678, 0x11111111, 0x01010101, 7, ((0x12345678u + 0x11111111u + 0x01010101u) & 0xFFFF) + 7},
        {0xFFFFFFFF, 1, 0, 0xFFFFFFFF, 0xFFFFFFFF},  // the sum's low 16 bits are 0
    };
    for (const auto &c : cases) {
        X86Emulator cpu;
        cpu.load(block.address, block.bytes);
        cpu.map(0x7FFE0000, 0x1000);
        cpu.poke32(0x7FFE0320, c.tick);
        cpu.poke32(0x7FFE0008, c.interrupt);
        cpu.poke32(0x7FFE0014, c.system);
        cpu.map(0x008A5D44, 4);
        cpu.poke32(0x008A5D44, c.seed);
        const X86Registers in{.ecx = 0xC1, .edx = 0xD1, .ebx = 0xB1, .esi = 0x51, .edi = 0xD2, .ebp = 0xB2};
        auto run = cpu.call(block.address, in);
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.regs.eax, c.result);
        X86Registers expected = in;
        expected.eax = c.result;
        EXPECT_EQ(run.regs, expected) << "only EAX changes";
        EXPECT_EQ(cpu.peek32(0x008A5D44), c.seed) << "the seed is only read";
    }
}

// The shown result: the game's rate, drawn with the chance test, shown as 0
// or 100, and the seed as it was before the draw.
TEST(OthersBlocks, ShowResultDrawsWithoutSpendingTheSeed)
{
    const blocks::Block &block = Built("OthersShowResult");
    const struct {
        const char *entry;
        std::uint32_t routine, back;
    } entries[] = {{"OthersShowResultFirst", 0x005AF850, 0x0057AF91},
                   {"OthersShowResultSecond", 0x005AE980, 0x0057AB77},
                   {"OthersShowResultThird", 0x0058AD60, 0x0058B0DC}};
    for (const auto &e : entries)
        for (std::uint32_t answer : {0u, 1u, 7u}) {
            SCOPED_TRACE(std::string(e.entry) + " " + std::to_string(answer));
            X86Emulator cpu;
            cpu.load(block.address, block.bytes);
            cpu.map(0x008A5D44, 4);
            cpu.poke32(0x008A5D44, 0x5EED);
            cpu.map(e.back, 0x2000);      // the game's code behind the hook, as far as the emulator reads ahead
            cpu.stub(e.routine, 0, 42u);  // the rate
            cpu.stub(
                0x004721D0, 1,
                [&](const testsupport::StubCall &call) {
                    EXPECT_EQ(call.args.at(0), 42u);
                    cpu.poke32(0x008A5D44, 0xBAD);  // the draw changes the seed
                    return answer;
                },
                Removal::Caller);
            const X86Registers in{.ebx = 0xB1, .esi = 0x51, .edi = 0xD2, .ebp = 0xB2};
            auto run = cpu.run(block.addressOf(e.entry), in, {e.back});
            ASSERT_TRUE(run.ok) << run.error;
            EXPECT_EQ(run.regs.eax, answer ? 100u : 0u);
            EXPECT_EQ(cpu.peek32(0x008A5D44), 0x5EEDu);
            EXPECT_EQ(run.esp, X86Emulator::kStackTop);
            EXPECT_TRUE(X86Emulator::calleeSavedKept(in, run.regs));
        }
}

TEST(OthersBlocks, SmallBlocksDoWhatTheirPlacesExpect)
{
    {  // EAX * 100 / ECX
        const blocks::Block &b = Built("OthersPercentOf");
        X86Emulator cpu;
        cpu.load(b.address, b.bytes);
        auto run = cpu.call(b.address, {.eax = 37, .ecx = 200});
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.regs.eax, 18u);
    }
    for (std::uint32_t side : {0u, 1u}) {  // a computer force's chance becomes 0
        const blocks::Block &b = Built("OthersNoRebellion");
        X86Emulator cpu;
        cpu.load(b.address, b.bytes);
        constexpr std::uint32_t kForce = 0x00600000, kTable = 0x00610000, kSide = 0x00620000;
        cpu.map(kForce, 16);
        cpu.poke32(kForce, kTable);
        cpu.map(kTable, 0x100);
        cpu.poke32(kTable + 0x48, kSide);
        cpu.stub(kSide, 0, side);
        std::uint32_t chance = 99;
        cpu.stub(
            0x004721D0, 1,
            [&](const testsupport::StubCall &c) {
                chance = c.args.at(0);
                return 1u;
            },
            Removal::Caller);
        auto run = cpu.call(b.address, {.esi = kForce}, {30});
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(chance, side ? 30u : 0u);
    }
    {  // the preset country name: the record's value up to 0x53, else the routine's own EAX
        const blocks::Block &b = Built("ModCountryName");
        for (std::uint32_t value : {0x10u, 0x53u, 0x54u}) {
            X86Emulator cpu;
            cpu.load(b.address, b.bytes);
            cpu.map(0x00600000, 0x100);
            cpu.poke32(0x00600040, value);
            auto run = cpu.call(b.address, {.eax = 0x77}, {0x00600000});
            ASSERT_TRUE(run.ok) << run.error;
            EXPECT_EQ(run.regs.eax, value <= 0x53 ? value : 0x77u);
            EXPECT_EQ(run.argBytesRemoved, 4);
        }
    }
    {  // critical-hit pictures above 0xBF are numbered 0xEB lower
        const blocks::Block &b = Built("ModCriticalPicture");
        for (std::uint32_t n : {0x10u, 0xBFu, 0x143u}) {
            X86Emulator cpu;
            cpu.load(b.address, b.bytes);
            auto run = cpu.call(b.address, {.eax = n}, {0});
            ASSERT_TRUE(run.ok) << run.error;
            EXPECT_EQ(run.regs.eax, n > 0xBF ? n - 0xEB : n);
            EXPECT_EQ(run.argBytesRemoved, 4);
        }
    }
}

// The turn chatter, run with a table of generals.
class TurnChatter : public ::testing::Test {
protected:
    static constexpr std::uint32_t kGenerals = 0x00700000;  // general n at kGenerals + 0x200 n
    static constexpr std::uint32_t kSpeaker = 0x00500000;
    static constexpr std::uint32_t kAnswer = 0x00510000;
    static constexpr std::uint32_t kBack = 0x006884BB;

    void SetUp() override
    {
        const blocks::Block &b = Built("ModTurnChatter");
        cpu.load(b.address, b.bytes);
        cpu.poke32(b.addressOf("slot_start"), 20000);
        cpu.map(kGenerals, 0x200 * 1100);
        cpu.map(kSpeaker, 0x200);
        cpu.poke32(kSpeaker + 0x94, 3);  // the speaker's force
        cpu.map(kAnswer, 16);
        cpu.poke32(kAnswer, 0x1234);
        cpu.stub(0x00490B00, 1, [this](const testsupport::StubCall &c) {
            EXPECT_EQ(c.ecx, 0x07201958u);
            const std::uint32_t n = c.args.at(0);
            return existing.count(n) ? kGenerals + 0x200 * n : 0u;
        });
        cpu.stub(
            0x00472150, 1,
            [this](const testsupport::StubCall &c) {
                drawnFrom = c.args.at(0);
                return draw;
            },
            Removal::Caller);
        cpu.stub(
            0x0049B390, 5,
            [this](const testsupport::StubCall &c) {
                request = c.args;
                return kAnswer;
            },
            Removal::Caller);
        cpu.stub(0x004F5450, 4, 0xC4A7u, Removal::Caller);
    }
    void general(std::uint32_t n, std::uint32_t force, std::uint32_t state)
    {
        existing.insert(n);
        cpu.poke32(kGenerals + 0x200 * n + 0x94, force);
        cpu.poke32(kGenerals + 0x200 * n + 0xA0, state);
    }
    testsupport::X86Run run(std::uint32_t speaker = kSpeaker)
    {
        // The game's four arguments of its chatter call, under its return address.
        return cpu.run(Built("ModTurnChatter").addressOf("ModTurnChatterEntry"), in(speaker), {kBack},
                       {0xA1, 0xA2, 0xA3, 0xA4});
    }
    static X86Registers in(std::uint32_t speaker)
    {
        return {.eax = 0xEEEE, .ecx = 1, .edx = 2, .ebx = speaker, .esi = 0x51, .edi = 0xD1, .ebp = 0xB1};
    }

    X86Emulator cpu;
    std::set<std::uint32_t> existing;
    std::uint32_t draw = 0;
    std::uint32_t drawnFrom = 0;
    std::vector<std::uint32_t> request;
};

TEST_F(TurnChatter, AGeneralOfTheForceSpeaksTheDrawnMessage)
{
    general(5, 3, 0);
    general(9, 2, 0);   // another force
    general(12, 3, 5);  // state 5: passed over
    general(40, 3, 1);
    general(1099, 3, 0);
    draw = 1;  // the second of 5, 40, 1099
    auto r = run();
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(drawnFrom, 3u);
    EXPECT_EQ(request, (std::vector<std::uint32_t>{20040, kGenerals + 0x200 * 40, kSpeaker, 0, 0}));
    const auto &chatter = cpu.calls(0x004F5450);
    ASSERT_EQ(chatter.size(), 2u) << "the game's own call, then the general's";
    EXPECT_EQ(chatter[0].args, (std::vector<std::uint32_t>{0xA1, 0xA2, 0xA3, 0xA4}));
    EXPECT_EQ(chatter[1].args, (std::vector<std::uint32_t>{kAnswer, kGenerals + 0x200 * 40, 0, 1}));
    EXPECT_EQ(r.regs.eax, 0xC4A7u) << "the game's call's result";
    EXPECT_TRUE(X86Emulator::calleeSavedKept(in(kSpeaker), r.regs));
    EXPECT_EQ(r.esp, X86Emulator::kStackTop - 16) << "the game's arguments stay for the game to remove";
}

TEST_F(TurnChatter, TheStartNumberIsItsSlotAndTheLastGeneralCanBeDrawn)
{
    cpu.poke32(Built("ModTurnChatter").addressOf("slot_start"), 0);
    general(0, 3, 0);
    general(1099, 3, 0);
    draw = 1;
    auto r = run();
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_FALSE(request.empty());
    EXPECT_EQ(request[0], 1099u);
}

TEST_F(TurnChatter, NoGeneralOfTheForceMeansNoDrawAndNoMessage)
{
    general(5, 2, 0);
    general(6, 3, 5);
    auto r = run();
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(cpu.calls(0x00472150).empty()) << "nothing drawn from an empty range";
    EXPECT_TRUE(cpu.calls(0x0049B390).empty());
    EXPECT_EQ(cpu.calls(0x004F5450).size(), 1u);
    EXPECT_EQ(r.regs.eax, 0xC4A7u);
    EXPECT_TRUE(X86Emulator::calleeSavedKept(in(kSpeaker), r.regs));
}

TEST_F(TurnChatter, AnEmptyAnswerOrNoSpeakerShowsNothing)
{
    general(5, 3, 0);
    cpu.poke32(kAnswer, 0);
    auto r = run();
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(cpu.calls(0x0049B390).size(), 1u);
    EXPECT_EQ(cpu.calls(0x004F5450).size(), 1u);

    auto none = run(0);
    ASSERT_TRUE(none.ok) << none.error;
    EXPECT_EQ(cpu.calls(0x0049B390).size(), 1u) << "no further request without a speaker";
    EXPECT_TRUE(X86Emulator::calleeSavedKept(in(0), none.regs));
}

// The cell-index correction run behind its lead-in (the game's three
// instructions and the jump): the cell of the index in EAX, a kind-2 cell
// whose object record is empty loses its object, and the game's test of bit
// 0x40000 of the cell's word at +4 reaches 0x0057EB9C with its flags.
TEST(OthersBlocks, CellIndexClearsACellWhoseObjectIsGone)
{
    constexpr std::uint32_t kCells = 0x06FB0E68, kObjects = 0x046483B4;
    const Bytes leadIn = {0x8D, 0x0C, 0x85, 0x68, 0x0E, 0xFB, 0x06, 0x8B, 0x41, 0x04,
                          0x66, 0x89, 0x74, 0x24, 0x1A, 0xE9, 0x88, 0xB5, 0x32, 0x00};
    const blocks::Block &block = Built("OthersCellIndex");
    EXPECT_EQ(block.address, 0x008AA124u);
    const struct {
        const char *name;
        std::uint8_t first;
        std::uint16_t index;
        std::uint32_t object, word;
        std::uint8_t firstAfter;
        std::uint16_t indexAfter;
    } cases[] = {
        {"object gone: cleared", 0xF2, 3, 0, 0x00040000, 0xF0, 0xFFFF},
        {"kind 3 keeps its low bit", 0x03, 3, 0, 0, 0x01, 0xFFFF},
        {"object there: kept", 0x02, 3, 0x55, 0x00040000, 0x02, 3},
        {"no object bit: kept", 0x01, 3, 0, 0, 0x01, 3},
        {"high index, object gone", 0x02, 0x8001, 0, 0xFFFBFFFF, 0x00, 0xFFFF},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        X86Emulator cpu;
        cpu.load(block.address, block.bytes);
        cpu.load(0x0057EB88, leadIn);
        cpu.load(0x0057EB9C, Bytes{0x0F, 0x94, 0xC3});  // setz bl, to read the flag
        const std::uint32_t cell = kCells + 20 * 777;
        cpu.map(cell, 20);
        cpu.poke8(cell, c.first);
        cpu.poke32(cell + 4, c.word);
        cpu.poke16(cell + 8, c.index);
        const std::uint32_t object = kObjects + 128u * c.index;
        cpu.map(object, 4);
        cpu.poke32(object, c.object);
        const X86Registers in{.eax = 5 * 777, .ecx = 0, .edx = 0xD0D0, .ebx = 0xB0B0B0B0, .esi = 0x5151, .edi = 0x33,
                              .ebp = 0x44};
        const auto r = cpu.run(0x0057EB88, in, {0x0057EB9F}, {0, 0, 0, 0, 0, 0, 0, 0});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.regs.ecx, cell);
        EXPECT_EQ(r.regs.eax, c.word);
        EXPECT_EQ(r.regs.ebx & 0xFF, (c.word & 0x40000) ? 0u : 1u) << "ZF of the game's test";
        EXPECT_EQ(r.regs.edx, 0xD0D0u);
        EXPECT_EQ(r.regs.esi, 0x5151u);
        EXPECT_EQ(r.esp, X86Emulator::kStackTop - 32);
        EXPECT_EQ(cpu.peek(r.esp + 0x1A, 2), (Bytes{0x51, 0x51})) << "the lead-in's store of SI";
        EXPECT_EQ(cpu.peek(cell, 1), Bytes{c.firstAfter});
        EXPECT_EQ(cpu.peek(cell + 8, 2), (Bytes{std::uint8_t(c.indexAfter), std::uint8_t(c.indexAfter >> 8)}));
        EXPECT_EQ(cpu.peek32(cell + 4), c.word);
    }
}

}  // namespace
