// The skill-effect page: loading the effect packages into SkillEffectTable and
// LstVwSkillEffect, the refresh, and the skill-effect writer.
#include "packages/PackagePages.h"

#include "common/Commonfunction.h"
#include "forms/TextLines.h"
#include "forms/Ui.h"
#include "packages/PackageDocument.h"
#include "packages/PackageSettingsElements.h"
#include "packages/PackageWriter.h"
#include "packages/RowIndex.h"
#include "platform/Paths.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <unordered_map>

namespace packages {

namespace {

constexpr const char *EffectPackageFiles[] = {
    "\\effect-conf\\OriginalEffect.vcp", "\\effect-conf\\AdditionalEffect.vcp", "\\effect-conf\\CustomizeEffect.vcp"};

// Tells a progress function the percent `from` + `span` * done / count, when
// it changed since it was last told: a pump at most every percent, whatever
// the number of steps.
class PercentTold {
public:
    explicit PercentTold(const std::function<void(int)> &progress) : progress_(progress) {}
    void operator()(int from, int span, std::size_t done, std::size_t count)
    {
        const int percent =
            from + (count ? static_cast<int>(static_cast<long long>(span) * static_cast<long long>(done) /
                                             static_cast<long long>(count))
                          : span);
        if (progress_ && percent != told_) {
            told_ = percent;
            progress_(percent);
        }
    }
    // Tells the percent last told once more, for the messages it lets run.
    void again()
    {
        if (progress_)
            progress_(std::max(told_, 0));
    }
    bool given() const { return static_cast<bool>(progress_); }

private:
    const std::function<void(int)> &progress_;
    int told_ = -1;
};

// How often the window's messages run while a package's file is read.
constexpr std::chrono::milliseconds ReadingPump{10};
// The size from which a package's file is read beside the window's thread
// even when the reader would take it at once: a smaller one is read in a
// fraction of ReadingPump.
constexpr std::uintmax_t ReadBesideFrom = std::uintmax_t{1} << 20;

// A package file read and parsed: the document's strings lie in its text.
struct PackageRead {
    PackageText text;
    pugi::xml_document doc;
};

// Reads the package file at `path` and parses it. With `wait`, the file's
// read (ReadPackageBytes, which may wait for a file being written) runs on
// a thread of its own and `wait` is called every ReadingPump until it is
// done, so that the window takes its messages meanwhile; null when `wait`
// returns false (a close), the read not taken. The buffer it reads into,
// its deciphering and conversion and the parse are this thread's: their
// memory comes from where every later step of the load takes its own and
// gives back what the steps before let go (memory allocated on the reading
// thread would come from the system anew at every read, and the document's
// would make every later step slower and the peak higher). An unreadable or
// broken file throws.
std::unique_ptr<PackageRead> ReadPackageFile(const std::string &path, const std::function<bool()> &wait)
{
    std::string bytes;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // A small file that the reader takes at once is read here, sooner than a
    // thread would start and hand it back.
    if (wait && (error || size >= ReadBesideFrom || !platform::fileQuietNow(path))) {
        std::string buffer;
        if (!error && size <= MaxPackageFileSize)
            buffer.reserve(static_cast<std::size_t>(size) + 1);
        std::future<std::string> reading = std::async(std::launch::async, [path, buffer = std::move(buffer)]() mutable {
            return ReadPackageBytes(path, std::move(buffer));
        });
        while (reading.wait_for(ReadingPump) != std::future_status::ready)
            if (!wait())
                return nullptr;
        bytes = reading.get();
    } else {
        bytes = ReadPackageBytes(path);
    }
    auto read = std::make_unique<PackageRead>();
    read->text = PackageTextOf(std::move(bytes), path);
    ParsePackageText(read->doc, read->text, path);
    return read;
}

}  // namespace

struct TPackagePages::EffectLoad {
    EffectLoad(PackageHost &host, const std::function<void(int)> &progress) : host(host), told(progress) {}
    PackageHost &host;
    // The row of each effect number loaded since the list was emptied.
    std::unordered_map<int, int> rowOf;
    PercentTold told;
    int package = 0;       // the package loading now, 0 ... 2 of the three
    bool stopped = false;  // a close stopped the load
};

bool TPackagePages::LoadEffectPackage(const std::string &path, EffectLoad &load)
{
    // Each package a third of the load: its items' building three quarters
    // of it, the filling of their rows the rest. The messages that run at
    // each step may ask the window to close, which stops the load.
    const int from = 100 * load.package / 3, span = 100 / 3, building = span * 3 / 4;
    const auto goOn = [&] {
        load.stopped = load.stopped || load.host.PackageLoadStopped();
        return !load.stopped;
    };
    load.told(from, 0, 0, 0);
    if (!goOn())
        return true;
    std::function<bool()> reading;
    if (load.told.given())
        reading = [&] {
            load.told.again();
            return goOn();
        };
    std::unique_ptr<PackageRead> read = ReadPackageFile(path, reading);
    if (!read || !goOn())
        return true;

    std::unique_ptr<TSkillEffectPackage> package;
    try {
        package = std::make_unique<TSkillEffectPackage>(read->doc.document_element(),
                                                        [&](std::size_t done, std::size_t count) {
                                                            load.told(from, building, done, count);
                                                            return goOn();
                                                        });
        // A status list has the troop-status list's options before any
        // value is taken into it or shown.
        if (!load.stopped)
            for (const auto &item : package->Items)
                if (std::ranges::any_of(item->Params, [](const auto &param) { return IsStatusList(*param); }))
                    BuildStatusLists(item->Params, statusRows_,
                                     "特技效果[" + std::to_string(item->SkillEffectIndex) + "-" +
                                         item->SkillEffectName + "]的");
    } catch (const std::exception &e) {
        forms::ui().showMessage("读取特技效果配置文件" + forms::ShownPath(path) + "失败！" + PackageErrorDetail(e));
        return false;
    }
    // The items hold what they took from the document.
    read.reset();
    if (!goOn())
        return true;

    // The columns the package's widest accepted item needs, added at once
    // before its rows: a column at a time would copy the list of columns
    // for each, and an item of tens of thousands of parameters would take
    // minutes.
    std::size_t widest = 0;
    for (const auto &item : package->Items)
        if (item->SkillEffectIndex >= 0 && item->SkillEffectIndex < SkillEffectTableSize)
            widest = std::max(widest, item->Params.size());
    if (widest + 3 > LstVwSkillEffect.columns().size())
        SetParamColumns(LstVwSkillEffect, 3, widest);
    const std::size_t items = package->Items.size();
    for (std::size_t k = 0; k < items; ++k) {
        const auto &item = package->Items[k];
        load.told(from + building, span - building, k, items);
        if (!goOn())
            break;
        const int n = item->SkillEffectIndex;
        if (n >= SkillEffectTableSize) {
            forms::ui().showMessage("无法加载特技效果编号大于60000的特技效果, ID = " + std::to_string(n));
            continue;
        }
        if (n < 0) {
            forms::ui().showMessage("无法加载编号为负数的特技效果, ID = " + std::to_string(n));
            continue;
        }
        // Duplicate numbers: the later item replaces the row of the earlier
        // one, so the list shows what the table holds and the apply writes.
        const auto [at, first] = load.rowOf.try_emplace(n, LstVwSkillEffect.count());
        SkillEffectTable[static_cast<std::size_t>(n)] = item.get();
        forms::ListItem &r = first ? LstVwSkillEffect.add() : LstVwSkillEffect.mutableItem(at->second);
        r.Caption = std::to_string(n);
        r.SubItems = {item->SkillEffectName, item->SkillEffectDescription};
        r.SubItems.reserve(2 + item->Params.size());
        for (const auto &param : item->Params)
            r.SubItems.push_back(ParamCellText(*param));
    }
    // The items whose rows were filled point into it.
    effectPackages_.push_back(std::move(package));
    return true;
}

std::vector<std::string> TPackagePages::LoadEffectPackages(const std::function<void(int percent)> &progress)
{
    closeEditors(SkillEffectEditors);
    LstVwSkillEffect.clear();
    // The packages' status lists are named as those the pages hold.
    FollowStatusRows();
    EffectLoad load(host(), progress);
    std::vector<std::string> failed;
    for (const char *file : EffectPackageFiles) {
        if (load.stopped)
            return failed;
        std::string path = platform::appFile(host().PackageAppPath(), file);
        try {
            if (!LoadEffectPackage(path, load))
                failed.push_back(path);
        } catch (const std::exception &e) {
            // Each package on its own: a missing or broken one is reported
            // and the next one still loads.
            forms::ui().showError(e.what());
            failed.push_back(path);
        }
        ++load.package;
    }
    if (load.stopped)
        return failed;
    LstVwSkillEffect.sort();
    load.told(100, 0, 0, 0);
    return failed;
}

int TPackagePages::LstVwSkillEffectCompare(const forms::ListItem &a, const forms::ListItem &b) const
{
    // A caption that is no number sorts as 0 rather than ending the sort.
    auto number = [](const std::string &caption) {
        try {
            return common::StrToInt(caption);
        } catch (const common::ConvertError &) {
            return 0;
        }
    };
    return common::CompareInt(number(a.Caption), number(b.Caption));
}

void TPackagePages::SpBtnEffectRefreshClick()
{
    if (host().PackageCommandRunning())
        return;
    if (!forms::ui().confirm("重新加载特技效果将会重置现有特技效果的配置参数，确定要继续么？"))
        return;
    // An open editor belongs to a row that is about to go: it closes without
    // storing its value.
    closeEditors(SkillEffectEditors);
    // Tens of thousands of effects take a while: the reload shows how far it
    // has come from its first step on, as the settings load does, with the
    // user's input held, so that the list changes by the packages alone.
    std::vector<std::string> failed, took, notTaken;
    bool stopped = false;  // by a close, for the window that closes
    host().RunLoad(
        [&](const PackageHost::LoadProgress &progress) {
            // The values kept and the letting go of the effects loaded
            // before a twentieth of the reload each, the packages four
            // fifths, the waiting values the rest. A close stops it at its
            // next step.
            PercentTold told(progress);
            told(0, 0, 0, 0);
            PackageHost &pages = host();
            const auto goOn = [&] {
                stopped = stopped || pages.PackageLoadStopped();
                return !stopped;
            };
            // The values of the effects loaded now, as the settings file
            // holds them: those of an effect that does not come back wait for
            // it, as a load's do.
            std::map<int, std::vector<std::pair<std::string, std::string>>> before;
            const std::vector<forms::ListItem> &rows = LstVwSkillEffect.items();
            for (std::size_t r = 0; r < rows.size(); ++r) {
                told(0, 5, r, rows.size());
                if (!goOn())
                    return;
                const TSkillEffectItem *item = EffectOfCaption(rows[r].Caption);
                if (!item || before.contains(item->SkillEffectIndex))
                    continue;
                std::vector<std::pair<std::string, std::string>> values;
                for (std::size_t j = 0; j < item->Params.size(); ++j) {
                    try {
                        if (const std::optional<std::string> text = EffectSettingsText(*item->Params[j]))
                            values.emplace_back("prop" + std::to_string(j), *text);
                    } catch (const settings::UnwritableValue &) {
                        // A value no settings file can hold does not wait.
                    }
                }
                if (!values.empty())
                    before.emplace(item->SkillEffectIndex, std::move(values));
            }
            // The rows and the packages loaded before go at once from the
            // list and the table, and are let go a piece at a time.
            std::fill(SkillEffectTable.begin(), SkillEffectTable.end(), nullptr);
            std::vector<forms::ListItem> oldRows;
            oldRows.swap(LstVwSkillEffect.mutableItems());
            SetParamColumns(LstVwSkillEffect, 3, 0);
            std::vector<std::unique_ptr<TSkillEffectPackage>> oldPackages;
            oldPackages.swap(effectPackages_);
            std::size_t pieces = oldRows.size(), done = 0;
            for (const auto &package : oldPackages)
                pieces += package->Items.size();
            // In the order they were made, as a list emptied at once lets
            // them go: the memory they leave is taken again by the load.
            for (forms::ListItem &row : oldRows) {
                told(5, 5, done++, pieces);
                if (!goOn())
                    return;
                row = {};
            }
            for (const auto &package : oldPackages)
                for (auto &item : package->Items) {
                    told(5, 5, done++, pieces);
                    if (!goOn())
                        return;
                    item.reset();
                }
            oldRows.clear();
            oldPackages.clear();
            failed = LoadEffectPackages([&](int percent) { progress(10 + percent * 8 / 10); });
            if (!goOn())
                return;
            for (auto &[n, values] : before)
                if (!SkillEffectTable[static_cast<std::size_t>(n)])
                    EffectValuesWaiting.insert_or_assign(n, std::move(values));
            TakeWaitingEffectValues(took, notTaken, [&](int percent) { progress(90 + percent / 10); });
        },
        [&] {
            if (stopped)
                return;
            std::string text;
            if (failed.empty()) {
                text = "重新加载特技效果成功！";
            } else {
                std::string loaded, missing;
                for (const char *file : EffectPackageFiles) {
                    const std::string path = platform::appFile(host().PackageAppPath(), file);
                    std::string &to = std::ranges::find(failed, path) != failed.end() ? missing : loaded;
                    to += (to.empty() ? "" : "、") + forms::ShownPath(path);
                }
                text = loaded.empty()
                           ? "重新加载特技效果失败，以下特技效果包没有载入：" + missing + "。"
                           : "已重新加载特技效果包：" + loaded + "。\n以下特技效果包没有载入：" + missing + "。";
            }
            if (!took.empty())
                text += "\n有" + std::to_string(took.size()) + "个特技效果重新加载，取回了等待它们的参数值：" +
                        FirstNamed(took) + "。";
            if (!notTaken.empty())
                text += "\n有" + std::to_string(notTaken.size()) +
                        "个等待其特技效果的参数值不合其位置，没有载入，这些参数保持特技效果包的值：" +
                        FirstNamed(notTaken) + "。";
            if (const std::string waiting = EffectsWaitingText(); !waiting.empty())
                text += "\n" + waiting;
            forms::ui().showMessage(text);
        });
}

void TPackagePages::TakeWaitingEffectValues(std::vector<std::string> &took, std::vector<std::string> &notTaken,
                                            const std::function<void(int percent)> &progress)
{
    PercentTold told(progress);
    if (EffectValuesWaiting.empty()) {
        told(100, 0, 0, 0);
        return;
    }
    const RowIndex rows(LstVwSkillEffect);
    const std::size_t count = EffectValuesWaiting.size();
    std::size_t done = 0;
    for (auto waiting = EffectValuesWaiting.begin(); waiting != EffectValuesWaiting.end(); ++done) {
        told(0, 100, done, count);
        const auto &[n, values] = *waiting;
        TSkillEffectItem *item = SkillEffectTable[static_cast<std::size_t>(n)];
        const int row = item ? rows.first(std::to_string(n)) : -1;
        if (row < 0) {
            ++waiting;
            continue;
        }
        // Taken as a load takes them: a value that does not read is passed
        // over, one that does not fit its place is not taken and is told.
        for (std::size_t i = 0; i < item->Params.size(); ++i) {
            TCustomModifyParam &p = *item->Params[i];
            const auto value =
                std::ranges::find(values, "prop" + std::to_string(i), &std::pair<std::string, std::string>::first);
            if (value == values.end())
                continue;
            const std::optional<TCustomModifyParam> taken =
                EffectValueToTake(p, value->second, std::to_string(n), notTaken);
            if (!taken)
                continue;
            TakeValue(p, *taken);
            auto &sub = LstVwSkillEffect.mutableItem(row).SubItems;
            if (i + 2 < sub.size())
                sub[i + 2] = ParamCellText(p);
        }
        took.push_back("特技效果" + std::to_string(n));
        waiting = EffectValuesWaiting.erase(waiting);
    }
    told(100, 0, 0, 0);
}

void TPackagePages::ApplySkillEffects()
{
    if (LstVwSkillEffect.count() == 0)
        return;
    ApplyLog log;
    log.add("开始写入特技效果...");
    PackageWriteTarget target{host().Game(), host().PackageConvertText(), log};
    std::vector<std::string> unwritten;
    std::string told;
    for (int r = 0; r < LstVwSkillEffect.count(); ++r) {
        TSkillEffectItem *item = EffectOfCaption(LstVwSkillEffect.item(r).Caption);
        if (!item)
            continue;
        const std::string entry =
            "特技效果[" + std::to_string(item->SkillEffectIndex) + "-" + item->SkillEffectName + "]";
        log.add("写入" + entry);
        for (const auto &code : item->Codes)
            WriteCodeEntry(target, *code, code->EnableCode);
        for (const auto &param : item->Params)
            WriteParam(target, *param);
        for (std::string &why : target.unwritten)
            unwritten.push_back(entry + "的" + why);
        target.unwritten.clear();
        for (std::string &line : target.told)
            told += (told.empty() ? "" : "\n") + entry + "的" + line;
        target.told.clear();
        // 80 ... 90 over the rows, whatever their number.
        host().SetProgress(80 + 10 * (r + 1) / LstVwSkillEffect.count());
    }
    // A parameter left unwritten is told in the apply's box, not only in the log.
    finishLog(log, "ApplySkillEffect", unwritten.empty() ? "写入特技效果成功！" : PartUnwritten);
    if (!unwritten.empty())
        forms::ui().showMessage(UnwrittenText("特技效果", unwritten));
    if (!told.empty())
        forms::ui().showMessage(told);
}

}  // namespace packages
