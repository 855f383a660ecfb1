// The property dialogs opened from the browser window's lists, and the
// multi-edit of the selected rows.
#include "editor/EditorUnit.h"

#include "editor/GeneralDialog.h"
#include "editor/RecordNames.h"
#include "editor/SaveReport.h"
#include "editor/SiteDialogs.h"
#include "forms/Ui.h"

#include <charconv>

namespace editor {

namespace t = gamedata::tables;

namespace {

// The record number is the row's caption, which must be a decimal integer from its first to its
// last character. "12" gives 12, while an empty caption, "12a" or a number too large for int gives
// -1. Callers hand the result to a table's at() and must still test the record for null.
int rowNumber(const forms::ListItem &item)
{
    int n = -1;
    const std::string &c = item.Caption;
    auto [p, ec] = std::from_chars(c.data(), c.data() + c.size(), n);
    return ec == std::errc() && p == c.data() + c.size() ? n : -1;
}

}  // namespace

std::vector<std::string> TEditorForm::BuildGeneralPickList() const
{
    std::vector<std::string> lines{"无"};
    lines.reserve(t::kGenerals + 1);
    for (int n = 0; n < t::kGenerals; ++n) {
        const gamedata::TGeneralObject *g = GeneralTable.at(n);
        // A number without a record still gets its line, with nothing after the colon. Leaving it
        // out would shift the later generals and break the n + 1 rule.
        lines.push_back(std::to_string(n) + ": " + (g ? FullName(*g) : std::string()));
    }
    return lines;
}

std::vector<std::string> TEditorForm::BuildSkillPickList(common::TIdMap &map) const
{
    // The map is handed on only when the main window has a skill list. Without one it stays as the
    // caller passed it, and the pick list is the single line "无".
    if (const forms::ListView *skills = host().SkillList())
        return common::ListViewToPickList(*skills, map);
    return {"无"};
}

std::vector<std::string> TEditorForm::LevelNames() const
{
    // The host may have no such list; callers then get an empty vector and never a null pointer.
    const forms::ComboBox *levels = host().LevelNames();
    return levels ? levels->items() : std::vector<std::string>();
}

std::vector<std::string> TEditorForm::StatusNames() const
{
    const forms::ComboBox *statuses = host().StatusChoices();
    return statuses ? statuses->items() : std::vector<std::string>();
}

// Runs one dialog to its end: the open hook, the modal loop, FormClose, the close hook. The caller
// owns the dialog and reads its controls after this returns, so FormClose must leave them
// readable. OK gives 1, any other result 0.
int TEditorForm::ShowDialog(PropertyDialog &dialog)
{
    if (OnDialogOpen)
        OnDialogOpen(dialog);
    const forms::ModalResult result = forms::ui().showModal(dialog);
    dialog.FormClose();
    if (OnDialogClose)
        OnDialogClose(dialog);
    return result == forms::ModalResult::Ok ? 1 : 0;
}

namespace {

// One record's round trip: the first selected row, its record, the dialog
// filled from it; on OK the marked controls are written back and the row
// refreshed.
template <class D, class Table, class Prepare, class Store, class FillRow>
void editOne(TEditorForm &form, forms::ListView &list, Table &table, Prepare prepare, Store store, FillRow fillRow)
{
    const int row = list.selectedIndex();
    // A negative index means that no row is selected, so there is nothing to open.
    if (row < 0)
        return;
    // The record is found by the number in the caption, not by the row's position, because sorting
    // moves the rows. After a sort, row 0 may well carry the caption 37.
    auto *record = table.at(rowNumber(list.item(row)));
    if (!record)
        return;
    D dialog(form);
    dialog.FillPickLists();
    prepare(dialog, *record);
    // False covers both a cancelled dialog and a busy window; in either case the record and its
    // row stay as they were.
    if (!form.ShowDialogFor(dialog))
        return;
    // The message only informs: once it is closed, the write goes ahead.
    if (const std::string told = dialog.TextsTold(record->IsBig5); !told.empty())
        forms::ui().showMessage(told);
    // The row is filled again from the record itself after the store, so it shows what the record
    // now holds rather than what was typed.
    WriteBack(*record, [&](auto &r) { store(dialog, r); });
    (form.*fillRow)(list.mutableItem(row), *record);
}

// One multi-edit: the dialog with the form's values; on OK the marked
// controls are written into every selected row's record.
template <class D, class Table, class Prepare, class Store, class FillRow>
void editMany(TEditorForm &form, forms::ListView &list, Table &table, const char *caption, Prepare prepare, Store store,
              FillRow fillRow)
{
    // Counts the selection first, so that no dialog opens for an edit that would reach no row.
    if (list.selectedCount() < 1)
        return;
    D dialog(form);
    dialog.FillPickLists();
    dialog.setCaption(caption);
    // The dialog stands for several records here, so it shows no record number.
    dialog.EdNumber.setText("");
    prepare(dialog);
    // Comes after prepare, which for generals, cities, gates and ports has already called
    // DisableBySource. The mode flag must be set before the dialog is shown.
    dialog.DisableForMultiEdit();
    dialog.MultiEditMode = true;
    if (!form.ShowDialogFor(dialog))
        return;
    for (int row = 0; row < list.count(); ++row) {
        if (!list.item(row).Selected)
            continue;
        // A row without a record is passed over and the loop goes on, so one such row does not
        // stop the edit of the others.
        auto *record = table.at(rowNumber(list.item(row)));
        if (!record)
            continue;
        // The same dialog serves every selected row, so store must leave its controls unchanged or
        // later records would get other values.
        WriteBack(*record, [&](auto &r) { store(dialog, r); });
        (form.*fillRow)(list.mutableItem(row), *record);
    }
}

}  // namespace

// A busy window counts as a cancelled dialog. The busy test comes first, so neither the hooks nor
// the dialog run in that case.
bool TEditorForm::ShowDialogFor(PropertyDialog &dialog) { return !busy_ && ShowDialog(dialog) == 1; }

void TEditorForm::LstVwGeneralDblClick()
{
    // ListRow processes messages after each row, so a double-click can arrive while a command is
    // still filling the lists. CommandGuard keeps busy_ set for that time, and the click is
    // dropped before a record is touched.
    if (busy_)
        return;
    // Fill comes before DisableBySource here, while the city, gate and port dialogs call them the
    // other way round. Check both methods before changing either order.
    editOne<TEditorGeneralForm>(
        *this, LstVwGeneral, GeneralTable,
        [this](TEditorGeneralForm &d, const gamedata::TGeneralObject &g) {
            d.Fill(g);
            d.DisableBySource(CurrentSource());
        },
        [](TEditorGeneralForm &d, gamedata::TGeneralObject &g) { d.Store(g); }, &TEditorForm::FillGeneralRow);
}

void TEditorForm::LstVwCityDblClick()
{
    if (busy_)
        return;
    editOne<TEditorCityForm>(
        *this, LstVwCity, CityTable,
        [this](TEditorCityForm &d, const gamedata::TCityObject &c) {
            d.DisableBySource(CurrentSource());
            d.Fill(c);
        },
        [](TEditorCityForm &d, gamedata::TCityObject &c) { d.Store(c); }, &TEditorForm::FillCityRow);
}

void TEditorForm::LstVwPassDblClick()
{
    if (busy_)
        return;
    // Gates and ports share one dialog class. The table passed here sets the record type, and the
    // text given to Fill says which kind is being edited.
    editOne<TEditorPassPortForm>(
        *this, LstVwPass, GateTable,
        [this](TEditorPassPortForm &d, const gamedata::TGateObject &g) {
            d.DisableBySource(CurrentSource());
            d.Fill(g, "关隘 - ");
        },
        [](TEditorPassPortForm &d, gamedata::TGateObject &g) { d.Store(g); }, &TEditorForm::FillGateRow);
}

void TEditorForm::LstVwPortDblClick()
{
    if (busy_)
        return;
    editOne<TEditorPassPortForm>(
        *this, LstVwPort, PortTable,
        [this](TEditorPassPortForm &d, const gamedata::TPortObject &p) {
            d.DisableBySource(CurrentSource());
            d.Fill(p, "港口 - ");
        },
        [](TEditorPassPortForm &d, gamedata::TPortObject &p) { d.Store(p); }, &TEditorForm::FillPortRow);
}

void TEditorForm::LstVwArmyDblClick()
{
    if (busy_)
        return;
    // The army dialog takes no account of the current source, so its prepare step only fills it.
    editOne<TEditorArmyForm>(
        *this, LstVwArmy, ArmyTable, [](TEditorArmyForm &d, const gamedata::TArmyObject &a) { d.Fill(a); },
        [](TEditorArmyForm &d, gamedata::TArmyObject &a) { d.Store(a); }, &TEditorForm::FillArmyRow);
}

void TEditorForm::LstVwTreasureDblClick()
{
    if (busy_)
        return;
    // Inside these lambdas t is the treasure record and hides the namespace alias t.
    editOne<TEditorTreasureForm>(
        *this, LstVwTreasure, TreasureTable,
        [](TEditorTreasureForm &d, const gamedata::TTreasureObject &t) { d.Fill(t); },
        [](TEditorTreasureForm &d, gamedata::TTreasureObject &t) { d.Store(t); }, &TEditorForm::FillTreasureRow);
}

void TEditorForm::NMultiEditClick()
{
    if (busy_)
        return;
    // The page index picks the table to edit, so the Tab constants must follow the order in which
    // the constructor adds the pages.
    switch (PageCtrl.activePageIndex()) {
    case TabGeneral:
        MultiEditGenerals();
        break;
    case TabCity:
        MultiEditCities();
        break;
    case TabGate:
        MultiEditGates();
        break;
    case TabPort:
        MultiEditPorts();
        break;
    case TabArmy:
        MultiEditArmies();
        break;
    case TabTreasure:
        MultiEditTreasures();
        break;
    // The force, legion and building pages end here: they have no multi-edit.
    default:
        break;
    }
}

void TEditorForm::MultiEditGenerals()
{
    // No Fill here, unlike the double-click: there is no single record whose values the dialog
    // could show.
    editMany<TEditorGeneralForm>(
        *this, LstVwGeneral, GeneralTable, "武将多项修改",
        [this](TEditorGeneralForm &d) { d.DisableBySource(CurrentSource()); },
        [](TEditorGeneralForm &d, gamedata::TGeneralObject &g) { d.Store(g); }, &TEditorForm::FillGeneralRow);
}

void TEditorForm::MultiEditCities()
{
    editMany<TEditorCityForm>(
        *this, LstVwCity, CityTable, "城市多项修改", [this](TEditorCityForm &d) { d.DisableBySource(CurrentSource()); },
        [](TEditorCityForm &d, gamedata::TCityObject &c) { d.Store(c); }, &TEditorForm::FillCityRow);
}

void TEditorForm::MultiEditGates()
{
    editMany<TEditorPassPortForm>(
        *this, LstVwPass, GateTable, "关隘多项修改",
        [this](TEditorPassPortForm &d) { d.DisableBySource(CurrentSource()); },
        [](TEditorPassPortForm &d, gamedata::TGateObject &g) { d.Store(g); }, &TEditorForm::FillGateRow);
}

void TEditorForm::MultiEditPorts()
{
    editMany<TEditorPassPortForm>(
        *this, LstVwPort, PortTable, "港口多项修改",
        [this](TEditorPassPortForm &d) { d.DisableBySource(CurrentSource()); },
        [](TEditorPassPortForm &d, gamedata::TPortObject &p) { d.Store(p); }, &TEditorForm::FillPortRow);
}

void TEditorForm::MultiEditArmies()
{
    // The transports among the units keep their own (there are no such fields in their records).
    std::string fields;
    // Both locals are filled by the store lambda through references and read after editMany
    // returns, so they are declared outside it.
    std::vector<std::string> transports;
    editMany<TEditorArmyForm>(
        *this, LstVwArmy, ArmyTable, "部队多项修改", [](TEditorArmyForm &) {},
        [&](TEditorArmyForm &d, gamedata::TArmyObject &a) {
            d.Store(a);
            // Asked again for every record, but always of the same dialog, so the text left at the
            // end serves for the one message below.
            fields = d.CombatOnlyMarked();
            if (a.IsTransport() && !fields.empty())
                transports.push_back(RecordLabel("部队", a.Index, GeneralNameById(a.LeaderId)));
        },
        &TEditorForm::FillArmyRow);
    // Also the way out when the dialog was cancelled or nothing was selected, since the store
    // lambda then never ran.
    if (transports.empty())
        return;
    std::string names;
    // The separator goes before each name but the first: two transports A and B give "A、B".
    for (const std::string &n : transports)
        names += (names.empty() ? "" : "、") + n;
    forms::ui().showMessage("运输部队的记录中没有" + fields + "，以下运输部队的" + fields + "没有修改：" + names);
}

void TEditorForm::MultiEditTreasures()
{
    editMany<TEditorTreasureForm>(
        *this, LstVwTreasure, TreasureTable, "宝物多项修改", [](TEditorTreasureForm &) {},
        [](TEditorTreasureForm &d, gamedata::TTreasureObject &t) { d.Store(t); }, &TEditorForm::FillTreasureRow);
}

}  // namespace editor
