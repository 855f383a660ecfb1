// The three file sources of the browser window: a scenario file, the creation
// file and the edit file. Each read checks the file (signature, type byte,
// size; the edit file by its name and size, and that it carries no other
// kind's signature), reads its tables (and nothing
// after them) whole and only then replaces the window's tables; the save
// writes the changed records that nobody else changed in the file since into
// the file's bytes and replaces the file in one step. A file larger than
// kGameFileSizeLimit is refused unread, saying so.
#include "editor/EditorInternal.h"
#include "editor/RecordNames.h"
#include "editor/SaveReport.h"
#include "forms/TextLines.h"
#include "platform/Paths.h"

namespace editor {

using namespace gamedata;
namespace t = gamedata::tables;

namespace {

constexpr const char *kFilter =
    "MORAV所有文件(*.mrv)|*.mrv|MORAV存档文件(save???.mrv)|save???.mrv|MORAV剧本文件(scen???.mrv)|scen???.mrv|"
    "MORAV新武将文件(makedata.mrv)|makedata.mrv|MORAV武将全局数据文件(editprsn.mrv)|editprsn.mrv";

struct FileSource {
    int settingsLine;  // the folder last read, in the settings text file
    int filterIndex;   // the entry of the open dialog's filter
    GameFileKind kind;
    const char *failure;
    const char *word;          // the current source after a read
    const char *whileRunning;  // refusal while the game runs; null: none
};

const FileSource &sourceOf(int kind)
{
    static const FileSource sources[] = {
        {5, 3, GameFileKind::Scenario, msg::ScenarioFailed, source::Scenario, nullptr},
        {4, 4, GameFileKind::Creation, msg::CreationFailed, source::Creation, msg::CreationWhileRunning},
        {3, 5, GameFileKind::Edit, msg::EditFailed, source::Edit, msg::EditWhileRunning},
    };
    return sources[kind];
}

// The path up to and including its last separator; empty when it has none.
std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The edit file is known by its name, "EditPrsn.mrv" in any letter case.
bool isEditFileName(const std::string &path)
{
    std::string name = path.substr(path.find_last_of("/\\") + 1);
    for (char &c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return name == "editprsn.mrv";
}

// The refusal of a file beyond the limit, which no game file of any kind comes near.
std::string tooLargeMessage(const FileSource &src, const std::string &path, const char *then)
{
    return "文件 " + forms::ShownPath(path) + " 超过 " + std::to_string(kGameFileSizeLimit >> 20) + " MiB，远超MORAV" +
           src.word + "文件应有的大小，" + then;
}

// The message of a file refused at its opening: the source's own, and what
// the user can act on: the file system's reason (a save), the mark of
// another kind of file.
std::string refusedMessage(const FileSource &src, const std::string &path, const GameFileRefusal &refusal,
                           bool saving)
{
    std::string text = src.failure;
    if (saving && !refusal.fileSystem.empty())
        text += "\n" + forms::ShownPath(path) + "：" + refusal.fileSystem;
    else if (refusal.otherKindsMark)
        text += "\n文件 " + forms::ShownPath(path) + " 带有MORAV剧本文件和创作文件的标记“DRAX%MORAV”，不是MORAV" +
                src.word + "文件。";
    return text;
}

}  // namespace

void TEditorForm::SpBtnReadScenClick() { ReadFile(FileKind::Scenario); }
void TEditorForm::SpBtnReadMakeClick() { ReadFile(FileKind::Creation); }
void TEditorForm::SpBtnReadGlobalClick() { ReadFile(FileKind::Edit); }

void TEditorForm::ReadFile(FileKind which)
{
    CommandGuard guard(*this);
    if (!guard)
        return;
    const FileSource &src = sourceOf(static_cast<int>(which));

    const std::vector<std::string> lines = host().SettingsText();
    forms::FileDialogRequest request;
    request.filter = kFilter;
    request.defaultExt = "mrv";
    // The remembered folder, else the nearest folder above it that exists.
    request.initialDir = platform::nearestFolder(
        src.settingsLine < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(src.settingsLine)] : "");
    request.filterIndex = src.filterIndex;
    const std::optional<std::string> chosen = forms::ui().openFileDialog(request);
    if (!chosen)
        return;
    const std::string &path = *chosen;
    if (HasUnsavedChanges() && !forms::ui().confirmKeeping(msg::DropChanges))
        return;

    ClearLists();
    PageCtrl.setActivePageIndex(TabGeneral);
    StsBar.setPanelText(1, "选中0个对象");

    if (src.whileRunning && host().GameRunning()) {
        forms::ui().showMessage(src.whileRunning);
        ResetToNone();
        return;
    }
    auto fail = [&](const std::string &message) {
        forms::ui().showMessage(message);
        ClearLists();
        ResetToNone();
    };
    if (which == FileKind::Edit && !isEditFileName(path))
        return fail(src.failure);
    std::string why;
    // The file's tables are read in one go, and the records are decoded from
    // those bytes, which the save compares with.
    bool tooLarge = false;
    GameFileRefusal refusal;
    std::unique_ptr<GameFileImage> file =
        GameFileImage::open(path, src.kind, GameFileImage::Extent::Tables, why, &tooLarge, &refusal);
    if (!file)
        return fail(tooLarge ? tooLargeMessage(src, path, "不予读取！") : refusedMessage(src, path, refusal, false));

