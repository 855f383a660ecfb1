// Reading the entity tables from the game's memory, and the save into it.
#include "editor/EditorInternal.h"
#include "editor/RecordNames.h"
#include "editor/SaveReport.h"
#include "forms/Ui.h"

namespace editor {

using namespace gamedata;

void TEditorForm::SpBtnReadMemoryClick()
{
    CommandGuard guard(*this);
    if (!guard)
        return;
    // Without a game nothing is read: edits not saved stay as they are,
    // without a question.
    platform::GameMemory *game = host().ConfirmedGame();
    const bool unsaved = HasUnsavedChanges();
    if (game && unsaved && !forms::ui().confirmKeeping(msg::DropChanges))
        return;
    if (!game && unsaved) {
        forms::ui().showMessage(msg::NoGame);
        return;
    }

    ClearLists();
    PageCtrl.setActivePageIndex(TabGeneral);
    StsBar.setPanelText(1, "选中0个对象");

    if (!game) {
        forms::ui().showMessage(msg::NoGame);
        ResetToNone();
        return;
    }

    // One read per table into the snapshot; the records are decoded from it,
    // so that they hold exactly the bytes the save's check compares.
    MemorySnapshot snapshot;
    const bool big5 = host().BigFiveText();
    auto generals = GeneralTable.Fresh(big5);
    auto forces = ForceTable.Fresh(big5);
    auto legions = LegionTable.Fresh(big5);
    auto cities = CityTable.Fresh(big5);
    auto gates = GateTable.Fresh(big5);
    auto ports = PortTable.Fresh(big5);
    auto army = ArmyTable.Fresh(big5);
    auto treasures = TreasureTable.Fresh(big5);
    const bool read =
        snapshot.capture(*game, host().GameMark()) && TGeneralObject::ReadAllFromMemory(snapshot, generals).ok() &&
        TForceObject::ReadAllFromMemory(snapshot, forces).ok() &&
        TLegionObject::ReadAllFromMemory(snapshot, legions).ok() &&
        TCityObject::ReadAllFromMemory(snapshot, cities).ok() && TGateObject::ReadAllFromMemory(snapshot, gates).ok() &&
        TPortObject::ReadAllFromMemory(snapshot, ports).ok() && TArmyObject::ReadAllFromMemory(snapshot, army).ok() &&
        TTreasureObject::ReadAllFromMemory(snapshot, treasures).ok();
    if (!read) {
        // The tables keep what they held; nothing can be saved from them.
        forms::ui().showMessage(msg::MemoryReadFailed);
        ResetToNone();
        return;
    }
    GeneralTable.replace(std::move(generals));
    ForceTable.replace(std::move(forces));
    LegionTable.replace(std::move(legions));
    CityTable.replace(std::move(cities));
    GateTable.replace(std::move(gates));
    PortTable.replace(std::move(ports));
    ArmyTable.replace(std::move(army));
    TreasureTable.replace(std::move(treasures));
    Snapshot = std::move(snapshot);
    SetSource(source::Memory, "");
    ListMemoryTables();
}

void TEditorForm::ListMemoryTables()
{
    for (int i = 0; i < GeneralTable.Size; ++i)
        if (const auto *g = GeneralTable.at(i); g && g->IsValid())
            ListRow(LstVwGeneral, TabGeneral, *g, &TEditorForm::FillGeneralRow);
    for (int i = 0; i < ForceTable.Size; ++i)
        ListRow(LstVwCountry, TabForce, *ForceTable.at(i), &TEditorForm::FillForceRow);
    for (int i = 0; i < LegionTable.Size; ++i)
        ListRow(LstVwGroup, TabLegion, *LegionTable.at(i), &TEditorForm::FillLegionRow);
    for (int i = 0; i < CityTable.Size; ++i)
        ListRow(LstVwCity, TabCity, *CityTable.at(i), &TEditorForm::FillCityRow);
    for (int i = 0; i < GateTable.Size; ++i)
        ListRow(LstVwPass, TabGate, *GateTable.at(i), &TEditorForm::FillGateRow);
    for (int i = 0; i < PortTable.Size; ++i)
        ListRow(LstVwPort, TabPort, *PortTable.at(i), &TEditorForm::FillPortRow);
    for (int i = 0; i < ArmyTable.Size; ++i)
        if (const auto *a = ArmyTable.at(i); a && a->IsValid())
            ListRow(LstVwArmy, TabArmy, *a, &TEditorForm::FillArmyRow);
    for (int i = 0; i < TreasureTable.Size; ++i)
        ListRow(LstVwTreasure, TabTreasure, *TreasureTable.at(i), &TEditorForm::FillTreasureRow);
}

void TEditorForm::SaveToMemory()
{
    // The game read has ended: nothing is written anywhere, and the edits
    // stay shown, to be dropped only when the user chooses so.
    platform::GameMemory *game = host().ConfirmedGame();
    if (!game) {
        forms::ui().showMessage(msg::GameEnded);
        return;
    }

    // A game ended or started again since the read holds other records at
    // those places, or the same by chance: nothing of the window is its.
    if (host().GameMark() != Snapshot.process()) {
        forms::ui().showMessage(msg::OtherGame);
        return;
    }

    SaveReport report;
    // Each changed record: its bytes in the game must still be those it was
    // read from; then it is written over them, each table's part in one
    // transfer, and what went in is taken into the snapshot. A check that
    // cannot read the game stops the save.
    auto save = [&](auto &table, EntityKind kind, const char *what, auto name) {
        for (auto &record : table.slots()) {
            if (!record.Changed)
                continue;
            std::string label = RecordLabel(what, record.Index, name(record));
            if (report.stopped) {
                report.notReached.push_back(std::move(label));
                continue;
            }
            switch (Snapshot.compare(*game, kind, record.Index)) {
            case MemorySnapshot::Check::ReadFailed:
                report.stopped = true;
                report.notReached.push_back(std::move(label));
                break;
            case MemorySnapshot::Check::Differs:
                report.conflicts.push_back(std::move(label));
                break;
            case MemorySnapshot::Check::Same: {
                MemorySnapshot::WriteThrough into(Snapshot, *game);
                if (record.WriteToMemory(into).status == TransferStatus::Done) {
                    into.keep();
                    report.saved.push_back(std::move(label));
                    break;
                }
                // The writer put back what it had read: the record is as the
                // snapshot holds it, or else what the game holds now is taken
                // into the snapshot, so that what may have gone in of this
                // write is not taken for a change from outside.
                switch (Snapshot.refresh(*game, kind, record.Index)) {
                case MemorySnapshot::Check::Same:
                    report.notWritten.push_back(std::move(label));
                    break;
                case MemorySnapshot::Check::ReadFailed:
                    report.stopped = true;
                    [[fallthrough]];
                case MemorySnapshot::Check::Differs:
                    report.inPart.push_back(std::move(label));
                    break;
                }
                break;
            }
            }
            forms::ui().processMessages();
        }
    };
    auto generalName = [](const TGeneralObject &g) { return FullName(g); };
    auto buildingName = [](const auto &b) { return TextOf(b.Name); };
    auto armyName = [this](const TArmyObject &a) { return GeneralNameById(a.LeaderId); };
    save(GeneralTable, EntityKind::General, "武将", generalName);
    save(CityTable, EntityKind::City, "城市", buildingName);
    save(GateTable, EntityKind::Gate, "关卡", buildingName);
    save(PortTable, EntityKind::Port, "港口", buildingName);
    save(ArmyTable, EntityKind::Army, "部队", armyName);
    save(TreasureTable, EntityKind::Treasure, "宝物", buildingName);
    forms::ui().showMessage(report.message());
}

void TEditorForm::SpBtnSaveClick()
{
    CommandGuard guard(*this);
    if (!guard)
        return;
    const std::string &word = CurrentSource();
    if (word == source::Memory)
        SaveToMemory();
    else if (word == source::Scenario)
        SaveToFile(FileKind::Scenario);
    else if (word == source::Creation)
        SaveToFile(FileKind::Creation);
    else if (word == source::Edit)
        SaveToFile(FileKind::Edit);
}

}  // namespace editor
