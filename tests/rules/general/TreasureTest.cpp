// The treasure options: the exact writes for every state of the four boxes,
// the writes that wait for the extended skill code, the hooks' targets, and
// the treasure routines run in the emulator.
#include "blocks/app.h"
#include "blocks/rules.h"
#include "platform/BlockWrites.h"
#include "tests/rules/general/GeneralPageFixture.h"
#include "tests/support/BuiltBlock.h"
#include "tests/support/SystemWriteOrder.h"
#include "tests/support/WriteOrderCheck.h"
#include "tests/support/X86Emulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using testsupport::Bytes;
using testsupport::FirstDifference;
using testsupport::Writes;
using testsupport::X86Emulator;

namespace {

constexpr auto Built = testsupport::BuiltIn<blocks::rules::find>;

Bytes Of(const blocks::Block &b) { return Bytes(b.bytes.begin(), b.bytes.end()); }

struct Boxes {
    bool ability = false, skill = false, adaption = false, noConfiscate = false;
};

// The writes of the treasure options in this build, from the game's known
// order: the refresh of one general and the owner setter that calls it (in
// that order), best bonus, (with the extended skill code written in this apply:
// the treasure effect test and skill effects, and with the skill option the
// jumps into them), aptitude reads, adaption switch, the six plain-read
// calls, the confiscation switch. The ability option writes nothing here
// (its routines are left out) unless a block file supplied the ability sum:
// then, after the best bonus, the sum, with the option its switch byte, then
// the byte and the two hooks that lead into it.
Writes Expected(const Boxes &b, bool extended = false, const Bytes &abilitySum = {})
{
    Writes w;
    w.bytes(0x008EA230, Of(Built("TreasureRefresh")));
    w.bytes(0x00484DE0, Of(Built("TreasureOwnerSetter")));
    w.bytes(0x008EA1E0, Of(Built("TreasureBestBonus")));
    if (!abilitySum.empty()) {
        w.bytes(0x008EA338, abilitySum);
        if (b.ability)
            w.u8(0x008EA344, 0x00);
        w.u8(0x0063C24C, 0x05);
        w.bytes(0x0063C275, {0xE9, 0xBE, 0xE0, 0x2A, 0x00});
        w.bytes(0x004BFE41, {0x83, 0xEA, 0x0A, 0x8B, 0xCE, 0xE8, 0x15, 0xA5, 0x42, 0x00});
    }
    if (extended) {
        w.bytes(0x008EA258, Of(Built("TreasureEffectTest")));
        w.bytes(0x008EA2C0, Of(Built("TreasureSkillEffects")));
        if (b.skill) {
            w.bytes(0x004890FB, {0xE9, 0x58, 0x11, 0x46, 0x00});
            w.bytes(0x0090A111, {0xBD, 0x01, 0x00, 0x00, 0x00, 0xE9, 0xA5, 0x01, 0xFE, 0xFF});
            w.bytes(0x0090A252, {0xBD, 0x04, 0x00, 0x00, 0x00, 0xE9, 0x64, 0x00, 0xFE, 0xFF});
        }
    }
    w.bytes(0x008EA370, Of(Built("TreasureAptitude")));
    w.bytes(0x00488D4D, b.adaption ? Bytes{0x50, 0x51, 0xE8, 0x2C, 0x16, 0x46, 0x00}
                                   : Bytes{0x8B, 0x84, 0x81, 0xB0, 0x00, 0x00, 0x00});
    w.bytes(0x0049DCF1, {0xE8, 0x7A, 0xC6, 0x44, 0x00});
    w.bytes(0x004A6DF8, {0xE8, 0x73, 0x35, 0x44, 0x00});
    w.bytes(0x004A6E79, {0xE8, 0xF2, 0x34, 0x44, 0x00});
    w.bytes(0x004A6EEA, {0xE8, 0x81, 0x34, 0x44, 0x00});
    w.bytes(0x0069A1FA, {0xE8, 0x71, 0x01, 0x25, 0x00});
    w.bytes(0x0069D777, {0xE8, 0xF4, 0xCB, 0x24, 0x00});
    w.bytes(0x004A91A9,
            b.noConfiscate ? Bytes{0xE9, 0xD7, 0x00, 0x00, 0x00, 0x90} : Bytes{0x0F, 0x84, 0xD6, 0x00, 0x00, 0x00});
    return w;
}

class TreasureOptions : public testsupport::GeneralPage {
protected:
    void SetUp() override
    {
        GeneralPage::SetUp();
        attachFake();
    }
    void set(const Boxes &b)
    {
        form->CkBxTreasureAbility.setChecked(b.ability);
        form->CkBxTreasureSkill.setChecked(b.skill);
        form->CkBxTreasureAdaption.setChecked(b.adaption);
        form->CkBxTreasureNoConfiscate.setChecked(b.noConfiscate);
    }
};

TEST_F(TreasureOptions, EveryStateOfTheBoxesWritesItsBytesInOrder)
{
    const Boxes cases[] = {
        {},                        // the form's state
        {.ability = true},         // nothing of its own in this build
        {.skill = true},           // nothing without the extended skill code
        {.adaption = true},        // the call of the treasure aptitude read
        {.noConfiscate = true},    // the unconditional jump
        {true, true, true, true},  // every box on
    };
    for (const Boxes &b : cases) {
        SCOPED_TRACE(::testing::Message() << b.ability << b.skill << b.adaption << b.noConfiscate);
        set(b);
        memory->clearLog();
        form->ApplyTreasurePage();
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(FirstDifference(memory->log(), Expected(b).list), "");
    }
}

TEST_F(TreasureOptions, SkillRoutinesOnlyWithTheExtendedSkillCodeOfThisApply)
{
    const std::uint32_t extendedBlocks[] = {0x004890F0, 0x0090A060, 0x0090A0C8, 0x0090A208};
    for (bool skill : {true, false}) {
        SCOPED_TRACE(skill ? "skill box on" : "skill box off");
        const Boxes b{.ability = true, .skill = skill, .adaption = true, .noConfiscate = true};
        set(b);
        // Without the extended code in this apply: nothing of the skill option.
        startApplyRecord();
        memory->clearLog();
        form->ApplyTreasurePage();
        EXPECT_EQ(FirstDifference(memory->log(), Expected(b).list), "");
        // The effect look-up missing: the effect test, which calls it, stays out.
        startApplyRecord();
        for (std::uint32_t block : {0x004890F0u, 0x0090A0C8u})
            testsupport::NoteBlockWritten(form->Game(), block);
        memory->clearLog();
        form->ApplyTreasurePage();
        EXPECT_EQ(FirstDifference(memory->log(), Expected(b).list), "");
        // All of them written in this apply.
        startApplyRecord();
        for (std::uint32_t block : extendedBlocks)
            testsupport::NoteBlockWritten(form->Game(), block);
        memory->clearLog();
        form->ApplyTreasurePage();
        EXPECT_EQ(FirstDifference(memory->log(), Expected(b, true).list), "");
    }
    // Never written: the ability routines and the call at 0x0048A290.
    for (const auto &write : memory->log()) {
        const std::uint32_t a = write.address;
        EXPECT_FALSE(a >= 0x008EA338 && a < 0x008EA370) << std::hex << a << " (ability sum)";
        for (std::uint32_t never : {0x0048A290u, 0x0063C24Cu, 0x0063C275u, 0x004BFE41u, 0x008EA344u})
            EXPECT_NE(a, never) << std::hex << a;
    }
}

// The ability sum from its block file ("008EA338"): written after the best
// bonus it calls, then what leads into it, then the switch byte with the
// option; a file that misses the bounded call's entry at 0x28 or the switch
// byte 14 at offset 12, or is too long, is refused by name and nothing of
// the sum is written.
TEST_F(TreasureOptions, AbilitySumFromItsBlockFile)
{
    auto file = [](std::size_t length, std::uint8_t switchByte) {
        std::string bytes(length, '\x90');
        if (length > 12)
            bytes[12] = static_cast<char>(switchByte);
        return bytes;
    };
    const struct {
        std::string contents;
        bool ability;
        bool written;
    } cases[] = {
        {file(56, 0x14), true, true},  {file(56, 0x14), false, true}, {file(41, 0x14), true, true},
        {file(40, 0x14), true, false}, {file(57, 0x14), true, false}, {file(56, 0x00), true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.contents.size() << " bytes, switch byte "
                                          << int(std::uint8_t(c.contents[12])) << (c.ability ? ", option on" : ""));
        std::filesystem::remove_all(dir / "blocks");
        supplyBlockFile("008EA338.bin", c.contents);
        EXPECT_EQ(ui.messages.size(), c.written ? 0u : 1u);
        if (!ui.messages.empty()) {
            EXPECT_NE(ui.messages[0].find("blocks/008EA338.bin"), std::string::npos) << ui.messages[0];
        }
        const Boxes b{.ability = c.ability};
        set(b);
        form->ApplyTreasurePage();
        Bytes sum(c.contents.begin(), c.contents.end());
        sum.resize(56, 0xCC);
        EXPECT_EQ(FirstDifference(memory->log(), Expected(b, false, c.written ? sum : Bytes{}).list), "");
    }

    // The best bonus not written in this apply: nothing of the sum either.
    std::filesystem::remove_all(dir / "blocks");
    supplyBlockFile("008EA338.bin", file(56, 0x14));
    memory->unwritable.push_back(0x008EA1E0);
    set({.ability = true});
    startApplyRecord();
    form->ApplyTreasurePage();
    for (const auto &write : memory->log())
        EXPECT_FALSE(write.address >= 0x008EA338 && write.address < 0x008EA370) << std::hex << write.address;
    for (std::uint32_t hook : {0x0063C24Cu, 0x0063C275u, 0x004BFE41u})
        EXPECT_TRUE(std::none_of(memory->log().begin(), memory->log().end(),
                                 [&](const auto &w) { return w.address == hook; }))
            << std::hex << hook;
}

TEST_F(TreasureOptions, EveryCallOfAWholeApplyFollowsItsBlock)
{
    useFakeProcesses();
    set({true, true, true, true});
    form->BtnApplyClick();
    EXPECT_TRUE(ui.errors.empty());
    auto check = testsupport::SystemWriteOrderCheck();
    check.branchSites.push_back(0x00488D4F);  // the call after push eax / push ecx
    EXPECT_EQ(testsupport::Describe(check.run(memory->log())), "");
    EXPECT_EQ(memory->peek(0x00488D4D, 7), (Bytes{0x50, 0x51, 0xE8, 0x2C, 0x16, 0x46, 0x00}));
}

TEST(TreasureBlocks, CallsLandOnTheAptitudeReads)
{
    const blocks::Block &aptitude = Built("TreasureAptitude");
    EXPECT_EQ(aptitude.address, 0x008EA370u);
    // The plain read is the game's own load between the argument and the return.
    EXPECT_EQ(Bytes(aptitude.bytes.begin(), aptitude.bytes.begin() + 14),
              (Bytes{0x8B, 0x44, 0x24, 0x04, 0x8B, 0x84, 0x81, 0xB0, 0x00, 0x00, 0x00, 0xC2, 0x04, 0x00}));
    const struct {
        std::uint32_t at;
        Bytes bytes;
        std::uint32_t entry;
    } calls[] = {
        {0x00488D4F, {0xE8, 0x2C, 0x16, 0x46, 0x00}, 0x008EA380},  // after push eax / push ecx
        {0x0049DCF1, {0xE8, 0x7A, 0xC6, 0x44, 0x00}, 0x008EA370},
        {0x004A6DF8, {0xE8, 0x73, 0x35, 0x44, 0x00}, 0x008EA370},
        {0x004A6E79, {0xE8, 0xF2, 0x34, 0x44, 0x00}, 0x008EA370},
        {0x004A6EEA, {0xE8, 0x81, 0x34, 0x44, 0x00}, 0x008EA370},
        {0x0069A1FA, {0xE8, 0x71, 0x01, 0x25, 0x00}, 0x008EA370},
        {0x0069D777, {0xE8, 0xF4, 0xCB, 0x24, 0x00}, 0x008EA370},
        // The two conditional forms of the confiscation go to the same place.
        {0x004A91A9, {0xE9, 0xD7, 0x00, 0x00, 0x00}, 0x004A9285},
        {0x004A91A9, {0x0F, 0x84, 0xD6, 0x00, 0x00, 0x00}, 0x004A9285},
    };
    for (const auto &c : calls) {
        std::uint32_t target = 0;
        ASSERT_TRUE(game::Rel32Target(c.at, c.bytes, target));
        EXPECT_EQ(target, c.entry) << std::hex << c.at;
    }
    EXPECT_EQ(Built("TreasureBestBonus").address, 0x008EA1E0u);
}

// A small game: general records, treasure records, the base bit test.
constexpr std::uint32_t kGenerals = 0x0720DA14, kTreasures = 0x072790D4;
std::uint32_t General(int n) { return kGenerals + 400 * n; }
std::uint32_t Treasure(int n) { return kTreasures + 84 * n; }

struct TreasureRecord {
    int number;
    std::int32_t owner;
    std::int32_t state;
    std::uint8_t aptitudeBits = 0;
    std::array<std::uint8_t, 5> bonuses{};
};

void LoadGame(X86Emulator &cpu, const std::vector<TreasureRecord> &treasures)
{
    cpu.map(kGenerals, 400 * 1100);
    cpu.map(kTreasures, 84 * 100);
    for (int n = 0; n < 100; ++n)
        cpu.poke32(Treasure(n) + 0x40, 0xFFFFFFFF);
    for (const TreasureRecord &t : treasures) {
        cpu.poke32(Treasure(t.number) + 0x40, std::uint32_t(t.owner));
        cpu.poke32(Treasure(t.number) + 0x48, std::uint32_t(t.state));
        cpu.poke8(Treasure(t.number) + 0x35, t.aptitudeBits);
        cpu.poke(Treasure(t.number) + 0x30, t.bonuses);
    }
    const blocks::Block *bitTest = blocks::app::find("BaseBitTest");
    cpu.load(bitTest->address, bitTest->bytes);
}

// The owner setter with the refresh of one general, over a game whose lookup
// finds every general but 8 and whose validity test accepts all but
// general 7.
// The recomputation's stack form is unknown: it is run taking no argument
// and as if it removed one, and the blocks come back right either way.
TEST(TreasureBlocks, OwnerSetterMovesTheTreasureAndRefreshesBothGenerals)
{
    constexpr std::uint32_t kLookup = 0x00490B00, kValid = 0x0047A630, kRecompute = 0x0048A2D0;
    const struct {
        std::int32_t before;     // owner before
        std::int32_t general;    // first argument
        std::int32_t location;   // second argument
        std::int32_t owner;      // owner after
        std::int32_t place;      // location after
        std::vector<std::uint32_t> refreshed;
    } cases[] = {
        {3, 5, 9, 5, -1, {General(3), General(5)}},       // changes hands
        {-1, 1099, 0, 1099, -1, {General(1099)}},          // found: no former owner
        {4, -1, 41, -1, 41, {General(4)}},                 // stored at a location
        {4, 1100, 42, -1, -1, {General(4)}},               // neither a general nor a location
        {7, 2, -5, 2, -1, {General(2)}},                   // general 7 is not valid: not refreshed
        {2, 2, 0, 2, -1, {General(2), General(2)}},        // the same general, refreshed twice
        {8, -1, 3, -1, 3, {}},                             // the lookup does not find general 8
    };
    for (int removed : {0, 1})
        for (const auto &c : cases) {
            SCOPED_TRACE(::testing::Message() << "recomputation removing " << removed << " argument(s), owner "
                                              << c.before << " -> " << c.general << "/" << c.location);
            X86Emulator cpu;
            const blocks::Block &setter = Built("TreasureOwnerSetter");
            const blocks::Block &refresh = Built("TreasureRefresh");
            EXPECT_EQ(refresh.address, 0x008EA230u);
            cpu.load(setter.address, setter.bytes);
            cpu.load(refresh.address, refresh.bytes);
            LoadGame(cpu, {{.number = 6, .owner = c.before, .state = 1}});
            cpu.poke32(Treasure(6) + 0x44, 12);
            cpu.stub(kLookup, 1, [](const testsupport::StubCall &call) {
                return call.args[0] < 1100 && call.args[0] != 8 ? General(int(call.args[0])) : 0u;
            });
            cpu.stub(kValid, 1, [](const testsupport::StubCall &call) { return call.args[0] != General(7) ? 1u : 0u; },
                     X86Emulator::Removal::Caller);
            cpu.stub(kRecompute, removed, 0u);
            const testsupport::X86Registers regs{.ecx = Treasure(6), .ebx = 11, .esi = 22, .edi = 33, .ebp = 44};
            auto r = cpu.call(setter.address, regs, {std::uint32_t(c.general), std::uint32_t(c.location)});
            ASSERT_TRUE(r.ok) << r.error;
            EXPECT_EQ(r.argBytesRemoved, 8);
            EXPECT_TRUE(X86Emulator::calleeSavedKept(regs, r.regs));
            EXPECT_EQ(std::int32_t(cpu.peek32(Treasure(6) + 0x40)), c.owner);
            EXPECT_EQ(std::int32_t(cpu.peek32(Treasure(6) + 0x44)), c.place);
            std::vector<std::uint32_t> refreshed;
            for (const auto &call : cpu.calls(kRecompute))
                refreshed.push_back(call.ecx);
            EXPECT_EQ(refreshed, c.refreshed);
            for (const auto &call : cpu.calls(kLookup))
                EXPECT_EQ(call.ecx, 0x07201958u) << "looked up on the game root";
            for (const auto &call : cpu.calls(kValid))
                EXPECT_NE(call.args[0], 0u) << "no validity test of nothing";
        }
}

TEST(TreasureBlocks, PlainReadGivesTheStoredAptitude)
{
    const blocks::Block &block = Built("TreasureAptitude");
    X86Emulator cpu;
    cpu.load(block.address, block.bytes);
    LoadGame(cpu, {{3, 7, 1, 0xFF}});
    cpu.poke32(General(7) + 0xB0 + 4 * 2, 0x00000105);
    const testsupport::X86Registers in{.ecx = General(7), .edx = 0xD0D0, .ebx = 1, .esi = 2, .edi = 3, .ebp = 4};
    auto r = cpu.call(block.address, in, {2});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.regs.eax, 0x105u) << "all four bytes, treasures not counted";
    EXPECT_EQ(r.argBytesRemoved, 4);
    EXPECT_EQ(r.regs.ecx, in.ecx);
    EXPECT_EQ(r.regs.edx, in.edx);
    EXPECT_TRUE(X86Emulator::calleeSavedKept(in, r.regs));
}

