// The custom-package page: opening a package into LstVwCMItems and
// CustomItemTable, switching items, the custom-package writer and the values
// file (*.vcpv) beside each package.
#include "packages/PackagePages.h"

#include "common/Commonfunction.h"
#include "common/TextCodec.h"
#include "forms/TextLines.h"
#include "forms/Ui.h"
#include "packages/PackageDocument.h"
#include "packages/PackageWriter.h"
#include "packages/ValueText.h"
#include "platform/Paths.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

namespace packages {

void TPackagePages::LstVwCMPackageDblClick()
{
    const std::string refused = OpenSelectedPackage();
    if (!refused.empty())
        forms::ui().showMessage(refused + "。\n该值文件没有载入，现在显示的是定制包自己的值。");
}

void TPackagePages::closeOpenPackage()
{
    closeEditors(CMPEditors);
    EdCMPFile.setText("");
    EdCMPName.setText("");
    EdCMPAuthor.setText("");
    EdCMPDescription.setLines({});
    LstVwCMItems.clear();
    BtnCustomizeApply.setEnabled(false);
    BtnCustomizeSave.setEnabled(false);
    // Until a package is open again no row leads anywhere.
    std::fill(CustomItemTable.begin(), CustomItemTable.end(), nullptr);
    openedPackageBytes_.reset();
    savedValues_.clear();
    openValuesRefused_.clear();
    openValuesUnreadable_ = false;
}

std::string TPackagePages::listedPackagePath(int row) const
{
    return platform::appFolderFile(host().PackageAppPath(), "\\customize", LstVwCMPackage.item(row).Data);
}

namespace {

// The package of a file as the user's boxes name it: 定制包“<its list caption>”,
// the file name without ".vcp" (on Linux a "\" is part of it).
std::string packageNamed(const std::string &path)
{
    std::string name = std::filesystem::path(path).filename().string();
    if (name.size() >= 4)
        name.resize(name.size() - 4);
    return "定制包“" + name + "”";
}

// Takes the values file `valuesPath` into the package, whole or not at all:
// nothing of a file that holds a line beyond the package's last item, a value
// beyond its item's last parameter or one that does not fit its parameter
// (the file is not of this package as it is now), nor of one that exists
// and cannot be read (a folder, a FIFO, no permission, a failed read), which
// sets `unreadable`. Returns why it was not taken (naming the file, the line
// and the parameter, or the reason it cannot be read); empty when it was, or
// when there is none.
std::string TakeValuesFile(TCustomModifyPackage &package, const std::string &valuesPath, bool &unreadable)
{
    std::string bytes, why;
    unreadable = false;
    if (!platform::readWholeFile(valuesPath, bytes, &why)) {
        // No values file: the package's own values.
        std::error_code failed;
        if (std::filesystem::symlink_status(valuesPath, failed).type() == std::filesystem::file_type::not_found)
            return {};
        unreadable = true;
        return "无法读取值文件 " + forms::ShownPath(valuesPath) + "：" + why;
    }
    std::vector<std::string> lines = forms::SplitLines(common::GbkToUtf8(bytes));
    const std::size_t rows = package.Items.size();
    const auto at = [&valuesPath](std::size_t k) {
        return "值文件 " + forms::ShownPath(valuesPath) + " 第" + std::to_string(k + 1) + "行";
    };
    // Each line read: its check state and the values of its item's first
    // parameters.
    struct Line {
        bool checked = false;
        std::vector<std::string> values;
    };
    std::vector<Line> read(std::min(lines.size(), rows));
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k >= rows) {
            if (lines[k].empty())
                continue;
            return at(k) + "超出定制包的最后一个修改项（共" + std::to_string(rows) + "项）";
        }
        const TCustomModifyItem &item = *package.Items[k];
        std::string rest = lines[k];
        if (std::size_t colon = rest.find(':'); colon != std::string::npos)
            rest.erase(0, colon + 1);
        std::string check;
        if (std::size_t comma = rest.find(','); comma != std::string::npos) {
            check = rest.substr(0, comma);
            rest.erase(0, comma + 1);
        }
        read[k].checked = check == "T";
        read[k].values = SplitValues(rest);
        if (read[k].values.size() > item.Params.size())
            return at(k) + "的值多于修改项“" + item.Caption + "”的" + std::to_string(item.Params.size()) + "个参数";
        for (std::size_t j = 0; j < read[k].values.size(); ++j)
            if (std::optional<std::string> why = StoredValueMisfit(*item.Params[j], read[k].values[j]))
                return at(k) + "：" + *why;
    }
    for (std::size_t k = 0; k < read.size(); ++k) {
        TCustomModifyItem &item = *package.Items[k];
        item.Enabled = read[k].checked;
        for (std::size_t j = 0; j < read[k].values.size(); ++j)
            SetStoredValue(*item.Params[j], read[k].values[j]);
    }
    return {};
}

