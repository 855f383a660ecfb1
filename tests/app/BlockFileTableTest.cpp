// The README's table "Blocks supplied as files" is made from the block-file
// rows of the code (app/patches/BlockFiles.cpp): each file's name, its length
// ("exactly" for a block in place of the game's code), the offsets it is
// entered at, the bytes it must hold and the slots the apply sets in it, and
// the pieces of one block ("all of") in one row. What no code row says (the
// rule a row of the table serves, and the words around the figures) is held
// here, row by row. The test makes the table and compares it whole with the
// README's; a failure shows the lines that differ and the table it made.
#include "app/patches/BlockFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using app::patches::BlockFileRow;

// A file of a table row: its name, why it must hold its bytes (after them),
// and a note that closes its brackets.
struct TableFile {
    std::string_view stem;
    std::string_view holdsWhy = {};
    std::string_view note = {};
};

// A row of the table: the rule, its files, and words after them.
struct TableRow {
    std::string_view rule;
    std::vector<TableFile> files;
    std::string_view tail = {};
};

const std::vector<TableRow> &TableRows()
{
    static const std::vector<TableRow> rows = {
        {"general page: ability and aptitude experience gains (`CkBxABExpGain`, `CkBxLvExpGain`)", {{"008AA2C8"}}},
        {"army page: food of a base", {{"008EA870"}}},
        {"army page: food of a unit in the field", {{"008EA8F8"}}},
        {"army page: turns of food of a combat unit", {{"008EA988"}}},
        {"army page: turns of food of a transport (and `CkBxTransmitEatNoHalf`'s percentage)", {{"008EA9C8"}}},
        {"army page: cavalry factor of the second consumption call, and the other-options page's AI defence food "
         "(`CkBxAIEatDayDef`), a value in this block",
         {{"008EB6A8"}}},
        {"army page: command bar and command on the unit panel (with the split)", {{"00912188"}}},
        {"army page: morale gains and losses (`CkBxMoraleInc`, `CkBxMoraleDecTurn`, `CkBxMoraleDecSeason`, "
         "`CkBxMoraleDecLandform`, `CkBxMoraleDecLogistic`)",
         {{"00911C40", {}, "what it holds and replaces: `docs/blocks-searched.md`, `ArmyTurnRoutines`"},
          {"00911CA8"},
          {"00911D50"},
          {"00911E00", "the sixth aura's place"}}},
        {"army page: supply line (`CkBxLogistic`) with its panel and information lines",
         {{"00911EF0", "which the troop statuses replace"},
          {"00911F80"},
          {"00912070"},
          {"009120D8"},
          {"009121F8"},
          {"00912278"}},
         "; the program writes the search state and the in-supply test at 0x00912008 they call"},
        {"battle page: attribute damage bonus (`CkBxDamagePlus`)", {{"008EA470"}}},
        {"battle page: unit-type counters (`CkBxArmyVsArmy`)", {{"008EA3F0"}}},
        {"castle page: no income during a siege (`CkBxNoneIncome`)", {{"008EA728"}}},
        {"battle page, navy rules: the cost of a step between land and water (`CkBxNavyFree`)",
         {{"009145B4"}, {"00914664"}, {"009146C0"}}},
        {"battle page, navy rules: the terrain value of a step between land and water (`CkBxNavyFree`)",
         {{"00914710"}}},
        {"battle page, act-again of horse units (`CkBxHorseReaction`): the value pushed at 0x005ACD42 in the "
         "act-again state",
         {{"008EAD80", {}, "the second piece of the orders cave at 0x008EAD68"}}},
        {"other-options page: AI strength per ruler (`CkBxLeaderAI`)", {{"008AA650"}}},
        {"other-options page: AI search and recruitment (`CkBxAISearchAndHire`)",
         {{"008EB708"}, {"008EB780"}, {"008EB990"}}},
        {"other-options page: the fixed corrections of the random mode group that replace the game's code",
         {{"004C6EDC"}, {"005A82B6"}}},
        {"other-options page: the AI's base lists (fixed AI correction)", {{"005DCE56"}}},
        {"other-options page: uprising unit types and leaders (`CkBxRebellionType`, `CkBxRebellionGeneral`)",
         {{"004AF123", {}, "its slots are set from the page"}}},
        {"skill page: skill numbers 100–999 (the number layer of the extended skill code, written with complete "
         "skill rows 0–99)",
         {{"0090A000"}, {"0090A090"}}},
        {"castle page: equipment and horses of the automatic resource increase (`CkBxAutoResINC`)",
         {{"008E9D00"}},
         ": a routine called with ECX the stronghold and `[esp+4]` the address of its row of the increase table "
         "(five 32-bit amounts: soldiers, money, food, equipment, horses), which adds the fourth amount to each of "
         "the equipment kinds 1, 2 and 3 and the fifth to kind 4 through the game's 0x004AE430, removes its argument "
         "and keeps EBX, ESI, EDI and EBP"},
        {"battle page: the new damage formula and front widths (`CkBxNewDamageRule`)",
         {{"00911A68"}, {"00911AB8"}, {"00911AF0"}},
         ": the three entries from the game's attack code at 0x005AFFC2, 0x005B0901 and 0x005B0F9C"},
        {"field-building page: the sixth aura (\"气力回复\", `CkBxGH6`), with the army page's morale files",
         {{"00912770", "its call of the game's morale change, which the command variant replaces"}}},
        {"field-building page: the auras' map display (with `CkBxGHBase`)", {{"009127B0"}}},
        {"army page: the unit ability routine, its attack and defence formulas and their morale corrections "
         "(`CkBxMoralePlusA`, `CkBxMoralePlusD`), its correction, build and movement values "
         "(`CkBxNoAdaptionADPlus`, `CkBxEliteADPlus`, `CkBxBattleBuild`, `CkBxTransmitBuild`, `CkBxMovePlus`, "
         "`CkBxTransitBaseMov`) and the general rating routines; it asks the skill effect layer, so it is written "
         "only in an apply with complete skill rows 0–99",
         {{"004968CF"},
          {"004969A4", "the base aura's place"},
          {"00496A61"},
          {"00496B15"},
          {"0090C1F8"},
          {"0090C270"},
          {"008EAE78"},
          {"008EAEB8"},
          {"008EAF18"},
          {"008EAF70"}},
         "; the four in place of the game's code run from 0x004968CF to 0x00496B84"},
        {"field-building page: the base aura (`CkBxGHBase`), with the unit ability routine's files", {{"00912600"}}},
        {"general page: loyalty rules (`CkBxLoyaltyDownLimit`, `CkBxLoyaltyDownPlus`, `CkBxLoyaltyDownProb`) while "
         "`CkBxCharmToLoyalty` is off",
         {{"0058E75C-A"}}},
        {"general page: loyalty rules with the lord's charm (`CkBxCharmToLoyalty` on)", {{"0058E75C-B"}}},
        {"general page: treasure ability points (`CkBxTreasureAbility`) in the ability sum entered at 0x0063C275 (the "
         "call at 0x0048A290 stays out)",
         {{"008EA338", "which the option sets to 00"}}},
        {"politics page: search with several generals (`CkBxMultiSearch`)", {{"008EBA80"}}},
        {"population page (`CkBxEnablePopulation`): city and village population sums of the third panel and list",
         {{"00910400", {}, "each sum also left in ESI"}}},
        {"population page: the same sums of the fourth panel and list", {{"00910528"}}},
        {"population page: the map mode \"人口\" (threshold and colour of a level)",
         {{"009106D0",
           {},
           "its level tables at offsets 0x18 and 0x4C: see \"level tables\" in "
           "`docs/deliberate-behaviours.md`"}}},
    };
    return rows;
}