TEST(TreasureBlocks, TreasureReadAddsOneForADiscoveredTreasureThatRaisesTheAptitude)
{
    const blocks::Block &block = Built("TreasureAptitude");
    const struct {
        const char *what;
        std::vector<TreasureRecord> treasures;
        std::uint32_t n;
        std::uint32_t result;  // stored 0x0203 for every aptitude: low byte 3
    } cases[] = {
        {"no treasure", {}, 1, 3},
        {"his discovered treasure raises n", {{5, 7, 1, 0x02}}, 1, 4},
        {"another aptitude", {{5, 7, 1, 0x02}}, 2, 3},
        {"not discovered", {{5, 7, 0, 0x02}, {6, 7, 2, 0x02}}, 1, 3},
        {"another general's", {{5, 8, 1, 0x02}, {6, 6, 1, 0x02}}, 1, 3},
        {"two of his treasures count once", {{0, 7, 1, 0x3F}, {99, 7, 1, 0x3F}}, 5, 4},
        {"the last treasure", {{99, 7, 1, 0x01}}, 0, 4},
        {"n beyond the bits", {{5, 7, 1, 0xFF}}, 40, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        X86Emulator cpu;
        cpu.load(block.address, block.bytes);
        LoadGame(cpu, c.treasures);
        for (int n = 0; n < 6; ++n)
            cpu.poke32(General(7) + 0xB0 + 4 * n, 0x0203);
        cpu.poke32(General(7) + 0xB0 + 4 * 40, 0x0203);  // lies in the next record
        const testsupport::X86Registers in{
            .eax = c.n, .ecx = General(7), .edx = 0xD0D0, .ebx = 1, .esi = 2, .edi = 3, .ebp = 4};
        // As at 0x00488D4D: push eax (n), push ecx (the general), call.
        auto r = cpu.call(block.addressOf("TreasureAptitudeRead"), in, {General(7), c.n});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.regs.eax, c.result);
        EXPECT_EQ(r.argBytesRemoved, 8);
        EXPECT_EQ(r.regs.ecx, in.ecx) << "the game's load kept ECX";
        EXPECT_EQ(r.regs.edx, in.edx) << "and EDX";
        EXPECT_TRUE(X86Emulator::calleeSavedKept(in, r.regs));
    }
}

