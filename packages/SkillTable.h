// The combination skills: the text form of a skill row (the skill line), when
// a row is complete, the check of the rows and the writer of the game's skill
// tables.
#pragma once

#include "forms/Controls.h"
#include "platform/PatchForms.h"

#include <cstddef>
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
// The effects a combination names are those of the effect list, 0-59999;
// the game's combination record holds each in a 16-bit word, 0xFFFF ending
// the list.
inline constexpr int MaxSkillEffectNumber = 59999;
inline constexpr int SkillEffectSlots = 12;
// The game's name and description fields hold 9 and 68 bytes of GBK text,
// which the game reads up to a zero. A name takes 8 bytes, four full-width
// characters, and keeps the ninth for its zero. A description takes 66
// bytes, the 33 full-width characters that the skill dialog offers ("最多输入
// 33个全角字符"), so that rows made in the dialog, in files and in settings
// follow one rule; its zero then falls in the 67th byte and the 68th stays
// zero too.
inline constexpr std::size_t SkillNameInputBytes = 8;
inline constexpr std::size_t SkillDescriptionInputBytes = 66;

// Where a row's fields lie among its sub-items. The skill list shows the
// number (the row's caption) in column 0 and sub-item j in column 1 + j.
namespace SkillItem {
inline constexpr std::size_t Name = 0;
inline constexpr std::size_t Description = 1;
inline constexpr std::size_t Category = 2;
inline constexpr std::size_t Level = 3;
inline constexpr std::size_t FirstEffect = 4;  // then the other eleven
inline constexpr std::size_t Mask = FirstEffect + SkillEffectSlots;
}  // namespace SkillItem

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
// A decimal whole number in 32 bits, an optional sign before it and nothing
// around it (a level, an effect).
std::optional<int> SkillWholeNumber(std::string_view text);

// The one rule of what a row's field holds, kept by the skill files, the
// settings file and the table writer: a name or a description of characters
// GBK holds within its bytes (SkillNameInputBytes,
// SkillDescriptionInputBytes), a category of the nine or none (written as
// the first, as the placeholder rows need), a level that is a whole number
// or none, an effect 0-59999 or none; the number (column 0) is 0-999. The
// mask is read by its places and holds any text. A field is given by its
// column: 0 the number, 1 + j sub-item j.
// Why the field does not fit, as the messages say it: the column's caption,
// the text and what would fit ("组合1“65537”不是0～59999的特技效果编号");
// nothing when it fits.
std::optional<std::string> SkillFieldFault(std::size_t column, std::string_view text);
// Whether sub-item j fits: SkillFieldFault(1 + j, text) finds nothing.
bool SkillFieldFits(std::size_t subItem, std::string_view text);
// The column of a row's first field that does not fit; nothing when every
// field fits.
std::optional<std::size_t> FirstUnfitSkillColumn(std::string_view caption, const std::vector<std::string> &subItems);

// A row is complete when it carries its fields beyond number and name: a
// level, a mask, and (except for skill 255) a category and at least one
// effect. Only complete rows whose fields fit are written into the game.
bool SkillRowComplete(const forms::ListItem &row);
// Whether rows 0-99 are all present, complete and fit, as written.
bool DefaultSkillsComplete(const std::vector<forms::ListItem> &rows);

// The message that refuses the rows, or nothing when they can be written: a
// complete row whose level is not a whole number.
std::optional<std::string> CheckSkillRows(const std::vector<forms::ListItem> &rows);

// A complete row (the first of its number) that the writer leaves out as it
// leaves out an incomplete row, since a field does not fit: the row and the
// column of its first such field (FirstUnfitSkillColumn).
struct LeftOutSkillRow {
    const forms::ListItem *row;
    std::size_t column;
};
std::vector<LeftOutSkillRow> SkillRowsLeftOut(const std::vector<forms::ListItem> &rows);

// Writes the skill tables with the records, combination records and
// name-prefix entries of the complete rows whose fields fit (the first row
// of each number); nothing of a row is cut to its place:
// the extended table (templates for the other records) and the combination
// table (no effect for the other skills), each in one transfer, then each
// record of rows 0-99 in the game's table, then the name-prefix entries,
// each run of them in one transfer. The rows must have passed
// CheckSkillRows.
void WriteSkillTable(game::PatchWriter &game, const std::vector<forms::ListItem> &rows, bool convertText);
// What the user is told of the names and descriptions of the rows the writer
// writes that the game gets other than typed (characters the game's code
// lacks); empty when it gets them as typed.
std::string SkillTextsTold(const std::vector<forms::ListItem> &rows, bool convertText);

}  // namespace packages
