/*
 * Reads and writes skill rows as text lines, judges whether their fields fit, and lays the fitting
 * rows out as the byte tables the game reads. SkillFieldFault holds the rule for a single field,
 * and FirstUnfitSkillColumn applies it across a row. Written joins that to SkillRowComplete, and
 * the writer, DefaultSkillsComplete and SkillTextsTold all choose rows through it, so they agree
 * on which skills reach the game. RowsByNumber settles duplicates beforehand: the first row of a
 * number counts. WriteSkillTable builds its tables in memory before the first transfer and stops
 * at the first one that fails.
 */
#include "packages/SkillTable.h"

#include "common/GameText.h"
#include "common/TextCodec.h"
#include "packages/SkillPageControls.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <span>

namespace packages {

namespace {

// These widths match the record layout: a name placed at 4 ends before 13, and a description
// placed at 28 ends at 96, where the level starts.
constexpr std::size_t NameBytes = 9;
constexpr std::size_t DescriptionBytes = 68;

const std::string &Field(const forms::ListItem &row, std::size_t i)
{
    // A row may have fewer sub-items than asked for; the shared empty string lets a reference be
    // returned and makes a missing field read as an empty one.
    static const std::string empty;
    return i < row.SubItems.size() ? row.SubItems[i] : empty;
}

int CategoryIndex(const std::string &text)
{
    const auto &names = SkillCategories();
    auto it = std::find(names.begin(), names.end(), text);
    // Empty text gets index 0, the same as the first category. Among written rows only skill 255
    // can arrive here without a category.
    return it == names.end() ? 0 : static_cast<int>(it - names.begin());
}

void PutLe(std::vector<std::uint8_t> &out, std::uint32_t v, int width)
{
    // The array holds four bytes, so the width must not exceed 4. With width 2, 300 (0x12C) is
    // appended as 2C 01.
    const std::array<std::uint8_t, 4> bytes = game::LittleEndian(v, width);
    out.insert(out.end(), bytes.begin(), bytes.begin() + width);
}

// The `width` low bytes of `v`, least significant first, at `at` of `into`.
void PutLe(std::span<std::uint8_t> into, std::size_t at, std::uint32_t v, int width)
{
    const std::array<std::uint8_t, 4> bytes = game::LittleEndian(v, width);
    std::copy_n(bytes.begin(), width, into.begin() + static_cast<std::ptrdiff_t>(at));
}

// The first row of each number 0-999, by number.
std::vector<const forms::ListItem *> RowsByNumber(const std::vector<forms::ListItem> &rows)
{
    // The pointers lead into `rows`, so the result is good only while that vector lives and is not
    // changed. Numbers without a row stay null.
    std::vector<const forms::ListItem *> byNumber(MaxSkillNumber + 1, nullptr);
    for (const forms::ListItem &row : rows)
        if (auto n = SkillNumber(row.Caption); n && !byNumber[*n])
            byNumber[*n] = &row;
    return byNumber;
}

// Whether the writer writes a row: complete, every field fitting.
bool Written(const forms::ListItem *row)
{
    // The null test must come first, since the other two dereference the row. The last test asks
    // whether a column was returned, not its value: column 0 is a misfit too.
    return row && SkillRowComplete(*row) && !FirstUnfitSkillColumn(row->Caption, row->SubItems);
}

}  // namespace

const std::vector<std::string> &SkillCategories()
{
    // A name's position is the number stored in the record, so reordering the list would change
    // the category of written skills.
    static const std::vector<std::string> names = {"行军", "攻击", "防御", "计略", "补助",
                                                   "内政", "收入", "灾害", "关系"};
    return names;
}

forms::ListItem ReadSkillLine(const std::string &line)
{
    forms::ListItem row;
    std::size_t comma = line.find(',');
    if (comma == std::string::npos)
        return row;
    row.Caption = line.substr(0, comma);
    // Only a field closed by a comma is stored: "5,a,b,c" gives caption 5 with sub-items a and b,
    // and "7,," gives one empty sub-item. A line with no comma at all has already returned an
    // empty row.
    for (std::size_t next; (next = line.find(',', comma + 1)) != std::string::npos; comma = next)
        row.SubItems.push_back(line.substr(comma + 1, next - comma - 1));
    return row;
}

std::string SkillLine(const forms::ListItem &row)
{
    std::string line = row.Caption + ",";
    // The comma after the last field is needed, because ReadSkillLine drops whatever no comma
    // follows.
    for (const std::string &s : row.SubItems)
        line += s + ",";
    return line;
}

std::optional<int> SkillNumber(std::string_view caption)
{
    // Refusing leading zeros gives each number a single spelling: "7" and "0" pass, "07" does not.
    // Three digits at most also keep the result within 999, so it can index the tables by number
    // directly.
    if (caption.empty() || caption.size() > 3 || (caption.size() > 1 && caption[0] == '0'))
        return std::nullopt;
    int number = 0;
    for (char c : caption) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return number;
}

std::optional<int> SkillWholeNumber(std::string_view text)
{
    // std::from_chars accepts a minus sign but no plus sign, so a leading plus is taken off first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The parse must use up the whole text: "12a" stops early and is refused, and 2147483648 is
    // refused as out of range.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return v;
}

std::optional<std::string> SkillFieldFault(std::size_t column, std::string_view text)
{
    const auto fault = [&](const std::string &why) {
        // The columns are fetched when the first fault is worded and then kept; fields that fit
        // never build a message.
        static const std::vector<forms::ListColumn> columns = SkillColumns();
        return columns.at(column).caption + "“" + std::string(text) + "”" + why;
    };
    if (column == 0) {
        if (SkillNumber(text))
            return std::nullopt;
        return fault("不是0～" + std::to_string(MaxSkillNumber) + "的整数");
    }
    const std::size_t item = column - 1;
    if (item == SkillItem::Name || item == SkillItem::Description) {
        // Characters are judged before length, because the byte count below is that of the
        // converted text. Four full-width characters make 8 bytes and fit a name; five make 10 and
        // do not.
        if (!common::GbkHolds(text))
            return fault("含有GBK编码没有的字符");
        const std::size_t bytes = common::Utf8ToGbk(text).size();
        const std::size_t room = item == SkillItem::Name ? SkillNameInputBytes : SkillDescriptionInputBytes;
        if (bytes <= room)
            return std::nullopt;
        return fault("共" + std::to_string(bytes) + "字节，超出" + std::to_string(room) + "字节");
    }
    // From here on an empty field fits. Whether it may be empty is for SkillRowComplete to decide,
    // so a row can fit and still be incomplete.
    if (text.empty())
        return std::nullopt;
    if (item == SkillItem::Category) {
        const auto &names = SkillCategories();
        if (std::find(names.begin(), names.end(), text) != names.end())
            return std::nullopt;
        std::string listed;
        for (const std::string &name : names)
            listed += (listed.empty() ? "" : "、") + name;
        return fault("不是" + listed + "之一");
    }
    if (item == SkillItem::Level) {
        if (SkillWholeNumber(text))
            return std::nullopt;
        return fault("不是整数");
    }
    if (item >= SkillItem::FirstEffect && item < SkillItem::Mask) {
        // The bounds keep an effect apart from the 0xFFFF that marks an empty slot: both 65535 and
        // -1 would be stored as that word.
        if (const auto v = SkillWholeNumber(text); v && *v >= 0 && *v <= MaxSkillEffectNumber)
            return std::nullopt;
        return fault("不是0～" + std::to_string(MaxSkillEffectNumber) + "的特技效果编号");
    }
    return std::nullopt;
}

bool SkillFieldFits(std::size_t subItem, std::string_view text) { return !SkillFieldFault(subItem + 1, text); }

std::optional<std::size_t> FirstUnfitSkillColumn(std::string_view caption, const std::vector<std::string> &subItems)
{
    if (!SkillNumber(caption))
        return 0;
    // Only the sub-items present are judged, so a short row can pass; SkillRowComplete is what
    // demands the full number of them.
    for (std::size_t j = 0; j < subItems.size(); ++j)
        if (!SkillFieldFits(j, subItems[j]))
            return j + 1;
    return std::nullopt;
}

bool SkillRowComplete(const forms::ListItem &row)
{
    auto n = SkillNumber(row.Caption);
    if (!n || row.SubItems.size() < SkillSubItems)
        return false;
    // Only presence is tested here. A level of "abc" counts as complete and is caught by the field
    // rule instead.
    if (Field(row, SkillItem::Level).empty() || Field(row, SkillItem::Mask).empty())
        return false;
    if (*n == 255)
        return true;
    bool anyEffect = false;
    for (std::size_t i = SkillItem::FirstEffect; i < SkillItem::Mask; ++i)
        anyEffect = anyEffect || !Field(row, i).empty();
    return !Field(row, SkillItem::Category).empty() && anyEffect;
}

bool DefaultSkillsComplete(const std::vector<forms::ListItem> &rows)
{
    auto byNumber = RowsByNumber(rows);
    for (int n = 0; n < 100; ++n)
        if (!Written(byNumber[n]))
            return false;
    return true;
}

std::optional<std::string> CheckSkillRows(const std::vector<forms::ListItem> &rows)
{
    // Rows are visited by number, so the message names the lowest faulty skill, wherever it stands
    // in the list. Incomplete rows are passed over, as they are not written.
    for (const forms::ListItem *row : RowsByNumber(rows))
        if (row && SkillRowComplete(*row) && !SkillWholeNumber(Field(*row, SkillItem::Level)))
            return "特技" + row->Caption + "【" + Field(*row, SkillItem::Name) + "】的等级不是整数，特技表没有写入！";
    return std::nullopt;
}

std::vector<LeftOutSkillRow> SkillRowsLeftOut(const std::vector<forms::ListItem> &rows)
{
    std::vector<LeftOutSkillRow> leftOut;
    for (const forms::ListItem *row : RowsByNumber(rows))
        if (row && SkillRowComplete(*row))
            if (const std::optional<std::size_t> column = FirstUnfitSkillColumn(row->Caption, row->SubItems))
                leftOut.push_back({row, *column});
    return leftOut;
}

void WriteSkillTable(game::PatchWriter &game, const std::vector<forms::ListItem> &rows, bool convertText)
{
    // Every record of the extended table gets the template ("新增" in Big5),
    // every combination record no effect and no troop type; the complete rows
    // go into both. Each table then goes in as one transfer: whole or
    // untouched.
    std::vector<std::uint8_t> extended(static_cast<std::size_t>(900) * SkillRecordSize, 0);
    static constexpr std::uint8_t Template[8] = {0x0C, 0xC9, 0x79, 0x00, 0xB7, 0x73, 0xBC, 0x57};
    // Record i belongs to skill 100 + i. A complete row later overwrites from byte 4 on, so the
    // template's first four bytes remain in every record.
    for (int i = 0; i < 900; ++i)
        std::copy(std::begin(Template), std::end(Template), extended.begin() + i * SkillRecordSize);
    std::vector<std::uint8_t> combos(static_cast<std::size_t>(1000) * SkillComboRecordSize, 0);
    // The 24 bytes are the twelve 16-bit effect slots, each becoming 0xFFFF; the six bytes after
    // them stay zero.
    for (int j = 0; j < 1000; ++j)
        std::fill_n(combos.begin() + j * SkillComboRecordSize, 24, 0xFF);

    // A record's bytes from +4 to +103 (name, description, level, category),
    // the game's own around them, and a combination record.
    constexpr std::size_t RecordFrom = 4, RecordTo = 104;
    auto put = [](std::span<std::uint8_t> into, std::size_t at, std::span<const std::uint8_t> bytes) {
        std::copy(bytes.begin(), bytes.end(), into.begin() + static_cast<std::ptrdiff_t>(at));
    };
    auto recordBytes = [&](const forms::ListItem &row, std::span<std::uint8_t> r) {
        // This clearing overlaps the ends of both text fields, so it must come before they are
        // placed; afterwards it would wipe the name from its sixth byte and the description's
        // first five.
        std::fill(r.begin() + 9, r.begin() + 33, 0);
        put(r, 4, common::GameTextField(Field(row, SkillItem::Name), convertText, NameBytes));
        put(r, 28, common::GameTextField(Field(row, SkillItem::Description), convertText, DescriptionBytes));
        // The level can be dereferenced because only rows passing Written get here, and those have
        // a non-empty level that parses. A negative level is stored in two's complement.
        PutLe(r, 96, static_cast<std::uint32_t>(*SkillWholeNumber(Field(row, SkillItem::Level))), 4);
        PutLe(r, 100, static_cast<std::uint32_t>(CategoryIndex(Field(row, SkillItem::Category))), 4);
    };
    auto byNumber = RowsByNumber(rows);
    auto complete = [&](int k) { return Written(byNumber[k]); };
    std::vector<std::pair<int, std::vector<std::uint8_t>>> gameRecords;
    for (int k = 0; k <= MaxSkillNumber; ++k) {
        if (!complete(k))
            continue;
        const forms::ListItem &row = *byNumber[k];
        if (k < 100) {
            std::vector<std::uint8_t> r(SkillRecordSize, 0);
            recordBytes(row, r);
            // Only bytes 4 to 103 are kept for sending, so the first and last four bytes of the
            // game's own record are left alone.
            gameRecords.emplace_back(k, std::vector<std::uint8_t>(r.begin() + RecordFrom, r.begin() + RecordTo));
        } else {
            recordBytes(
                row, std::span(extended).subspan(static_cast<std::size_t>(k - 100) * SkillRecordSize, SkillRecordSize));
        }
        const std::span<std::uint8_t> c =
            std::span(combos).subspan(static_cast<std::size_t>(k) * SkillComboRecordSize, SkillComboRecordSize);
        for (std::size_t l = 0; l < SkillEffectSlots; ++l) {
            // An effect 0-59999 (the row fits), or none.
            auto effect = SkillWholeNumber(Field(row, SkillItem::FirstEffect + l));
            PutLe(c, 2 * l, effect ? static_cast<std::uint32_t>(*effect) : 0xFFFF, 2);
        }
        const std::string &mask = Field(row, SkillItem::Mask);
        // Only a capital O sets a place; any other character, or a mask that is too short, gives
        // 0. "OXO" becomes 1, 0, 1, 0, 0, 0.
        for (std::size_t i = 0; i < 6; ++i)
            c[24 + i] = i < mask.size() && mask[i] == 'O' ? 1 : 0;
    }
    if (!game.tableBlock(ExtendedSkillTable, extended) || !game.tableBlock(SkillComboTable, combos))
        return;

    // The records of the complete rows 0-99 in the game's own table, each
    // in one transfer.
    for (const auto &[k, bytes] : gameRecords)
        if (!game.write(GameSkillTable + SkillRecordSize * k + RecordFrom, bytes))
            return;

    // The name-prefix entries of the complete rows 0-99 (the number, the
    // name's first four bytes): each run of entries in one transfer, the
    // whole table when rows 0-99 are all complete, as the code that reads
    // it requires; the entries of other rows stay as they are.
    std::vector<std::uint8_t> prefixes;
    // The extra pass at 100 has no row of its own; it sends a run that reaches skill 99.
    for (int n = 0; n <= 100; ++n) {
        if (n < 100 && complete(n)) {
            PutLe(prefixes, static_cast<std::uint32_t>(n), 4);
            auto name = common::GameTextField(Field(*byNumber[n], SkillItem::Name), convertText, NameBytes);
            prefixes.insert(prefixes.end(), name.begin(), name.begin() + 4);
            continue;
        }
        // The run ended just before n, so its start is found by stepping back over its size. With
        // rows 3 and 4 complete and 5 not, 16 bytes go to offset 40 - 16 = 24, the entry of skill
        // 3.
        if (!prefixes.empty() &&
            !game.write(SkillNamePrefixTable + 8 * n - static_cast<platform::GameAddress>(prefixes.size()), prefixes))
            return;
        prefixes.clear();
    }
}

std::string SkillTextsTold(const std::vector<forms::ListItem> &rows, bool convertText)
{
    static const std::vector<forms::ListColumn> columns = SkillColumns();
    std::vector<std::pair<std::string, std::string>> names, descriptions;
    const auto byNumber = RowsByNumber(rows);
    for (int k = 0; k <= MaxSkillNumber; ++k) {
        if (!Written(byNumber[k]))
            continue;
        const std::string skill = "特技" + std::to_string(k) + "的";
        names.emplace_back(skill + columns.at(SkillItem::Name + 1).caption, Field(*byNumber[k], SkillItem::Name));
        descriptions.emplace_back(skill + columns.at(SkillItem::Description + 1).caption,
                                  Field(*byNumber[k], SkillItem::Description));
    }
    // Names and descriptions are passed separately because their byte limits differ; the line
    // break is added only when both have something to tell.
    std::string told = common::GameTextsTold(names, convertText, SkillNameInputBytes);
    if (const std::string more = common::GameTextsTold(descriptions, convertText, SkillDescriptionInputBytes);
        !more.empty())
        told += (told.empty() ? "" : "\n") + more;
    return told;
}

}  // namespace packages