TEST(TreasureBlocks, BestBonusIsTheLargestOfHisDiscoveredTreasures)
{
    const blocks::Block &block = Built("TreasureBestBonus");
    const struct {
        const char *what;
        std::vector<TreasureRecord> treasures;
        std::uint32_t ability;
        std::uint32_t result;
    } cases[] = {
        {"none", {}, 0, 0},
        {"one", {{4, 12, 1, 0, {1, 2, 3, 4, 5}}}, 3, 4},
        {"the largest of his",
         {{4, 12, 1, 0, {9, 0, 0, 0, 0}}, {50, 12, 1, 0, {200, 0, 0, 0, 0}}, {99, 12, 1, 0, {30, 0, 0, 0, 0}}},
         0,
         200},
        {"others' and undiscovered ones do not count",
         {{4, 11, 1, 0, {0, 0, 0, 0, 90}}, {5, 12, 0, 0, {0, 0, 0, 0, 80}}, {6, 12, 1, 0, {0, 0, 0, 0, 7}}},
         4,
         7},
        {"index 5 or more", {{4, 12, 1, 0, {1, 2, 3, 4, 5}}}, 5, 0},
        {"a negative index", {{4, 12, 1, 0, {1, 2, 3, 4, 5}}}, 0xFFFFFFFF, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        X86Emulator cpu;
        cpu.load(block.address, block.bytes);
        LoadGame(cpu, c.treasures);
        const testsupport::X86Registers in{.ecx = General(12), .ebx = 1, .esi = 2, .edi = 3, .ebp = 4};
        auto r = cpu.call(block.address, in, {c.ability});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.regs.eax, c.result);
        EXPECT_EQ(r.argBytesRemoved, 4);
        EXPECT_TRUE(X86Emulator::calleeSavedKept(in, r.regs));
    }
}

