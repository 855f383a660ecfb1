// The main window: tool bar, game connection, start-up and the rule pages.
#pragma once

#include "app/PageList.h"
#include "app/RuleMarks.h"
#include "app/WriteFailure.h"
#include "app/patches/BlockFiles.h"
#include "forms/Controls.h"
#include "platform/GameMemory.h"
#include "platform/Launch.h"
#include "platform/PatchForms.h"
#include "rules/Page.h"
#include "settings/SettingsFile.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace packages {
class TCryptForm;
}

namespace app {

class TAboutForm;
class TLevelForm;
class TWaitingForm;

inline constexpr const char *AppTitle = "Morav VARN v2.04e";

// Status colours of the game connection (0x00BBGGRR).
inline constexpr std::uint32_t ColorAttached = 0x0050CF86;
inline constexpr std::uint32_t ColorWrongVersion = 0x0033CCFF;
inline constexpr std::uint32_t ColorNotFound = 0x006666FF;
inline constexpr std::uint32_t ColorWaiting = 0x00FFE599;  // waiting for the game
inline constexpr std::uint32_t ColorCream = 0x00F0FBFF;

inline constexpr platform::GameAddress GameIdAddress = 0x07201958;
inline constexpr std::uint32_t GameIdValue = 0x0079C134;
inline constexpr const char *GameProcessName = "MORAVPK.EXE";

// What the apply says when another instance holds the game, and what a
// close asks during an apply (a game that left: app/WriteFailure.h).
inline constexpr const char *MsgHeldElsewhere =
    "另一个VARN已打开MORAVPK进程，本程序不会写入！请关闭另一个VARN后重新应用修改。";
inline constexpr const char *StatusHeldElsewhere = " 另一个VARN已打开MORAVPK进程";
// When the game's hold is taken by what may be no instance of this program
// (another user's process, or a socket that takes no connection): the
// status; and what the apply or the launch says of a held game: its own
// `byInstance` for an instance of this program (`heldBy` empty), else that
// another program holds it, with what `heldBy` says of it.
inline constexpr const char *StatusHeldByOther = " MORAVPK进程已被另一个程序锁定";
std::string HeldElsewhereText(const char *byInstance, const std::string &heldBy);
// When this instance cannot lock the game against other instances: the
// question (the reason comes after the first part), the status while the
// user has said no, and what the apply and the launch then say.
inline constexpr const char *MsgNoSafeLock = "无法为MORAVPK进程加锁，不能确保没有另一个VARN同时写入该游戏：";
inline constexpr const char *AskWriteUnlocked =
    "两个VARN同时写入会使游戏内存中的修改互相混杂。仍要打开该进程并写入吗？（取消：本程序不写入该游戏进程）";
inline constexpr const char *StatusNotLocked = " 无法为MORAVPK进程加锁，不写入";
inline constexpr const char *MsgNotLocked =
    "无法为MORAVPK进程加锁，本程序不会写入该游戏进程！重新启动游戏或本程序后可再次选择。";
// The status of a game found whose identification value is still 0: it
// has not yet made the object that holds it.
inline constexpr const char *StatusGameStarting = " MORAVPK尚未启动完成";
// The status of a game found and opened whose identification value cannot
// be read.
inline constexpr const char *StatusVersionUnreadable = " 无法读取MORAVPK的版本";
inline constexpr const char *MsgStopApply = "正在应用修改，确定要停止应用并退出么？";

struct TToolbarControls {
    explicit TToolbarControls(forms::Form *f);

