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
// (the file is not of this package as it is now). Returns why it was not
// taken (naming the file, the line and the parameter); empty when it was, or
// when there is none.
std::string TakeValuesFile(TCustomModifyPackage &package, const std::string &valuesPath)
{
    std::string bytes;
    if (!platform::readWholeFile(valuesPath, bytes))
        return {};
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

// Whether the ticks and values of two packages of one file differ.
bool ValuesDiffer(const TCustomModifyPackage &a, const TCustomModifyPackage &b)
{
    if (a.Items.size() != b.Items.size())
        return true;
    for (std::size_t k = 0; k < a.Items.size(); ++k) {
        const TCustomModifyItem &x = *a.Items[k], &y = *b.Items[k];
        if (x.Enabled != y.Enabled || x.Params.size() != y.Params.size())
            return true;
        for (std::size_t j = 0; j < x.Params.size(); ++j)
            if (StoredValueText(*x.Params[j]) != StoredValueText(*y.Params[j]))
                return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<TCustomModifyPackage> TPackagePages::readPackage(const std::string &path, std::string &packageRefused,
                                                                 std::string &valuesRefused) const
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
    valuesRefused = TakeValuesFile(*package, path + "v");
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
    openPackage_ = std::move(package);
    return valuesRefused;
}

bool TPackagePages::openPackageUnsaved() const
{
    // What opening the package again would show: its files as they are.
    std::string packageRefused, valuesRefused;
    const std::unique_ptr<TCustomModifyPackage> saved = readPackage(EdCMPFile.text(), packageRefused, valuesRefused);
    return !saved || ValuesDiffer(*saved, *openPackage_);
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
    if (host().PackageCommandRunning())
        return;
    if (!host().PackageGameAttached()) {
        forms::ui().showMessage("未找到MORAVPK.exe内存区！");
        return;
    }
    host().Game().startApplyRecord();
    try {
        // The page's items and values as they were when the apply began.
        const forms::InputHold held;
        ApplyCustomPackage();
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
    if (SavePackageValues())
        forms::ui().showMessage("保存成功");
}

std::string TPackagePages::openPackageNamed() const { return packageNamed(EdCMPFile.text()); }

void TPackagePages::ApplyCustomPackage(const std::string &note)
{
    if (LstVwCMItems.count() == 0 || !openPackage_)
        return;
    writePackage(*openPackage_, EdCMPFile.text(), note);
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
    return true;
}

}  // namespace packages
