// The settings-file commands of the tool bar: load, save, the default
// settings and the game launch.
#include "app/CommandScope.h"
#include "app/MainUnit.h"
#include "app/PageList.h"
#include "app/SettingsTextFile.h"
#include "app/SmallDialogs.h"
#include "editor/EditorUnit.h"
#include "forms/TextLines.h"
#include "forms/Ui.h"
#include "packages/SkillTable.h"
#include "platform/Launch.h"
#include "platform/Paths.h"
#include "platform/SystemText.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

namespace app {

namespace {

constexpr const char *SettingsFilter = "Morav VARN 配置文件(*.varn)|*.varn|所有文件(*.*)|*.*";
constexpr const char *SettingsDefaultExt = "*.varn";
constexpr const char *MsgBadSettings = "错误的配置格式或内容！";
constexpr const char *MsgNotSettingsFile = "所选文件不是Morav VARN配置文件！";
constexpr const char *MsgDefaultConfirm = "当前未保存的配置将丢失，确定要恢复默认配置么？";
constexpr const char *MsgDefaultFailed = "加载默认配置时出错！";
constexpr const char *DefaultSettingsFile = "\\default.varn";
constexpr const char *MsgGameRunning = "MORAVPK.exe已打开！";
constexpr const char *MsgGameHeldElsewhere = "MORAVPK.exe已打开，并已由另一个VARN使用！";
constexpr const char *MsgNoGamePath = "没有找到MORAVPK.exe的路径！";
constexpr const char *MsgCannotStart = "无法启动MORAVPK.exe：";
constexpr const char *AdviceWine = "请确认已安装Wine，或以环境变量VARN_WINE指定启动游戏的命令！";
constexpr const char *StatusWaitingForGame = " 等待MORAVPK启动...";
constexpr const char *MsgLaunchStopped = "已停止等待打开游戏时启动的MORAVPK，没有写入任何修改。";
constexpr const char *MsgWineLeftRunning =
    "Wine仍在运行：它启动的MORAVPK出现后不带任何修改，直到点击“应用修改”。";
constexpr const char *MsgGameLeftRunning = "打开游戏时启动的MORAVPK仍在运行，不带任何修改，直到点击“应用修改”。";
constexpr const char *MsgGameOfAnotherVersionLeftRunning =
    "打开游戏时启动的MORAVPK版本不是PK1.1，它仍在运行，不带任何修改：修改只能写入PK1.1版本的MORAVPK。";
constexpr const char *MsgEarlierLaunchsWineRuns =
    "上次打开游戏时启动的Wine仍在运行，MORAVPK可能还在启动：请等它出现后点击“应用修改”，或结束它后再打开游戏。";
constexpr const char *MsgEarlierLaunchsGameRuns =
    "上次打开游戏时启动的MORAVPK仍在运行：请等它就绪后点击“应用修改”，或结束它后再打开游戏。";
constexpr const char *MsgEarlierLaunchsGameOfAnotherVersionRuns =
    "上次打开游戏时启动的MORAVPK版本不是PK1.1，它仍在运行，不带任何修改：修改只能写入PK1.1版本的MORAVPK，"
    "结束它后才能再打开游戏。";
constexpr const char *GameFilter = "MORAVPK执行文件(moravpk.exe)|moravpk.exe";
constexpr int LaunchPause = 2000;
constexpr int LaunchLook = 100;          // ms between two looks for the started game
constexpr std::size_t WineLinesShown = 12;  // the last lines of Wine's error output shown
constexpr std::size_t FailedElementBoxes = 3;   // failed elements of a load shown one box each
constexpr std::size_t FailedElementNames = 20;  // further ones named in the summary box

// Why the launch could not start Wine, with what to do.
std::string StartFailedMessage(const platform::Launch &launch, const platform::GamePath &game)
{
    const platform::Start &start = launch.start;
    const std::string why = platform::SystemErrorText(start.error);
    switch (start.failure) {
    case platform::StartFailure::NotFound:
        return std::string(MsgCannotStart) + "没有找到Wine（" + forms::ShownPath(launch.wine) + "）。" + AdviceWine;
    case platform::StartFailure::Folder:
        return std::string(MsgCannotStart) + "无法进入游戏所在的文件夹 " + forms::ShownPath(game.hostFolder) + "（" +
               why + "）。";
    case platform::StartFailure::Run:
        return std::string(MsgCannotStart) + "无法运行Wine（" + forms::ShownPath(start.path) + "：" + why + "）。" +
               AdviceWine;
    default:
        return std::string(MsgCannotStart) + why + "。";
    }
}

// What Wine wrote to its error output, for a message: its last lines that
// are not blank (at most WineLinesShown, after "……" when earlier ones are
// left out), each shown as a path is (bytes that are no UTF-8 spelled out).
// The notice with which Debian's wine command starts where wine32 is not
// installed (up to four lines, its last naming "wine32:i386") says nothing
// of this start when the game is a 64-bit program and everything when it
// is a 32-bit one: it is shown whole before them, as written, and takes
// none of their places.
std::string WineOutputText(const std::string &output)
{
    std::vector<std::string> lines = forms::SplitLines(output);
    std::erase_if(lines, [](const std::string &line) {
        return line.find_first_not_of(" \t") == std::string::npos;
    });
    if (lines.empty())
        return "Wine没有输出任何信息。";
    std::size_t notice = 0;
    if (lines.front() == "it looks like wine32 is missing, you should install it.") {
        notice = 1;
        for (std::size_t i = 1; i < lines.size() && i < 4; ++i)
            if (lines[i].find("wine32:i386") != std::string::npos) {
                notice = i + 1;
                break;
            }
    }
    std::string text = "Wine的输出：";
    for (std::size_t i = 0; i < notice; ++i)
        text += "\n" + lines[i];
    std::size_t first = notice;
    if (lines.size() - notice > WineLinesShown) {
        text += "\n……";
        first = lines.size() - WineLinesShown;
    }
    for (std::size_t i = first; i < lines.size(); ++i)
        text += "\n" + forms::ShownPath(lines[i]);
    return text;
}

}  // namespace

void TMainForm::ConnectSettings()
{
    // Every page's elements, from the page list.
    auto add = [this](auto elements) {
        if constexpr (!std::is_same_v<decltype(elements), std::nullptr_t>)
            Settings.add(elements());
    };
#define VARN_PAGE_SETTINGS(page, view, elements) add(elements);
    VARN_PAGE_LIST(VARN_PAGE_SETTINGS)
#undef VARN_PAGE_SETTINGS
    Settings.bind(*this);
    // The level-name dialog shows the names that LevelName has read.
    Settings.afterElement("LevelName", [this] {
        if (!LevelForm)
            return;
        const auto &names = CbBxLvLimit.items();
        for (std::size_t i = 0; i < names.size() && i < LevelForm->LevelEdits.size(); ++i)
            LevelForm->LevelEdits[i]->setText(names[i]);
    });

    SpBtnLoad.OnClick = [this] { SpBtnLoadClick(); };
    SpBtnSave.OnClick = [this] { SpBtnSaveClick(); };
    SpBtnDefault.OnClick = [this] { SpBtnDefaultClick(); };
    SpBtnGame.OnClick = [this] { SpBtnGameClick(); };
}

bool TMainForm::CommandRunning() const
{
    const auto *editor = dynamic_cast<const editor::TEditorForm *>(EditorForm);
    return commandRunning_ || (editor && editor->Busy());
}

// The title names the file last loaded or saved: a load or save that fails
// leaves it as it was.
void TMainForm::WriteSettingsXml(const std::string &path)
{
    Settings.save(path);
    CurrentSettingsFile = path;
    setCaption(std::string(AppTitle) + " - [" + forms::ShownPath(path) + "]");
}

// The waiting sign never covers a message: it closes first, and the command
// goes on without it.
void TMainForm::ShowSettingsMessage(const std::string &text)
{
    if (WaitingForm && WaitingForm->visible())
        forms::ui().close(*WaitingForm);
    forms::ui().showMessage(text);
}

std::string TMainForm::UnwritableSettingMessage(const settings::UnwritableValue &bad, const std::string &path) const
{
    std::string field = "配置节点<" + bad.element + ">";
    if (!bad.node.empty() && bad.node != bad.element)
        field += "中的<" + bad.node + ">";
    if (!bad.node.empty())
        field += "的" + (bad.attribute.empty() ? std::string("文字") : bad.attribute);
    if (const std::string rule = bad.control.empty() ? std::string() : FieldRule(bad.control); !rule.empty())
        field += "（规则“" + rule + "”）";
    const std::string notWritten = "。文件 " + forms::ShownPath(path) + " 没有写入";
    if (!bad.piece)
        return "保存配置失败：" + field + "含有配置文件不能保存的值" + notWritten + "！";
    char code[16];
    std::snprintf(code, sizeof code, bad.piece->control ? "U+%04X" : "0x%02X", bad.piece->code);
    return "保存配置失败：" + field + (bad.piece->control ? "含有控制字符" : "含有不是UTF-8编码的字节") + code +
           "，配置文件不能保存它" + notWritten + "，请删去它后再保存！";
}

void TMainForm::RunShownLoad(const std::function<void(const LoadProgress &progress)> &load)
{
    const forms::InputHold held;
    CommandScope loading(loading_);
    const auto [from, to] = progressPart_;
    struct Shown {
        forms::ProgressBar &bar;
        Shown(forms::ProgressBar &b, int from) : bar(b)
        {
            bar.setPosition(from);
            bar.setVisible(true);
        }
        ~Shown() { bar.setVisible(false); }
    } shown(ProgBar, from);
    load([this, from, to](int percent) { SetProgress(from + (to - from) * percent / 100); });
}

void TMainForm::RunLoad(const std::function<void(const LoadProgress &progress)> &load,
                        const std::function<void()> &then)
{
    RunShownLoad(load);
    then();
    // A close during the load closes the window now.
    closeIfAsked();
}

void TMainForm::LoadSettingsFile(const std::string &path)
{
    // The first failed elements get a box each, the rest one box together:
    // a file may hold any number of bad elements.
    std::size_t failed = 0;
    std::vector<std::string> further;  // distinct names after the first boxes, at most FailedElementNames
    bool cut = false;
    SkillTextsNotKept.clear();
    SkillRowsNotTaken.clear();
    EffectValuesNotTaken.clear();
    // The load replaces the effects' values: an editor open over one of them
    // closes without taking its text.
    closeEditors(SkillEffectEditors);
    // A file of tens of thousands of effects takes a while: the load shows
    // how far it has come, as the apply does, and lets the window redraw, run
    // its timers and take a close (which waits for its end), while it holds
    // the user's input, so that the controls it fills change by the file
    // alone.
    RunShownLoad([&](const LoadProgress &progress) {
        struct Told {
            TMainForm &form;
            ~Told() { form.SettingsLoadProgress = nullptr; }
        } told{*this};
        SettingsLoadProgress = progress;
        Settings.load(path, [&](const std::string &name) {
            if (++failed <= FailedElementBoxes) {
                ShowSettingsMessage("读取配置节点<" + name + ">出错，该配置节点使用默认值！");
                return;
            }
            if (std::find(further.begin(), further.end(), name) != further.end())
                return;
            if (further.size() < FailedElementNames)
                further.push_back(name);
            else
                cut = true;
        });
    });
    if (failed > FailedElementBoxes) {
        std::string names;
        for (const std::string &name : further)
            names += "<" + name + ">";
        ShowSettingsMessage("另有" + std::to_string(failed - FailedElementBoxes) +
                            "个配置节点读取出错，这些配置节点使用默认值：" + names + (cut ? "……" : ""));
    }
    // Skill texts the rows could not take as they were: saved again, the
    // file would lose them.
    if (!SkillTextsNotKept.empty()) {
        ShowSettingsMessage("配置文件中有" + std::to_string(SkillTextsNotKept.size()) + "处特技文字无法原样载入：" +
                            FirstNamed(SkillTextsNotKept) + "。再次保存配置时，原来的文字不会保留！");
        SkillTextsNotKept.clear();
    }
    // Skill rows with a field that does not fit: not taken, the list keeps
    // what it held for those skills.
    if (!SkillRowsNotTaken.empty()) {
        ShowSettingsMessage("配置文件 " + forms::ShownPath(path) + " 中有" + std::to_string(SkillRowsNotTaken.size()) +
                            "个特技的数据不合游戏的特技表，没有载入，这些特技保持原样：" +
                            FirstNamed(SkillRowsNotTaken) + "。");
        SkillRowsNotTaken.clear();
    }
    // Skill-effect values that do not fit their parameters: not taken, the
    // parameters keep what they held.
    if (!EffectValuesNotTaken.empty()) {
        ShowSettingsMessage(
            "配置文件 " + forms::ShownPath(path) + " 中有" + std::to_string(EffectValuesNotTaken.size()) +
            "个特技效果参数的值不合其位置，没有载入，这些参数保持原值：" + FirstNamed(EffectValuesNotTaken) + "。");
        EffectValuesNotTaken.clear();
    }
    // Values of effects and automatic packages that did not load this time:
    // kept as read, for the next save to write back.
    std::string waiting = EffectsWaitingText();
    if (const std::string packages = AutoPackagesWaitingText(); !packages.empty())
        waiting += (waiting.empty() ? "" : "\n") + packages;
    if (!waiting.empty())
        ShowSettingsMessage(waiting);
    CurrentSettingsFile = path;
    setCaption(std::string(AppTitle) + " - [" + forms::ShownPath(path) + "]");
}

namespace {

// What the next start loads when `path` could not be remembered: the file
// line 1 of the settings text file names, as the start reads it.
std::string NextStartLoads(const std::string &appPath, const std::string &path)
{
    const auto lines = readSettingsText(appPath);
    const std::string remembered = lines ? (*lines)[LineLastSettings] : std::string();
    if (remembered == path)
        return "下次启动时仍会自动载入该配置";
    if (remembered.empty())
        return "下次启动时不会自动载入任何配置";
    return "下次启动时不会自动载入该配置，而会载入此前记住的 " + forms::ShownPath(remembered);
}

// The steps the load and save commands share: the dialog, the waiting window,
// the reader or writer, and line 1 of the settings text file.
template <class Run> void settingsCommand(TMainForm &form, bool save, Run run)
{
    forms::FileDialogRequest request;
    request.filter = SettingsFilter;
    request.defaultExt = SettingsDefaultExt;
    request.initialDir = form.AppPath;
    request.fileName = form.CurrentSettingsFile;
    auto path = save ? forms::ui().saveFileDialog(request) : forms::ui().openFileDialog(request);
    if (!path)
        return;

    if (form.WaitingForm)
        forms::ui().show(*form.WaitingForm);
    try {
        run(*path);
        std::string why;
        if (!updateSettingsText(form.AppPath, LineLastSettings, *path, &why))
            form.ShowSettingsMessage(std::string(save ? "配置已保存" : "配置已载入") + "，但无法写入ZIZUZUZEV.ini（" +
                                     why + "），" + NextStartLoads(form.AppPath, *path) + "！");
    } catch (const settings::NotSettingsFile &) {
        form.ShowSettingsMessage(MsgNotSettingsFile);
    } catch (const settings::FileUnwritable &e) {
        // Not a fault of the settings: the file system's, with its reason.
        form.ShowSettingsMessage("无法保存文件 " + forms::ShownPath(*path) + "：" + e.what());
    } catch (const settings::FileUnreadable &e) {
        form.ShowSettingsMessage("无法打开文件 " + forms::ShownPath(*path) + "：" + e.what());
    } catch (const settings::UnwritableValue &bad) {
        form.ShowSettingsMessage(form.UnwritableSettingMessage(bad, *path));
    } catch (const std::exception &) {
        form.ShowSettingsMessage(MsgBadSettings);
    }
    if (form.WaitingForm)
        forms::ui().close(*form.WaitingForm);
}

}  // namespace

void TMainForm::SpBtnLoadClick()
{
    runCommand([this] { settingsCommand(*this, false, [this](const std::string &path) { LoadSettingsFile(path); }); });
}

void TMainForm::SpBtnSaveClick()
{
    if (CommandRunning())
        return;
    CommandScope running(commandRunning_);
    // What an open editor shows is saved as leaving it would take it.
    if (!TakeOpenEditors())
        return;
    settingsCommand(*this, true, [this](const std::string &path) { WriteSettingsXml(path); });
}

void TMainForm::SpBtnDefaultClick()
{
    runCommand([this] {
        if (!forms::ui().confirm(MsgDefaultConfirm))
            return;
        if (WaitingForm)
            forms::ui().show(*WaitingForm);
        try {
            LoadSettingsFile(platform::appFile(AppPath, DefaultSettingsFile));
        } catch (const std::exception &) {
            ShowSettingsMessage(MsgDefaultFailed);
        }
        if (WaitingForm)
            forms::ui().close(*WaitingForm);
    });
}

void TMainForm::SpBtnGameClick()
{
    runCommand([this] { LaunchGame(); });
}

std::string TMainForm::EarlyPassWritten() const
{
    // The parts of the early pass in the order it writes them, by the apply
    // step and the page's step (rules::RuleSteps) of their transfers.
    static constexpr struct {
        std::string_view step, ruleStep;  // empty: any
        std::string_view name;
    } kParts[] = {
        {"InstallBasePatches", {}, "基础补丁"},
        {"ApplySkillTable", {}, "特技表"},
        {"ApplySkillNameWidth", "code", "特技扩展代码"},
        {"ApplySkillNameWidth", "width", "特技名宽度"},
        {"ApplySkillNameWidth", "values", "特技扩展代码"},
    };
    const game::PatchWriter &writer = writer_;
    std::vector<bool> went(std::size(kParts));
    const std::span<const game::PlannedTransfer> transfers = writer.gathered();
    for (std::size_t i = 0; i < transfers.size(); ++i) {
        const game::Origin &origin = transfers[i].origin;
        if (!origin.step || writer.fate(i) != game::PatchWriter::Fate::Written)
            continue;
        const rules::StepTrail *trail = TrailOf(origin);
        const rules::StepTrail::Step *step = trail ? trail->step(origin.ruleStep) : nullptr;
        const std::string_view ruleStep = step ? step->name : "";
        for (std::size_t k = 0; k < std::size(kParts); ++k)
            if (kParts[k].step == origin.step && (kParts[k].ruleStep.empty() || kParts[k].ruleStep == ruleStep))
                went[k] = true;
    }
    // Named once each, joined as "A、B和C".
    std::vector<std::string_view> names;
    for (std::size_t k = 0; k < std::size(kParts); ++k)
        if (went[k] && std::ranges::find(names, kParts[k].name) == names.end())
            names.push_back(kParts[k].name);
    std::string text;
    for (std::size_t k = 0; k < names.size(); ++k)
        text += std::string(k == 0 ? "" : k + 1 == names.size() ? "和" : "、") + std::string(names[k]);
    return text;
}

void TMainForm::LaunchGame()
{
    AttachGame();
    if (BtnApply.enabled()) {
        forms::ui().showMessage(MsgGameRunning);
        return;
    }
    if (GameHeldElsewhere) {
        forms::ui().showMessage(HeldElsewhereText(MsgGameHeldElsewhere, GameHeldBy));
        return;
    }
    if (GameNotLocked) {
        forms::ui().showMessage(MsgNotLocked);
        return;
    }
    // The game of a launch whose wait was stopped may still come, or runs:
    // a second launch would start a second game.
    if (const StillRunning left = LaunchLeftRunning(); left != StillRunning::Nothing) {
        forms::ui().showMessage(left == StillRunning::GameOfAnotherVersion ? MsgEarlierLaunchsGameOfAnotherVersionRuns
                                : left == StillRunning::Game               ? MsgEarlierLaunchsGameRuns
                                                                           : MsgEarlierLaunchsWineRuns);
        return;
    }
    // What an open editor shows is taken before Wine starts and anything is
    // written: a text it refuses starts nothing.
    if (!TakeOpenEditors("\n" + std::string(LaunchCommandName) + "没有启动游戏。"))
        return;

    std::string gamePath = readSettingsText(AppPath).value_or(std::vector<std::string>(7)).at(LineGamePath);
    platform::Launch launch;
    for (;;) {
        const platform::GamePath game = platform::splitGamePath(gamePath);
        if (platform::AsciiLowerCase(game.file) == "moravpk.exe") {
            launch = platform::launchGame(game);
            if (launch.result == platform::LaunchResult::Started)
                break;
            // Wine could not be started: another file would not help.
            if (launch.result != platform::LaunchResult::NoFile) {
                forms::ui().showMessage(StartFailedMessage(launch, game));
                return;
            }
        }
        forms::FileDialogRequest request;
        request.filter = GameFilter;
        request.defaultExt = "*.exe";
        // The dialog opens in the remembered game's folder, else in Wine's
        // drive C or the nearest folder above it that exists, with no name typed.
        std::error_code failed;
        request.initialDir = !game.hostFolder.empty() && std::filesystem::is_directory(game.hostFolder, failed)
                                 ? game.hostFolder
                                 : platform::nearestFolder(platform::wineDriveC());
        auto picked = forms::ui().openFileDialog(request);
        if (!picked) {
            forms::ui().showMessage(MsgNoGamePath);
            return;
        }
        gamePath = *picked;
        // The game still starts when the path cannot be remembered.
        std::string why;
        if (!updateSettingsText(AppPath, LineGamePath, gamePath, &why))
            forms::ui().showError("无法保存文件 " + forms::ShownPath(platform::appFile(AppPath, SettingsTextFileName)) +
                                  "：" + why);
    }

    // Once the game it started answers, install the base patches at once,
    // then the skill tables and the extended skill code that reads them (rows
    // the apply refuses, or leaves out for a field that does not fit, leave
    // both to it, and it says why, once): the apply's own steps, gathered and
    // written as places as the apply writes them (the apply below writes the
    // same places again). A failed write ends the launch there, and says so
    // with the part and rules of its place, as the apply's message names
    // them. The apply waits for the game's data, and writes into that very
    // process or, when it has gone, into none.
    std::shared_ptr<platform::StartedProgram> program = std::move(launch.start.program);
    if (!WaitForLaunchedGame(program.get(), launch.wine, launch.mark)) {
        // Wine goes on; its game, when it comes, is told apart as the wait
        // told it. Kept while either runs.
        if (!launch.mark.empty()) {
            leftRunning_ = {program, launch.mark};
            LaunchLeftRunning();
        }
        return;
    }
    struct Forget {
        std::string &text;
        ~Forget() { text.clear(); }
    } forget{writtenBefore_};
    {
        Game().startApplyRecord();
        const bool skillRows =
            !packages::CheckSkillRows(LstVwSkill.items()) && packages::SkillRowsLeftOut(LstVwSkill.items()).empty();
        std::vector<ApplyStep> early;
        for (const ApplyStep &step : ApplyOrder) {
            const std::string_view name = step.name;
            if (name == "InstallBasePatches" ||
                (skillRows && (name == "ApplySkillTable" || name == "ApplySkillNameWidth")))
                early.push_back({step.name, step.run, -1, step.caption});  // no progress: the bar is the apply's
        }
        stopRequested_ = false;  // a close asked of an earlier apply stops nothing now
        ApplyLogLines.clear();   // the early pass's, not an earlier apply's
        WritePart failedPart;
        if (!GatherAndWrite(early, failedPart)) {
            const bool gone = Game().gameGone();
            // Its log ends with what ended it, as the apply's does.
            if (const std::string ended = WritingEndedMessage(Game(), LaunchCommandName, failedPart, SuppliedBlocks);
                !ended.empty()) {
                ApplyLogLines.push_back(
                    WritingEndedMessage(Game(), LaunchCommandName, failedPart, SuppliedBlocks, true));
                SaveApplyLog();
                forms::ui().showMessage(ended);
            }
            if (gone)
                AttachGame();
            return;
        }
        // What the early pass wrote stays in the game whatever the apply
        // does: the apply's messages say so (until the launch ends).
        writtenBefore_ = EarlyPassWritten();
    }
    forms::ui().sleep(LaunchPause);
    ApplyAll(true);
}

bool TMainForm::WaitForLaunchedGame(platform::StartedProgram *program, const std::string &wine,
                                    const std::string &mark)
{
    // The game it started: the process Wine became, or one that Wine (or a
    // command that starts Wine) started, however: it carries the mark.
    launchPid_ = program ? program->pid() : 0;
    launchMark_ = mark;
    launchStopped_ = false;
    struct Waiting {
        TMainForm &form;
        explicit Waiting(TMainForm &f) : form(f)
        {
            form.launchWaiting_ = true;
            if (form.WaitingForm) {
                form.WaitingForm->BtnStop.OnClick = [&f = form] { f.launchStopped_ = true; };
                form.WaitingForm->BtnStop.setVisible(true);
                const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(form.LaunchWaitLimit).count();
                form.WaitingForm->LblWaitLimit.setCaption("最多等待" + std::to_string(seconds) + "秒");
                form.WaitingForm->LblWaitLimit.setVisible(true);
                forms::ui().show(*form.WaitingForm);
            }
        }
        // Before any message, and however the wait ends.
        void end()
        {
            if (!form.launchWaiting_)
                return;
            form.launchWaiting_ = false;
            form.launchPid_ = 0;
            form.launchMark_.clear();
            if (form.WaitingForm) {
                forms::ui().close(*form.WaitingForm);
                form.WaitingForm->BtnStop.setVisible(false);
                form.WaitingForm->LblWaitLimit.setVisible(false);
                form.WaitingForm->BtnStop.OnClick = nullptr;
            }
        }
        ~Waiting() { end(); }
    } waiting(*this);

    const auto begun = std::chrono::steady_clock::now();
    const std::string shownWine = forms::ShownPath(wine);
    // The games of its own that run (the program that ended is none, even
    // when Wine named it after the game).
    const auto gamesRunning = [&] {
        const bool ended = program && program->waitForEnd(0);
        std::vector<platform::ProcessEntry> games = FindGames();
        if (ended)
            std::erase_if(games, [&](const platform::ProcessEntry &entry) { return entry.pid == program->pid(); });
        return games;
    };
    // What goes on after the wait, and what the message adds of it.
    const auto stillRunning = [&] { return WhatRuns(gamesRunning(), program && !program->waitForEnd(0)); };
    const auto leftText = [](StillRunning left) {
        return left == StillRunning::GameOfAnotherVersion ? std::string("\n") + MsgGameOfAnotherVersionLeftRunning
               : left == StillRunning::Game               ? std::string("\n") + MsgGameLeftRunning
               : left == StillRunning::Wine               ? std::string("\n") + MsgWineLeftRunning
                                                          : std::string();
    };
    std::string failure;
    for (;;) {
        AttachGame();
        // A stop taken before this look ends the wait, whatever the look
        // found: nothing of the launch writes after it.
        if (launchStopped_) {
            if (const std::string left = closeAfterCommand_ ? std::string() : leftText(stillRunning()); !left.empty())
                failure = MsgLaunchStopped + left;
            break;
        }
        // Confirmed and answering from the process this attach opened (a
        // game that ended keeps its confirmation until another is found).
        if (GameStillAttached()) {
            waiting.end();
            return true;
        }
        if (GameHeldElsewhere || GameNotLocked) {
            failure = GameHeldElsewhere ? HeldElsewhereText(MsgGameHeldElsewhere, GameHeldBy) : MsgNotLocked;
            break;
        }
        // Games of its own that all answer as another version never become
        // ready: said at once, with nothing to wait for.
        if (stillRunning() == StillRunning::GameOfAnotherVersion) {
            failure = MsgGameOfAnotherVersionLeftRunning;
            break;
        }
        // Wine ended with a failure and no game of its own runs: it could not
        // start the game (an end without failure may have left the game to
        // a process of its own).
        if (program && program->waitForEnd(0) && program->exitStatus() != 0 && gamesRunning().empty()) {
            const std::string how = program->exitStatus() >= 0
                                        ? "以退出状态" + std::to_string(program->exitStatus()) + "结束"
                                        : "因信号" + std::to_string(program->endSignal()) + "（" +
                                              std::string(strsignal(program->endSignal())) + "）结束";
            failure = std::string(MsgCannotStart) + "Wine（" + shownWine + "）" + how + "，没有启动游戏。" +
                      WineOutputText(program->output());
            break;
        }
        if (std::chrono::steady_clock::now() - begun >= LaunchWaitLimit) {
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(LaunchWaitLimit).count();
            const StillRunning left = stillRunning();
            if (left == StillRunning::GameOfAnotherVersion) {
                // It answered so only now.
                failure = MsgGameOfAnotherVersionLeftRunning;
            } else if (left == StillRunning::Game) {
                // Found and never confirmed: the attach's status says why.
                std::string caption = PnlStatus.caption();
                caption.erase(0, caption.find_first_not_of(' '));
                failure = "打开游戏时启动的MORAVPK在" + std::to_string(seconds) + "秒内没有就绪（" + caption +
                          "），没有写入任何修改。" + leftText(left);
            } else {
                failure = "等待" + std::to_string(seconds) +
                          "秒后仍没有找到打开游戏时启动的MORAVPK，没有写入任何修改。" + leftText(left) +
                          (program ? "\n" + WineOutputText(program->output()) : std::string());
            }
            break;
        }
        PnlStatus.setCaption(StatusWaitingForGame);
        PnlStatus.setColor(ColorWaiting);
        // Wine's end ends the pause at once.
        if (program && !program->waitForEnd(0))
            program->waitForEnd(LaunchLook);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(LaunchLook));
        forms::ui().processMessages();
    }
    waiting.end();
    AttachGame();  // the status as it now is
    if (!failure.empty())
        forms::ui().showMessage(failure);
    return false;
}

}  // namespace app
