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

#include <filesystem>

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

std::optional<std::string> FileBytes(const std::string &path)
{
    std::string bytes;
    if (!platform::readWholeFile(path, bytes))
        return std::nullopt;
    return bytes;
}

// Why the items of a package's file as it is now (`now`) do not take the
// values of the items opened from it before (`open`): an item or a parameter
// added or removed, of another type or length. Empty when they do.
std::string ItemsDiffer(const TCustomModifyPackage &open, const TCustomModifyPackage &now)
{
    if (open.Items.size() != now.Items.size())
        return "修改项由" + std::to_string(open.Items.size()) + "个变为" + std::to_string(now.Items.size()) + "个";
    for (std::size_t k = 0; k < open.Items.size(); ++k) {
        const TCustomModifyItem &a = *open.Items[k], &b = *now.Items[k];
        const std::string entry = "修改项[" + a.Caption + "]";
        if (a.Caption != b.Caption)
            return "第" + std::to_string(k + 1) + "个修改项由[" + a.Caption + "]变为[" + b.Caption + "]";
        if (a.Params.size() != b.Params.size())
            return entry + "的参数由" + std::to_string(a.Params.size()) + "个变为" + std::to_string(b.Params.size()) +
                   "个";
        for (std::size_t j = 0; j < a.Params.size(); ++j) {
            const TCustomModifyParam &x = *a.Params[j], &y = *b.Params[j];
            if (x.Type != y.Type)
                return entry + "的参数" + x.Name + "的类型由" + x.Type + "变为" + y.Type;
            if (x.Length != y.Length)
                return entry + "的参数" + x.Name + "的长度由" + std::to_string(x.Length) + "变为" +
                       std::to_string(y.Length);
        }
    }
    return {};
}

// The log lines of an open package written as the page shows it.
constexpr const char *UnsavedOnPage = "该定制包正在自定义页面上打开，写入的是页面上尚未保存的勾选和参数值。";
constexpr const char *ChangedSinceOpened =
    "该定制包正在自定义页面上打开，其文件在打开之后有改动，写入的是页面上的勾选和参数值与文件现在的代码和地址。";
constexpr const char *UnsavedAndChanged = "该定制包正在自定义页面上打开，其文件在打开之后有改动，写入的是页面上尚未"
                                          "保存的勾选和参数值与文件现在的代码和地址。";

}  // namespace

std::unique_ptr<TCustomModifyPackage> TPackagePages::readPackage(const std::string &path, std::string &packageRefused,
                                                                 std::string &valuesRefused,
                                                                 bool *valuesUnreadable) const
{
    pugi::xml_document doc;
    try {
        LoadPackageDocument(doc, path);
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

    const std::string path = listedPackagePath(selected);
    std::string packageRefused, valuesRefused;
    std::unique_ptr<TCustomModifyPackage> package = readPackage(path, packageRefused, valuesRefused);
    if (!package) {
        forms::ui().showMessage(packageRefused);
        return {};
    }

    EdCMPFile.setText(path);
    EdCMPName.setText(package->PackageName);
    EdCMPAuthor.setText(package->PackageAuthor);
    EdCMPDescription.setText(package->PackageDiscription);
    auto columns = LstVwCMItems.columns();
    columns.resize(1);
    LstVwCMItems.setColumns(columns);
    BtnCustomizeApply.setEnabled(true);
    BtnCustomizeSave.setEnabled(true);
    for (std::size_t r = 0; r < package->Items.size(); ++r) {
        TCustomModifyItem &item = *package->Items[r];
        forms::ListItem &row = LstVwCMItems.add();
        row.Caption = item.Caption;
        row.Checked = item.Enabled;
        CustomItemTable[r] = &item;
        for (std::size_t k = 0; k < item.Params.size(); ++k) {
            if (k + 1 >= LstVwCMItems.columns().size()) {
                columns = LstVwCMItems.columns();
                columns.push_back({"参数" + std::to_string(k + 1), 120, 0, 100, 300});
                LstVwCMItems.setColumns(std::move(columns));
            }
            LstVwCMItems.mutableItem(static_cast<int>(r)).SubItems.push_back(ParamCellText(*item.Params[k]));
        }
    }
    // The package shown before is no longer reachable from any row.
    openedPackageBytes_ = FileBytes(path);
    savedValues_ = ValueTextsOf(*package);
    openPackage_ = std::move(package);
    return valuesRefused;
}

std::unique_ptr<TCustomModifyPackage> TPackagePages::openPackageToWrite(std::string &why, std::string &note) const
{
    const std::string path = EdCMPFile.text();
    std::string valuesRefused;
    std::unique_ptr<TCustomModifyPackage> now = readPackage(path, why, valuesRefused);
    if (!now)
        return nullptr;
    const auto changed = [&](const std::string &what) {
        why = "定制包文件 " + forms::ShownPath(path) + " 中" + what + "。";
        return nullptr;
    };
    if (const std::string differs = ItemsDiffer(*openPackage_, *now); !differs.empty())
        return changed(differs);
    // The page's ticks and values; one that does not fit its place as the
    // file now gives it is left unwritten and told by the writer, as any.
    for (std::size_t k = 0; k < now->Items.size(); ++k) {
        const TCustomModifyItem &shown = *openPackage_->Items[k];
        TCustomModifyItem &item = *now->Items[k];
        item.Enabled = shown.Enabled;
        for (std::size_t j = 0; j < item.Params.size(); ++j) {
            const TCustomModifyParam &value = *shown.Params[j];
            TCustomModifyParam &param = *item.Params[j];
            // A status list holds the names and values the page built.
            if (value.Type == "ValueList" && !value.PreList.empty() && value.PreList == param.PreList) {
                param.ItemNames = value.ItemNames;
                param.ItemValues = value.ItemValues;
            }
            TakeValue(param, value);
        }
    }
    const bool unsaved = ValueTextsOf(*openPackage_) != savedValues_;
    const bool fileChanged = FileBytes(path) != openedPackageBytes_;
    note = unsaved && fileChanged ? UnsavedAndChanged : unsaved ? UnsavedOnPage : fileChanged ? ChangedSinceOpened : "";
    return now;
}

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
    std::error_code failed;
    if (!std::filesystem::is_regular_file(EdCMPFile.text(), failed))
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
    std::string why, note;
    const std::unique_ptr<TCustomModifyPackage> package = openPackageToWrite(why, note);
    if (!package)
        return why;
    writePackage(*package, EdCMPFile.text(), noted ? note : std::string());
    return {};
}

void TPackagePages::writePackage(const TCustomModifyPackage &package, const std::string &path, const std::string &note)
{
    if (package.Items.empty())
        return;
    ApplyLog log;
    log.add("加载自定义包: " + path);
    if (!note.empty())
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
    std::vector<std::string> lines;
    for (int r = 0; r < LstVwCMItems.count() && r < CustomItemTableSize; ++r) {
        const TCustomModifyItem *item = CustomItemTable[static_cast<std::size_t>(r)];
        if (!item)
            continue;
        std::string line = "Item" + std::to_string(r) + ":" + (LstVwCMItems.item(r).Checked ? "T" : "F") + ",";
        for (const auto &param : item->Params) {
            if (std::string why = StoredValueRefusal(*param, "修改项【" + item->Caption + "】", "保存"); !why.empty()) {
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
    if (openPackage_)
        savedValues_ = ValueTextsOf(*openPackage_);
    return true;
}

}  // namespace packages
