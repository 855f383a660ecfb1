// The entity browser window: the game's generals, forces, legions, cities,
// gates, ports, army units and treasures from one source at a time (the
// game's memory, a scenario file, the creation file or the edit file), in one
// list per kind, and the save that writes changed records back to that source.
#pragma once

#include "common/Commonfunction.h"
#include "editor/EditorHost.h"
#include "editor/MemorySnapshot.h"
#include "forms/Controls.h"
#include "gamedata/Moravdataobject.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace editor {

class PropertyDialog;

// One table of records by record number. Empty until the first read of its
// kind; a read fills every slot, also where its source has no such record.
template <class R, int N> class EntityTable {
public:
    static constexpr int Size = N;
    bool loaded() const { return !slots_.empty(); }
    R *at(int i)
    {
        return i >= 0 && i < static_cast<int>(slots_.size()) ? &slots_[static_cast<std::size_t>(i)] : nullptr;
    }
    const R *at(int i) const
    {
        return i >= 0 && i < static_cast<int>(slots_.size()) ? &slots_[static_cast<std::size_t>(i)] : nullptr;
    }
    std::vector<R> &slots() { return slots_; }
    const std::vector<R> &slots() const { return slots_; }
    // A fresh table: record i built with number i and the Big5 flag.
    static std::vector<R> Fresh(bool isBig5)
    {
        std::vector<R> records;
        records.reserve(N);
        for (int i = 0; i < N; ++i)
            records.emplace_back(i, isBig5);
        return records;
    }
    void replace(std::vector<R> records) { slots_ = std::move(records); }

private:
    std::vector<R> slots_;
};

namespace msg {
inline constexpr const char *NoGame = "未连接到MORAV内存区！";
inline constexpr const char *MemoryReadFailed = "读取MORAV内存数据失败！";
inline constexpr const char *SaveDone = "保存成功！";
inline constexpr const char *OtherGame = "正运行的MORAVPK已不是读取内存数据时的那一个（游戏已退出或重新启动），"
                                          "没有写入任何修改！\n请点击“读取内存”重新读取内存数据后再进行修改。";
inline constexpr const char *GameEnded = "读取内存数据的MORAVPK已不在运行，没有写入任何修改！\n"
                                          "修改仍保留在列表中；再次读取内存时会先询问是否放弃这些修改。";
inline constexpr const char *MemoryChanged = "内存数据已在外部发生变动，请重新刷新内存数据后再进行修改！";
inline constexpr const char *DropChanges = "当前数据有未保存的修改，重新读取将放弃这些修改，是否继续？";
inline constexpr const char *DropChangesOnExit = "内置修改工具中有未保存的修改，退出程序将放弃这些修改，是否继续？";
inline constexpr const char *ScenarioFailed = "无法打开文件 或 错误的MORAV剧本文件格式！";
inline constexpr const char *CreationFailed = "无法打开文件 或 错误的MORAV创作文件格式！";
inline constexpr const char *EditFailed = "无法打开文件 或 错误的MORAV编辑文件格式！";
inline constexpr const char *CreationWhileRunning = "修改创作文件需要先关闭游戏，否则数据可能被覆盖！";
inline constexpr const char *EditWhileRunning = "修改编辑文件需要先关闭游戏，否则数据可能被覆盖！";
}  // namespace msg

// The current source, as status panel 2 shows it.
namespace source {
inline constexpr const char *None = "无";
inline constexpr const char *Memory = "内存";
inline constexpr const char *Scenario = "剧本";
inline constexpr const char *Creation = "创作";
inline constexpr const char *Edit = "编辑";
}  // namespace source

// Tab indexes of the page control.
enum Tab { TabGeneral = 0, TabForce, TabLegion, TabCity, TabGate, TabPort, TabArmy, TabBuilding, TabTreasure };

class TEditorForm : public forms::Form {
public:
    explicit TEditorForm(EditorHost *host = nullptr);
    ~TEditorForm() override;

    void setHost(EditorHost *host) { host_ = host; }

    // ---- controls ----
    forms::Panel PnlTitle;
    forms::SpeedButton SpBtnReadMemory;
    forms::SpeedButton SpBtnReadSave;
    forms::SpeedButton SpBtnReadScen;
    forms::SpeedButton SpBtnReadMake;
    forms::SpeedButton SpBtnReadGlobal;
    forms::SpeedButton SpBtnSave;
    // The hidden name tables.
    forms::ComboBox CbBxFixTown;
    forms::ComboBox CbBxGlobalOfficer;
    forms::ComboBox CbBxFixXN;
    forms::ComboBox CbBxFixMN;
    forms::ComboBox CbBxFixZI;
    forms::PageControl PageCtrl;
    forms::TabSheet TSGeneral, TSCountry, TSGroup, TSCity, TSPass, TSPort, TSArmy, TSBuilding, TSTreasure;
    forms::ListView LstVwGeneral, LstVwCountry, LstVwGroup, LstVwCity, LstVwPass, LstVwPort, LstVwArmy, LstVwTreasure;
    forms::Label Label5;
    forms::StatusBar StsBar;
    // The only item of the pop-up menu of the page control and the lists.
    forms::Button NMultiEdit;