// An offset as the table writes it: below 10 in decimal, else in hex.
std::string Offset(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, value < 10 ? "%u" : "0x%X", value);
    return text;
}

// "a", "a and b", "a, b and c".
std::string List(const std::vector<std::string> &items)
{
    std::string text;
    for (std::size_t k = 0; k < items.size(); ++k)
        text += (k == 0 ? "" : k + 1 == items.size() ? " and " : ", ") + items[k];
    return text;
}

// The slots the apply sets in the block, by offset: its labels (one byte)
// and the slots pages write by address, each as wide as its widest.
std::vector<std::string> Slots(const BlockFileRow &row)
{
    std::map<std::uint32_t, std::uint32_t> widths;
    for (const blocks::Label &label : row.labels)
        widths.emplace(static_cast<std::uint32_t>(label.offset), 1);
    for (const app::patches::BlockSlot &slot : row.addressSlots)
        widths[slot.offset] = std::max(widths[slot.offset], slot.width);
    std::vector<std::string> slots;
    for (const auto &[offset, width] : widths)
        slots.push_back(width == 1 ? Offset(offset) : Offset(offset) + "–" + Offset(offset + width - 1));
    return slots;
}

// A file as the table names it: "`008EA9C8` (64 bytes; its slot at 0x2B is set from the page)".
std::string FileText(const BlockFileRow &row, const TableFile &file)
{
    std::vector<std::string> parts;
    parts.push_back((row.inGameCode ? "exactly " : "") + std::to_string(row.length) + " bytes");
    if (row.entries.size() != 1 || row.entries[0] != 0) {
        std::vector<std::string> entries;
        for (std::uint32_t entry : row.entries)
            entries.push_back(Offset(entry));
        parts.push_back("entered at offsets " + List(entries));
    }
    if (!row.holds.empty()) {
        std::string bytes;
        for (std::uint8_t b : row.holds) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X", b);
            bytes += (bytes.empty() ? "" : " ") + std::string(hex);
        }
        parts.push_back("it must hold " + bytes + " at offset " + Offset(row.holdsAt) +
                        (file.holdsWhy.empty() ? "" : ", " + std::string(file.holdsWhy)));
    }
    if (const std::vector<std::string> slots = Slots(row); !slots.empty())
        parts.push_back(slots.size() == 1 ? "its slot at " + slots[0] + " is set from the page"
                                          : "its slots at " + List(slots) + " are set from the page");
    if (!file.note.empty())
        parts.emplace_back(file.note);
    std::string text = "`" + std::string(file.stem) + "` (";
    for (std::size_t k = 0; k < parts.size(); ++k)
        text += (k == 0 ? "" : "; ") + parts[k];
    return text + ")";
}

