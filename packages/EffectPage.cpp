// The skill-effect page: loading the effect packages into SkillEffectTable and
// LstVwSkillEffect, the refresh, and the skill-effect writer.
#include "packages/PackagePages.h"

#include "common/Commonfunction.h"
#include "forms/TextLines.h"
#include "forms/Ui.h"
#include "packages/PackageDocument.h"
#include "packages/PackageWriter.h"
#include "platform/Paths.h"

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
    std::fill(SkillEffectTable.begin(), SkillEffectTable.end(), nullptr);
    LstVwSkillEffect.clear();
    auto columns = LstVwSkillEffect.columns();
    if (columns.size() > 3)
        columns.resize(3);
    LstVwSkillEffect.setColumns(std::move(columns));
    // Nothing points into the packages loaded before any more.
    effectPackages_.clear();
    const std::vector<std::string> failed = LoadEffectPackages();
    if (failed.empty()) {
        forms::ui().showMessage("重新加载特技效果成功！");
        return;
    }
    std::string paths;
    for (const std::string &path : failed)
        paths += (paths.empty() ? "" : "、") + forms::ShownPath(path);
    forms::ui().showMessage("重新加载特技效果失败，以下特技效果包没有载入：" + paths);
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
