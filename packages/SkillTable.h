// The combination skills: the text form of a skill row (the skill line), when
// a row is complete, the check of the rows and the writer of the game's skill
// tables.
#pragma once

#include "forms/Controls.h"
#include "platform/PatchForms.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace packages {

inline constexpr platform::GameAddress GameSkillTable = 0x07282850;      // skills 0-99, 108 bytes each
inline constexpr platform::GameAddress ExtendedSkillTable = 0x980000;    // skills 100-999
inline constexpr platform::GameAddress SkillComboTable = 0x998000;       // skills 0-999, 30 bytes each
inline constexpr platform::GameAddress SkillNamePrefixTable = 0x99F800;  // skills 0-99, 8 bytes each
inline constexpr int SkillRecordSize = 108;
inline constexpr int SkillComboRecordSize = 30;
inline constexpr int SkillSubItems = 17;
inline constexpr int MaxSkillNumber = 999;
inline constexpr int MaxSkillEffectNumber = 999;  // the effects a combination names

// The nine categories in index order.
const std::vector<std::string> &SkillCategories();

// A skill line read into a row: the text before the first "," is the caption,
// every further field that a "," ends is a sub-item, text after the last ","
// is dropped.
forms::ListItem ReadSkillLine(const std::string &line);
// The line of a row: the caption and the sub-items, each followed by ",".
std::string SkillLine(const forms::ListItem &row);

// The skill number of a caption that is exactly a decimal number 0-999.
std::optional<int> SkillNumber(std::string_view caption);

// Whether an effect slot's text is what the combination table can hold: a
// whole number 0-999 (an effect's number), or empty (no effect).
bool SkillEffectFits(std::string_view slot);
// Whether a category text gives its place in the record: one of the nine, or
// empty (written as the first, as the placeholder rows need).
bool SkillCategoryFits(const std::string &category);

// A row is complete when it carries its fields beyond number and name: a
// level, a mask, and (except for skill 255) a category and at least one
// effect. Only complete rows are written into the game.
bool SkillRowComplete(const forms::ListItem &row);
// Whether rows 0-99 are all present and complete.
bool DefaultSkillsComplete(const std::vector<forms::ListItem> &rows);

// The message that refuses the rows, or nothing when they can be written: a
// complete row whose level is not a whole number.
std::optional<std::string> CheckSkillRows(const std::vector<forms::ListItem> &rows);

// Writes the skill tables with the records, combination records and
// name-prefix entries of the complete rows (the first row of each number):
// the extended table (templates for the other records) and the combination
// table (no effect for the other skills), each in one transfer, then each
// record of rows 0-99 in the game's table, then the name-prefix entries,
// each run of them in one transfer. The rows must have passed
// CheckSkillRows.
void WriteSkillTable(game::PatchWriter &game, const std::vector<forms::ListItem> &rows, bool convertText);

}  // namespace packages
