// Finding, opening and checking the game process.
#include "app/MainUnit.h"

#include "forms/Ui.h"
#include "platform/Launch.h"

namespace app {

std::string HeldElsewhereText(const char *byInstance, const std::string &heldBy)
{
    if (heldBy.empty())
        return byInstance;
    return "MORAVPK进程已被另一个程序锁定（" + heldBy + "），本程序不会写入！请关闭该程序后重新应用修改。";
}

platform::ProcessSystem &TMainForm::processes() const
{
    return Processes ? *Processes : platform::systemProcesses();
}

bool TMainForm::GameAnswers()
{
    std::uint32_t id = 0;
    return GameConfirmed && hGameProcess && hGameProcess->read(GameIdAddress, &id, sizeof id) && id == GameIdValue;
}

bool TMainForm::GameStillAttached()
{
    // A handle bound to its process that still reads is that process: only
    // another, or one of another process system than the one now asked,
    // needs the system's word that the process at the number is the one
    // that started then.
    return attachedPid_ > 0 && GameAnswers() &&
           ((hGameProcess->boundToItsProcess() && attachedBy_ == &processes()) ||
            processes().processStart(attachedPid_) == attachedStart_);
}

void TMainForm::BtnAttachedClick()
{
    // While a command writes into the game (an apply, a launch, an editor
    // save), the handle it started with stays: the tick does nothing.
    if (CommandRunning())
        return;
    // A Wine that a launch left running is reaped once it ends.
    if (leftRunning_.program && leftRunning_.program->waitForEnd(0))
        leftRunning_.program.reset();
    AttachGame();
}

std::vector<platform::ProcessEntry> TMainForm::FindGames()
{
    // A game that another program started (one of another version, say),
    // before the launch or while it waits, is not the one it started.
    if (launchPid_ > 0)
        return GamesOf(launchPid_, launchMark_);
    return processes().findProcesses(GameProcessName);
}

std::vector<platform::ProcessEntry> TMainForm::GamesOf(long wine, const std::string &mark)
{
    platform::ProcessSystem &system = processes();
    std::vector<platform::ProcessEntry> found = system.findProcesses(GameProcessName);
    std::erase_if(found, [&](const platform::ProcessEntry &entry) {
        return entry.pid != wine && !system.descendsFrom(entry.pid, wine) && !system.environmentHolds(entry.pid, mark);
    });
    return found;
}

std::optional<std::uint32_t> TMainForm::IdentificationOf(long pid)
{
    platform::OpenResult result = platform::OpenResult::Failed;
    std::uint32_t id = 0;
    const auto memory = processes().openProcess(pid, result);
    if (!memory || !memory->read(GameIdAddress, &id, sizeof id))
        return std::nullopt;
    return id;
}

bool TMainForm::OfAnotherVersion(const std::vector<platform::ProcessEntry> &games)
{
    return !games.empty() && std::ranges::all_of(games, [&](const platform::ProcessEntry &entry) {
        const std::optional<std::uint32_t> id = IdentificationOf(entry.pid);
        return id && *id != 0 && *id != GameIdValue;
    });
}

TMainForm::StillRunning TMainForm::LaunchLeftRunning()
{
    if (leftRunning_.mark.empty())
        return StillRunning::Nothing;
    // A Wine that ended is reaped now; a game it started may still run.
    const bool wineRuns = leftRunning_.program && !leftRunning_.program->waitForEnd(0);
    if (!wineRuns)
        leftRunning_.program.reset();
    const StillRunning runs =
        WhatRuns(GamesOf(wineRuns ? leftRunning_.program->pid() : 0, leftRunning_.mark), wineRuns);
    if (runs == StillRunning::Nothing)
        leftRunning_ = {};
    return runs;
}

TMainForm::StillRunning TMainForm::WhatRuns(const std::vector<platform::ProcessEntry> &games, bool wineRuns)
{
    // The game first: Wine's own process becomes the game it starts.
    if (!games.empty())
        return OfAnotherVersion(games) ? StillRunning::GameOfAnotherVersion : StillRunning::Game;
    return wineRuns ? StillRunning::Wine : StillRunning::Nothing;
}

TMainForm::PickedGame TMainForm::PickGame(const std::vector<platform::ProcessEntry> &found)
{
    platform::ProcessSystem &system = processes();
    // The first game that opens; while a launch waits, of its games that
    // open the first that answers as the supported version, else the first
    // that opens. None opens: the first found, with why it did not.
    std::optional<PickedGame> firstFound, firstOpened;
    for (const platform::ProcessEntry &entry : found) {
        // Its start is read before the open: see AttachGame.
        PickedGame game{entry.pid, system.processStart(entry.pid)};
        game.handle = system.openProcess(entry.pid, game.result);
        if (!game.handle) {
            if (!firstFound)
                firstFound = std::move(game);
            continue;
        }
        if (launchPid_ <= 0 || found.size() == 1)
            return game;
        std::uint32_t id = 0;
        if (game.handle->read(GameIdAddress, &id, sizeof id) && id == GameIdValue)
            return game;
        if (!firstOpened)
            firstOpened = std::move(game);
    }
    return firstOpened ? std::move(*firstOpened) : std::move(*firstFound);
}

void TMainForm::AttachGame()
{
    // While the no-safe-lock question waits for its answer, the attach that
    // put it owns the connection: another (a tick from the question's
    // message loop) changes nothing and asks nothing.
    if (unlockedChoice_ == UnlockedChoice::Asking)
        return;
    // The attached game still answers from the same process: no need to look
    // through the process list.
    if (GameStillAttached()) {
        showAttached();
        return;
    }

    platform::ProcessSystem &system = processes();
    const std::vector<platform::ProcessEntry> found = FindGames();
    if (found.empty()) {
        showNotFound();
        GameHeldElsewhere = false;
        GameHeldBy.clear();
        GameNotLocked = false;
        dropHold();  // the game it was for has ended
        return;
    }

    // One game only: a game that this instance cannot open (another user's
    // process of that name, listed first) does not keep it from one it can.
    // The new handle replaces (and closes) the old one, and with it this
    // instance's hold on the old process.
    PickedGame picked = PickGame(found);
    const long pid = picked.pid;
    const std::uint64_t start = picked.start;
    const platform::OpenResult result = picked.result;
    // The same process when the old handle has its number and start and can
    // still be read: a handle of an ended process reads nothing, even after
    // its number went to another process.
    std::uint32_t id = 0;
    const bool sameProcess = hGameProcess && pid == attachedPid_ && start == attachedStart_ &&
                             hGameProcess->read(GameIdAddress, &id, sizeof id);
    GameConfirmed = false;
    GameHeldElsewhere = false;
    GameHeldBy.clear();
    GameNotLocked = false;
    if (!sameProcess)
        dropHold();
    hGameProcess = std::move(picked.handle);
    attachedPid_ = pid;
    attachedStart_ = start;
    if (!sameProcess)
        ++attaches_;
    attachedBy_ = &system;
    // The handle is of the process whose start was read only when that start
    // is still the number's after the open: a process that ended, or another
    // that took its number, between the two is not attached as the one
    // looked at. The next tick looks again.
    if (system.processStart(pid) != start) {
        hGameProcess.reset();
        attachedPid_ = 0;
        attachedStart_ = 0;
        dropHold();
        showNotFound();
        return;
    }

    id = 0;
    const bool readOk = hGameProcess && hGameProcess->read(GameIdAddress, &id, sizeof id);
    if (readOk && id == GameIdValue) {
        // Another instance of this program writing into the same game would
        // mix its writes with ours.
        if (!hold_)
            hold_ = system.holdProcess(pid, GameHeldBy);
        if (!hold_) {
            GameHeldElsewhere = true;
            showNotWriting(GameHeldBy.empty() ? StatusHeldElsewhere : StatusHeldByOther);
            return;
        }
        // A hold that keeps nobody out is said, and nothing is written into
        // the game until the user has chosen to go on without it: asked once
        // for each game process, and not written into while asked.
        if (const std::string weakness = hold_->weakness(); !weakness.empty()) {
            if (unlockedChoice_ == UnlockedChoice::NotAsked) {
                GameNotLocked = true;
                showNotWriting(StatusNotLocked);
                unlockedChoice_ = UnlockedChoice::Asking;
                bool write = false;
                try {
                    write = forms::ui().confirm(std::string(MsgNoSafeLock) + weakness + "。\n" + AskWriteUnlocked);
                } catch (...) {
                    unlockedChoice_ = UnlockedChoice::NotAsked;
                    throw;
                }
                unlockedChoice_ = write ? UnlockedChoice::Write : UnlockedChoice::NoWrite;
            }
            if (unlockedChoice_ != UnlockedChoice::Write) {
                GameNotLocked = true;
                showNotWriting(StatusNotLocked);
                return;
            }
            GameNotLocked = false;
        }
        GameConfirmed = true;
        writer_.gameAttached();
        // What was written into and kept of another process means nothing
        // here: a launch's first writes follow only what they write.
        if (!sameProcess)
            writer_.forgetProcess();
        showAttached();
    } else {
        dropHold();
        if (result == platform::OpenResult::PermissionDenied)
            PnlStatus.setCaption(" 没有权限打开MORAVPK进程");
        else if (!readOk)
            PnlStatus.setCaption(StatusVersionUnreadable);
        else if (id == 0)
            PnlStatus.setCaption(StatusGameStarting);  // of no version yet
        else
            PnlStatus.setCaption(" MORAVPK版本不是PK1.1");
        PnlStatus.setColor(ColorWrongVersion);
        BtnApply.setEnabled(false);
        TimerScan.setInterval(3000);
    }
}

void TMainForm::dropHold()
{
    hold_.reset();
    unlockedChoice_ = UnlockedChoice::NotAsked;
}

void TMainForm::showNotWriting(const char *caption)
{
    PnlStatus.setCaption(caption);
    PnlStatus.setColor(ColorWrongVersion);
    BtnApply.setEnabled(false);
    TimerScan.setInterval(3000);
}

void TMainForm::showNotFound()
{
    PnlStatus.setCaption(" 没有找到正运行的MORAVPK");
    PnlStatus.setColor(ColorNotFound);
    BtnApply.setEnabled(false);
    TimerScan.setInterval(3000);
}

void TMainForm::showAttached()
{
    PnlStatus.setCaption(" 已打开MORAVPK进程");
    PnlStatus.setColor(ColorAttached);
    BtnApply.setEnabled(true);
    TimerScan.setInterval(10000);
}

}  // namespace app
