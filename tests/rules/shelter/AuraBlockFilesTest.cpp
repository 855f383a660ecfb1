// The aura page's blocks supplied as block files: each is written at its
// place with what lives in it (the command variant's operands) and before
// what leads into it (its hook), and the game's highlighting loop changes
// with the map display; a file of the wrong length writes nothing of its
// rule; one whole apply reaches the stand-in game.
#include "tests/rules/shelter/ShelterPageFixture.h"

#include "platform/WritePlan.h"
#include "tests/support/StandInGame.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using testsupport::Bytes;

namespace {

// The army page's morale routines from files, with the game's turn routines
// they call: the last holds the sixth aura's placeholder (a jump to the next
// instruction) at 0x00911E05.
const std::pair<std::uint32_t, std::uint32_t> kMoraleBlocks[] = {
    {0x00911C40, 104}, {0x00911CA8, 168}, {0x00911D50, 176}, {0x00911E00, 240}};
// The army page's unit ability routine: the second piece holds the base
// aura's placeholder at 0x00496A16.
const std::pair<std::uint32_t, std::uint32_t> kAbilityBlocks[] = {
    {0x004968CF, 213}, {0x004969A4, 189}, {0x00496A61, 180}, {0x00496B15, 112}, {0x0090C1F8, 120},
    {0x0090C270, 168}, {0x008EAE78, 64},  {0x008EAEB8, 96},  {0x008EAF18, 88},  {0x008EAF70, 80}};

std::string FileName(std::uint32_t address)
{
    char name[32];
    std::snprintf(name, sizeof name, "blocks/%08X.bin", address);
    return name;
}

// A stand-in block of no-operations, with `held` at `at`.
std::string StandIn(std::uint32_t length, std::uint32_t at = 0, const Bytes &held = {})
{
    std::string bytes(length, '\x90');
    for (std::size_t k = 0; k < held.size(); ++k)
        bytes[at + k] = static_cast<char>(held[k]);
    return bytes;
}
const Bytes kJumpNext = {0xE9, 0x00, 0x00, 0x00, 0x00};
const Bytes kMoraleChangeCall = {0xE8, 0x55, 0x3D, 0xB8, 0xFF};  // call 0x004964F0 at 0x00912796

struct AuraFile {
    const char *rule;
    std::uint32_t address, length;
    std::string contents;
    // What leads into the block (a call or jump into it), lives in it or
    // goes with it (the changes of the game's highlighting loop).
    std::vector<std::pair<std::uint32_t, Bytes>> after;
};

const AuraFile kAuraFiles[] = {
    {"base aura", 0x00912600, 96, "\xC3", {{0x00496A16, {0xE9, 0xE5, 0xBB, 0x47, 0x00}}}},
    {"sixth aura, restoring command",
     0x00912770,
     64,
     StandIn(0x30, 0x26, kMoraleChangeCall),  // up to its effect kind at 0x2F
     {{0x00911E05, {0xE8, 0x66, 0x09, 0x00, 0x00}}, {0x00912796, {0xE8, 0xD5, 0xF3, 0xFF, 0xFF}}, {0x0091279F, {7}}}},
    {"map display",
     0x009127B0,
     248,
     "\xC3",
     {{0x005A17DE, {0xE9, 0xCD, 0x0F, 0x37, 0x00}},
      {0x005A0EBD, {0x51, 0x55, 0x8D, 0x35, 0x00, 0xFE, 0x99, 0x00, 0x56, 0xB9, 0x68, 0x0E, 0xFB,
                    0x06, 0xE8, 0xB0, 0x2D, 0xEE, 0xFF, 0x85, 0xC0, 0x7E, 0x39, 0x8B, 0xF6}},
      {0x005A1772, {0xC8, 0x1E, 0x00, 0x00}},
      {0x005A19E0, {0xC8, 0x1E, 0x00, 0x00}}}},
};

class AuraBlockFiles : public testsupport::ShelterPage {
protected:
    void SetUp() override
    {
        ShelterPage::SetUp();
        useFakeProcesses();
        completeSkillRows();  // the ability routine asks the skill effect layer
        checkAuraEverything();
        form->SpBtnCommand.setDown(true);
    }
    // The army page's morale routines and unit ability routine, which hold
    // the auras' placeholders, in the blocks folder.
    void writeArmyFiles()
    {
        std::filesystem::remove_all(dir / "blocks");
        for (const auto &[address, length] : kMoraleBlocks)
            writeFile(FileName(address), StandIn(length, 5, kJumpNext));
        for (const auto &[address, length] : kAbilityBlocks)
            writeFile(FileName(address), StandIn(length, address == 0x004969A4 ? 0x72 : 0, kJumpNext));
    }
    // Those and `file` (its contents plus `extra`); then one whole apply,
    // every aura on and the sixth restoring command.
    void apply(const AuraFile &file, const std::string &extra = "")
    {
        writeArmyFiles();
        writeFile(FileName(file.address), file.contents + extra);
        ui.messages.clear();
        memory->clearLog();
        form->BtnApplyClick();
    }
    // The index of the first write that holds `bytes` at `address` (log
    // size when none).
    std::size_t holding(std::uint32_t address, const Bytes &bytes) const
    {
        const auto &log = memory->log();
        return std::find_if(log.begin(), log.end(), [&](const auto &w) {
                   return w.address <= address && address + bytes.size() <= w.address + w.bytes.size() &&
                          std::equal(bytes.begin(), bytes.end(), w.bytes.begin() + (address - w.address));
               }) -
               log.begin();
    }
};

// Each block goes in by one write, padded with CC, with what lives in it;
// what leads into it (its hook, the sixth aura's call in the morale events,
// the base aura's jump in the unit ability routine) goes in after it, and
// the game's highlighting loop is changed.
TEST_F(AuraBlockFiles, EachFileIsWrittenBeforeWhatLeadsIntoIt)
{
    for (const AuraFile &f : kAuraFiles) {
        SCOPED_TRACE(f.rule);
        apply(f);
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        Bytes block(f.contents.begin(), f.contents.end());
        block.resize(f.length, 0xCC);
        for (const auto &[address, bytes] : f.after)
            if (address >= f.address && address < f.address + f.length)
                std::ranges::copy(bytes, block.begin() + (address - f.address));
        const std::size_t at = holding(f.address, block);
        ASSERT_LT(at, memory->log().size()) << "the block with what lives in it, padded with CC";
        EXPECT_EQ(memory->log()[at].address, f.address);
        for (const auto &[address, bytes] : f.after) {
            const std::size_t written = holding(address, bytes);
            ASSERT_LT(written, memory->log().size()) << std::hex << address;
            platform::GameAddress target = 0;
            if (game::Rel32Target(address, bytes, target) && target >= f.address && target < f.address + f.length &&
                (address < f.address || address >= f.address + f.length)) {
                EXPECT_GT(written, at) << std::hex << address;
            }
        }
    }
}

TEST_F(AuraBlockFiles, AFileOfTheWrongLengthWritesNothingOfItsRule)
{
    for (const AuraFile &f : kAuraFiles) {
        SCOPED_TRACE(f.rule);
        apply(f, std::string(f.length + 1 - f.contents.size(), '\x90'));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_NE(ui.messages[0].find(FileName(f.address)), std::string::npos) << ui.messages[0];
        for (const auto &w : memory->log()) {
            EXPECT_FALSE(w.address >= f.address && w.address < f.address + f.length) << std::hex << w.address;
            for (const auto &[address, bytes] : f.after)
                EXPECT_FALSE(w.address == address && w.bytes == bytes) << std::hex << address;
        }
    }
}

TEST_F(AuraBlockFiles, TheBaseAuraWaitsForTheAbilityRoutineItGoesBackInto)
{
    std::filesystem::remove_all(dir / "blocks");
    writeFile(FileName(0x00912600), "\xC3");
    memory->clearLog();
    form->BtnApplyClick();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    for (const auto &w : memory->log()) {
        EXPECT_FALSE(w.address >= 0x00912600 && w.address < 0x00912660) << std::hex << w.address;
        EXPECT_NE(w.address, 0x00496A16u) << "the game's own code there";
    }
}

// Every file of the three aura blocks with the army page's that hold their
// places: one whole apply reaches the stand-in game.
TEST_F(AuraBlockFiles, TheAurasAndTheirPlacesReachTheStandInGame)
{
    writeArmyFiles();
    for (const AuraFile &f : kAuraFiles)
        writeFile(FileName(f.address), f.contents);
    testsupport::StandInGame game;
    applyToStandInGame(game);
    for (const AuraFile &f : kAuraFiles) {
        SCOPED_TRACE(f.rule);
        Bytes block(f.contents.begin(), f.contents.end());
        block.resize(f.length, 0xCC);
        if (f.address == 0x00912770)
            std::copy(f.after[1].second.begin(), f.after[1].second.end(), block.begin() + 0x26);
        if (f.address == 0x00912770)
            block[0x2F] = 7;
        EXPECT_EQ(game.read(f.address, f.length), block);
        for (const auto &[address, bytes] : f.after)
            EXPECT_EQ(game.read(address, bytes.size()), bytes) << std::hex << address;
    }
}

}  // namespace