// The ticks and values of a package, item by item, as its values file
// holds them.
PackageValueTexts ValueTextsOf(const TCustomModifyPackage &package)
{
    PackageValueTexts texts;
    for (const auto &item : package.Items) {
        auto &[enabled, values] = texts.emplace_back(item->Enabled, std::vector<std::optional<std::string>>{});
        for (const auto &param : item->Params)
            values.push_back(StoredValueText(*param));
    }
    return texts;
}

// Pairs the entries the page shows (`shown`, items or parameters) with those
// of the package's file now (`now`) by their names (`name`): the k-th entry
// of a name on the page with the k-th of that name in the file, wherever the
// file now lists it. The model lets two entries share a name; those keep
// their order among themselves. `pairs[i]` is the entry of `now` for shown
// entry i. Why they do not pair (`named` gives an entry's name as the user
// reads it): an entry the page shows is gone or renamed, the file has one
// that the page does not show, or another number of entries of one name.
// Empty when they pair.
template <class Entry> std::string PairByName(const std::vector<std::unique_ptr<Entry>> &shown,
                                              const std::vector<std::unique_ptr<Entry>> &now, std::string Entry::*name,
                                              const std::function<std::string(const std::string &)> &named,
                                              std::vector<std::size_t> &pairs)
{
    std::map<std::string, std::vector<std::size_t>> inFile;
    for (std::size_t j = 0; j < now.size(); ++j)
        inFile[(*now[j]).*name].push_back(j);
    std::map<std::string, std::size_t> onPage;
    for (const auto &entry : shown)
        ++onPage[(*entry).*name];
    const auto count = [](const std::string &text, std::size_t a, std::size_t b) {
        return text + "由" + std::to_string(a) + "个变为" + std::to_string(b) + "个";
    };
    std::map<std::string, std::size_t> taken;
    pairs.clear();
    for (const auto &entry : shown) {
        const std::string &n = (*entry).*name;
        const std::size_t k = taken[n]++;
        const auto at = inFile.find(n);
        if (at == inFile.end())
            return "没有" + named(n) + "（已删除或改名）";
        if (k >= at->second.size())
            return count(named(n), onPage[n], at->second.size());
        pairs.push_back(at->second[k]);
    }
    for (const auto &entry : now) {
        const std::string &n = (*entry).*name;
        const std::size_t files = inFile[n].size();
        if (const auto at = onPage.find(n); at == onPage.end())
            return "多了自定义页面上没有的" + named(n);
        else if (at->second != files)
            return count(named(n), at->second, files);
    }
    return {};
}

// Why the options of a list the page shows (`shown`) are not those of the
// file now (`now`): another number of them, or another name at a place (the
// page's choice would then be another option). Empty when they are the same
// names in the same order, whatever their bytes.
std::string OptionsDiffer(const TCustomModifyParam &shown, const TCustomModifyParam &now, const std::string &named)
{
    const std::vector<std::string> &a = shown.ItemNames, &b = now.ItemNames;
    if (a.size() != b.size())
        return named + "的选项由" + std::to_string(a.size()) + "个变为" + std::to_string(b.size()) + "个";
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k] != b[k])
            return named + "的第" + std::to_string(k + 1) + "个选项由“" + a[k] + "”变为“" + b[k] + "”";
    return {};
}

// Whether two lists are status lists of one kind: their options are the
// troop-status list's, the same rows by the same index, whatever names the
// rows had when each was read.
bool SameStatusList(const TCustomModifyParam &a, const TCustomModifyParam &b)
{
    return IsStatusList(a) && a.PreList == b.PreList;
}

