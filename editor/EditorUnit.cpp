/*
 * Builds the entity browser window, wires its controls and answers questions about its lists,
 * names and unsaved edits. A column click sets SortColumn and SortDirection and then sorts the
 * list, which calls back LstVwCompare to read both. The name lookups turn ids into text by going
 * from table to table, for example from a legion to its force, the force's ruler and that
 * general's name, so their answers depend on what the tables hold at the time. Four status bar
 * panels carry the total, the selection, the source word and the path. The source word also
 * decides which tables HasUnsavedChanges looks through.
 */
#include "editor/EditorUnit.h"
#include "editor/RecordNames.h"

#include "common/TextCodec.h"
#include "editor/EditorInternal.h"
#include "editor/ListRows.h"
#include "editor/NameTables.h"
#include "forms/Ui.h"

#include <algorithm>
#include <charconv>

namespace editor {

namespace t = gamedata::tables;

namespace {

// The host of a window that no main window serves (no game, no lists).
class NoHost : public EditorHost {
public:
    platform::GameMemory *ConfirmedGame() override { return nullptr; }
    platform::ProcessMark GameMark() override { return {}; }
    bool GameRunning() override { return false; }
    bool BigFiveText() override { return false; }
    const forms::ListView *SkillList() override { return nullptr; }
    const forms::ComboBox *LevelNames() override { return nullptr; }
    const forms::ListView *StatusList() override { return nullptr; }
    const forms::ComboBox *StatusChoices() override { return nullptr; }
    // Keeps the host's promise of 7 lines, so callers may index them without a main window too.
    std::vector<std::string> SettingsText() override { return std::vector<std::string>(7); }
    bool UpdateSettingsText(int, const std::string &, std::string *error) override
    {
        // The error text is optional, so the pointer may be null.
        if (error)
            *error = "没有主窗口";
        return false;
    }
};

std::string itemOr(const forms::ComboBox &box, int k)
{
    // An index below 0 or past the last item gives an empty text instead of reading outside the
    // items.
    return k >= 0 && k < static_cast<int>(box.items().size()) ? box.items()[static_cast<std::size_t>(k)]
                                                              : std::string();
}

// A number cell for sorting: an empty cell (and one that holds no number) counts as -60000.
int sortValue(const std::string &cell)
{
    int value = 0;
    const char *end = cell.data() + cell.size();
    auto [p, ec] = std::from_chars(cell.data(), end, value);
    // The whole cell must be a number: "12" gives 12, but "12%" stops before the end and counts as
    // -60000. Such cells therefore come before ordinary values when the order is ascending.
    if (cell.empty() || ec != std::errc() || p != end)
        return -60000;
    return value;
}

const std::string &cellOf(const forms::ListItem &item, int column)
{
    // The function returns a reference, so the empty text for a missing cell must outlive the
    // call.
    static const std::string empty;
    if (column == 0)
        return item.Caption;
    // Column 0 is the caption, so column 3 is SubItems[2]. A row with fewer cells gives the empty
    // text.
    const auto k = static_cast<std::size_t>(column - 1);
    return k < item.SubItems.size() ? item.SubItems[k] : empty;
}

// Compares two texts ignoring the case of the letters A to Z, otherwise by
// character code. The second byte of a GBK pair (0x40 to 0xFE) is part of a
// character's code, never a letter.
int compareText(const std::string &a, const std::string &b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        // With equal lead bytes the second bytes decide, and they are compared as they are. Second
        // bytes 0x41 and 0x61 make two different characters; folding them as "A" and "a" would
        // make those equal.
        if (ca >= 0x81 && ca == cb && i + 1 < n) {
            ++i;
            ca = static_cast<unsigned char>(a[i]);
            cb = static_cast<unsigned char>(b[i]);
            if (ca != cb)
                return ca < cb ? -1 : 1;
            // The loop's own step now moves past the second byte, so it is not looked at again as
            // a letter.
            continue;
        }
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // One text is the beginning of the other, or they are equal but for case: the shorter comes
    // first, as "ab" before "abc".
    return common::CompareInt(static_cast<int>(a.size()), static_cast<int>(b.size()));
}

// For example, count("共", 3) gives "共3个对象".
std::string count(const char *what, int n) { return what + std::to_string(n) + "个对象"; }

}  // namespace

TEditorForm::TEditorForm(EditorHost *host)
    : forms::Form("EditorForm", "内置修改工具"),
      PnlTitle(this, "PnlTitle"),
      SpBtnReadMemory(this, "SpBtnReadMemory"),
      SpBtnReadSave(this, "SpBtnReadSave"),
      SpBtnReadScen(this, "SpBtnReadScen"),
      SpBtnReadMake(this, "SpBtnReadMake"),
      SpBtnReadGlobal(this, "SpBtnReadGlobal"),
      SpBtnSave(this, "SpBtnSave"),
      CbBxFixTown(this, "CbBxFixTown", BuildingNames()),
      CbBxGlobalOfficer(this, "CbBxGlobalOfficer", OfficialRankNames()),
      CbBxFixXN(this, "CbBxFixXN", StandardSurnames()),
      CbBxFixMN(this, "CbBxFixMN", StandardGivenNames()),
      CbBxFixZI(this, "CbBxFixZI", StandardCourtesyNames()),
      PageCtrl(this, "PageCtrl"),
      TSGeneral(this, "TSGeneral", ""),
      TSCountry(this, "TSCountry", ""),
      TSGroup(this, "TSGroup", ""),
      TSCity(this, "TSCity", ""),
      TSPass(this, "TSPass", ""),
      TSPort(this, "TSPort", ""),
      TSArmy(this, "TSArmy", ""),
      TSBuilding(this, "TSBuilding", ""),
      TSTreasure(this, "TSTreasure", ""),
      LstVwGeneral(this, "LstVwGeneral"),
      LstVwCountry(this, "LstVwCountry"),
      LstVwGroup(this, "LstVwGroup"),
      LstVwCity(this, "LstVwCity"),
      LstVwPass(this, "LstVwPass"),
      LstVwPort(this, "LstVwPort"),
      LstVwArmy(this, "LstVwArmy"),
      LstVwTreasure(this, "LstVwTreasure"),
      Label5(this, "Label5", "暂未开放"),
      StsBar(this, "StsBar", {120, 120, 80, 50}),
      NMultiEdit(this, "NMultiEdit", "多项修改"),
      host_(host)
{
    clientWidth = 992;
    clientHeight = 575;

    struct Command {
        forms::SpeedButton &button;
        const char *caption;
        const char *hint;
    };
    for (const Command &c : {Command{SpBtnReadMemory, "读取内存", "修改游戏实时内存数据"},
                             Command{SpBtnReadSave, "读取存档", "修改游戏存档数据"},
                             Command{SpBtnReadScen, "读取剧本", "修改游戏剧本数据"},
                             Command{SpBtnReadMake, "读取创作", "修改新武将和新宝物数据"},
                             Command{SpBtnReadGlobal, "读取编辑", "修改武将全局编辑数据"},
                             Command{SpBtnSave, "保存修改", "保存变动的数据"}}) {
        c.button.setCaption(c.caption);
        c.button.setHint(c.hint);
    }
    SpBtnReadSave.setEnabled(false);  // reading save games is not offered
    // These boxes are never shown to the user from here; they serve as name tables, as CbBxFixTown
    // does in BaseNameById.
    for (forms::ComboBox *names : {&CbBxFixTown, &CbBxGlobalOfficer, &CbBxFixXN, &CbBxFixMN, &CbBxFixZI})
        names->setVisible(false);

    // The order of this list sets the page indexes that are compared with the Tab constants
    // elsewhere. A sheet moved or inserted here needs the same change there.
    for (forms::TabSheet *sheet :
         {&TSGeneral, &TSCountry, &TSGroup, &TSCity, &TSPass, &TSPort, &TSArmy, &TSBuilding, &TSTreasure}) {
        PageCtrl.addPage(sheet);
        sheet->OnShow = [this] { TSTabShow(); };
    }
    // The column tags set the way LstVwCompare sorts, so the columns must be in place before a
    // list is sorted.
    SetListColumns(*this);
    for (forms::ListView *list :
         {&LstVwGeneral, &LstVwCountry, &LstVwGroup, &LstVwCity, &LstVwPass, &LstVwPort, &LstVwArmy, &LstVwTreasure}) {
        list->multiSelect = true;
        // The loop variable is captured by value, so each handler keeps its own list; a reference
        // would dangle once the loop ends.
        list->OnClick = [this, list] { LstVwClick(*list); };
        list->OnColumnClick = [this, list](int column) { LstVwColumnClick(*list, column); };
        list->OnCompare = [this, list](const forms::ListItem &a, const forms::ListItem &b) {
            return LstVwCompare(*list, a, b);
        };
    }

    SpBtnReadMemory.OnClick = [this] { SpBtnReadMemoryClick(); };
    SpBtnReadScen.OnClick = [this] { SpBtnReadScenClick(); };
    SpBtnReadMake.OnClick = [this] { SpBtnReadMakeClick(); };
    SpBtnReadGlobal.OnClick = [this] { SpBtnReadGlobalClick(); };
    SpBtnSave.OnClick = [this] { SpBtnSaveClick(); };
    // Forces and legions have no dialog: their lists say so instead.
    LstVwCountry.setHint("势力只供查看，不能修改");
    LstVwGroup.setHint("军团只供查看，不能修改");
    // Only the six lists with a property dialog get a double-click handler.
    LstVwGeneral.OnDblClick = [this] { LstVwGeneralDblClick(); };
    LstVwCity.OnDblClick = [this] { LstVwCityDblClick(); };
    LstVwPass.OnDblClick = [this] { LstVwPassDblClick(); };
    LstVwPort.OnDblClick = [this] { LstVwPortDblClick(); };
    LstVwArmy.OnDblClick = [this] { LstVwArmyDblClick(); };
    LstVwTreasure.OnDblClick = [this] { LstVwTreasureDblClick(); };
    NMultiEdit.OnClick = [this] { NMultiEditClick(); };

    StsBar.setPanelText(0, count("共", 0));
    StsBar.setPanelText(1, count("选中", 0));
    StsBar.setPanelText(2, source::None);
    StsBar.setPanelText(3, "");
}

TEditorForm::~TEditorForm() = default;

// Always gives a usable host, so callers need not test host_. The lists that a host returns may
// still be null and must be tested, as SkillNameById does.
EditorHost &TEditorForm::host() const
{
    static NoHost none;
    return host_ ? *host_ : none;
}

// ---- counts, tabs and the current source ----

forms::ListView &TEditorForm::ListOfTab(int tab)
{
    switch (tab) {
    case TabForce:
        return LstVwCountry;
    case TabLegion:
        return LstVwGroup;
    case TabCity:
        return LstVwCity;
    case TabGate:
        return LstVwPass;
    case TabPort:
        return LstVwPort;
    case TabArmy:
        return LstVwArmy;
    case TabTreasure:
        return LstVwTreasure;
    // Takes the general page and every index without a case of its own. TabBuilding would land
    // here too, which is why TSTabShow deals with it first.
    default:
        return LstVwGeneral;
    }
}

// Does not ask whether the list is the visible one; callers such as ListRow check that first.
void TEditorForm::SetCount(const forms::ListView &list) { StsBar.setPanelText(0, count("共", list.count())); }

void TEditorForm::LstVwClick(forms::ListView &list) { StsBar.setPanelText(1, count("选中", list.selectedCount())); }

void TEditorForm::TSTabShow()
{
    // The building sheet has no list, so no objects.
    if (PageCtrl.activePageIndex() == TabBuilding) {
        StsBar.setPanelText(0, count("共", 0));
        StsBar.setPanelText(1, count("选中", 0));
        return;
    }
    forms::ListView &list = ListOfTab(PageCtrl.activePageIndex());
    SetCount(list);
    StsBar.setPanelText(1, count("选中", list.selectedCount()));
}

// Removes only the rows. The records in the tables and the status bar stay as they are.
void TEditorForm::ClearLists()
{
    for (forms::ListView *list :
         {&LstVwGeneral, &LstVwCountry, &LstVwGroup, &LstVwCity, &LstVwPass, &LstVwPort, &LstVwArmy, &LstVwTreasure})
        list->clear();
}

void TEditorForm::SetSource(const std::string &word, const std::string &path)
{
    StsBar.setPanelText(2, word);
    StsBar.setPanelText(3, path);
}

// Resets the total, the source word and the path only; emptying the lists is the work of
// ClearLists.
void TEditorForm::ResetToNone()
{
    StsBar.setPanelText(0, count("共", 0));
    SetSource(source::None, "");
}

bool TEditorForm::HasUnsavedChanges() const
{
    // The records that a save to the current source would write.
    auto any = [](const auto &table, int first, int last) {
        // The last index is included, which is why the callers pass a count less 1. Numbers
        // without a record are skipped.
        for (int i = first; i <= last; ++i)
            if (const auto *r = table.at(i); r && r->Changed)
                return true;
        return false;
    };
    const std::string &word = CurrentSource();
    // Forces and legions are not looked at, as they have no dialog that could change them.
    if (word == source::Memory)
        return any(GeneralTable, 0, t::kGenerals - 1) || any(CityTable, 0, t::kCities - 1) ||
               any(GateTable, 0, t::kGates - 1) || any(PortTable, 0, t::kPorts - 1) ||
               any(ArmyTable, 0, t::kArmies - 1) || any(TreasureTable, 0, t::kTreasures - 1);
    // Differs from memory in two ways: the armies are left out, and the generals stop at the
    // scenario's own count.
    if (word == source::Scenario)
        return any(GeneralTable, 0, t::kScenarioGeneralCount - 1) || any(CityTable, 0, t::kCities - 1) ||
               any(GateTable, 0, t::kGates - 1) || any(PortTable, 0, t::kPorts - 1) ||
               any(TreasureTable, 0, t::kTreasures - 1);
    // These limits are first and last numbers, not counts, so nothing is subtracted.
    if (word == source::Creation)
        return any(GeneralTable, t::kMakeDataFirstGeneral, t::kMakeDataLastGeneral) ||
               any(TreasureTable, t::kMakeDataFirstTreasure, t::kMakeDataLastTreasure);
    if (word == source::Edit)
        return any(GeneralTable, 0, t::kEditPrsnGeneralCount - 1);
    // With any other source word there is nothing to save to, so the answer is false even if a
    // record is marked as changed.
    return false;
}

// ---- sorting ----

void TEditorForm::LstVwColumnClick(forms::ListView &list, int column)
{
    // A second click on the same column turns the order round, while another column keeps the
    // present direction. Both fields belong to the form, not to a list, so a click on column 2 of
    // one list and then of another also turns it.
    if (SortColumn == column)
        SortDirection = -SortDirection;
    SortColumn = column;
    list.sort();
    // The keys serve one sort only; clearing them keeps the cache from growing with every text
    // ever sorted.
    gbkSortKeys_.clear();
}

// A sort compares the same text many times, so each is converted once and kept. LstVwCompare holds
// two returned references together, so the container must keep references valid when it inserts,
// as std::map and std::unordered_map do.
const std::string &TEditorForm::GbkSortKey(const std::string &text) const
{
    auto it = gbkSortKeys_.find(text);
    if (it == gbkSortKeys_.end())
        it = gbkSortKeys_.emplace(text, common::Utf8ToGbk(text)).first;
    return it->second;
}

int TEditorForm::LstVwCompare(const forms::ListView &list, const forms::ListItem &a, const forms::ListItem &b) const
{
    int result = 0;
    // The tag picks the rule for columns after the first: 0 compares numbers, 1 compares texts,
    // and any other value compares the numbers of the column with that index instead. With tag 5,
    // a click on column 3 sorts by column 5. SortColumn may come from a wider list, so it is
    // checked against this list's columns.
    const int tag = SortColumn >= 0 && SortColumn < static_cast<int>(list.columns().size())
                        ? list.columns()[static_cast<std::size_t>(SortColumn)].tag
                        : 0;
    if (SortColumn == 0)
        result = common::CompareInt(sortValue(a.Caption), sortValue(b.Caption));
    else if (tag == 0)
        result = common::CompareInt(sortValue(cellOf(a, SortColumn)), sortValue(cellOf(b, SortColumn)));
    else if (tag == 1) {
        // By the texts' GBK codes, as the game orders them; texts whose GBK
        // forms are alike (characters GBK lacks become "?") by their own bytes.
        const std::string &x = cellOf(a, SortColumn), &y = cellOf(b, SortColumn);
        result = compareText(GbkSortKey(x), GbkSortKey(y));
        if (result == 0)
            result = compareText(x, y);
    } else
        result = common::CompareInt(sortValue(cellOf(a, tag)), sortValue(cellOf(b, tag)));
    // SortDirection is a sign: a result of 1 becomes -1 in descending order, and equal rows stay
    // equal.
    return result * SortDirection;
}

// ---- name lookups ----

std::string TEditorForm::GeneralNameById(int id) const
{
    // A negative id means no general and gives an empty text. An id without a valid record gives
    // the number itself, so 12 shows as "12" and the reference remains visible.
    if (id < 0)
        return {};
    const gamedata::TGeneralObject *g = GeneralTable.at(id);
    if (g && g->Valid)
        return FullName(*g);
    return std::to_string(id);
}

std::string TEditorForm::ForceRulerName(int forceId) const
{
    // A force is named by its ruler. An invalid force gives an empty text, but a valid one whose
    // ruler has no valid record gives the ruler's number.
    const gamedata::TForceObject *f = ForceTable.at(forceId);
    return f && f->Valid ? GeneralNameById(f->RulerId) : std::string();
}

std::string TEditorForm::LegionForceName(int legionId) const
{
    // Goes from the legion to its force and on to that force's ruler, so the text is a general's
    // name.
    const gamedata::TLegionObject *l = LegionTable.at(legionId);
    return l && l->Valid ? ForceRulerName(l->ForceId) : std::string();
}

std::string TEditorForm::LegionLeaderName(int legionId) const
{
    const gamedata::TLegionObject *l = LegionTable.at(legionId);
    return l && l->Valid ? GeneralNameById(l->LeaderId) : std::string();
}

std::string TEditorForm::BaseNameById(int buildingId) const
{
    if (buildingId < 0)
        return {};
    // Must come before the range tests below, whose last branch takes everything from the first
    // port upwards.
    if (buildingId >= t::kBuildings)
        return std::to_string(buildingId);
    // Building numbers run through cities, then gates, then ports, and each table counts from 0.
    // Building kFirstGateBuilding + 2 is therefore gate 2.
    if (buildingId < t::kFirstGateBuilding) {
        if (const auto *c = CityTable.at(buildingId))
            return TextOf(c->Name);
    } else if (buildingId < t::kFirstPortBuilding) {
        if (const auto *g = GateTable.at(buildingId - t::kFirstGateBuilding))
            return TextOf(g->Name);
    } else if (const auto *p = PortTable.at(buildingId - t::kFirstPortBuilding)) {
        return TextOf(p->Name);
    }
    // Reached when the table has no record for the building. The fixed names are indexed by the
    // full building number, without the offset taken off.
    return itemOr(CbBxFixTown, buildingId);
}

std::string TEditorForm::LocationNameById(int locationId) const
{
    // Building numbers come first and units follow, so kBuildings + 3 is unit 3. Negative ids also
    // go this way and come back as an empty text.
    if (locationId < t::kBuildings)
        return BaseNameById(locationId);
    const int unit = locationId - t::kBuildings;
    if (unit >= t::kArmies)
        return std::to_string(locationId);
    // A unit whose leader is no general of the table is named by its number.
    const gamedata::TArmyObject *a = ArmyTable.at(unit);
    // Either the unit or its leader may be missing, and both cases end at the number below: unit 3
    // becomes "3队".
    const gamedata::TGeneralObject *leader = a ? GeneralTable.at(a->LeaderId) : nullptr;
    if (leader)
        return FullName(*leader) + "队";
    return std::to_string(unit) + "队";
}

std::string TEditorForm::SkillNameById(int skillId) const
{
    const forms::ListView *skills = host().SkillList();
    if (skillId < 0 || !skills)
        return {};
    const std::string number = std::to_string(skillId);
    // Finds the skill by its caption, not by row position, so the host's list may be in any order.
    // The caption must be the plain number: skill 7 matches "7" but not "07". Without a match the
    // name is empty.
    for (const forms::ListItem &row : skills->items())
        if (row.Caption.size() == number.size() && compareText(row.Caption, number) == 0)
            return row.SubItems.empty() ? std::string() : row.SubItems.front();
    return {};
}

}  // namespace editor
