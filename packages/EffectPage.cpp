// The skill-effect page: loading the effect packages into SkillEffectTable and
// LstVwSkillEffect, the refresh, and the skill-effect writer.
#include "packages/PackagePages.h"

#include "common/Commonfunction.h"
#include "forms/TextLines.h"
#include "forms/Ui.h"
#include "packages/PackageDocument.h"
#include "packages/PackageSettingsElements.h"
#include "packages/PackageWriter.h"
#include "platform/Paths.h"

#include <algorithm>
#include <optional>

namespace packages {

namespace {

constexpr const char *EffectPackageFiles[] = {
    "\\effect-conf\\OriginalEffect.vcp", "\\effect-conf\\AdditionalEffect.vcp", "\\effect-conf\\CustomizeEffect.vcp"};

}  // namespace

bool TPackagePages::LoadEffectPackage(const std::string &path)
{
    pugi::xml_document doc;
    LoadPackageDocument(doc, path);  // an unreadable or broken file throws to the caller

    std::unique_ptr<TSkillEffectPackage> package;
    try {
        package = std::make_unique<TSkillEffectPackage>(doc.document_element());
    } catch (const std::exception &e) {
        forms::ui().showMessage("读取特技效果配置文件" + forms::ShownPath(path) + "失败！" + PackageErrorDetail(e));
        return false;
    }

    // Duplicate numbers: the later item replaces the row of the earlier one,
    // so the list shows what the table holds and the apply writes.
    for (const auto &item : package->Items) {
        const int n = item->SkillEffectIndex;
        if (n >= SkillEffectTableSize) {
            forms::ui().showMessage("无法加载特技效果编号大于60000的特技效果, ID = " + std::to_string(n));
            continue;
        }
        if (n < 0) {
            forms::ui().showMessage("无法加载编号为负数的特技效果, ID = " + std::to_string(n));
            continue;
        }
        int row = -1;
        if (SkillEffectTable[static_cast<std::size_t>(n)])
            row = FindCaption(LstVwSkillEffect, std::to_string(n));
        SkillEffectTable[static_cast<std::size_t>(n)] = item.get();
        forms::ListItem &r = row >= 0 ? LstVwSkillEffect.mutableItem(row) : LstVwSkillEffect.add();
        r.Caption = std::to_string(n);
        r.SubItems = {item->SkillEffectName, item->SkillEffectDescription};
        for (std::size_t j = 0; j < item->Params.size(); ++j) {
            if (j + 3 >= LstVwSkillEffect.columns().size()) {
                auto columns = LstVwSkillEffect.columns();
                columns.push_back({"参数" + std::to_string(j + 1), 120, 0, 100, 300});
                LstVwSkillEffect.setColumns(std::move(columns));
            }
            r.SubItems.push_back(ParamCellText(*item->Params[j]));
        }
    }
    effectPackages_.push_back(std::move(package));
    return true;
}

std::vector<std::string> TPackagePages::LoadEffectPackages()
{
    closeEditors(SkillEffectEditors);
    LstVwSkillEffect.clear();
    std::vector<std::string> failed;
    for (const char *file : EffectPackageFiles) {
        std::string path = platform::appFile(host().PackageAppPath(), file);
        try {
            if (!LoadEffectPackage(path))
                failed.push_back(path);
        } catch (const std::exception &e) {
            // Each package on its own: a missing or broken one is reported
            // and the next one still loads.
            forms::ui().showError(e.what());
            failed.push_back(path);
        }
    }
    LstVwSkillEffect.sort();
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
    // The values of the effects loaded now, as the settings file holds them:
    // those of an effect that does not come back wait for it, as a load's do.
    std::map<int, std::vector<std::pair<std::string, std::string>>> before;
    for (const forms::ListItem &row : LstVwSkillEffect.items()) {
        const TSkillEffectItem *item = EffectOfCaption(row.Caption);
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
    std::fill(SkillEffectTable.begin(), SkillEffectTable.end(), nullptr);
    LstVwSkillEffect.clear();
    auto columns = LstVwSkillEffect.columns();
    if (columns.size() > 3)
        columns.resize(3);
    LstVwSkillEffect.setColumns(std::move(columns));
    // Nothing points into the packages loaded before any more.
    effectPackages_.clear();
    const std::vector<std::string> failed = LoadEffectPackages();
    for (auto &[n, values] : before)
        if (!SkillEffectTable[static_cast<std::size_t>(n)])
            EffectValuesWaiting.insert_or_assign(n, std::move(values));
    std::vector<std::string> took, notTaken;
    TakeWaitingEffectValues(took, notTaken);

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
        text = loaded.empty() ? "重新加载特技效果失败，以下特技效果包没有载入：" + missing + "。"
                              : "已重新加载特技效果包：" + loaded + "。\n以下特技效果包没有载入：" + missing + "。";
    }
    if (!took.empty())
        text += "\n有" + std::to_string(took.size()) + "个特技效果重新加载，取回了等待它们的参数值：" +
                FirstNamed(took) + "。";
    if (!notTaken.empty())
        text += "\n有" + std::to_string(notTaken.size()) +
                "个等待其特技效果的参数值不合其位置，没有载入，这些参数保持特技效果包的值：" + FirstNamed(notTaken) +
                "。";
    if (const std::string waiting = EffectsWaitingText(); !waiting.empty())
        text += "\n" + waiting;
    forms::ui().showMessage(text);
}

void TPackagePages::TakeWaitingEffectValues(std::vector<std::string> &took, std::vector<std::string> &notTaken)
{
    for (auto waiting = EffectValuesWaiting.begin(); waiting != EffectValuesWaiting.end();) {
        const auto &[n, values] = *waiting;
        TSkillEffectItem *item = SkillEffectTable[static_cast<std::size_t>(n)];
        const int row = item ? FindCaption(LstVwSkillEffect, std::to_string(n)) : -1;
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