// Puts the ticks and values the page shows (`shown`) into the package as its
// file holds it now (`now`), each into the item and parameter it was shown
// for, by caption and name; the page's choice of a list with the option
// bytes the file holds now (of a status list, the same row of the
// troop-status list). Why that cannot be done (an item or a
// parameter the page shows gone or renamed, one added, of another type or
// length, a list whose options now differ in names, number or order);
// empty when it was. A value that does not fit its place as the file now
// gives it is left unwritten and told by the writer, as any; `misfit`, when
// given, names the first that fits on the page and not in the file now.
// Every command that writes the open package, into the game or into its
// values file, pairs the page with the file through this one.
std::string TakePageValues(const TCustomModifyPackage &shown, TCustomModifyPackage &now, std::string *misfit = nullptr)
{
    std::vector<std::size_t> items;
    const auto item = [](const std::string &caption) { return "修改项[" + caption + "]"; };
    if (std::string why = PairByName(shown.Items, now.Items, &TCustomModifyItem::Caption, item, items); !why.empty())
        return why;
    // Checked whole before anything is taken.
    std::vector<std::vector<std::size_t>> params(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TCustomModifyItem &a = *shown.Items[i], &b = *now.Items[items[i]];
        const std::string entry = item(a.Caption);
        const auto param = [&entry](const std::string &name) { return entry + "的参数" + name; };
        if (std::string why = PairByName(a.Params, b.Params, &TCustomModifyParam::Name, param, params[i]); !why.empty())
            return why;
        for (std::size_t j = 0; j < a.Params.size(); ++j) {
            const TCustomModifyParam &x = *a.Params[j], &y = *b.Params[params[i][j]];
            const std::string named = param(x.Name);
            if (x.Type != y.Type)
                return named + "的类型由" + x.Type + "变为" + y.Type;
            if (x.Length != y.Length)
                return named + "的长度由" + std::to_string(x.Length) + "变为" + std::to_string(y.Length);
            if ((x.Type == "ValueList" && !SameStatusList(x, y)) || x.Type == "MultiCheck")
                if (std::string why = OptionsDiffer(x, y, named); !why.empty())
                    return why;
        }
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TCustomModifyItem &from = *shown.Items[i];
        TCustomModifyItem &to = *now.Items[items[i]];
        to.Enabled = from.Enabled;
        for (std::size_t j = 0; j < from.Params.size(); ++j) {
            const TCustomModifyParam &value = *from.Params[j];
            TCustomModifyParam &param = *to.Params[params[i][j]];
            TakeValue(param, value);
            if (misfit && misfit->empty())
                if (const std::optional<std::string> why = ValueMisfit(param); why && !ValueMisfit(value))
                    *misfit = item(from.Caption) + "的" + *why;
        }
    }
    return {};
}

// Why the open package's file `path` does not take the page's values
// (`differs`), as the user is told.
std::string InPackageFile(const std::string &path, const std::string &differs)
{
    return "定制包文件 " + forms::ShownPath(path) + " 中" + differs + "。";
}

// Whether nothing is at a package file's path any more (moved, renamed,
// removed): its values are then saved as the page shows them, for the file
// once it is back.
bool PackageFileAway(const std::string &path)
{
    std::error_code failed;
    return std::filesystem::status(path, failed).type() == std::filesystem::file_type::not_found;
}

// What the save of an open package's values says, after the package's name,
// when its file no longer takes them.
constexpr const char *NotSavedAfterFileChanged =
    "在自定义页面上打开之后其文件有改动，值文件没有保存，页面上的勾选和参数值保持不变。";

// The log lines of an open package written as the page shows it.
constexpr const char *UnsavedOnPage = "该定制包正在自定义页面上打开，写入的是页面上尚未保存的勾选和参数值。";
constexpr const char *ChangedSinceOpened =
    "该定制包正在自定义页面上打开，其文件在打开之后有改动，写入的是页面上的勾选和参数值与文件现在的代码和地址。";
constexpr const char *UnsavedAndChanged = "该定制包正在自定义页面上打开，其文件在打开之后有改动，写入的是页面上尚未"
                                          "保存的勾选和参数值与文件现在的代码和地址。";

// The log line of an open package whose values file was not taken when it
// was opened (`unreadable`: it could not be read), written as the page shows
// it: the values the user set there (`set`) or the package's own.
std::string ValuesFileNotTakenNote(bool unreadable, bool fileChanged, bool set)
{
    return std::string("该定制包正在自定义页面上打开，其值文件在打开时") +
           (unreadable ? "无法读取" : "不合该定制包，没有载入") + "，" +
           (fileChanged ? "其文件在打开之后有改动，" : "") + "写入的是页面上" +
           (set ? "设置的勾选和参数值" : "显示的定制包自己的勾选和参数值") +
           (fileChanged ? "与文件现在的代码和地址。" : "。");
}

}  // namespace

