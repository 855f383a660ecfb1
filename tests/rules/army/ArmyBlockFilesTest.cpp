// The army page's food caves supplied as block files: each file of the right
// form is written at its place, before its hook (and its slot after it);
// a file of the wrong length writes nothing of its rule; the apply names the
// blocks it took in its log; one apply reaches the stand-in game.
#include "tests/rules/army/ArmyPageFixture.h"

#include "blocks/app.h"
#include "blocks/rules.h"
#include "common/Commonfunction.h"
#include "app/patches/BlockFiles.h"
#include "tests/support/SystemWriteOrder.h"
#include "tests/support/StandInGame.h"
#include "tests/support/WriteOrderCheck.h"
#include "tests/support/X86Emulator.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

using testsupport::ArmyState;
using testsupport::Bytes;
using testsupport::ExpectedArmyPage;
using testsupport::FirstDifference;
using testsupport::X86Emulator;

namespace {

struct FoodBlock {
    const char *file;  // in the program's "blocks" folder
    std::uint32_t address;
    std::uint32_t length;
    std::uint32_t hook;
    Bytes hookBytes;
    std::optional<std::uint32_t> slot;  // 1 byte, written after the block
    std::uint8_t slotValue = 0x05;      // its value with the form's defaults
};

const FoodBlock kFoodBlocks[] = {
    {"008EA870.bin", 0x008EA870, 136, 0x0049D29C, {0xDB, 0x5C, 0x24, 0x10, 0xE9, 0xCB, 0xD5, 0x44, 0x00, 0x31, 0xC0}},
    {"008EA8F8.bin", 0x008EA8F8, 144, 0x0049D38D, {0xDB, 0x5C, 0x24, 0x0C, 0xE9, 0x62, 0xD5, 0x44, 0x00, 0x31, 0xC0}},
    {"008EA988.bin", 0x008EA988, 64, 0x00647008, {0xE9, 0x7B, 0x39, 0x2A, 0x00, 0x8B, 0xC8, 0x8B, 0xC7, 0x99, 0xF7, 0xF9}},
    {"008EA9C8.bin",
     0x008EA9C8,
     64,
     0x00615E56,
     {0xE9, 0x6D, 0x4B, 0x2D, 0x00, 0x8B, 0xC6, 0x99, 0xF7, 0xF9, 0x5B},
     0x008EA9F3},
    // Its slot: the other-options page's AI defence food.
    {"008EB6A8.bin", 0x008EB6A8, 64, 0x005EF0CC, {0x51, 0xE9, 0xD6, 0xC5, 0x2F, 0x00, 0x59}, 0x008EB6B0, 10},
};

// A stand-in block: "xor eax, eax; ret" (the file is shorter than the block).
const std::string kStandIn = "\x31\xC0\xC3";
Bytes StandInPadded(std::uint32_t length)
{
    Bytes b = {0x31, 0xC0, 0xC3};
    b.resize(length, 0xCC);
    return b;
}

// The stand-in as the file of the block at `address`: long enough to hold
// every slot the page sets in the block (a file too short for one is
// refused), the rest as the padding would make it.
std::string StandInFile(std::uint32_t address)
{
    std::size_t needed = kStandIn.size();
    for (const app::patches::BlockFileRow &row : app::patches::BlockFileRows())
        if (row.address == address)
            for (const app::patches::BlockSlot &slot : row.addressSlots)
                needed = std::max<std::size_t>(needed, slot.offset + slot.width);
    const Bytes bytes = StandInPadded(static_cast<std::uint32_t>(needed));
    return std::string(bytes.begin(), bytes.end());
}
// The same as hex text.
std::string StandInText(std::uint32_t address)
{
    const std::string file = StandInFile(address);
    return common::BytesToHexText(reinterpret_cast<const std::uint8_t *>(file.data()), static_cast<int>(file.size()));
}

class ArmyBlockFiles : public testsupport::ArmyPage {
protected:
    void SetUp() override
    {
        ArmyPage::SetUp();
        attachFake();
    }
    void applyPage()
    {
        memory->clearLog();
        form->ApplyLogLines.clear();
        form->LoadBlockFiles();
        form->ApplyArmyPage();
    }
    // The index of the write at `address` (log size when none).
    std::size_t indexOf(std::uint32_t address) const
    {
        const auto &log = memory->log();
        return std::find_if(log.begin(), log.end(), [&](const auto &w) { return w.address == address; }) -
               log.begin();
    }
    // The index of the first write that holds [address, address + length)
    // whole (log size when none).
    std::size_t holding(std::uint32_t address, std::size_t length) const
    {
        const auto &log = memory->log();
        return std::find_if(log.begin(), log.end(), [&](const auto &w) {
                   return w.address <= address && address + length <= w.address + w.bytes.size();
               }) -
               log.begin();
    }
    // `bytes` at `address` as one write of a whole apply holds them: with
    // the bytes of every transfer gathered into them (slot values, hooks into
    // placeholders) over them, in the order made, besides the transfers that
    // cover them whole (the block itself).
    Bytes withGathered(std::uint32_t address, Bytes bytes) const
    {
        const std::uint32_t end = address + static_cast<std::uint32_t>(bytes.size());
        for (const game::PlannedTransfer &t : form->Game().gathered()) {
            const std::uint32_t tEnd = t.address + static_cast<std::uint32_t>(t.bytes.size());
            if (t.address <= address && end <= tEnd)
                continue;
            for (std::uint32_t a = std::max(address, t.address); a < std::min(end, tEnd); ++a)
                bytes[a - address] = t.bytes[a - t.address];
        }
        return bytes;
    }
    // The log without the writes into the food blocks and their hooks.
    std::vector<testsupport::WriteRecord> withoutFoodBlocks() const
    {
        std::vector<testsupport::WriteRecord> rest;
        for (const auto &w : memory->log()) {
            const bool food = std::any_of(std::begin(kFoodBlocks), std::end(kFoodBlocks), [&](const FoodBlock &f) {
                return (w.address >= f.address && w.address < f.address + f.length) || w.address == f.hook;
            });
            if (!food)
                rest.push_back(w);
        }
        return rest;
    }
};

TEST_F(ArmyBlockFiles, EachFileIsWrittenBeforeItsHookAndTheRestStaysTheSame)
{
    for (const FoodBlock &f : kFoodBlocks) {
        SCOPED_TRACE(f.file);
        std::filesystem::remove_all(dir / "blocks");
        writeFile(std::string("blocks/") + f.file, StandInFile(f.address));
        applyPage();
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        const auto &log = memory->log();
        const std::size_t block = indexOf(f.address), hook = indexOf(f.hook);
        ASSERT_LT(block, log.size());
        ASSERT_LT(hook, log.size());
        EXPECT_EQ(log[block].bytes, StandInPadded(f.length));
        EXPECT_EQ(log[hook].bytes, f.hookBytes);
        EXPECT_LT(block, hook);
        if (f.slot) {
            const std::size_t slot = indexOf(*f.slot);
            ASSERT_LT(slot, log.size());
            EXPECT_LT(block, slot);
            EXPECT_EQ(log[slot].bytes, Bytes{f.slotValue});
        }
        EXPECT_EQ(FirstDifference(withoutFoodBlocks(), ExpectedArmyPage(ArmyState{}).list), "");
        EXPECT_EQ(form->ApplyLogLines.size(), 1u);
    }
}

TEST_F(ArmyBlockFiles, EveryFileTogetherWithEveryBoxOn)
{
    for (const FoodBlock &f : kFoodBlocks)
        writeFile(std::string("blocks/") + f.file, StandInFile(f.address));
    checkEveryArmyBox();
    form->CkBxAIEatDayDef.setChecked(true);
    form->EdAIEatDayDef.setText("37");
    applyPage();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    // The caves in the page's order, the transport's percentage (10 with its
    // box on) after its block, the AI's defence food after the second
    // consumption's; the hooks into them at the end of the page.
    std::vector<std::uint32_t> order;
    for (const auto &w : memory->log())
        for (const FoodBlock &f : kFoodBlocks)
            if (w.address == f.address || w.address == f.hook || (f.slot && w.address == *f.slot))
                order.push_back(w.address);
    EXPECT_EQ(order,
              (std::vector<std::uint32_t>{0x008EA870, 0x008EA8F8, 0x008EA988, 0x008EA9C8, 0x008EA9F3, 0x008EB6A8,
                                          0x008EB6B0, 0x0049D29C, 0x0049D38D, 0x00647008, 0x00615E56, 0x005EF0CC}));
    EXPECT_EQ(memory->peek(0x008EA9F3, 1), Bytes{0x0A});
    EXPECT_EQ(memory->peek(0x008EB6B0, 1), Bytes{37});
    EXPECT_EQ(FirstDifference(withoutFoodBlocks(), ExpectedArmyPage(EveryArmyBoxState()).list), "");
}

TEST_F(ArmyBlockFiles, AFileOfTheWrongLengthWritesNothingOfItsRule)
{
    for (const FoodBlock &f : kFoodBlocks) {
        SCOPED_TRACE(f.file);
        ui.messages.clear();
        std::filesystem::remove_all(dir / "blocks");
        writeFile(std::string("blocks/") + f.file, std::string(f.length + 1, '\x90'));
        applyPage();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_NE(ui.messages[0].find(std::string("blocks/") + f.file), std::string::npos) << ui.messages[0];
        EXPECT_EQ(FirstDifference(memory->log(), ExpectedArmyPage(ArmyState{}).list), "");
        EXPECT_EQ(form->ApplyLogLines, std::vector<std::string>{ui.messages[0].substr(0, ui.messages[0].find('\n'))})
            << "the log says what the message says, and names no block as taken";
    }
}

TEST_F(ArmyBlockFiles, AFileForABlockTheBuildHasIsRefusedByName)
{
    // The command routines and the supply state are built from their
    // sources: a file of their address is no block file.
    for (const char *file : {"blocks/00911B30.bin", "blocks/00912008.txt"}) {
        SCOPED_TRACE(file);
        ui.messages.clear();
        std::filesystem::remove_all(dir / "blocks");
        writeFile(file, std::string(16, '\x90'));
        applyPage();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_NE(ui.messages[0].find(file), std::string::npos) << ui.messages[0];
        EXPECT_NE(ui.messages[0].find("不是本程序可由文件提供的块"), std::string::npos) << ui.messages[0];
        EXPECT_EQ(FirstDifference(memory->log(), ExpectedArmyPage(ArmyState{}).list), "");
    }
}

// The other rules of the page whose blocks files may supply: the blocks, and
// the hooks that lead into them in their on form, with every box on.
struct RuleFiles {
    const char *rule;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> blocks;  // address, length
    std::vector<std::pair<std::uint32_t, Bytes>> hooks;
    std::size_t own = 0;  // blocks before this one are another rule's that it needs
    bool valuesIn = false;  // the blocks go in with the page's values in their slots
    // Built blocks of the rule, written before its hooks: their names, and
    // whether they wait for the files (they call a block of them).
    std::vector<std::pair<const char *, bool>> built = {};
};

const RuleFiles kRuleFiles[] = {
    {"command bar",
     {{0x00912188, 112}},
     {{0x00642C4D, {0xE9, 0x8E, 0xF5, 0x2C, 0x00}}, {0x00633607, {0xE9, 0x7C, 0xEB, 0x2D, 0x00}}}},
    {"morale",
     {{0x00911C40, 104}, {0x00911CA8, 168}, {0x00911D50, 176}, {0x00911E00, 240}},
     {{0x0059A2C4, {0x89, 0x44, 0x24, 0x24, 0x8B, 0xCE, 0xE9, 0x31, 0x7B, 0x37, 0x00}},
      {0x004BED96, {0xE9, 0x7D, 0x30, 0x45, 0x00}},
      {0x005B03B1, {0xE9, 0x7A, 0x1A, 0x36, 0x00}},
      {0x0057AE54, {0xE9, 0x0F, 0x70, 0x39, 0x00}},
      {0x0057AEA9, {0xE9, 0xEA, 0x6F, 0x39, 0x00}},
      {0x005A8E91, {0xE9, 0x32, 0x90, 0x36, 0x00}}}},
    {"supply line",
     {{0x00911EF0, 144},
      {0x00911F80, 136},
      {0x00912070, 104},
      {0x009120D8, 144},
      {0x009121F8, 128},
      {0x00912278, 152}},
     {{0x0062DEDF, {0xE9, 0x94, 0x43, 0x2E, 0x00}},
      {0x00642C61, {0xE9, 0x92, 0xF5, 0x2C, 0x00}},
      {0x005676FE, {0x8B, 0x4C, 0x24, 0x44, 0xE8, 0x39, 0x11, 0x38, 0x00, 0x8B, 0xF0, 0x8B, 0x56, 0x04, 0x83,
                    0xE2, 0x1F, 0x8B, 0x04, 0x95, 0xF8, 0x5D, 0x8A, 0x00, 0x85, 0xC0, 0x0F, 0x84, 0x4F, 0x02,
                    0x00, 0x00, 0xE9, 0x4D, 0xA9, 0x3A, 0x00, 0x8D, 0x80, 0x00, 0x00, 0x00, 0x00}},
      {0x0056DD29, {0xE9, 0x7A, 0x43, 0x3A, 0x00}},
      {0x0056DD30, {0xE9, 0x8B, 0x43, 0x3A, 0x00}},
      {0x0059C075, {0xE9, 0x5E, 0x60, 0x37, 0x00}},
      {0x00911F2D, {0xE9, 0xE6, 0x0B, 0x00, 0x00, 0x90}}},
     0,
     false,
     {{"ArmySupplyState", true}}},
    // The unit ability routine: its pieces in place of the game's code, its
    // caves, and last the general rating routines with the game's calls.
    {"unit ability routine",
     {{0x004968CF, 213},
      {0x004969A4, 189},
      {0x00496A61, 180},
      {0x00496B15, 112},
      {0x0090C1F8, 120},
      {0x0090C270, 168},
      {0x008EAE78, 64},
      {0x008EAEB8, 96},
      {0x008EAF18, 88},
      {0x008EAF70, 80}},
     {{0x005F6D5C, {0xE8, 0x0F, 0x42, 0x2F, 0x00}}, {0x005F6D91, {0xE8, 0x02, 0x42, 0x2F, 0x00}}},
     0,
     true},
};
const RuleFiles &kAbilityFiles = kRuleFiles[std::size(kRuleFiles) - 1];

// A stand-in block of its whole length (no-operations; the supply search
// holds the status test that the troop statuses replace, the morale events
// and the ability routine's formulas the placeholders of the sixth and of the
// base aura).
std::string FullStandIn(std::uint32_t address, std::uint32_t length)
{
    std::string bytes(length, '\x90');
    if (address == 0x00911EF0)
        bytes.replace(0x3D, 6, "\x83\x7E\x24\x01\x74\x19");
    if (address == 0x00911E00)
        bytes.replace(5, 5, std::string("\xE9\0\0\0\0", 5));  // the sixth aura's placeholder
    if (address == 0x004969A4)
        bytes.replace(0x72, 5, std::string("\xE9\0\0\0\0", 5));  // the base aura's placeholder
    return bytes;
}

class ArmyRuleFiles : public ArmyBlockFiles {
protected:
    void SetUp() override
    {
        ArmyBlockFiles::SetUp();
        useFakeProcesses();
        checkEverything();
        checkEveryArmyBox();
    }
    void supply(const RuleFiles &r, std::size_t tooLong = SIZE_MAX)
    {
        std::filesystem::remove_all(dir / "blocks");
        for (std::size_t i = 0; i < r.blocks.size(); ++i) {
            const auto [address, length] = r.blocks[i];
            char name[32];
            std::snprintf(name, sizeof name, "blocks/%08X.bin", address);
            writeFile(name, FullStandIn(address, length) + (i == tooLong ? "\x90" : ""));
        }
        ui.messages.clear();
        memory->clearLog();
        form->BtnApplyClick();
    }
};

TEST_F(ArmyRuleFiles, EachRuleIsWrittenBlocksFirstThenItsHooks)
{
    completeSkillRows();  // the ability routine asks the skill effect layer
    for (const RuleFiles &r : kRuleFiles) {
        SCOPED_TRACE(r.rule);
        supply(r);
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        auto check = testsupport::WholeApplyWriteOrderCheck();
        EXPECT_EQ(testsupport::Describe(check.run(memory->log())), "");
        // Each block goes in whole by one write, the file's bytes with the
        // page's values in its slots and the hooks other pages write into
        // its placeholders (blocks over the game's code next to one another
        // go in together).
        const auto &log = memory->log();
        std::vector<std::size_t> blockWrites;
        for (const auto &[address, length] : r.blocks) {
            const std::size_t at = holding(address, length);
            ASSERT_LT(at, log.size()) << std::hex << address;
            if (!r.valuesIn) {
                const std::string standIn = FullStandIn(address, length);
                const auto from = log[at].bytes.begin() + (address - log[at].address);
                EXPECT_EQ(Bytes(from, from + length), withGathered(address, Bytes(standIn.begin(), standIn.end())))
                    << std::hex << address;
            }
            blockWrites.push_back(at);
        }
        for (const auto &[name, waits] : r.built) {
            const blocks::Block &block = *blocks::rules::find(name);
            const std::size_t at = indexOf(block.address);
            ASSERT_LT(at, log.size()) << name;
            EXPECT_EQ(log[at].bytes, withGathered(block.address, Bytes(block.bytes.begin(), block.bytes.end())))
                << name;
            blockWrites.push_back(at);
        }
        const std::size_t lastBlock = *std::ranges::max_element(blockWrites);
        // A hook goes in after every block of the rule; one written into a
        // block's placeholder goes in with that block.
        for (const auto &[address, bytes] : r.hooks) {
            const std::size_t at = holding(address, bytes.size());
            ASSERT_LT(at, log.size()) << std::hex << address;
            const auto from = log[at].bytes.begin() + (address - log[at].address);
            EXPECT_EQ(Bytes(from, from + bytes.size()), bytes) << std::hex << address;
            const auto in = std::ranges::find_if(r.blocks, [&](const auto &b) {
                return b.first <= address && address + bytes.size() <= b.first + b.second;
            });
            if (in != r.blocks.end())
                EXPECT_EQ(at, blockWrites[in - r.blocks.begin()]) << std::hex << address;
            else
                EXPECT_GT(at, lastBlock) << std::hex << address;
        }
    }
}

TEST_F(ArmyRuleFiles, AFileOfTheWrongLengthWritesNothingOfItsRule)
{
    completeSkillRows();
    for (const RuleFiles &r : kRuleFiles) {
        SCOPED_TRACE(r.rule);
        supply(r, r.own);
        ASSERT_EQ(ui.messages.size(), 1u);
        char name[32];
        std::snprintf(name, sizeof name, "blocks/%08X.bin", r.blocks[r.own].first);
        EXPECT_NE(ui.messages[0].find(name), std::string::npos) << ui.messages[0];
        for (const auto &w : memory->log()) {
            for (const auto &[address, bytes] : r.hooks)
                EXPECT_FALSE(w.address == address && w.bytes == bytes) << std::hex << address;
            // The built morale change goes in at 0x00911C88 without the
            // game's turn routines that would hold it.
            for (std::size_t i = r.own; i < r.blocks.size(); ++i)
                EXPECT_FALSE(w.address >= r.blocks[i].first && w.address < r.blocks[i].first + r.blocks[i].second &&
                             w.address != 0x00911C88)
                    << std::hex << w.address;
            for (const auto &[name, waits] : r.built)
                EXPECT_FALSE(waits && blocks::rules::find(name)->contains(w.address)) << name << std::hex << w.address;
        }
    }
}
// The unit ability routine in detail: the float table (with the troop
// statuses' coefficients) and the caves, each whole in one write with its
// values; after them the pieces that enter them and read the table, and the
// technology table, in one write with the formula jumps and their own values
// in them; the rating routine with its values before its calls; the two
// replacement routines.
TEST_F(ArmyRuleFiles, TheAbilityRoutineIsWrittenBeforeWhatLeadsIntoIt)
{
    form->RdBtnDef2.setChecked(true);
    form->EdDefThreshold.setText("30000");
    form->CbBxAtkAttr2.setItemIndex(4);
    form->CkBxMoralePlusA.setChecked(true);
    form->EdMPAThreshold.setText("250");
    form->CkBxMoralePlusD.setChecked(false);
    form->LstVwStatus.mutableItem(0).SubItems.at(1) = "70";  // 混乱's attack coefficient
    completeSkillRows();
    supply(kAbilityFiles);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    const auto &log = memory->log();
    struct Value {
        std::uint32_t address;
        Bytes bytes;
    };
    struct Place {
        std::uint32_t address, length;
        std::vector<Value> values;  // in the place's one write
    };
    // The write that holds the place whole, with its values; ~0 when none.
    const auto writeOf = [&](const Place &p) {
        const std::size_t at = holding(p.address, p.length);
        if (at == log.size()) {
            ADD_FAILURE() << "no write holds 0x" << std::hex << p.address;
            return ~std::size_t(0);
        }
        for (const Value &v : p.values) {
            const auto from = log[at].bytes.begin() + (v.address - log[at].address);
            EXPECT_EQ(Bytes(from, from + v.bytes.size()), v.bytes) << std::hex << v.address;
        }
        return at;
    };
    const float gain = EveryArmyBoxState().aptitudeGain;
    Bytes floats(4);
    std::memcpy(floats.data(), &gain, 4);
    // 1.0 (no status), 0.7 (混乱).
    floats.insert(floats.end(), {0x00, 0x00, 0x80, 0x3F, 0x33, 0x33, 0x33, 0x3F});
    const Place entered[] = {
        // The float table, which the routine reads: the aptitude gain, then
        // the troop statuses' coefficients.
        {0x008E82A8, 84, {{0x008E82A8, floats}}},
        {0x008EAE78,
         64,
         {{0x008EAE7F, {24 + 4}},  // 魅 for the second attack attribute
          {0x008EAE85, {100}},
          {0x008EAEA2, {64}},  // the static defaults
          {0x008EAEA5, {0}}}},
        {0x008EAEB8, 96, {{0x008EAED6, {24 + 4}}, {0x008EAEEE, {0x30, 0x75, 0x00, 0x00}}}},
        {0x008EAF18,
         88,
         {{0x008EAF64, {250, 0}},
          {0x008EAF66, {50, 0}},
          {0x008EAF68, {60, 0}},  // the defence correction off
          {0x008EAF6A, {100, 0}}}},
        {0x0090C270, 168, {{0x0090C2E0, Bytes(48, 0)}}},
        {0x0090C1F8, 120, {{0x0090C258, {0, 0, 10, 0, 0, 10, 0, 0, 10, 0, 0, 10, 0, 0, 0, 0, 0, 4}}}},
    };
    // The pieces and the technology table (with the elite raise), which the
    // routine reads and whose movement steps lead into the pieces, with the
    // game's bytes between them.
    const Place pieces = {0x004968CF, 0x00496BBC - 0x004968CF, {{0x004969A4, {0xE9, 0xCF, 0x44, 0x45, 0x00}}}};
    const std::size_t piecesAt = writeOf(pieces);
    ASSERT_NE(piecesAt, ~std::size_t(0));
    EXPECT_EQ(log[piecesAt].address, pieces.address);
    EXPECT_EQ(log[piecesAt].bytes.size(), pieces.length);
    EXPECT_EQ(Bytes(log[piecesAt].bytes.end() - 48, log[piecesAt].bytes.end() - 42),
              (Bytes{0x03, 0x07, 0x0B, 0x0F, 0x7F, 0x7F}))
        << "the technology table, its first bytes";
    for (const Place &p : entered) {
        const std::size_t at = writeOf(p);
        EXPECT_LT(at, piecesAt) << std::hex << p.address;
    }
    // The rating routine before the game's two calls into it.
    const std::size_t rating =
        writeOf({0x008EAF70, 80, {{0x008EAF7A, {112 + 4}}, {0x008EAF83, {100}}, {0x008EAFA8, {64}}}});
    for (const Value &call : {Value{0x005F6D5C, {0xE8, 0x0F, 0x42, 0x2F, 0x00}},
                              Value{0x005F6D91, {0xE8, 0x02, 0x42, 0x2F, 0x00}}}) {
        const std::size_t at = writeOf({call.address, 5, {call}});
        EXPECT_GT(at, rating) << std::hex << call.address;
        EXPECT_NE(at, ~std::size_t(0));
    }
    EXPECT_NE(writeOf({0x0056DCE0, 6, {{0x0056DCE0, {0x53, 0xE8, 0xBA, 0xFE, 0xFF, 0xFF}}}}), ~std::size_t(0));
    EXPECT_NE(writeOf({0x004959A0, 5, {{0x004959A0, {0x8B, 0x44, 0x24, 0x04, 0x51}}}}), ~std::size_t(0));
    EXPECT_EQ(testsupport::Describe(testsupport::WholeApplyWriteOrderCheck().run(log)), "");
}

TEST_F(ArmyRuleFiles, TheAbilityRoutineWaitsForTheEffectQueryItAsks)
{
    // The default skill rows are incomplete: the extended skill code's effect
    // layer, whose query the routine asks at 0x0090A160, is not written.
    supply(kAbilityFiles);
    ASSERT_FALSE(
        std::any_of(memory->log().begin(), memory->log().end(), [](const auto &w) { return w.address == 0x0090A160; }));
    for (const auto &w : memory->log())
        for (const auto &[address, length] : kAbilityFiles.blocks)
            EXPECT_FALSE(w.address >= address && w.address < address + length) << std::hex << w.address;
}

TEST_F(ArmyBlockFiles, TheApplyLogNamesEveryBlockTakenFromAFile)
{
    useFakeProcesses();
    form->SpBtnLog.setDown(true);
    writeFile("blocks/008EA870.bin", kStandIn);
    writeFile("blocks/008EB6A8.txt", StandInText(0x008EB6A8));
    form->BtnApplyClick();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    Bytes secondConsumption = StandInPadded(64);
    secondConsumption[8] = 10;  // the AI's defence food
    EXPECT_EQ(memory->peek(0x008EB6A8, 64), secondConsumption);
    std::string logs;
    for (const auto &entry : std::filesystem::directory_iterator(dir / "log"))
        if (entry.path().filename().string().starts_with("ApplyRules"))
            logs += readFile("log/" + entry.path().filename().string());
    for (const char *name : {"ArmyBaseFood", "008EA870", "blocks/008EA870.bin", "ArmySecondConsumption",
                             "blocks/008EB6A8.txt"})
        EXPECT_NE(logs.find(name), std::string::npos) << name << " in:\n" << logs;
}

TEST_F(ArmyBlockFiles, ASuppliedBlockAndItsHookReachTheStandInGame)
{
    writeFile("blocks/008EA870.bin", kStandIn);
    writeFile("blocks/008EA9C8.txt", StandInText(0x008EA9C8));
    testsupport::StandInGame game;
    applyToStandInGame(game);
    auto gameMemory = game.openMemory();
    auto read = [&](std::uint32_t address, std::size_t n) {
        Bytes b(n);
        EXPECT_TRUE(gameMemory->read(address, b.data(), n)) << std::hex << address;
        return b;
    };
    EXPECT_EQ(read(0x008EA870, 136), StandInPadded(136));
    EXPECT_EQ(read(0x0049D29C, 11), kFoodBlocks[0].hookBytes);
    Bytes transport = StandInPadded(64);
    transport[0x2B] = 0x05;
    EXPECT_EQ(read(0x008EA9C8, 64), transport);
    EXPECT_EQ(read(0x00615E56, 11), kFoodBlocks[3].hookBytes);
    EXPECT_EQ(read(0x0049D38D, 11), Bytes(11, 0)) << "no file, no hook";
}

}  // namespace

