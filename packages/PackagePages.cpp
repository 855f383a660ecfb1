/*
 * Builds the controls of the effect page and the custom-package page, connects their events to the
 * handlers, and holds the helpers both pages share for columns, lookups, message texts and logs.
 * The constructor gives the controls their start state and connects the events last, so nothing it
 * sets can reach a handler. Texts about what still waits for its effect or package are put
 * together from the waiting lists and are empty when nothing waits. An apply's log goes through
 * finishLog, which saves it at once or, while the game's writes are being gathered, queues it
 * until SaveGatheredLogs gives it its last line.
 */
#include "packages/PackagePages.h"

#include "common/Commonfunction.h"
#include "forms/Ui.h"
#include "packages/PackageWriter.h"
#include "packages/RowIndex.h"

#include <algorithm>
#include <string_view>

namespace packages {

namespace {

// The last line of a package's log whose writes went in but for those that
// stayed out with a refused page's places.
constexpr std::string_view PartLeftOut = "部分修改因一页的检查未通过而没有写入，其余修改已写入。";

// The tag is the bare step: "- 100" and "+ 100" both carry 100. The direction comes from the
// handler that connectPackagePages gives the button.
forms::SpeedButton &stepButton(forms::SpeedButton &b, const char *caption, int tag)
{
    b.setCaption(caption);
    b.Tag = tag;
    return b;
}

}  // namespace

TParamEditors::TParamEditors(forms::Form *f, const std::string &single, const std::string &list,
                             const std::string &multi)
    : Single(f, single), List(f, list), Multi(f, multi, {{"", 60}}, true)
{
    hideAll();
}

void TParamEditors::hideAll()
{
    Single.setVisible(false);
    List.setVisible(false);
    Multi.setVisible(false);
}

// Both tables start with null in every slot, so a number whose entry has not been filled is found
// as null, as EffectOfCaption relies on.
TPackagePages::TPackagePages(forms::Form *f)
    : TSEffect(f, "TSEffect", "特技效果"),
      LstVwSkillEffect(f, "LstVwSkillEffect", {{"编号", 40, 0, 40}, {"名称", 90, 0, 60}, {"说明", 160, 0, 120}}),
      SpBtnEffectRefresh(f, "SpBtnEffectRefresh"),
      SpBtnEffectExport(f, "SpBtnEffectExport"),
      SpBtnEffectImport(f, "SpBtnEffectImport"),
      EdItemNumber(f, "EdItemNumber", "0"),
      SpBtnItemUpW(f, "SpBtnItemUpW"),
      SpBtnItemUpQ(f, "SpBtnItemUpQ"),
      SpBtnItemUpB(f, "SpBtnItemUpB"),
      SpBtnItemDownB(f, "SpBtnItemDownB"),
      SpBtnItemDownQ(f, "SpBtnItemDownQ"),
      SpBtnItemDownW(f, "SpBtnItemDownW"),
      SkillEffectEditors(f, "EdSkillEffectParamSingle", "CbBxSkillEffectParamList", "CkBxSkillEffectParamMulti"),
      EdSkillEffectParamSingle(SkillEffectEditors.Single),
      CbBxSkillEffectParamList(SkillEffectEditors.List),
      CkBxSkillEffectParamMulti(SkillEffectEditors.Multi),
      TSVCP(f, "TSVCP", "自定义"),
      PnlCMFile(f, "PnlCMFile"),
      SpBtnCMPRefresh(f, "SpBtnCMPRefresh"),
      SpBtnCMPAuto(f, "SpBtnCMPAuto"),
      SpBtnCMPManual(f, "SpBtnCMPManual"),
      SpBtnCMPUpGrade(f, "SpBtnCMPUpGrade"),
      SpBtnCMPDownGrade(f, "SpBtnCMPDownGrade"),
      LstVwCMPackage(f, "LstVwCMPackage", {{"定制包名称", 160, 0, 160, 160}, {"加载顺序", 75, 0, 75, 75}}),
      PnlCMPackage(f, "PnlCMPackage"),
      LblCMPName(f, "LblCMPName", "定制包名称:"),
      LblCMPAuthor(f, "LblCMPAuthor", "定制包作者:"),
      LblCMPDescription(f, "LblCMPDescription", "定制包简介:"),
      LblCMPFile(f, "LblCMPFile", "定制包文件:"),
      EdCMPName(f, "EdCMPName"),
      EdCMPAuthor(f, "EdCMPAuthor"),
      EdCMPDescription(f, "EdCMPDescription"),
      EdCMPFile(f, "EdCMPFile"),
      LstVwCMItems(f, "LstVwCMItems", {{"   修改项名称", 150, 0, 100, 300}}, true),
      NCheckAll(f, "NCheckAll", "全部选中"),
      NCheckNone(f, "NCheckNone", "全部取消"),
      NCheckReverse(f, "NCheckReverse", "全部反选"),
      BtnCustomizeApply(f, "BtnCustomizeApply", "应用"),
      BtnCustomizeSave(f, "BtnCustomizeSave", "保存"),
      CMPEditors(f, "EdCMPParamSingle", "CbBxCMPParamList", "CkBxCMPParamMulti"),
      EdCMPParamSingle(CMPEditors.Single),
      CbBxCMPParamList(CMPEditors.List),
      CkBxCMPParamMulti(CMPEditors.Multi),
      SkillEffectTable(SkillEffectTableSize, nullptr),
      CustomItemTable(CustomItemTableSize, nullptr),
      form_(f)
{
    LstVwSkillEffect.setHint("双击参数可以进行设置");
    SpBtnEffectRefresh.setHint("重新加载特技效果配置");
    SpBtnEffectExport.setHint("单独导出效果配置");
    SpBtnEffectImport.setHint("单独导入效果配置");
    // Five digits are enough for the highest effect number, 59999; the length alone does not keep
    // out a number such as 70000.
    EdItemNumber.setMaxLength(5);
    EdItemNumber.setHint("输入编号快速定位特技效果");
    stepButton(SpBtnItemUpW, "- 10000", 10000);
    stepButton(SpBtnItemUpQ, "- 1000", 1000);
    stepButton(SpBtnItemUpB, "- 100", 100);
    stepButton(SpBtnItemDownB, "+ 100", 100);
    stepButton(SpBtnItemDownQ, "+ 1000", 1000);
    stepButton(SpBtnItemDownW, "+ 10000", 10000);

    SpBtnCMPRefresh.setHint("重新加载自定义目录");
    SpBtnCMPAuto.setHint("设为自动加载");
    SpBtnCMPManual.setHint("设为手动加载");
    SpBtnCMPUpGrade.setHint("优先级提升");
    SpBtnCMPDownGrade.setHint("优先级下降");
    EdCMPName.setReadOnly(true);
    EdCMPAuthor.setReadOnly(true);
    EdCMPFile.setReadOnly(true);
    LstVwCMItems.setHint("双击参数可以进行设置");
    // No package is open yet, so there is nothing to apply or save.
    BtnCustomizeApply.setEnabled(false);
    BtnCustomizeSave.setEnabled(false);

    connectPackagePages();
}

TPackagePages::~TPackagePages() = default;

// The handlers capture `this`, so the pages must stay at one address for as long as the controls
// can raise events.
void TPackagePages::connectPackagePages()
{
    LstVwSkillEffect.OnCompare = [this](const forms::ListItem &a, const forms::ListItem &b) {
        return LstVwSkillEffectCompare(a, b);
    };
    // A click can come with no row selected; the index is then negative and is not passed on.
    LstVwSkillEffect.OnClick = [this] {
        int row = LstVwSkillEffect.selectedIndex();
        if (row >= 0)
            LstVwSkillEffectSelectItem(row, true);
    };
    SpBtnEffectRefresh.OnClick = [this] { SpBtnEffectRefreshClick(); };
    SpBtnEffectExport.OnClick = [this] { SpBtnEffectExportClick(); };
    SpBtnEffectImport.OnClick = [this] { SpBtnEffectImportClick(); };
    EdItemNumber.OnKeyPress = [this](char32_t &key) { EdItemNumberKeyPress(key); };
    // `b` is captured by value: the loop variable is gone after the loop, while the button it
    // points to is a member and lives as long as the handler.
    for (forms::SpeedButton *b : {&SpBtnItemUpW, &SpBtnItemUpQ, &SpBtnItemUpB})
        b->OnClick = [this, b] { SpBtnItemUpClick(*b); };
    for (forms::SpeedButton *b : {&SpBtnItemDownB, &SpBtnItemDownQ, &SpBtnItemDownW})
        b->OnClick = [this, b] { SpBtnItemDownClick(*b); };
    EdSkillEffectParamSingle.OnKeyPress = [this](char32_t &key) { EdSkillEffectParamSingleKeyPress(key); };

    LstVwCMPackage.OnCompare = [this](const forms::ListItem &a, const forms::ListItem &b) {
        return LstVwCMPackageCompare(a, b);
    };
    // The running command is checked here for the double click; the refresh button's handler makes
    // the same check itself.
    LstVwCMPackage.OnDblClick = [this] {
        if (!host().PackageCommandRunning())
            LstVwCMPackageDblClick();
    };
    LstVwCMItems.OnItemChecked = [this](int row) { LstVwCMItemsChange(row); };
    SpBtnCMPRefresh.OnClick = [this] { SpBtnCMPRefreshClick(); };
    SpBtnCMPAuto.OnClick = [this] { SpBtnCMPAutoClick(); };
    SpBtnCMPManual.OnClick = [this] { SpBtnCMPManualClick(); };
    SpBtnCMPUpGrade.OnClick = [this] { SpBtnCMPUpGradeClick(); };
    SpBtnCMPDownGrade.OnClick = [this] { SpBtnCMPDownGradeClick(); };
    NCheckAll.OnClick = [this] { NCheckAllClick(); };
    NCheckNone.OnClick = [this] { NCheckNoneClick(); };
    NCheckReverse.OnClick = [this] { NCheckReverseClick(); };
    BtnCustomizeApply.OnClick = [this] { BtnCustomizeApplyClick(); };
    BtnCustomizeSave.OnClick = [this] { BtnCustomizeSaveClick(); };
    EdCMPParamSingle.OnKeyPress = [this](char32_t &key) { EdCMPParamSingleKeyPress(key); };
}

void PackageHost::RunLoad(const std::function<void(const LoadProgress &progress)> &load,
                          const std::function<void()> &then)
{
    {
        // The hold lives in this inner block only, so it has ended before `then` runs. It also
        // ends when `load` throws, and `then` is not called in that case.
        const forms::InputHold held;
        load([this](int percent) { SetProgress(percent); });
    }
    then();
}

void TPackagePages::SetParamColumns(forms::ListView &list, std::size_t fixed, std::size_t params)
{
    std::vector<forms::ListColumn> columns = list.columns();
    // Cuts off the parameter columns of an earlier call, so that calls do not pile them up. The
    // min keeps resize from adding blank columns to a list that has fewer than `fixed`. With fixed
    // 3 and params 2, a list of 5 columns is cut to 3 and gets 参数1 and 参数2.
    columns.resize(std::min(columns.size(), fixed));
    columns.reserve(fixed + params);
    for (std::size_t j = 0; j < params; ++j)
        columns.push_back({"参数" + std::to_string(j + 1), 120, 0, 100, 300});
    list.setColumns(std::move(columns));
}

// The first row whose caption is exactly `text`, or -1. Each call walks the rows, so code that
// looks up many captions builds a RowIndex instead, as EffectsWaiting does.
int TPackagePages::FindCaption(const forms::ListView &list, const std::string &text)
{
    for (int r = 0; r < list.count(); ++r)
        if (list.item(r).Caption == text)
            return r;
    return -1;
}

TSkillEffectItem *TPackagePages::EffectOfCaption(const std::string &caption) const
{
    try {
        // The range is checked before the cast, since a negative number would turn into a huge
        // index. A caption that is no integer ends in the catch, so callers see null for it just
        // as for an empty slot.
        int n = common::StrToInt(caption);
        return n >= 0 && n < SkillEffectTableSize ? SkillEffectTable[static_cast<std::size_t>(n)] : nullptr;
    } catch (const common::ConvertError &) {
        return nullptr;
    }
}

std::vector<int> TPackagePages::EffectsWaiting() const
{
    std::vector<int> numbers;
    const RowIndex rows(LstVwSkillEffect);
    // An effect that has its row by now no longer counts as waiting, even if its values are still
    // in the map. The row is found by the plain decimal caption, 7 as "7".
    for (const auto &[n, values] : EffectValuesWaiting)
        if (rows.first(std::to_string(n)) < 0)
            numbers.push_back(n);
    return numbers;
}

std::string TPackagePages::FirstNamed(const std::vector<std::string> &texts)
{
    // Seven texts give the first five, joined by "；", and then "……"; exactly five give no "……".
    constexpr std::size_t named = 5;
    std::string joined;
    for (std::size_t i = 0; i < texts.size() && i < named; ++i)
        joined += (i ? "；" : "") + texts[i];
    if (texts.size() > named)
        joined += "……";
    return joined;
}

namespace {

// The values or numbers kept as read, for the next save to write back.
std::string WaitingSentence(const std::vector<std::string> &names, const std::string &what)
{
    // The empty result tells callers that there is nothing to show; SpBtnCMPRefreshClick opens its
    // box only for a text that is not empty.
    if (names.empty())
        return {};
    // The count covers all names although at most five are listed. It stands directly before
    // `what`, which therefore has to begin with its measure word "个".
    return "有" + std::to_string(names.size()) + what + "，原样保留，再次保存配置时照原样写回：" +
           TPackagePages::FirstNamed(names) + "。";
}

}  // namespace

std::string TPackagePages::EffectsWaitingText() const
{
    std::vector<std::string> effects;
    for (int n : EffectsWaiting())
        effects.push_back("特技效果" + std::to_string(n));
    return WaitingSentence(effects,
                           "个特技效果没有加载（其特技效果包这次没有载入），配置文件中它们的参数值等待其特技效果");
}

std::string TPackagePages::AutoPackagesWaitingText() const
{
    std::vector<std::string> names;
    for (const std::string &name : AutoPackagesWaiting())
        names.push_back("“" + name + "”");
    return WaitingSentence(names,
                           "个自动加载的定制包在customize文件夹中没有找到，配置文件中它们的加载顺序等待其定制包");
}

std::string TPackagePages::FirstLines(std::string head, const std::vector<std::string> &lines, const char *end)
{
    // There may be many: the box names the first ones.
    constexpr std::size_t named = 10;
    // `end` closes each listed line but not the "……" line: twelve lines give the head, ten lines
    // with `end`, and "……".
    for (std::size_t i = 0; i < lines.size() && i < named; ++i)
        head += "\n" + lines[i] + end;
    if (lines.size() > named)
        head += "\n……";
    return head;
}

std::string TPackagePages::UnwrittenText(const std::string &what, const std::vector<std::string> &notes)
{
    return FirstLines(what + "中有" + std::to_string(notes.size()) + "个参数的值不合其位置，没有写入游戏：", notes);
}

void TPackagePages::finishLog(const ApplyLog &log, const std::string &prefix, const std::string &success)
{
    // While writes are gathered it is not yet known whether they will go in, so the log is kept
    // with both its prefix and its success line for SaveGatheredLogs to choose from.
    if (host().Game().gathering()) {
        pendingLogs_.push_back({log, prefix, success});
        return;
    }
    // After a failed write the log ends with the failure.
    const std::string ended = host().PackageWritingEnded();
    ApplyLog whole = log;
    whole.add(ended.empty() ? success : ended);
    saveLog(whole, prefix);
}

void TPackagePages::SaveGatheredLogs(const std::string &ended, bool wroteNothing)
{
    // The queue is emptied before any log is saved, because saving can open a message box; a log
    // queued from then on starts a new list and does not disturb this loop. The clear is needed
    // since a moved-from vector is not promised to be empty.
    std::vector<PendingLog> logs = std::move(pendingLogs_);
    pendingLogs_.clear();
    autoPackageOrigins_.clear();
    // settle stands to the left of `&&` so that it runs for each log, even when wroteNothing
    // already rules out the success line.
    for (PendingLog &pending : logs) {
        // A log whose writes all went in ends with its success, unless the
        // apply wrote nothing; one whose writes a refused page's places took
        // along says so.
        const bool whole = pending.log.settle(host().Game()) && !wroteNothing;
        // A log that is not whole ends with the apply's failure text if there is one; the line
        // about the part left out is used only when `ended` is empty.
        pending.log.add(whole ? pending.success : !ended.empty() ? ended : std::string(PartLeftOut));
        saveLog(pending.log, pending.prefix);
    }
}

void TPackagePages::saveLog(const ApplyLog &log, const std::string &prefix)
{
    if (!host().PackageLogOn())
        return;
    // Shown once the writing it records has ended: the log alone is lost.
    std::string why;
    // A failed save is shown and not thrown, so SaveGatheredLogs goes on to the next log; each log
    // that fails gets its own box.
    if (!log.save(host().PackageAppPath(), prefix, &why))
        forms::ui().showMessage("无法写入应用日志（" + prefix + "）：" + why +
                                "。日志没有保存，对游戏的写入不受影响。");
}

}  // namespace packages