std::unique_ptr<TCustomModifyPackage> TPackagePages::readPackage(const std::string &path, std::string &packageRefused,
                                                                 std::string &valuesRefused,
                                                                 bool *valuesUnreadable, std::string *fileBytes) const
{
    pugi::xml_document doc;
    try {
        LoadPackageDocument(doc, path, fileBytes);
    } catch (const std::exception &e) {
        // A file that cannot be read, deciphered or parsed is refused in the
        // words of one whose content the model refuses.
        packageRefused = "读取自定义配置文件失败！" + std::string(e.what()) + "。";
        return nullptr;
    }
    std::unique_ptr<TCustomModifyPackage> package;
    try {
        package = std::make_unique<TCustomModifyPackage>(doc.document_element());
    } catch (const std::exception &e) {
        packageRefused = "读取自定义配置文件失败！" + PackageErrorDetail(e);
        return nullptr;
    }
    if (package->Items.size() > static_cast<std::size_t>(CustomItemTableSize)) {
        // Every row needs a slot of the item table.
        packageRefused =
            "读取自定义配置文件失败！自定义包的修改项不能超过" + std::to_string(CustomItemTableSize) + "个。";
        return nullptr;
    }
    // A status list has the troop-status list's options before its values
    // file is read: the index it keeps means the same status as on the page.
    try {
        const std::vector<StatusRow> statusRows = host().PackageStatusRows();
        for (const auto &item : package->Items)
            BuildStatusLists(item->Params, statusRows, "修改项[" + item->Caption + "]的");
    } catch (const std::exception &e) {
        packageRefused = "读取自定义配置文件失败！" + PackageErrorDetail(e);
        return nullptr;
    }
    bool unreadable = false;
    valuesRefused = TakeValuesFile(*package, path + "v", unreadable);
    if (valuesUnreadable)
        *valuesUnreadable = unreadable;
    return package;
}

std::string TPackagePages::OpenSelectedPackage()
{
    int selected = LstVwCMPackage.selectedIndex();
    if (selected < 0)
        return {};
    closeOpenPackage();
    // The package's status lists are named as those the pages hold.
    FollowStatusRows();

    const std::string path = listedPackagePath(selected);
    std::string packageRefused, valuesRefused;
    bool valuesUnreadable = false;
    std::string bytes;
    std::unique_ptr<TCustomModifyPackage> package =
        readPackage(path, packageRefused, valuesRefused, &valuesUnreadable, &bytes);
    if (!package) {
        forms::ui().showMessage(packageRefused);
        return {};
    }

    EdCMPFile.setText(path);
    EdCMPName.setText(package->PackageName);
    EdCMPAuthor.setText(package->PackageAuthor);
    EdCMPDescription.setText(package->PackageDiscription);
    // A column per parameter position of the widest item, set at once.
    std::size_t widest = 0;
    for (const auto &item : package->Items)
        widest = std::max(widest, item->Params.size());
    SetParamColumns(LstVwCMItems, 1, widest);
    BtnCustomizeApply.setEnabled(true);
    BtnCustomizeSave.setEnabled(true);
    for (std::size_t r = 0; r < package->Items.size(); ++r) {
        TCustomModifyItem &item = *package->Items[r];
        forms::ListItem &row = LstVwCMItems.add();
        row.Caption = item.Caption;
        row.Checked = item.Enabled;
        CustomItemTable[r] = &item;
        row.SubItems.reserve(item.Params.size());
        for (const auto &param : item.Params)
            row.SubItems.push_back(ParamCellText(*param));
    }
    // The package shown before is no longer reachable from any row.
    openedPackageBytes_ = std::move(bytes);
    savedValues_ = ValueTextsOf(*package);
    openPackage_ = std::move(package);
    openValuesRefused_ = valuesRefused;
    openValuesUnreadable_ = valuesUnreadable;
    return valuesRefused;
}