    // ---- entity tables ----
    EntityTable<gamedata::TGeneralObject, gamedata::tables::kGenerals> GeneralTable;
    EntityTable<gamedata::TForceObject, gamedata::tables::kForces> ForceTable;
    EntityTable<gamedata::TLegionObject, gamedata::tables::kLegions> LegionTable;
    EntityTable<gamedata::TCityObject, gamedata::tables::kCities> CityTable;
    EntityTable<gamedata::TGateObject, gamedata::tables::kGates> GateTable;
    EntityTable<gamedata::TPortObject, gamedata::tables::kPorts> PortTable;
    EntityTable<gamedata::TArmyObject, gamedata::tables::kArmies> ArmyTable;
    EntityTable<gamedata::TTreasureObject, gamedata::tables::kTreasures> TreasureTable;
    // The game's tables as the last memory read or save left them.
    MemorySnapshot Snapshot;
    // The bytes of the current file that its records lie in, as the last
    // file read or save left them.
    std::string FileRead;

    // The sort state, shared by the eight lists.
    int SortColumn = 0;
    int SortDirection = 1;

    // ---- commands ----
    void SpBtnReadMemoryClick();
    void SpBtnReadScenClick();
    void SpBtnReadMakeClick();
    void SpBtnReadGlobalClick();
    void SpBtnSaveClick();
    // True while a read or a save runs; the commands (and the dialogs that
    // change records) refuse to start meanwhile.
    bool Busy() const { return busy_; }

    // ---- list handlers ----
    void LstVwClick(forms::ListView &list);
    void LstVwColumnClick(forms::ListView &list, int column);
    int LstVwCompare(const forms::ListView &list, const forms::ListItem &a, const forms::ListItem &b) const;
    void TSTabShow();

    // ---- property dialogs (a double-click on a row) and the multi-edit ----
    void LstVwGeneralDblClick();
    void LstVwCityDblClick();
    void LstVwPassDblClick();
    void LstVwPortDblClick();
    void LstVwArmyDblClick();
    void LstVwTreasureDblClick();
    void NMultiEditClick();
    void MultiEditGenerals();
    void MultiEditCities();
    void MultiEditGates();
    void MultiEditPorts();
    void MultiEditArmies();
    void MultiEditTreasures();
    // The front end builds a window for each dialog before it is shown and
    // drops it when the dialog goes.
    std::function<void(PropertyDialog &)> OnDialogOpen;
    std::function<void(PropertyDialog &)> OnDialogClose;
    // Shows a dialog modally (not while a read or save runs); true on OK.
    bool ShowDialogFor(PropertyDialog &dialog);

    // ---- name lookups ----
    std::string GeneralNameById(int id) const;
    std::string ForceRulerName(int forceId) const;
    std::string LegionForceName(int legionId) const;
    std::string LegionLeaderName(int legionId) const;
    std::string BaseNameById(int buildingId) const;
    std::string LocationNameById(int locationId) const;
    // The name of a combination skill: the first sub-item of the skill list's
    // row whose caption is the skill number; empty when there is none.
    std::string SkillNameById(int skillId) const;

    // ---- row fillers ----
    void FillGeneralRow(forms::ListItem &item, const gamedata::TGeneralObject &g) const;
    void FillForceRow(forms::ListItem &item, const gamedata::TForceObject &f) const;
    void FillLegionRow(forms::ListItem &item, const gamedata::TLegionObject &l) const;
    void FillCityRow(forms::ListItem &item, const gamedata::TCityObject &c) const;
    void FillGateRow(forms::ListItem &item, const gamedata::TGateObject &g) const;
    void FillPortRow(forms::ListItem &item, const gamedata::TPortObject &p) const;
    void FillArmyRow(forms::ListItem &item, const gamedata::TArmyObject &a) const;
    void FillTreasureRow(forms::ListItem &item, const gamedata::TTreasureObject &t) const;

    // ---- pick lists ----
    std::vector<std::string> BuildForcePickList(common::TIdMap &map) const;
    std::vector<std::string> BuildLegionPickList(common::TIdMap &map) const;
    std::vector<std::string> BuildBasePickList() const;
    std::vector<std::string> BuildLocationPickList() const;
    // "无", then "n: surname given name" for the generals 0-1099.
    std::vector<std::string> BuildGeneralPickList() const;
    // "无", then "number: name" for each row of the main window's skill list.
    std::vector<std::string> BuildSkillPickList(common::TIdMap &map) const;
    // The main window's aptitude-level names and troop-status choices (a
    // status switched off on the army page reads "- k -").
    std::vector<std::string> LevelNames() const;
    std::vector<std::string> StatusNames() const;
    EditorHost &Host() const { return host(); }

    // The current source (status panel 2) and its file (panel 3).
    const std::string &CurrentSource() const { return StsBar.panelText(2); }
    const std::string &CurrentFile() const { return StsBar.panelText(3); }
    // The list view of a tab (the general list for the building tab).
    forms::ListView &ListOfTab(int tab);
    // Whether some record holds a change that the current source could save.
    bool HasUnsavedChanges() const;

private:
    friend class CommandGuard;
    enum class FileKind { Scenario, Creation, Edit };
    void ClearLists();
    void SetCount(const forms::ListView &list);
    void SetSource(const std::string &word, const std::string &path);
    void ResetToNone();
    // Adds a row at the end of the list, fills it, counts it when its tab is
    // shown and lets pending messages run once.
    template <class R> void ListRow(forms::ListView &list, int tab, const R &record,
                                    void (TEditorForm::*fill)(forms::ListItem &, const R &) const);
    void ListMemoryTables();
    void ReadFile(FileKind kind);
    void SaveToMemory();
    void SaveToFile(FileKind kind);
    EditorHost &host() const;
    int ShowDialog(PropertyDialog &dialog);

    // The GBK form of the texts compared by the running sort (text columns
    // sort by the game's character codes).
    const std::string &GbkSortKey(const std::string &text) const;

    EditorHost *host_ = nullptr;
    bool busy_ = false;
    mutable std::unordered_map<std::string, std::string> gbkSortKeys_;
};

}  // namespace editor