// The effect test of the extended skill code with its jump into the
// treasure effect test.
TEST(TreasureBlocks, EffectTestCountsTheSkillsOfHisDiscoveredTreasures)
{
    const struct {
        const char *what;
        std::vector<TreasureRecord> treasures;
        std::uint16_t treasureSkill;
        std::uint32_t effect, result;
    } cases[] = {
        {"his own skill", {}, 0, 40, 1},
        {"his treasure's skill", {{8, 7, 1}}, 150, 77, 1},
        {"neither", {{8, 7, 1}}, 150, 78, 0},
        {"an undiscovered treasure", {{8, 7, 0}}, 150, 77, 0},
        {"another general's treasure", {{8, 6, 1}}, 150, 77, 0},
        {"a treasure without a skill", {{8, 7, 1}}, 0xFFFF, 77, 0},
        {"beyond 65000", {{8, 7, 1}}, 150, 65001, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        X86Emulator cpu;
        for (const char *name : {"SkillEffectLookup", "SkillEffectTest"})
            cpu.load(blocks::app::find(name)->address, blocks::app::find(name)->bytes);
        cpu.load(0x008EA258, Built("TreasureEffectTest").bytes);
        cpu.poke(0x004890FB, Bytes{0xE9, 0x58, 0x11, 0x46, 0x00});
        LoadGame(cpu, c.treasures);
        cpu.map(0x00998000, 30000);
        cpu.poke(0x00998000, Bytes(30000, 0xFF));
        cpu.poke16(0x00998000 + 30 * 120, 40);
        cpu.poke16(0x00998000 + 30 * 150, 77);
        cpu.poke16(0x00998000 + 30 * 150 + 2, 65001);
        cpu.poke32(General(7) + 0xE8, 120);
        for (const TreasureRecord &t : c.treasures)
            cpu.poke16(Treasure(t.number) + 0x2E, c.treasureSkill);
        const testsupport::X86Registers in{.ecx = General(7), .ebx = 1, .esi = 2, .edi = 3, .ebp = 4};
        auto r = cpu.call(0x004890F0, in, {c.effect});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.regs.eax, c.result);
        EXPECT_EQ(r.argBytesRemoved, 4);
        EXPECT_TRUE(X86Emulator::calleeSavedKept(in, r.regs));
    }
}