std::unique_ptr<TCustomModifyPackage> TPackagePages::pageValuesInFileNow(std::string &why, bool fitting,
                                                                         std::string *fileBytes) const
{
    const std::string path = EdCMPFile.text();
    std::string valuesRefused, misfit;
    std::unique_ptr<TCustomModifyPackage> now = readPackage(path, why, valuesRefused, nullptr, fileBytes);
    if (!now)
        return nullptr;
    std::string differs = TakePageValues(*openPackage_, *now, fitting ? &misfit : nullptr);
    if (differs.empty())
        differs = misfit;
    if (!differs.empty()) {
        why = InPackageFile(path, differs);
        return nullptr;
    }
    return now;
}

std::unique_ptr<TCustomModifyPackage>
TPackagePages::openPackageToWrite(std::string &why, std::vector<std::string> &notes, bool noted) const
{
    std::string bytes;
    std::unique_ptr<TCustomModifyPackage> now = pageValuesInFileNow(why, false, &bytes);
    if (!now)
        return nullptr;
    const bool unsaved = pageValuesUnsaved();
    const bool fileChanged = openedPackageBytes_ != bytes;
    notes.clear();
    if (!openValuesRefused_.empty())
        notes = {openValuesRefused_ + "。",
                 ValuesFileNotTakenNote(openValuesUnreadable_, noted && fileChanged, unsaved)};
    else if (noted && (unsaved || fileChanged))
        notes = {unsaved && fileChanged ? UnsavedAndChanged : unsaved ? UnsavedOnPage : ChangedSinceOpened};
    return now;
}

bool TPackagePages::pageValuesUnsaved() const { return openPackage_ && ValueTextsOf(*openPackage_) != savedValues_; }

void TPackagePages::LstVwCMItemsChange(int row)
{
    if (row < 0 || row >= LstVwCMItems.count() || row >= CustomItemTableSize)
        return;
    if (TCustomModifyItem *item = CustomItemTable[static_cast<std::size_t>(row)])
        item->Enabled = LstVwCMItems.item(row).Checked;
}

void TPackagePages::setItemChecked(int row, bool on)
{
    LstVwCMItems.setChecked(row, on);
    LstVwCMItemsChange(row);
}

void TPackagePages::NCheckAllClick()
{
    for (int r = 0; r < LstVwCMItems.count(); ++r)
        setItemChecked(r, true);
}

void TPackagePages::NCheckNoneClick()
{
    for (int r = 0; r < LstVwCMItems.count(); ++r)
        setItemChecked(r, false);
}

void TPackagePages::NCheckReverseClick()
{
    for (int r = 0; r < LstVwCMItems.count(); ++r)
        setItemChecked(r, !LstVwCMItems.item(r).Checked);
}

void TPackagePages::BtnCustomizeApplyClick()
{
    if (host().PackageCommandRunning() || !TakeOpenEditors())
        return;
    if (!host().PackageGameAttached()) {
        forms::ui().showMessage("未找到MORAVPK.exe内存区！");
        return;
    }
    // Gone since it was attached (the window's next look would find so):
    // nothing was written, and nothing ended during the command.
    if (const std::string gone = host().PackageGameGone(); !gone.empty()) {
        forms::ui().showMessage(gone);
        return;
    }
    host().Game().startApplyRecord();
    try {
        // The page's items and values as they were when the apply began.
        const forms::InputHold held;
        if (const std::string why = ApplyCustomPackage(); !why.empty()) {
            forms::ui().showMessage(why + "\n" + openPackageNamed() + OpenedBeforeFileChanged + "，没有写入游戏。");
            return;
        }
    } catch (const std::exception &e) {
        forms::ui().showError(e.what());
        return;
    }
    const std::string ended = host().PackageWritingEnded();
    if (!ended.empty())
        forms::ui().showMessage(ended);
    else if (!cmpUnwritten_.empty())
        forms::ui().showMessage(UnwrittenText(openPackageNamed(), cmpUnwritten_) + "\n其余修改已写入。");
    else
        forms::ui().showMessage("应用成功！");
}

void TPackagePages::BtnCustomizeSaveClick()
{
    if (!TakeOpenEditors() || !SavePackageValues())
        return;
    // Saved beside a package file that is no longer there (moved, renamed),
    // the values serve no package until it is back.
    if (PackageFileAway(EdCMPFile.text()))
        forms::ui().showMessage("保存成功，但定制包文件 " + forms::ShownPath(EdCMPFile.text()) +
                                " 已不在原处（被移走或改名），该值文件要等定制包文件回到原处才会被使用。");
    else
        forms::ui().showMessage("保存成功");
}