const BlockFileRow *RowOf(std::string_view stem)
{
    for (const BlockFileRow &row : app::patches::BlockFileRows())
        if (app::patches::BlockFileStem(row) == stem)
            return &row;
    return nullptr;
}

// The table made from the code rows and TableRows().
std::string MadeTable()
{
    std::string table = "| rule | block files |\n|---|---|\n";
    for (const TableRow &tableRow : TableRows()) {
        std::string files;
        bool allOf = false;
        for (const TableFile &file : tableRow.files) {
            const BlockFileRow *row = RowOf(file.stem);
            if (!row)
                return "no block file " + std::string(file.stem);
            allOf = !row->group.empty();
            files += (files.empty() ? "" : ", ") + FileText(*row, file);
        }
        table += "| " + std::string(tableRow.rule) + " | " + (allOf ? "all of " : "") + files +
                 std::string(tableRow.tail) + " |\n";
    }
    return table;
}

// The README's table, line by line as it stands.
std::string ReadmeTable()
{
    std::ifstream readme(std::filesystem::path(VARN_SOURCE_DIR) / "README.md");
    std::string table;
    bool inSection = false;
    for (std::string line; std::getline(readme, line);) {
        if (line.starts_with("## "))
            inSection = line == "## Blocks supplied as files";
        if (inSection && line.starts_with("|"))
            table += line + "\n";
    }
    return table;
}

TEST(BlockFileTable, TheReadmeTableIsMadeFromTheCodeRows) { EXPECT_EQ(ReadmeTable(), MadeTable()); }

// Every code row is in the table once; the pieces of one block stand in one
// table row, and a row holds no other block's files with them.
TEST(BlockFileTable, EveryRowOnceAndTheBlocksOfSeveralPiecesWhole)
{
    std::multiset<std::string> listed;
    for (const TableRow &tableRow : TableRows()) {
        std::set<std::string_view> groups;
        for (const TableFile &file : tableRow.files) {
            listed.emplace(file.stem);
            if (const BlockFileRow *row = RowOf(file.stem))
                groups.insert(row->group);
        }
        SCOPED_TRACE(tableRow.files.front().stem);
        ASSERT_EQ(groups.size(), 1u) << "pieces of one block, or blocks of their own";
        if (const std::string_view group = *groups.begin(); !group.empty()) {
            std::set<std::string> inGroup, inRow;
            for (const BlockFileRow &row : app::patches::BlockFileRows())
                if (row.group == group)
                    inGroup.insert(app::patches::BlockFileStem(row));
            for (const TableFile &file : tableRow.files)
                inRow.emplace(file.stem);
            EXPECT_EQ(inRow, inGroup);
        }
    }
    std::multiset<std::string> rows;
    for (const BlockFileRow &row : app::patches::BlockFileRows())
        rows.insert(app::patches::BlockFileStem(row));
    EXPECT_EQ(listed, rows);
}

}  // namespace