// The effect collections of the extended skill code with their return
// sequences replaced by the jumps into the treasure skill effects.
TEST(TreasureBlocks, CollectionsGoOnWithTheSkillsOfHisTreasures)
{
    const struct {
        const char *name;
        std::uint32_t tail;
        Bytes patch;
        std::size_t stride;
    } collections[] = {
        {"SkillEffectBytes", 0x0090A111, {0xBD, 0x01, 0x00, 0x00, 0x00, 0xE9, 0xA5, 0x01, 0xFE, 0xFF}, 1},
        {"SkillEffectDwords", 0x0090A252, {0xBD, 0x04, 0x00, 0x00, 0x00, 0xE9, 0x64, 0x00, 0xFE, 0xFF}, 4},
    };
    constexpr std::uint32_t kArray = 0x00600000;
    for (const auto &c : collections) {
        for (std::int32_t ownSkill : {120, -1}) {
            SCOPED_TRACE(::testing::Message() << c.name << " own skill " << ownSkill);
            X86Emulator cpu;
            const blocks::Block *collection = blocks::app::find(c.name);
            cpu.load(collection->address, collection->bytes);
            cpu.poke(c.tail, c.patch);
            cpu.load(0x008EA2C0, Built("TreasureSkillEffects").bytes);
            LoadGame(cpu, {{2, 7, 1}, {3, 7, 0}, {4, 6, 1}, {5, 7, 1}});
            cpu.map(0x00998000, 30000);
            cpu.poke(0x00998000, Bytes(30000, 0xFF));
            cpu.poke32(General(7) + 0xE8, std::uint32_t(ownSkill));
            cpu.poke16(0x00998000 + 30 * 120, 21);
            const std::uint16_t skills[] = {0, 0, 150, 151, 152, 1000};
            for (int t = 2; t <= 5; ++t)
                cpu.poke16(Treasure(t) + 0x2E, skills[t]);
            cpu.poke16(0x00998000 + 30 * 150, 23);      // treasure 2: discovered, his
            cpu.poke16(0x00998000 + 30 * 150 + 2, 29);  // beyond the range
            cpu.poke16(0x00998000 + 30 * 151, 24);      // treasure 3: not discovered
            cpu.poke16(0x00998000 + 30 * 152, 25);      // treasure 4: another general's
            cpu.map(kArray, 64);
            cpu.poke(kArray, Bytes(64, 0xAA));
            const testsupport::X86Registers in{.ecx = General(7), .ebx = 1, .esi = 2, .edi = 3, .ebp = 4};
            auto r = cpu.call(collection->address, in, {kArray, 8, 20});
            ASSERT_TRUE(r.ok) << r.error;
            EXPECT_EQ(r.argBytesRemoved, 12);
            EXPECT_TRUE(X86Emulator::calleeSavedKept(in, r.regs));
            Bytes expected(64, 0xAA);
            if (ownSkill == 120)
                expected[1 * c.stride] = 1;
            expected[3 * c.stride] = 1;
            EXPECT_EQ(cpu.peek(kArray, 64), expected);
        }
    }
}

}  // namespace
