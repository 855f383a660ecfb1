// The package list of the custom-package page: listing the folder, the load
// priorities and the automatic application at the end of every apply.
#include "packages/PackagePages.h"

#include "common/Commonfunction.h"
#include "forms/TextLines.h"
#include "forms/Ui.h"
#include "packages/RowIndex.h"
#include "platform/Paths.h"
#include "platform/SystemText.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>

namespace packages {

namespace {

// The priority number of a row; nothing for an empty text or one that is no integer.
std::optional<int> numberOf(const forms::ListItem &row)
{
    if (row.SubItems.empty() || row.SubItems[0].empty())
        return std::nullopt;
    try {
        return common::StrToInt(row.SubItems[0]);
    } catch (const common::ConvertError &) {
        return std::nullopt;
    }
}

bool hasNumber(const forms::ListItem &row) { return !row.SubItems.empty() && !row.SubItems[0].empty(); }

int packageToNumber(const forms::ListView &list, const RowIndex &rows, const std::string &name);

void setNumber(forms::ListItem &row, const std::string &text)
{
    if (row.SubItems.empty())
        row.SubItems.resize(1);
    row.SubItems[0] = text;
}

}  // namespace

void TPackagePages::ListCustomPackages()
{
    LstVwCMPackage.clear();
    std::vector<std::string> names = platform::folderEntries(platform::appFile(host().PackageAppPath(), "\\customize"));
    // The listing is in name order, so a package comes before the longer
    // names that begin with its name.
    std::sort(names.begin(), names.end());
    for (const std::string &name : names) {
        if (platform::AsciiLowerCase(common::FileNameExtension(name)) != ".vcp")
            continue;
        forms::ListItem &row = LstVwCMPackage.add();
        row.Caption = name.substr(0, name.size() - 4);
        row.SubItems = {""};
        row.Data = name;
    }
}

int TPackagePages::LstVwCMPackageCompare(const forms::ListItem &a, const forms::ListItem &b) const
{
    return common::CompareInt(numberOf(a).value_or(999), numberOf(b).value_or(999));
}

void TPackagePages::SpBtnCMPRefreshClick()
{
    if (host().PackageCommandRunning())
        return;
    // The order as the settings file would keep it: the numbered packages,
    // each by its own file, and the names that wait for their package.
    const std::vector<AutoEntry> remembered = autoEntries();
    ListCustomPackages();
    // Packages found again keep their order, numbered 1 ... N; a name whose
    // package is not there (moved, being copied) waits for it in its place,
    // as a load's names do, and one that waited takes its number.
    AutoOrderWaiting.clear();
    int next = 1;
    const RowIndex byFile(LstVwCMPackage, &forms::ListItem::Data);
    const RowIndex byName(LstVwCMPackage);
    for (const AutoEntry &entry : remembered) {
        const int r = !entry.file.empty() ? byFile.first(entry.file) : packageToNumber(LstVwCMPackage, byName, entry.name);
        if (r >= 0 && !hasNumber(LstVwCMPackage.item(r)))
            setNumber(LstVwCMPackage.mutableItem(r), std::to_string(next++));
        else if (r < 0)
            AutoOrderWaiting.emplace_back(next - 1, entry.name);
    }
    LstVwCMPackage.sort();
    if (const std::string waiting = AutoPackagesWaitingText(); !waiting.empty())
        forms::ui().showMessage(waiting);
}

void TPackagePages::SpBtnCMPAutoClick()
{
    int selected = LstVwCMPackage.selectedIndex();
    if (selected < 0 || hasNumber(LstVwCMPackage.item(selected)))
        return;
    int m = 1;
    for (const auto &row : LstVwCMPackage.items())
        if (std::optional<int> v = numberOf(row); v && *v >= m)
            m = *v + 1;
    setNumber(LstVwCMPackage.mutableItem(selected), std::to_string(m));
    LstVwCMPackage.sort();
}

void TPackagePages::SpBtnCMPManualClick()
{
    int selected = LstVwCMPackage.selectedIndex();
    if (selected < 0 || !hasNumber(LstVwCMPackage.item(selected)))
        return;
    std::optional<int> n = numberOf(LstVwCMPackage.item(selected));
    setNumber(LstVwCMPackage.mutableItem(selected), "");
    if (n)
        for (auto &row : LstVwCMPackage.mutableItems())
            if (std::optional<int> v = numberOf(row); v && *v > *n)
                setNumber(row, std::to_string(*v - 1));
    LstVwCMPackage.sort();
}

namespace {

// Swaps the selected package's number n with the package numbered n + delta;
// nothing changes when no package has that number.
void swapPriority(forms::ListView &list, int delta)
{
    int selected = list.selectedIndex();
    if (selected < 0)
        return;
    std::optional<int> n = numberOf(list.item(selected));
    if (!n)
        return;
    for (int r = 0; r < list.count(); ++r) {
        if (r != selected && numberOf(list.item(r)) == *n + delta) {
            setNumber(list.mutableItem(selected), std::to_string(*n + delta));
            setNumber(list.mutableItem(r), std::to_string(*n));
            list.sort();
            return;
        }
    }
}

}  // namespace

void TPackagePages::SpBtnCMPUpGradeClick() { swapPriority(LstVwCMPackage, -1); }

void TPackagePages::SpBtnCMPDownGradeClick() { swapPriority(LstVwCMPackage, +1); }

void TPackagePages::ApplyAutoPackages()
{
    autoPackageWriting_.clear();
    autoPackageOrigins_.clear();
    // The packages left out, each why and named, for one box at the end.
    std::vector<std::string> leftOut;
    LstVwCMPackage.sort();
    int c = 0;
    while (c < LstVwCMPackage.count()) {
        bool numbered = hasNumber(LstVwCMPackage.item(c));
        ++c;
        if (!numbered)
            break;
    }
    for (int k = 0; k < c; ++k) {
        if (hasNumber(LstVwCMPackage.item(k))) {
            const std::string path = listedPackagePath(k);
            // After a failed write the package it failed in stays named.
            if (!host().Game().writingEnded())
                autoPackageWriting_ = LstVwCMPackage.item(k).Caption;
            // Its writes carry its own number, so that a place it writes
            // names it.
            const game::Origin step = host().Game().origin();
            const std::uint32_t serial = host().Game().newTrail();
            autoPackageOrigins_[serial] = LstVwCMPackage.item(k).Caption;
            host().Game().setOrigin({step.step, serial, -1});
            // The package open on the page is written as it stands there,
            // unsaved ticks and values included, and its log says when they
            // are unsaved; any other one is read from its file and its values
            // file, and the page stays as the user left it.
            const bool onPage = EdCMPFile.text() == path;
            std::string refused, packageRefused;
            bool unreadable = false;
            std::unique_ptr<TCustomModifyPackage> package;
            if (!onPage)
                package = readPackage(path, packageRefused, refused, &unreadable);
            // A package left out of this apply: why, in its log and the box,
            // the package named; the other packages go on.
            const std::string named = "定制包“" + LstVwCMPackage.item(k).Caption + "”";
            const auto leaveOut = [&](const std::string &why, const std::string &shown, const std::string &reason) {
                ApplyLog log;
                log.add("加载自定义包: " + path);
                log.add(why);
                finishLog(log, "ApplyCMP", named + reason + "，该定制包这次没有写入。");
                leftOut.push_back(why + "\n" + shown + reason);
            };
            if (!packageRefused.empty()) {
                // A package that cannot be opened (a default that does not
                // fit its place, ...) is named with its file, as a values
                // file that does not fit is.
                leaveOut(packageRefused, named + "（" + forms::ShownPath(path) + "）", "无法打开");
            } else if (!refused.empty()) {
                // A values file that does not fit its package, or that
                // cannot be read: nothing of the package goes into the game
                // (its own values are not what the user chose).
                leaveOut(refused + "。", named, unreadable ? "的值文件无法读取" : "的值文件不合该定制包");
            } else if (onPage && !openValuesRefused_.empty() && !pageValuesUnsaved()) {
                // Opened without its values file, the page shows the
                // package's own values, which the user did not choose: left
                // out as any package whose values file is not taken, until
                // the user sets values on the page.
                leaveOut(openValuesRefused_ + "。", named,
                         std::string("在自定义页面上打开时其值文件") +
                             (openValuesUnreadable_ ? "无法读取" : "不合该定制包") + "，页面上显示的是定制包自己的值");
            } else if (onPage) {
                // Its file's items no longer take the page's values (or the
                // file is gone): left out, named with its file.
                if (const std::string why = ApplyCustomPackage(true); !why.empty())
                    leaveOut(why, named + "（" + forms::ShownPath(path) + "）", OpenedBeforeFileChanged);
            } else {
                writePackage(*package, path, {});
            }
            host().Game().setOrigin(step);
        }
        // 90 ... 100 over the packages, however many there are.
        host().SetProgress(90 + 10 * (k + 1) / c);
    }
    if (leftOut.size() == 1)
        forms::ui().showMessage(leftOut[0] + "，该定制包这次没有写入游戏，其余定制包照常应用。");
    else if (!leftOut.empty())
        forms::ui().showMessage(FirstLines(
            "有" + std::to_string(leftOut.size()) + "个定制包这次没有写入游戏，其余定制包照常应用：", leftOut, "。"));
}

std::vector<std::pair<int, std::string>> TPackagePages::AutoOrder()
{
    LstVwCMPackage.sort();
    std::vector<std::pair<int, std::string>> out;
    for (const auto &row : LstVwCMPackage.items())
        if (std::optional<int> v = numberOf(row))
            out.emplace_back(*v, row.Caption);
    return out;
}

namespace {

// The row that a name of a settings file numbers: of the packages listed
// under that name, letter case included, that have no number yet, the file
// of the name and ".vcp", else the first ("Y" is Y.VCP when there is no
// Y.vcp); -1 when none is left. `rows` are the list's rows by caption.
int packageToNumber(const forms::ListView &list, const RowIndex &rows, const std::string &name)
{
    int other = -1;
    for (int r = rows.first(name); r >= 0; r = rows.next(r)) {
        const forms::ListItem &row = list.item(r);
        if (hasNumber(row))
            continue;
        if (row.Data == name + ".vcp")
            return r;
        if (other < 0)
            other = r;
    }
    return other;
}

bool numberedAs(const forms::ListView &list, const RowIndex &rows, const std::string &name)
{
    for (int r = rows.first(name); r >= 0; r = rows.next(r))
        if (hasNumber(list.item(r)))
            return true;
    return false;
}

}  // namespace

void TPackagePages::SetAutoOrder(std::vector<std::pair<int, std::string>> entries)
{
    for (auto &row : LstVwCMPackage.mutableItems())
        setNumber(row, "");
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    AutoOrderWaiting.clear();
    const RowIndex rows(LstVwCMPackage);
    int next = 1;
    for (const auto &[number, name] : entries) {
        if (int r = packageToNumber(LstVwCMPackage, rows, name); r >= 0)
            setNumber(LstVwCMPackage.mutableItem(r), std::to_string(next++));
        else if (rows.first(name) < 0)
            AutoOrderWaiting.emplace_back(next - 1, name);
    }
    LstVwCMPackage.sort();
}

std::vector<TPackagePages::AutoEntry> TPackagePages::autoEntries()
{
    LstVwCMPackage.sort();
    const RowIndex byName(LstVwCMPackage);
    std::vector<AutoEntry> out;
    // A name that waits goes after as many automatic packages as came
    // before it in its file, and the numbers after it move up by one; one
    // whose package has a number now is that package.
    int last = 0, shift = 0;
    std::size_t w = 0, k = 0;
    const auto waiting = [&](std::size_t before) {
        for (; w < AutoOrderWaiting.size() && AutoOrderWaiting[w].first <= before; ++w)
            if (!numberedAs(LstVwCMPackage, byName, AutoOrderWaiting[w].second)) {
                out.push_back({++last, AutoOrderWaiting[w].second, {}});
                ++shift;
            }
    };
    waiting(0);
    for (const forms::ListItem &row : LstVwCMPackage.items()) {
        const std::optional<int> v = numberOf(row);
        if (!v)
            continue;
        last = *v + shift;
        out.push_back({last, row.Caption, row.Data});
        waiting(++k);
    }
    waiting(std::numeric_limits<std::size_t>::max());
    return out;
}

std::vector<std::pair<int, std::string>> TPackagePages::AutoOrderToSave()
{
    std::vector<std::pair<int, std::string>> out;
    for (AutoEntry &entry : autoEntries())
        out.emplace_back(entry.number, std::move(entry.name));
    return out;
}

std::vector<std::string> TPackagePages::AutoPackagesWaiting() const
{
    std::vector<std::string> names;
    const RowIndex rows(LstVwCMPackage);
    for (const auto &[before, name] : AutoOrderWaiting)
        if (!numberedAs(LstVwCMPackage, rows, name))
            names.push_back(name);
    return names;
}

}  // namespace packages