    // Every table of the source is read whole before any of the window's
    // tables changes: a failed read leaves them as they were.
    const bool big5 = host().BigFiveText();
    auto generals = GeneralTable.Fresh(big5);
    bool read = true;
    switch (which) {
    case FileKind::Scenario: {
        auto forces = ForceTable.Fresh(big5);
        auto legions = LegionTable.Fresh(big5);
        auto cities = CityTable.Fresh(big5);
        auto gates = GateTable.Fresh(big5);
        auto ports = PortTable.Fresh(big5);
        auto treasures = TreasureTable.Fresh(big5);
        read = TGeneralObject::ReadAllFromScenario(*file, generals).ok() &&
               TForceObject::ReadAllFromScenario(*file, forces).ok() &&
               TLegionObject::ReadAllFromScenario(*file, legions).ok() &&
               TCityObject::ReadAllFromScenario(*file, cities).ok() &&
               TGateObject::ReadAllFromScenario(*file, gates).ok() &&
               TPortObject::ReadAllFromScenario(*file, ports).ok() &&
               TTreasureObject::ReadAllFromScenario(*file, treasures).ok();
        if (!read)
            break;
        // The file holds no building names: they come from the fixed list.
        const auto &names = CbBxFixTown.items();
        for (auto &c : cities)
            SetText(c.Name, names[static_cast<std::size_t>(c.Index)]);
        for (auto &g : gates)
            SetText(g.Name, names[static_cast<std::size_t>(t::kFirstGateBuilding + g.Index)]);
        for (auto &p : ports)
            SetText(p.Name, names[static_cast<std::size_t>(t::kFirstPortBuilding + p.Index)]);
        ForceTable.replace(std::move(forces));
        LegionTable.replace(std::move(legions));
        CityTable.replace(std::move(cities));
        GateTable.replace(std::move(gates));
        PortTable.replace(std::move(ports));
        TreasureTable.replace(std::move(treasures));
        break;
    }
    case FileKind::Creation: {
        auto treasures = TreasureTable.Fresh(big5);
        read = TGeneralObject::ReadAllFromMakeData(*file, generals).ok() &&
               TTreasureObject::ReadAllFromMakeData(*file, treasures).ok();
        if (read)
            TreasureTable.replace(std::move(treasures));
        break;
    }
    case FileKind::Edit: {
        // The file holds no names: the generals get their standard names first,
        // which also decide whether a record counts as a general.
        for (auto &g : generals) {
            const auto n = static_cast<std::size_t>(g.Index);
            if (g.Index >= t::kEditPrsnGeneralCount)
                continue;
            SetText(g.Surname, n < CbBxFixXN.items().size() ? CbBxFixXN.items()[n] : std::string());
            SetText(g.GivenName, n < CbBxFixMN.items().size() ? CbBxFixMN.items()[n] : std::string());
            SetText(g.CourtesyName, n < CbBxFixZI.items().size() ? CbBxFixZI.items()[n] : std::string());
        }
        read = TGeneralObject::ReadAllFromEditPrsn(*file, generals).ok();
        break;
    }
    }
    if (!read)
        return fail(src.failure);
    FileRead = file->bytesRead();
    file.reset();
    GeneralTable.replace(std::move(generals));
    SetSource(src.word, path);