TEST_F(ArmyBlockFiles, TheMoraleRulesWaitForTheGamesTurnRoutines)
{
    // Where the per-turn update enters the turn routines is unknown: the
    // morale files are taken only with 00911C40, the game's own turn
    // routines and morale change, which go in whole in place of the built
    // morale change at 0x00911C88.
    useFakeProcesses();
    checkEveryArmyBox();
    const char *moraleFiles[] = {"blocks/00911CA8.bin", "blocks/00911D50.bin", "blocks/00911E00.bin"};
    for (const bool turnRoutines : {false, true}) {
        SCOPED_TRACE(turnRoutines ? "with 00911C40" : "without 00911C40");
        std::filesystem::remove_all(dir / "blocks");
        writeFile(moraleFiles[0], FullStandIn(0x00911CA8, 168));
        writeFile(moraleFiles[1], FullStandIn(0x00911D50, 176));
        writeFile(moraleFiles[2], FullStandIn(0x00911E00, 240));
        Bytes own(104, 0x90);
        own[0x48] = 0xC3;
        if (turnRoutines)
            writeFile("blocks/00911C40.bin", std::string(own.begin(), own.end()));
        ui.messages.clear();
        memory->clearLog();
        form->BtnApplyClick();
        const auto &log = memory->log();
        const auto writesAt = [&](std::uint32_t address) {
            return std::count_if(log.begin(), log.end(), [&](const auto &w) { return w.address == address; });
        };
        const blocks::Block &change = *blocks::rules::find("ArmyMoraleChange");
        if (turnRoutines) {
            EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
            EXPECT_EQ(writesAt(0x00911C40), 1);
            EXPECT_EQ(memory->peek(0x00911C40, 104), own);
            EXPECT_EQ(writesAt(0x00911C88), 0) << "the built morale change";
            EXPECT_EQ(memory->peek(0x0059A2C4, 11),
                      (Bytes{0x89, 0x44, 0x24, 0x24, 0x8B, 0xCE, 0xE9, 0x31, 0x7B, 0x37, 0x00}));
            // The morale events go in with their slots: the morale gained for
            // a destroyed unit (5 with every box on) at 0x22.
            EXPECT_EQ(writesAt(0x00911E00), 1);
            const auto events = std::ranges::find(log, 0x00911E00u, &testsupport::WriteRecord::address);
            ASSERT_NE(events, log.end());
            ASSERT_EQ(events->bytes.size(), 240u);
            EXPECT_EQ(events->bytes[0x22], 5) << "a slot of the morale events";
        } else {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_NE(ui.messages[0].find("blocks/00911C40"), std::string::npos) << ui.messages[0];
            EXPECT_TRUE(std::ranges::any_of(form->ApplyLogLines, [](const std::string &line) {
                return line.find("blocks/00911C40") != std::string::npos;
            })) << "the log says why the group was not used";
            EXPECT_EQ(memory->peek(0x00911C88, 32), Bytes(change.bytes.begin(), change.bytes.end()));
            for (const auto &w : log) {
                EXPECT_FALSE(w.address >= 0x00911C40 && w.address < 0x00911C88) << std::hex << w.address;
                EXPECT_FALSE(w.address >= 0x00911CA8 && w.address < 0x00911EF0) << std::hex << w.address;
                EXPECT_NE(w.address, 0x0059A2C4u);
                EXPECT_NE(w.address, 0x004BED96u);
            }
        }
        EXPECT_EQ(testsupport::Describe(testsupport::WholeApplyWriteOrderCheck().run(log)), "");
    }
}