    forms::Panel PnlToolBar;
    forms::SpeedButton SpBtnGame;
    forms::SpeedButton SpBtnLoad;
    forms::SpeedButton SpBtnSave;
    forms::SpeedButton SpBtnDefault;
    // The edition switches: group 1 of the tool bar, exactly one down.
    forms::SpeedButton SpBtnSChn;
    forms::SpeedButton SpBtnTChn;
    forms::SpeedButton SpBtnEditor;
    forms::SpeedButton SpBtnCypher;
    forms::SpeedButton SpBtnLog;
    forms::SpeedButton SpBtnFAQ;
    forms::SpeedButton SpBtnAbout;
    forms::Panel PnlStatus;
    forms::ProgressBar ProgBar;
    forms::Button BtnApply;
    forms::Timer TimerScan;
    forms::PageControl PCMain;
    forms::Panel PnlStart;
    forms::Image ImgStart;
    forms::Image ImgFlashWording;
};

class TMainForm : public forms::Form,
                  public TToolbarControls,
                  public rules::PageHost,
                  public packages::PackageHost,
                  public TPages {  // every page of app/PageList.h
public:
    TMainForm();
    ~TMainForm() override;

    // Windows the main window shows (owned by the application).
    TAboutForm *AboutForm = nullptr;
    TLevelForm *LevelForm = nullptr;
    TWaitingForm *WaitingForm = nullptr;
    packages::TCryptForm *CryptForm = nullptr;
    forms::Form *EditorForm = nullptr;

    // The processes of the machine; tests may put their own.
    platform::ProcessSystem *Processes = nullptr;

    // The attached game process; null until an attach finds the game. Replacing
    // it closes the previous one.
    std::unique_ptr<platform::GameMemory> hGameProcess;
    // The program folder, taken at first show.
    std::string AppPath;
    // The settings file last loaded or saved.
    std::string CurrentSettingsFile;

    // Writes into the attached game, counting failures.
    game::PatchWriter &Game() override { return writer_; }

    // Start-up: the start panel shown (ShowStartPanel), then the program
    // folder taken and the effect packages, the package list and the last
    // settings file loaded (LoadAtStart), with their progress on the bar;
    // FormShow runs the two in turn. The window shows the panel with its
    // first frame and loads once that frame is drawn. A close during the
    // load of the effect packages ends the start there.
    void FormShow();
    void ShowStartPanel();
    void LoadAtStart();
    void ImgStartClick();

    // Game connection (TimerScan's tick). Does nothing while a command that
    // writes into the game runs (CommandRunning()): the apply, the launch and
    // the editor's saves keep the handle they started with.
    void BtnAttachedClick();
    // Whether the confirmed game's handle still reads the identification
    // value. A handle stays with the process it was opened on, so once that
    // process has ended (or was replaced) it answers no more.
    bool GameAnswers();
    // Whether the attached, confirmed game still answers from the process
    // the attach opened (the same pid and start).
    bool GameStillAttached();
    // The game was found but another instance of this program holds it, or
    // what may be none: `GameHeldBy` then says what holds it (empty for an
    // instance of this program).
    bool GameHeldElsewhere = false;
    std::string GameHeldBy;
    // The game was found, no lock against other instances could be taken,
    // and the user chose not to write into it without one.
    bool GameNotLocked = false;

    // Asked before the window closes: true when it may close now. During an
    // apply (or its readiness wait) the user is asked first; on yes the apply
    // stops at its next step boundary, and OnCloseAfterStop is called once
    // the command has ended, for the window to close then. The launch's wait
    // for its game stops without a question; a load of the effect packages
    // (the start's, a reload) stops at its next step and a settings load
    // (also the start's) runs to its end, and the window closes then.
    bool FormCloseQuery();
    std::function<void()> OnCloseAfterStop;

    // How long the launch waits for the game it started to answer (a cold
    // Wine start takes seconds, a new prefix up to a minute).
    std::chrono::milliseconds LaunchWaitLimit{120000};

    // Tool bar.
    void SpBtnSChnClick();
    void SpBtnTChnClick();
    void SpBtnLogClick();
    void SpBtnEditorClick();
    void SpBtnCypherClick();
    void SpBtnFAQClick();
    void SpBtnAboutClick();
    void BtnDefineLevelNameClick();

    // The apply command.
    void BtnApplyClick();
    void SetProgress(int n) override;
    void InstallBasePatches();
    // The extended skill code (when the skill rows allow it) and the skill-name
    // width, right after the base patches and the skill tables the code reads
    // (app/SkillNameWidth.cpp).
    void ApplySkillNameWidth();
    // The bar shows the end of an apply whose places all went in.
    void FinishApplyProgress();
    // One step of the apply, in its fixed order; `run` is null for a step that
    // this build does not have. progressAfter >= 0: the progress set after it.
    // The pages' steps are filled from their apply entries (app/PageList.h).
    struct ApplyStep {
        const char *name;
        std::function<void(TMainForm &)> run;
        int progressAfter;
        // What a step of no page writes, as messages name it (a page's step
        // is named by its page).
        const char *caption = nullptr;
        // The name a refusal gives it, in the window's words, when it names
        // it among what it left out (a part without rules; nullptr: the
        // caption).
        const char *refusalName = nullptr;
    };
    static std::vector<ApplyStep> DefaultApplySteps();
    // The apply's steps, in order (the default order; tests may add steps).
    std::vector<ApplyStep> ApplyOrder;
    // Reads a UI data file (path relative to the program folder, e.g.
    // "\ui-data\WidthOfSkillName-Enable.vui") and writes its records into the game.
    void ApplyUIDataFile(const std::string &relativePath);

    // The context the page appliers write with.
    rules::ApplyContext applyContext() override;
    // The page or part of the apply that the step named writes; empty for
    // a step of no page that has no caption.
    std::string StepCaption(std::string_view step);

    // ---- Settings files (settings/, app/SettingsCommands.cpp) ----
    // The elements of every page, bound to the controls in the constructor.
    settings::SettingsDocument Settings;
    // Writes or reads the file, then sets CurrentSettingsFile and the
    // caption; throws on failure (settings/SettingsFile.h), leaving both as
    // they were. The reader reports the first elements that fail with a
    // message each and the others in one summary.
    void WriteSettingsXml(const std::string &path);
    void LoadSettingsFile(const std::string &path);
    // A message of the settings commands: the waiting sign closes before it.
    void ShowSettingsMessage(const std::string &text);
    // What a save to `path` refused for a value the file cannot hold says:
    // that the save failed, the field (its element and attribute, and the
    // rule it belongs to) and the character.
    std::string UnwritableSettingMessage(const settings::UnwritableValue &bad, const std::string &path) const;
    void SpBtnLoadClick();
    void SpBtnSaveClick();
    void SpBtnDefaultClick();
    void SpBtnGameClick();
    // Load, save, default, launch and apply exclude each other and the
    // entity editor's reads and saves: while one runs (it may let window
    // messages run), the others do nothing.
    bool CommandRunning() const;
    // ---- end of settings files ----

    // Services of the neighbouring subsystems.
    // What the skill-effect and custom-package pages ask of the main window.
    std::string PackageAppPath() const override { return AppPath; }
    bool PackageLogOn() const override { return SpBtnLog.down(); }
    bool PackageConvertText() const override { return SpBtnSChn.down(); }
    bool PackageGameAttached() const override { return BtnApply.enabled(); }
    std::vector<packages::StatusRow> PackageStatusRows() const override;
    int PackagePageHeight() const override { return 570; }
    bool PackageCommandRunning() const override { return commandRunning_; }
    // Within an apply the apply's words name its step.
    std::string PackageWritingEnded() override;
    std::string PackageGameGone() override;
    // As the settings load runs.
    void RunLoad(const std::function<void(const LoadProgress &progress)> &load,
                 const std::function<void()> &then) override;
    bool PackageLoadStopped() const override { return loading_ && closeAfterCommand_; }

    // The lines the page appliers added to the log of the last apply; saved
    // as "\log\ApplyRules<mmddhhnnsszzz>.log" with the log switch down.
    std::vector<std::string> ApplyLogLines;
    // What became of the steps of the pages (rules/RuleSteps.h) the last
    // apply (or launch's early pass) gathered, by the name of the apply's
    // step (its ApplyStep::name), in the order they ran.
    std::vector<std::pair<std::string_view, rules::StepTrail>> StepTrails;
    // Each page (or package) that made a transfer of `origins` in the last
    // apply, with the rules of its steps that made them, in the order first
    // met.
    RulesByPage OriginRules(std::span<const game::Origin> origins);
    // The trail of the page's steps that made a transfer of `origin`;
    // nullptr for a transfer made outside a page's steps.
    const rules::StepTrail *TrailOf(const game::Origin &origin) const;

    // Reads the block files of the program's "blocks" folder for the apply
    // that follows (app/patches/BlockFiles.h): the blocks taken are named in
    // ApplyLogLines, the refused files in one message. Called by every apply
    // before its first write.
    void LoadBlockFiles();
    // The blocks the last LoadBlockFiles took from files.
    patches::SuppliedBlocks SuppliedBlocks;
    // Marks the settings of rules without effect (rules/RulesWithoutEffect.h)
    // as the block files SuppliedBlocks took and the skill rows leave them
    // (app/RuleMarks.h); the apply's appliers ask the same answer, by block
    // or group name (rules::ApplyContext::codeGiven).
    void MarkRulesWithoutEffect();
    // Marks again when the skill list or a box that chooses a rule's block
    // changed since the last mark (every change passes here before it is
    // shown), except while an apply runs: its appliers ask the answer it
    // took, and the next redraw after it takes the window as it then is.
    // Names the package pages' status lists after the troop-status list as
    // it is (FollowStatusRows).
    void beforeRedraw() override;

    // Whether the handle in hGameProcess was confirmed as the supported game by
    // the attach that opened it. Nothing is written into an unconfirmed game.
    bool GameConfirmed = false;
    // The process of hGameProcess: its number, its start and the attach
    // that opened it (a handle opened again on the same process keeps it).
    platform::ProcessMark AttachedProcess() const { return {attachedPid_, attachedStart_, attaches_}; }

private:
    enum class WaitResult { Ready, NotReady, GameGone, Stopped };
    WaitResult WaitForGameData();
    // The attach itself, also from within a command.
    void AttachGame();
    void showAttached();
    platform::ProcessSystem &processes() const;
    // Runs a command of the window: nothing while another command runs (a
    // press from one of its message pumps); after it, closes the window
    // when a close waited for it.
    void runCommand(const std::function<void()> &command);
    // The game of `command` left while it ran: said, and the status as it
    // now is.
    void ReportGameLeft(std::string_view command = ApplyCommandName);
    void WriteDriverConstants();
    // `bound`: the launch attached the game it started; the apply writes
    // into that process or into none.
    void ApplyAll(bool bound = false);
    void LaunchGame();
    // Waits for the game that the launch started (its Wine `program`, whose
    // processes carry the launch's environment entry `mark`; null: any
    // game) until it answers: true then, attached and confirmed. False when
    // the user stopped the wait, Wine ended without starting it, or the
    // time ran out, each told.
    bool WaitForLaunchedGame(platform::StartedProgram *program, const std::string &wine, const std::string &mark);
    // The game processes the attach looks at: while a launch waits, only
    // the launch's own (Wine's process, those it started, and those that
    // carry the launch's mark).
    std::vector<platform::ProcessEntry> FindGames();
    // The game to attach of those found, opened: the first that this
    // instance can open; while a launch waits, of those the first that
    // answers as the supported version, else the first. When none can be
    // opened, the first found, without a handle, and why its open failed.
    struct PickedGame {
        long pid = 0;
        std::uint64_t start = 0;  // read before the open
        std::unique_ptr<platform::GameMemory> handle;
        platform::OpenResult result = platform::OpenResult::Failed;
    };
    PickedGame PickGame(const std::vector<platform::ProcessEntry> &found);
    // The identification value of the process `pid` (none when it cannot
    // be opened or read).
    std::optional<std::uint32_t> IdentificationOf(long pid);
    // Whether `games` are all of another version: each holds an
    // identification value of its own, not the supported version's. Such a
    // game never becomes ready; one that holds none yet (0, or a read that
    // fails) may still be starting.
    bool OfAnotherVersion(const std::vector<platform::ProcessEntry> &games);
    // The games of a launch: Wine's process `wine`, those it started, and
    // those that carry its environment entry `mark`.
    std::vector<platform::ProcessEntry> GamesOf(long wine, const std::string &mark);
    long launchPid_ = 0;       // the Wine process of the waiting launch (0: none)
    std::string launchMark_;   // and its environment entry
    // A launch whose wait ended (stopped, or at its limit) while its Wine
    // still ran: its Wine (null once it ended) and mark, until neither runs
    // any longer.
    struct LeftRunning {
        std::shared_ptr<platform::StartedProgram> program;
        std::string mark;
    } leftRunning_;
    // What of the launch left running still runs: a game it started (its
    // Wine's own process among them, which becomes the game), of another
    // version when OfAnotherVersion says so, else its Wine. Forgets the
    // launch once neither does.
    enum class StillRunning { Nothing, Wine, Game, GameOfAnotherVersion };
    StillRunning LaunchLeftRunning();
    // What of a launch runs, by its `games` that run and whether its Wine
    // does: the rule of LaunchLeftRunning, also at the end of a wait.
    StillRunning WhatRuns(const std::vector<platform::ProcessEntry> &games, bool wineRuns);
    bool launchWaiting_ = false;       // a launch waits for its game
    bool launchStopped_ = false;       // the user stopped that wait
    void ConnectSettings();
    bool commandRunning_ = false;
    void fillDefaults();
    void rememberSwitch(int line, const std::string &text);
    game::PatchWriter writer_;
    RuleMarks ruleMarks_;
    std::uint64_t markedSkillRows_ = 0;                    // LstVwSkill's revision at the last mark
    long attachedPid_ = 0;                                 // the process of hGameProcess
    std::uint64_t attachedStart_ = 0;                      // and its start
    const platform::ProcessSystem *attachedBy_ = nullptr;  // the process system that opened it
    std::uint64_t attaches_ = 0;                           // the processes attached so far
    std::unique_ptr<platform::ProcessHold> hold_;          // this instance's hold on it
    // For a hold that keeps nobody out: whether the user chose to write
    // anyway. Asking from the moment the question is put until it is
    // answered; every attach in between returns at once.
    enum class UnlockedChoice { NotAsked, Asking, Write, NoWrite };
    UnlockedChoice unlockedChoice_ = UnlockedChoice::NotAsked;
    void dropHold();
    // The status of a game found that this instance does not write into.
    void showNotWriting(const char *caption);
    // The status when no game process was found to attach.
    void showNotFound();
    bool applying_ = false;            // an apply (with its readiness wait) runs
    const char *applyStep_ = nullptr;  // the step of the apply that runs
    // A check failed in the step that runs: its message waits for the
    // step's end (ReportRefusal).
    void PageCheckFailed(const std::string &message);
    // The rule of the setting whose control is named `field`, as the window
    // shows it: the box of its settings element; empty when none switches it.
    std::string FieldRule(const std::string &field) const;
    std::optional<std::string> refusal_;
    // Takes the waiting refusal of the step that ran: a page's waits for
    // every step to gather (ShowRefusals); a driver group's (`applyEnds`),
    // which ended the apply, is shown and logged at once, and its log line
    // returned (empty when there is none).
    std::string ReportRefusal(bool applyEnds);
    // Shows a refusal's message and adds it to the log as one line, which
    // it returns.
    std::string TellRefusal(const std::string &page, const std::string &text);
    // A page's refusal waits until every step gathered what it writes, so
    // that its message can name the rules of later pages it leaves out too;
    // ShowRefusals shows those waiting.
    struct Refusal {
        const char *step;
        // The rules named first: the refused field's, then the others of
        // the step it was refused in.
        std::vector<std::string> first;
        std::string message, page;
        // What it left out (RefusalMessage): rules of its page none of
        // whose bytes went in, of other pages likewise, and of any page
        // whose other places went in.
        std::vector<std::string> leftOut;
        RulesByPage others, partly;
    };
    std::vector<Refusal> refusals_;
    void ShowRefusals();
    // The blocks a failed read of the apply was to prepare (ApplyContext::readFailedFor).
    std::string failedReadBlocks_;
    // What the failed write of the step named was part of, as the messages
    // name it: for a place of the gathered apply, each page and step that
    // wrote into it.
    WritePart WritingPart(std::string_view step);
    // Runs the steps of a page that refused a field once more to their end
    // (ApplyContext::footprint), gathering every place they write in a
    // whole apply.
    void LearnFootprint(const ApplyStep &step);
    bool footprint_ = false;
    // Leaves out of the gathered apply every place a refused page's steps
    // wrote (both runs), and the refusal names the rules of every place
    // left out.
    void LeaveOutRefusedSteps();
    // The rules, by the page or part they are of (a part without rules by an
    // empty rule), that have a place of the gathered apply going in: a place
    // not `out` (LeaveOutRefusedSteps's places left out).
    using RulesGoingIn = std::set<std::pair<std::string, std::string>>;
    RulesGoingIn RulesWithAPlaceGoingIn(std::span<const game::Place> places, const std::vector<char> &out);
    // The log line of an apply stopped by a close, also put on the console.
    std::string StoppedLine() const;
    // The log line of a launch whose game left after its early pass: the
    // launch, and what went in before the game left (the early pass, and
    // of the apply nothing, or not all when `applyWrote`).
    std::string LaunchGameLeftLine(bool applyWrote) const;
    // What the box of an apply that ended before its places says of it:
    // "应用修改已中止，" and what went in (NothingWrittenText).
    std::string CutShortLine() const;
    // Saves ApplyLogLines as the apply's log (when the log switch is down).
    void SaveApplyLog();
    bool stopRequested_ = false;      // a close asked the apply to stop
    bool closeAfterCommand_ = false;  // a close waits for the command's end
    bool editsDropAgreed_ = false;    // the close's user agreed to drop the editor's unsaved edits
    // The close apart from the editor's edits: true to close now.
    bool CloseNow();
    // A settings load or an effect reload runs (its pumps let a close through).
    bool loading_ = false;
    // Runs `load` with its progress on the bar, the user's input held and
    // loading_ set (RunLoad without its end). Its 0 ... 100 cover the part
    // of the bar from progressPart_.first to progressPart_.second: the
    // whole of it, but at the start, whose loads share it.
    void RunShownLoad(const std::function<void(const LoadProgress &progress)> &load);
    std::pair<int, int> progressPart_{0, 100};
    // Closes the window (OnCloseAfterStop) when a close waited for the end
    // of what ran.
    void closeIfAsked();
    bool placesWritten_ = false;      // the apply's places were written (a close stops nothing)
    // What a launch wrote before its apply, as messages name it (empty:
    // nothing, or no launch): NothingWrittenText.
    std::string writtenBefore_;
    // The parts whose bytes the launch's early pass (the last gathered
    // apply) put into the game, as messages name them: "基础补丁、特技表和特技扩展代码".
    std::string EarlyPassWritten() const;
    // The log line of an apply whose places went in before a close, also
    // put on the console.
    std::string WrittenBeforeCloseLine();
    // Gathers what `steps` write, in their order, each step under its own
    // origin (Game().setOrigin: a failed place names the parts and rules of
    // the steps that wrote into it), and once every step ran, writes the
    // places (docs/write-order.md); the apply and the launch's early pass
    // write through it. A close (stopRequested_), a failed write or read
    // (named in `failedPart`) or a game gone stops it between two steps, and
    // a page's refusal leaves the page's places out. True when every step
    // ran and every place not left out went in; otherwise nothing of what
    // the steps gathered went in, but the places before a failed one. An
    // error of a step drops what they gathered and is thrown on.
    bool GatherAndWrite(std::span<const ApplyStep> steps, WritePart &failedPart);
    // The end of an apply whose steps ran (`ranWhole`: all of them, and
    // its places went in): the apply's log and the packages' logs, and its
    // message. `failedPart`: where a failed write ended it; `cutShort`: what
    // cut it short before its places, as its box said it.
    // `launched`: the launch's apply, whose game leaving ends the launch.
    void EndApply(bool ranWhole, const WritePart &failedPart, std::string cutShort, bool launched);
};

}  // namespace app