    switch (which) {
    case FileKind::Scenario:
        for (int i = 0; i < t::kScenarioGeneralCount; ++i)
            if (GeneralTable.at(i)->IsValid())
                ListRow(LstVwGeneral, TabGeneral, *GeneralTable.at(i), &TEditorForm::FillGeneralRow);
        for (const auto &f : ForceTable.slots())
            ListRow(LstVwCountry, TabForce, f, &TEditorForm::FillForceRow);
        for (const auto &l : LegionTable.slots())
            ListRow(LstVwGroup, TabLegion, l, &TEditorForm::FillLegionRow);
        for (const auto &c : CityTable.slots())
            ListRow(LstVwCity, TabCity, c, &TEditorForm::FillCityRow);
        for (const auto &g : GateTable.slots())
            ListRow(LstVwPass, TabGate, g, &TEditorForm::FillGateRow);
        for (const auto &p : PortTable.slots())
            ListRow(LstVwPort, TabPort, p, &TEditorForm::FillPortRow);
        for (const auto &tr : TreasureTable.slots())
            ListRow(LstVwTreasure, TabTreasure, tr, &TEditorForm::FillTreasureRow);
        break;
    case FileKind::Creation:
        for (int i = t::kMakeDataFirstGeneral; i <= t::kMakeDataLastGeneral; ++i)
            if (GeneralTable.at(i)->IsValid())
                ListRow(LstVwGeneral, TabGeneral, *GeneralTable.at(i), &TEditorForm::FillGeneralRow);
        for (int i = t::kMakeDataFirstTreasure; i <= t::kMakeDataLastTreasure; ++i)
            ListRow(LstVwTreasure, TabTreasure, *TreasureTable.at(i), &TEditorForm::FillTreasureRow);
        break;
    case FileKind::Edit:
        // Every general of the file is listed, also one whose standard name
        // this program does not know (its row shows its number only).
        for (int i = 0; i < t::kEditPrsnGeneralCount; ++i)
            ListRow(LstVwGeneral, TabGeneral, *GeneralTable.at(i), &TEditorForm::FillGeneralRow);
        break;
    }
    // Remembering the folder is a convenience: a settings text file that
    // cannot be saved, or cannot hold the folder's name, does not undo the
    // read. The user is told, with where the next read opens, unless the
    // line holds the folder already. The line is taken as the file holds it
    // now: another instance may have changed it since the dialog opened.
    why.clear();
    const std::string folder = folderOf(path);
    if (host().UpdateSettingsText(src.settingsLine, folder, &why))
        return;
    const std::string before = host().SettingsText().at(static_cast<std::size_t>(src.settingsLine));
    if (before != folder) {
        const std::string next = std::string("下次读取") + src.word + "文件时";
        forms::ui().showMessage("文件已读取，但无法写入ZIZUZUZEV.ini（" + why + "），" +
                                (before.empty() ? next + "不会从此文件夹开始。"
                                                : next + "仍从之前记住的文件夹 " + forms::ShownPath(before) + " 开始。"));
    }
}

void TEditorForm::SaveToFile(FileKind which)
{
    const FileSource &src = sourceOf(static_cast<int>(which));
    std::string why;
    // Opened, checked and read afresh; each changed record is written into
    // those bytes where they are still the bytes the window read it from
    // (what someone else changed elsewhere in the file stays), and the file
    // is replaced in one step at the end (checked once more then), so a save
    // that fails or is killed leaves the old file whole.
    bool tooLarge = false;
    GameFileRefusal refusal;
    std::unique_ptr<GameFileImage> file =
        GameFileImage::open(CurrentFile(), src.kind, GameFileImage::Extent::Whole, why, &tooLarge, &refusal);
    if (!file) {
        forms::ui().showMessage(tooLarge ? tooLargeMessage(src, CurrentFile(), "修改没有保存！")
                                         : refusedMessage(src, CurrentFile(), refusal, true));
        return;
    }
    file->compareWith(FileRead);
    SaveReport report;
    report.inFile = true;
    std::vector<bool *> saved;  // the Changed flags of the records written into the bytes
    auto save = [&](auto &table, int first, int last, auto writer, const char *what, auto name) {
        for (int i = first; i <= last; ++i) {
            auto *record = table.at(i);
            if (!record || !record->Changed)
                continue;
            const TransferResult result = ((*record).*writer)(*file);
            if (result.status == TransferStatus::ChangedSinceRead)
                report.conflicts.push_back(RecordLabel(what, record->Index, name(*record)));
            else if (!result.ok())
                ++report.failed;
            else if (result.status == TransferStatus::Done) {
                ++report.written;
                saved.push_back(&record->Changed);
            }
            forms::ui().processMessages();
        }
    };
    auto generalName = [](const TGeneralObject &g) { return FullName(g); };
    auto otherName = [](const auto &r) { return TextOf(r.Name); };
    switch (which) {
    case FileKind::Scenario:
        save(GeneralTable, 0, t::kScenarioGeneralCount - 1, &TGeneralObject::WriteToScenario, "武将", generalName);
        save(CityTable, 0, t::kCities - 1, &TCityObject::WriteToScenario, "城市", otherName);
        save(GateTable, 0, t::kGates - 1, &TGateObject::WriteToScenario, "关卡", otherName);
        save(PortTable, 0, t::kPorts - 1, &TPortObject::WriteToScenario, "港口", otherName);
        save(TreasureTable, 0, t::kTreasures - 1, &TTreasureObject::WriteToScenario, "宝物", otherName);
        break;
    case FileKind::Creation:
        save(GeneralTable, t::kMakeDataFirstGeneral, t::kMakeDataLastGeneral, &TGeneralObject::WriteToMakeData, "武将",
             generalName);
        save(TreasureTable, t::kMakeDataFirstTreasure, t::kMakeDataLastTreasure, &TTreasureObject::WriteToMakeData,
             "宝物", otherName);
        break;
    case FileKind::Edit:
        save(GeneralTable, 0, t::kEditPrsnGeneralCount - 1, &TGeneralObject::WriteToEditPrsn, "武将", generalName);
        break;
    }
    if (!saved.empty() && !file->commit(why)) {
        // Nothing reached the disk: every record written into the bytes is
        // still to be saved.
        for (bool *changed : saved)
            *changed = true;
        forms::ui().showMessage("无法保存文件 " + forms::ShownPath(file->path()) + "：" + why + "\n修改没有保存！");
        return;
    }
    forms::ui().showMessage(report.message());
}

}  // namespace editor