std::string TPackagePages::openPackageNamed() const { return packageNamed(EdCMPFile.text()); }

std::string TPackagePages::ApplyCustomPackage(bool noted)
{
    if (LstVwCMItems.count() == 0 || !openPackage_)
        return {};
    std::string why;
    std::vector<std::string> notes;
    const std::unique_ptr<TCustomModifyPackage> package = openPackageToWrite(why, notes, noted);
    if (!package)
        return why;
    writePackage(*package, EdCMPFile.text(), notes);
    return {};
}

void TPackagePages::writePackage(const TCustomModifyPackage &package, const std::string &path,
                                 const std::vector<std::string> &notes)
{
    if (package.Items.empty())
        return;
    ApplyLog log;
    log.add("加载自定义包: " + path);
    for (const std::string &note : notes)
        log.add(note);
    log.add("开始写入自定义修改...");
    PackageWriteTarget target{host().Game(), host().PackageConvertText(), log};
    cmpUnwritten_.clear();
    std::string told;
    for (const auto &item : package.Items) {
        const std::string entry = "修改项[" + item->Caption + "]";
        log.add("写入" + entry);
        for (const auto &code : item->Codes)
            WriteCodeEntry(target, *code, item->Enabled ? code->EnableCode : code->DisableCode);
        if (item->Enabled)
            for (const auto &param : item->Params)
                WriteParam(target, *param);
        for (std::string &why : target.unwritten)
            cmpUnwritten_.push_back(entry + "的" + why);
        target.unwritten.clear();
        for (std::string &line : target.told)
            told += (told.empty() ? "" : "\n") + entry + "的" + line;
        target.told.clear();
    }
    // After a failed write (in this package or before it) the log ends
    // with the failure; a parameter left unwritten keeps it from success.
    finishLog(log, "ApplyCMP", cmpUnwritten_.empty() ? "写入自定义修改成功！" : PartUnwritten);
    // Within an apply its box tells them; the page's own command tells them
    // in its closing box.
    if (!cmpUnwritten_.empty() && host().Game().gathering())
        forms::ui().showMessage(UnwrittenText(packageNamed(path), cmpUnwritten_));
    if (!told.empty())
        forms::ui().showMessage(told);
}

// ---- Values file ----

std::string TPackagePages::PackageValuesPath() const { return EdCMPFile.text() + "v"; }

bool TPackagePages::SavePackageValues()
{
    if (!openPackage_)
        return false;
    const std::string path = EdCMPFile.text();
    // The values file is read back against the package file as it is at the
    // next open, line by line and value by value: it is written for the file
    // as it is now, each tick and value in the place of the item and
    // parameter the page shows it for. A file that is away keeps the page's
    // layout, that of the file when it was opened.
    std::unique_ptr<TCustomModifyPackage> now;
    if (!PackageFileAway(path)) {
        // Fitting: a value of the page that does not fit its parameter as the
        // file now gives it would make the next open refuse the whole file.
        std::string why;
        now = pageValuesInFileNow(why, true);
        if (!now) {
            forms::ui().showMessage(why + "\n" + openPackageNamed() + NotSavedAfterFileChanged);
            return false;
        }
    }
    const TCustomModifyPackage &saved = now ? *now : *openPackage_;
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < saved.Items.size(); ++k) {
        const TCustomModifyItem &item = *saved.Items[k];
        std::string line = "Item" + std::to_string(k) + ":" + (item.Enabled ? "T" : "F") + ",";
        for (const auto &param : item.Params) {
            if (std::string why = StoredValueRefusal(*param, "修改项【" + item.Caption + "】", "保存"); !why.empty()) {
                forms::ui().showMessage(why);
                return false;
            }
            line += *StoredValueText(*param) + ",";
        }
        lines.push_back(std::move(line));
    }
    std::string why;
    if (!platform::writeWholeFile(PackageValuesPath(), common::GbkTextLines(lines), &why)) {
        forms::ui().showMessage("无法写入文件 " + forms::ShownPath(PackageValuesPath()) + "：" + why);
        return false;
    }
    // The values file holds what the page shows now.
    savedValues_ = ValueTextsOf(*openPackage_);
    openValuesRefused_.clear();
    openValuesUnreadable_ = false;
    return true;
}

}  // namespace packages
