// The rows of the eight entity lists: their columns and the fillers that write
// a row from a record. A row's caption is the record's number; cells beyond
// the visible columns hold the raw numbers that columns showing names sort by
// (the column's tag names that cell).
#include "editor/ListRows.h"
#include "editor/EditorUnit.h"
#include "editor/RecordNames.h"

#include <numeric>

namespace editor {

namespace {

using forms::ListColumn;
using std::to_string;

// FillGeneralRow pushes its cells in exactly this order, and position alone joins a cell to its
// column. Tag 0 stands on columns filled with plain numbers, tag 1 on columns filled with text.
// Tags 50 to 60 count the caption as 0: the visible columns are 0 to 49, so the first hidden cell
// is 50, which is SubItems[49]. A new visible column therefore needs a cell in the filler and
// moves the tags from 50 upwards by one.
std::vector<ListColumn> generalColumns()
{
    std::vector<ListColumn> c = {
        {"编号", 40, 0},  {"姓名", 80, 1},  {"字", 40, 1},    {"势力", 80, 1}, {"军团", 80, 1},
        {"所属", 80, 50}, {"所在", 80, 51}, {"身份", 50, 52}, {"忠诚", 40, 0},
    };
    for (const char *s : {"统", "武", "智", "政", "魅"})
        c.push_back({s, 40, 0});
    c.push_back({"五维和", 50, 0});
    c.push_back({"特技", 72, 53});
    // Carries on from the 53 of 特技, so 枪 gets 54 and 水 gets 59, which leaves 60 for 官职 below. The
    // filler appends the raw aptitudes in the same order.
    int tag = 54;
    for (const char *s : {"枪", "戟", "弩", "骑", "工", "水"})
        c.push_back({s, 40, tag++});
    for (ListColumn col : {ListColumn{"性别", 40, 1}, ListColumn{"体力", 40, 0}, ListColumn{"健康", 50, 1},
                           ListColumn{"相性", 40, 0}, ListColumn{"勋功", 50, 0}, ListColumn{"官职", 80, 60}})
        c.push_back(col);
    // Columns 28 to 41: five stat and six aptitude experiences, which the filler writes with two
    // numbers() calls, then three years.
    for (const char *s : {"统经验", "武经验", "智经验", "政经验", "魅经验", "枪经验", "戟经验", "弩经验", "骑经验",
                          "工经验", "水经验", "出生年", "登场年", "死亡年"})
        c.push_back({s, 50, 0});
    for (ListColumn col : {ListColumn{"血缘", 80, 1}, ListColumn{"世代", 40, 0}, ListColumn{"父亲", 80, 1},
                           ListColumn{"母亲", 80, 1}, ListColumn{"配偶", 80, 1}, ListColumn{"结义", 80, 1},
                           ListColumn{"亲爱武将", 150, 1}, ListColumn{"厌恶武将", 150, 1}})
        c.push_back(col);
    return c;
}

// 爵位, 国号 and 势力色 carry tag 0 because FillForceRow writes their raw numbers, not names.
std::vector<ListColumn> forceColumns()
{
    return {{"编号", 40, 0}, {"存在", 40, 1}, {"君主", 80, 1},  {"军师", 80, 1},
            {"爵位", 60, 0}, {"国号", 60, 0}, {"势力色", 60, 0}};
}

std::vector<ListColumn> legionColumns()
{
    return {{"编号", 40, 0}, {"存在", 40, 1}, {"势力", 80, 1}, {"番号", 50, 0}, {"军团长", 80, 1}, {"行动力", 60, 0}};
}

// The stock columns of cities (withMaxTroops) and of gates and ports, up to 斗舰.
std::vector<ListColumn> buildingColumns(bool city)
{
    std::vector<ListColumn> c = {{"编号", 40, 0}, {"名称", 60, 1}, {"势力", 80, 1}, {"军团", 80, 1}, {"太守", 80, 1}};
    // The extra column takes position 5 and moves what follows by one: 士兵 is column 6 for a city
    // and 5 for a gate or port. stockCells() makes the same choice through its maxTroops pointer,
    // so the two must agree.
    if (city)
        c.push_back({"最大士兵", 60, 0});
    for (const char *s : {"士兵", "钱", "粮", "市民", "农民", "枪", "戟", "弩", "马"})
        c.push_back({s, 60, 0});
    // The list runs on past 斗舰 to 气力. 枪 to 木兽 are eight columns filled from the Weapons array; the
    // last three come from single fields.
    for (const char *s : {"冲车", "井栏", "投石", "木兽", "楼船", "斗舰", "气力"})
        c.push_back({s, 40, 0});
    return c;
}

std::vector<ListColumn> cityColumns()
{
    // The shared part ends at column 21, so 治安 is column 22 and 粮价 column 29. No tag here points
    // to a hidden cell.
    std::vector<ListColumn> c = buildingColumns(true);
    for (ListColumn col : {ListColumn{"治安", 40, 0}, ListColumn{"商业", 40, 0}, ListColumn{"农业", 40, 0},
                           ListColumn{"耐久", 60, 0}, ListColumn{"最大耐久", 60, 0}, ListColumn{"特色", 80, 1},
                           ListColumn{"状态", 80, 1}, ListColumn{"粮价", 40, 0}})
        c.push_back(col);
    return c;
}

std::vector<ListColumn> gatePortColumns()
{
    std::vector<ListColumn> c = buildingColumns(false);
    c.push_back({"耐久", 60, 0});
    c.push_back({"最大耐久", 60, 0});
    return c;
}

// Twenty visible columns, 0 to 19, so the hidden status number that 状态 sorts by is cell 20. Adding
// a column means changing that tag too.
std::vector<ListColumn> armyColumns()
{
    return {{"编号", 40, 0},  {"势力", 80, 1},  {"主将", 80, 1},   {"副将1", 80, 1},  {"副将2", 80, 1},
            {"种类", 60, 1},  {"兵力", 60, 0},  {"钱", 60, 0},     {"粮", 60, 0},     {"士气", 40, 0},
            {"战力", 40, 0},  {"状态", 50, 20}, {"回合数", 50, 0}, {"已行动", 50, 1}, {"坐标X", 50, 0},
            {"坐标Y", 50, 0}, {"攻击", 40, 0},  {"防御", 40, 0},   {"建设", 40, 0},   {"移动", 40, 0}};
}

std::vector<ListColumn> treasureColumns()
{
    // With the eleven columns added below there are twenty visible ones, 0 to 19. Tags 20 to 24
    // point to the five raw numbers that FillTreasureRow appends after them, in the order 类型, 状态,
    // 位置, 归属, 特技.
    std::vector<ListColumn> c = {{"编号", 40, 0},  {"名称", 100, 1}, {"类型", 60, 20},
                                 {"状态", 60, 21}, {"价值", 50, 0},  {"图片", 50, 0},
                                 {"位置", 80, 22}, {"归属", 80, 23}, {"+ 特技", 60, 24}};
    for (const char *s : {"+ 统", "+ 武", "+ 智", "+ 政", "+ 魅"})
        c.push_back({s, 40, 0});
    // Tag 1, not 0: these cells hold a mark or nothing, never a number.
    for (const char *s : {"枪↑", "戟↑", "弩↑", "骑↑", "工↑", "水↑"})
        c.push_back({s, 40, 1});
    return c;
}

// Starts a row anew: the record's number as its caption, no cells.
void begin(forms::ListItem &item, int index, std::size_t cells)
{
    item.Caption = to_string(index);
    // Dropping the old cells lets a filler run again on a row already shown; it would otherwise
    // append a second set behind the first. The reserve only saves reallocation, the count is not
    // a limit.
    item.SubItems.clear();
    item.SubItems.reserve(cells);
}

// Pushes one cell per array element, so the array's length decides how many columns it covers. An
// array of another length would shift the cells after it away from their columns.
template <std::size_t N> void numbers(std::vector<std::string> &cells, const std::array<std::int32_t, N> &values)
{
    for (std::int32_t v : values)
        cells.push_back(to_string(v));
}

constexpr const char *kExists = "◎";
constexpr const char *kAbsent = "×";

}  // namespace

void SetListColumns(TEditorForm &form)
{
    form.LstVwGeneral.setColumns(generalColumns());
    form.LstVwCountry.setColumns(forceColumns());
    form.LstVwGroup.setColumns(legionColumns());
    form.LstVwCity.setColumns(cityColumns());
    form.LstVwPass.setColumns(gatePortColumns());
    form.LstVwPort.setColumns(gatePortColumns());
    form.LstVwArmy.setColumns(armyColumns());
    form.LstVwTreasure.setColumns(treasureColumns());
}

void TEditorForm::FillGeneralRow(forms::ListItem &item, const gamedata::TGeneralObject &g) const
{
    // 60 cells: 49 visible ones beside the caption and 11 hidden ones.
    begin(item, g.Index, 60);
    auto &c = item.SubItems;
    c.push_back(FullName(g));
    c.push_back(TextOf(g.CourtesyName));
    c.push_back(LegionForceName(g.LegionId));
    c.push_back(LegionLeaderName(g.LegionId));
    c.push_back(BaseNameById(g.BelongsTo));
    c.push_back(LocationNameById(g.LocatedAt));
    c.push_back(g.GetPositionText());
    c.push_back(to_string(g.Loyalty));
    numbers(c, g.Stats);
    // Summed in 64 bits, so five 32-bit values cannot overflow whatever the record holds. Stats of
    // 80, 90, 70, 60 and 85 give 385.
    c.push_back(to_string(std::accumulate(g.Stats.begin(), g.Stats.end(), std::int64_t{0})));
    c.push_back(SkillNameById(g.SkillId));
    // The level is a position in the host's list of level names. Without that list, or with a
    // level outside it, the cell is left empty but still pushed, so that the later cells keep
    // their columns; the raw level remains in hidden cells 54 to 59.
    const forms::ComboBox *levels = host().LevelNames();
    for (std::int32_t level : g.Aptitudes)
        c.push_back(levels && level >= 0 && level < static_cast<int>(levels->items().size())
                        ? levels->items()[static_cast<std::size_t>(level)]
                        : std::string());
    c.push_back(g.GetSexText());
    c.push_back(to_string(g.Stamina));
    c.push_back(g.GetHealthText());
    c.push_back(to_string(g.Compatibility));
    c.push_back(to_string(g.Merit));
    // The rank is a position in the items of this combo box, so rank 0 shows its first entry. A
    // negative rank or one past the end gives an empty cell, while cell 60 still holds the number.
    const auto &ranks = CbBxGlobalOfficer.items();
    c.push_back(g.OfficialRank >= 0 && g.OfficialRank < static_cast<int>(ranks.size())
                    ? ranks[static_cast<std::size_t>(g.OfficialRank)]
                    : std::string());
    numbers(c, g.StatExp);
    numbers(c, g.AptitudeExp);
    c.push_back(to_string(g.BirthYear));
    c.push_back(to_string(g.AppearYear));
    c.push_back(to_string(g.DeathYear));
    c.push_back(GeneralNameById(g.BloodLine));
    c.push_back(to_string(g.Generation));
    c.push_back(GeneralNameById(g.FatherId));
    c.push_back(GeneralNameById(g.MotherId));
    c.push_back(GeneralNameById(g.SpouseId));
    c.push_back(GeneralNameById(g.SwornId));
    // Going through pointers avoids copying the id arrays and requires both to have the same type.
    // Ids without a name are skipped, so a cell can show fewer names than the record has ids; each
    // name shown is followed by a space, the last one too.
    for (const auto *ids : {&g.LikedIds, &g.DislikedIds}) {
        std::string names;
        for (std::int32_t id : *ids)
            if (std::string name = GeneralNameById(id); !name.empty())
                names += name + " ";
        c.push_back(std::move(names));
    }
    // Hidden cells 50-60.
    c.push_back(to_string(g.BelongsTo));
    c.push_back(to_string(g.LocatedAt));
    c.push_back(to_string(g.Position));
    c.push_back(to_string(g.SkillId));
    numbers(c, g.Aptitudes);
    c.push_back(to_string(g.OfficialRank));
}

void TEditorForm::FillForceRow(forms::ListItem &item, const gamedata::TForceObject &f) const
{
    begin(item, f.Index, 6);
    auto &c = item.SubItems;
    if (!f.Valid) {
        // An invalid record still gets its full six cells, so the row has as many as the columns
        // expect and shows none of the record's other values.
        c = {kAbsent, "", "", "", "", ""};
        return;
    }
    c = {kExists,
         GeneralNameById(f.RulerId),
         GeneralNameById(f.StrategistId),
         to_string(f.Title),
         to_string(f.CountryNameId),
         to_string(f.Colour)};
}

void TEditorForm::FillLegionRow(forms::ListItem &item, const gamedata::TLegionObject &l) const
{
    begin(item, l.Index, 5);
    auto &c = item.SubItems;
    if (!l.Valid) {
        c = {kAbsent, "", "", "", ""};
        return;
    }
    // A legion's force is shown by the name of its ruler, as ForceRulerName() gives it.
    c = {kExists, ForceRulerName(l.ForceId), to_string(l.Number), GeneralNameById(l.LeaderId),
         to_string(l.ActionPoints)};
}

namespace {

// The cells that cities, gates and ports share, from 名称 to 斗舰 (and 最大士兵 for a city).
template <class B>
void stockCells(const TEditorForm &form, std::vector<std::string> &c, const B &b, const std::int32_t *maxTroops)
{
    c.push_back(TextOf(b.Name));
    c.push_back(form.LegionForceName(b.LegionId));
    c.push_back(form.LegionLeaderName(b.LegionId));
    c.push_back(form.GeneralNameById(b.GovernorId));
    if (maxTroops)
        c.push_back(to_string(*maxTroops));
    for (std::int32_t v : {b.Troops, b.Gold, b.Food, b.Citizens, b.Farmers})
        c.push_back(to_string(v));
    numbers(c, b.Weapons);
    c.push_back(to_string(b.TowerShips));
    c.push_back(to_string(b.BattleShips));
    c.push_back(to_string(b.Energy));
}

template <class B> void gatePortRow(const TEditorForm &form, forms::ListItem &item, const B &b)
{
    // 22 cells: 20 from stockCells() and the two durabilities.
    begin(item, b.Index, 22);
    stockCells(form, item.SubItems, b, nullptr);
    item.SubItems.push_back(to_string(b.Durability));
    item.SubItems.push_back(to_string(b.MaxDurability));
}

}  // namespace

void TEditorForm::FillCityRow(forms::ListItem &item, const gamedata::TCityObject &city) const
{
    begin(item, city.Index, 29);
    auto &c = item.SubItems;
    // The pointer to MaxTroops is what makes this a city row, matching buildingColumns(true). It
    // gives 21 cells, and the eight below complete the 29.
    stockCells(*this, c, city, &city.MaxTroops);
    for (std::int32_t v : {city.Safety, city.Commerce, city.Agriculture, city.Durability, city.MaxDurability})
        c.push_back(to_string(v));
    c.push_back(city.GetFeatureText());
    c.push_back(city.GetStateText());
    c.push_back(to_string(city.FoodPrice));
}

void TEditorForm::FillGateRow(forms::ListItem &item, const gamedata::TGateObject &g) const
{
    gatePortRow(*this, item, g);
}

void TEditorForm::FillPortRow(forms::ListItem &item, const gamedata::TPortObject &p) const
{
    gatePortRow(*this, item, p);
}

void TEditorForm::FillArmyRow(forms::ListItem &item, const gamedata::TArmyObject &a) const
{
    begin(item, a.Index, 20);
    auto &c = item.SubItems;
    // The force is found through the leader's legion. When the table has no general for the
    // leader's id, the cell stays empty.
    const gamedata::TGeneralObject *leader = GeneralTable.at(a.LeaderId);
    c.push_back(leader ? LegionForceName(leader->LegionId) : std::string());
    c.push_back(GeneralNameById(a.LeaderId));
    c.push_back(GeneralNameById(a.Deputy1Id));
    c.push_back(GeneralNameById(a.Deputy2Id));
    c.push_back(a.GetKindText());
    for (std::int32_t v : {a.Troops, a.Gold, a.Food, a.Morale, a.Command})
        c.push_back(to_string(v));
    std::string status;
    // Status 0 has a fixed text, and 1 to 7 are rows of the host's list counted from 0, so status
    // 3 takes the caption of row 2. If the list is absent or too short, the number itself is
    // shown, here "3". Any other value, negative ones included, reads 未知.
    if (a.StatusId == 0) {
        status = "普通";
    } else if (a.StatusId >= 1 && a.StatusId <= 7) {
        const forms::ListView *statuses = host().StatusList();
        status = statuses && a.StatusId - 1 < statuses->count() ? statuses->item(a.StatusId - 1).Caption
                                                                : to_string(a.StatusId);
    } else {
        status = "未知";
    }
    c.push_back(std::move(status));
    c.push_back(to_string(a.Turns));
    c.push_back(a.GetActedText());
    for (std::int32_t v : {a.PosX, a.PosY, a.Attack, a.Defence, a.Build, a.Move})
        c.push_back(to_string(v));
    c.push_back(to_string(a.StatusId));  // hidden cell 20
}

void TEditorForm::FillTreasureRow(forms::ListItem &item, const gamedata::TTreasureObject &t) const
{
    begin(item, t.Index, 24);
    auto &c = item.SubItems;
    c.push_back(TextOf(t.Name));
    c.push_back(t.GetKindText());
    c.push_back(t.GetStateText());
    c.push_back(to_string(t.Value));
    c.push_back(to_string(t.Picture));
    c.push_back(BaseNameById(t.Location));
    c.push_back(GeneralNameById(t.OwnerId));
    c.push_back(SkillNameById(t.SkillId));
    numbers(c, t.StatBonus);
    // An aptitude that is not raised still pushes an empty cell; skipping it would move the hidden
    // cells away from tags 20 to 24.
    for (bool up : t.AptitudeUp)
        c.push_back(up ? kExists : "");
    // Hidden cells 20-24.
    for (std::int32_t v : {t.Kind, t.State, t.Location, t.OwnerId, t.SkillId})
        c.push_back(to_string(v));
}

}  // namespace editor