// The supply cave changes a unit's morale through 0x00911C88: without the
// game's turn routines, the built morale change the apply wrote there runs
// it (emulated with the bytes the apply wrote, whichever side removes the
// report's arguments).
TEST_F(ArmyBlockFiles, TheSupplyCaveChangesMoraleThroughTheBuiltMoraleChange)
{
    useFakeProcesses();
    checkEveryArmyBox();
    for (const auto &[address, length] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{
             {0x00911EF0, 144}, {0x00911F80, 136}, {0x00912070, 104}, {0x009121F8, 128}, {0x00912278, 152}}) {
        char name[32];
        std::snprintf(name, sizeof name, "blocks/%08X.bin", address);
        writeFile(name, FullStandIn(address, length));
    }
    // A stand-in supply cave: a unit that is not supplied loses 7 morale.
    // push -7; call 0x00911C88; ret
    Bytes cave = {0x6A, 0xF9, 0xE8, 0xA9, 0xFB, 0xFF, 0xFF, 0xC3};
    cave.resize(144, 0x90);  // its slots
    writeFile("blocks/009120D8.bin", std::string(cave.begin(), cave.end()));
    form->BtnApplyClick();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(memory->peek(0x0059C075, 5), (Bytes{0xE9, 0x5E, 0x60, 0x37, 0x00})) << "the supply cave is entered";

    constexpr std::uint32_t kUnit = 0x00700000;
    const testsupport::X86Registers saved{.ecx = kUnit, .ebx = 0xB0B0, .esi = 0x5151, .edi = 0xD1D1, .ebp = 0xBEBE};
    for (const X86Emulator::Removal removal : {X86Emulator::Removal::Routine, X86Emulator::Removal::Caller}) {
        X86Emulator cpu;
        cpu.load(0x009120D8, memory->peek(0x009120D8, 144));
        cpu.load(0x00911C88, memory->peek(0x00911C88, 32));
        cpu.stub(0x004964F0, 1, [&](const testsupport::StubCall &call) {
            EXPECT_EQ(call.ecx, kUnit);
            EXPECT_EQ(std::int32_t(call.args.at(0)), -7);
            return std::uint32_t(-5);  // what the unit's morale allowed
        });
        cpu.stub(0x00588BB0, 3, 0u, removal);
        const auto run = cpu.call(0x009120D8, saved, {});
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_TRUE(X86Emulator::calleeSavedKept(saved, run.regs));
        ASSERT_EQ(cpu.calls(0x00588BB0).size(), 1u);
        EXPECT_EQ(cpu.calls(0x00588BB0)[0].ecx, 0x096A59D8u);
        EXPECT_EQ(cpu.calls(0x00588BB0)[0].args, (std::vector<std::uint32_t>{std::uint32_t(-5), 2, kUnit}));
    }
}
