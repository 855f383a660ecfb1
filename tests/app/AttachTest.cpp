#include "platform/PatchForms.h"
#include "platform/ProcessSystem.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FakeProcessSystem.h"
#include "tests/support/HoldSpace.h"
#include "tests/support/StandInGame.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::AppFixture;
using testsupport::FakeProcessSystem;

class Attach : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        form->Processes = &processes;
    }
    void expectStatus(const std::string &caption, std::uint32_t colour, bool apply, int interval)
    {
        EXPECT_EQ(form->PnlStatus.caption(), caption);
        EXPECT_EQ(form->PnlStatus.color(), colour);
        EXPECT_EQ(form->BtnApply.enabled(), apply);
        EXPECT_EQ(form->TimerScan.interval(), interval);
    }
    FakeProcessSystem processes;
};

TEST_F(Attach, SupportedGameAttaches)
{
    processes.addProcess(10, "explorer.exe");
    processes.addProcess(20, "MORAVPK.EXE");
    form->BtnAttachedClick();
    expectStatus(" 已打开MORAVPK进程", app::ColorAttached, true, 10000);
    EXPECT_NE(form->hGameProcess, nullptr);
    EXPECT_TRUE(form->GameConfirmed);
}

TEST_F(Attach, OnlyTheFirstMatchIsOpened)
{
    processes.addProcess(20, "MORAVPK.EXE", 0x11111111);
    processes.addProcess(30, "MORAVPK.EXE");
    form->BtnAttachedClick();
    EXPECT_EQ(processes.opened, std::vector<long>{20});
    expectStatus(" MORAVPK版本不是PK1.1", app::ColorWrongVersion, false, 3000);
    EXPECT_FALSE(form->GameConfirmed);
}

TEST_F(Attach, NameNormalisation)
{
    struct Case {
        const char *name;
        bool matches;
    } cases[] = {{"moravpk.exe", true},   {"  MoravPK.Exe ", true}, {"MORAVPK.EXE.bak", false},
                 {"MORAVPK2.EXE", false}, {"MORAVPK", false},       {"", false}};
    for (const Case &c : cases) {
        FakeProcessSystem one;
        one.addProcess(5, c.name);
        form->Processes = &one;
        form->BtnAttachedClick();
        EXPECT_EQ(form->BtnApply.enabled(), c.matches) << "'" << c.name << "'";
    }
}

TEST_F(Attach, NoGameKeepsHandleAndStopsWrites)
{
    processes.addProcess(20, "MORAVPK.EXE");
    form->BtnAttachedClick();
    auto *handle = form->hGameProcess.get();
    processes.removeProcess(20);
    form->BtnAttachedClick();
    expectStatus(" 没有找到正运行的MORAVPK", app::ColorNotFound, false, 3000);
    EXPECT_EQ(form->hGameProcess.get(), handle) << "the ended game's handle is kept";
    EXPECT_FALSE(form->Game().value(0x008E8020, 1, 4)) << "writes into the ended game fail";
}

// While the attached game still answers from the same process, a tick does
// not look through the process list again; a game that ended, or a new one
// with the same number, is noticed and the old handle closed.
TEST_F(Attach, TicksKeepAGameThatStillAnswersAndNoticeANewOne)
{
    processes.addProcess(20, "MORAVPK.EXE");
    for (int i = 0; i < 5; ++i)
        form->BtnAttachedClick();
    EXPECT_EQ(processes.opened, std::vector<long>{20}) << "opened once";
    expectStatus(" 已打开MORAVPK进程", app::ColorAttached, true, 10000);

    processes.removeProcess(20);
    auto &next = processes.addProcess(20, "MORAVPK.EXE");
    form->BtnAttachedClick();
    EXPECT_EQ(processes.opened.size(), 2u);
    EXPECT_EQ(processes.openHandles(), 1) << "the old handle is closed";
    EXPECT_TRUE(form->Game().value(0x008E8020, 7, 4));
    EXPECT_EQ(next.log().size(), 1u) << "writes reach the new game";

    processes.removeProcess(20);
    processes.addProcess(30, "MORAVPK.EXE");
    form->BtnAttachedClick();
    EXPECT_EQ(processes.opened.back(), 30);
    EXPECT_EQ(processes.openHandles(), 1);
}

// The attach reads the start of the process at the number before it opens
// it: a process that took the number in between (the game ended, another
// started) is not attached as the one it looked at, neither on a first
// attach nor after a game that was attached; nothing is written into it,
// and the next tick attaches the process then at the number.
TEST_F(Attach, AProcessReplacedBeforeItsOpenIsNotAttached)
{
    int replacements = 0;
    testsupport::FakeGameMemory *replacement = nullptr;
    processes.beforeOpen = [&](long pid) {
        if (replacements == 0)
            return;
        --replacements;
        processes.removeProcess(pid);
        replacement = &processes.addProcess(pid, "MORAVPK.EXE");
    };
    testsupport::FakeGameMemory *lookedAt = &processes.addProcess(20, "MORAVPK.EXE");
    for (const char *when : {"first attach", "after an attached game"}) {
        SCOPED_TRACE(when);
        if (replacement) {
            // The attached game ends and another takes its number.
            processes.removeProcess(20);
            lookedAt = &processes.addProcess(20, "MORAVPK.EXE");
        }
        replacements = 1;
        form->BtnAttachedClick();
        expectStatus(" 没有找到正运行的MORAVPK", app::ColorNotFound, false, 3000);
        EXPECT_FALSE(form->GameConfirmed);
        EXPECT_EQ(processes.openHandles(), 0);
        EXPECT_FALSE(form->Game().value(0x008E8020, 7, 4));
        ASSERT_NE(replacement, nullptr);
        EXPECT_TRUE(replacement->log().empty());

        form->BtnAttachedClick();
        expectStatus(" 已打开MORAVPK进程", app::ColorAttached, true, 10000);
        EXPECT_TRUE(form->Game().value(0x008E8020, 7, 4));
        EXPECT_EQ(replacement->log().size(), 1u) << "writes reach the process now at the number";
        EXPECT_TRUE(lookedAt->log().empty());
    }
}

TEST_F(Attach, UnreadableVersionAndMissingPermission)
{
    processes.addProcess(20, "MORAVPK.EXE").failReads = true;
    form->BtnAttachedClick();
    expectStatus(" 无法读取MORAVPK的版本", app::ColorWrongVersion, false, 3000);

    FakeProcessSystem denied;
    denied.addProcess(21, "MORAVPK.EXE");
    denied.denied = {21};
    form->Processes = &denied;
    form->BtnAttachedClick();
    expectStatus(" 没有权限打开MORAVPK进程", app::ColorWrongVersion, false, 3000);
    EXPECT_EQ(form->hGameProcess, nullptr);
}

// A game that this instance may not open (another user's process of that
// name, listed first) does not keep the attach from one it may: the first
// that opens is attached and checked, and the missing permission is said
// only when none opens.
TEST_F(Attach, TheFirstGameThatOpensIsAttached)
{
    const struct {
        const char *what;
        std::vector<long> denied;
        std::uint32_t secondId;
        const char *status;
        long attached;  // the game written into (0: none)
    } cases[] = {
        {"the second opens", {20}, 0x0079C134, " 已打开MORAVPK进程", 30},
        {"the second opens, of another version", {20}, 0x11111111, " MORAVPK版本不是PK1.1", 0},
        {"none opens", {20, 30}, 0x0079C134, " 没有权限打开MORAVPK进程", 0},
        {"the first opens", {30}, 0x0079C134, " 已打开MORAVPK进程", 20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FakeProcessSystem two;
        testsupport::FakeGameMemory &first = two.addProcess(20, "MORAVPK.EXE");
        testsupport::FakeGameMemory &second = two.addProcess(30, "MORAVPK.EXE", c.secondId);
        two.denied = c.denied;
        form->Processes = &two;
        form->BtnAttachedClick();
        EXPECT_EQ(form->PnlStatus.caption(), c.status);
        EXPECT_EQ(form->BtnApply.enabled(), c.attached != 0);
        EXPECT_EQ(form->Game().value(0x008E8020, 7, 4), c.attached != 0);
        EXPECT_EQ(first.log().size(), c.attached == 20 ? 1u : 0u);
        EXPECT_EQ(second.log().size(), c.attached == 30 ? 1u : 0u);
        form->Processes = &processes;
        form->BtnAttachedClick();
    }
}

TEST_F(Attach, UnconfirmedGameReceivesNoWrites)
{
    auto &memory = processes.addProcess(20, "MORAVPK.EXE", 0x12345678);
    form->BtnAttachedClick();
    EXPECT_FALSE(form->Game().value(0x008E8020, 7, 4));
    EXPECT_TRUE(memory.log().empty());
}

TEST_F(Attach, TimerTicksRunTheAttach)
{
    processes.addProcess(20, "MORAVPK.EXE");
    form->TimerScan.advance(2999);
    EXPECT_EQ(form->PnlStatus.caption(), "");
    form->TimerScan.advance(1);
    EXPECT_EQ(form->TimerScan.interval(), 10000);
    processes.removeProcess(20);
    form->TimerScan.advance(9999);
    EXPECT_EQ(form->PnlStatus.caption(), " 已打开MORAVPK进程");
    form->TimerScan.advance(1);
    expectStatus(" 没有找到正运行的MORAVPK", app::ColorNotFound, false, 3000);
}

// Against a real process: the stand-in game.
class AttachStandIn : public AppFixture {};

TEST_F(AttachStandIn, SupportedWrongVersionAndNoGame)
{
    {
        testsupport::StandInGame game;
        testsupport::OnlyProcesses view{game.pid()};
        form->Processes = &view;
        form->BtnAttachedClick();
        EXPECT_EQ(form->PnlStatus.caption(), " 已打开MORAVPK进程");
        EXPECT_TRUE(form->BtnApply.enabled());
        EXPECT_EQ(form->TimerScan.interval(), 10000);

        // Patch forms land in the game, also on its read-only code pages.
        auto &w = form->Game();
        EXPECT_TRUE(w.value(0x00401234, 60000, 2));
        const std::uint8_t jump[] = {0xE9, 0x01, 0x02, 0x03, 0x04};
        const std::uint8_t own[] = {0x55, 0x8B, 0xEC, 0x90, 0x90};
        EXPECT_TRUE(w.switchPatch(0x004A7134, true, jump, own));
        EXPECT_TRUE(w.floatValue(0x008E8020, 0.5f));
        auto memory = game.openMemory();
        std::uint8_t got[5];
        ASSERT_TRUE(memory->read(0x00401234, got, 2));
        EXPECT_EQ(got[0], 0x60);
        EXPECT_EQ(got[1], 0xEA);
        ASSERT_TRUE(memory->read(0x004A7134, got, 5));
        EXPECT_EQ(std::vector<std::uint8_t>(got, got + 5), std::vector<std::uint8_t>(jump, jump + 5));
        EXPECT_FALSE(w.writingEnded());
        form->Processes = nullptr;
    }
    {
        testsupport::StandInGame old({.versionValue = 0x0079C135});
        testsupport::OnlyProcesses view{old.pid()};
        form->Processes = &view;
        form->BtnAttachedClick();
        EXPECT_EQ(form->PnlStatus.caption(), " MORAVPK版本不是PK1.1");
        EXPECT_FALSE(form->BtnApply.enabled());
        EXPECT_EQ(form->TimerScan.interval(), 3000);
        form->Processes = nullptr;
    }
    testsupport::OnlyProcesses none{};
    form->Processes = &none;
    form->BtnAttachedClick();
    EXPECT_EQ(form->PnlStatus.caption(), " 没有找到正运行的MORAVPK");
    EXPECT_FALSE(form->BtnApply.enabled());
    EXPECT_EQ(form->TimerScan.interval(), 3000);
}

// The ticks skip the process list only while the very process answers: one
// that ended is noticed, and so is a new game started after it.
TEST_F(AttachStandIn, NoticesAnEndedGameAndANewOne)
{
    auto game = std::make_unique<testsupport::StandInGame>();
    std::vector<long> pids{game->pid()};
    testsupport::OnlyProcesses view{game->pid()};
    form->Processes = &view;
    form->BtnAttachedClick();
    ASSERT_TRUE(form->GameStillAttached());
    game->stop();
    EXPECT_FALSE(form->GameStillAttached());
    form->BtnAttachedClick();
    EXPECT_EQ(form->PnlStatus.caption(), " 没有找到正运行的MORAVPK");

    testsupport::StandInGame next;
    testsupport::OnlyProcesses nextView{next.pid()};
    form->Processes = &nextView;
    form->BtnAttachedClick();
    EXPECT_EQ(form->PnlStatus.caption(), " 已打开MORAVPK进程");
    EXPECT_TRUE(form->Game().value(0x008A8028, 0x12345678, 4));
    EXPECT_EQ(next.read32(0x008A8028), 0x12345678u);
    form->Processes = nullptr;
}

// A handle that still reads is still the game only for the process system
// that opened it: asked through another one, the attach looks again.
TEST_F(AttachStandIn, AnotherProcessSystemIsAskedAgain)
{
    testsupport::StandInGame game;
    testsupport::OnlyProcesses view{game.pid()};
    form->Processes = &view;
    form->BtnAttachedClick();
    ASSERT_TRUE(form->GameStillAttached());

    FakeProcessSystem other;
    auto &fake = other.addProcess(20, "MORAVPK.EXE");
    form->Processes = &other;
    EXPECT_FALSE(form->GameStillAttached());
    form->BtnAttachedClick();
    EXPECT_TRUE(form->Game().value(0x008A8028, 0x12345678, 4));
    EXPECT_EQ(fake.peek(0x008A8028, 4), (std::vector<std::uint8_t>{0x78, 0x56, 0x34, 0x12}));
    EXPECT_EQ(game.read32(0x008A8028), 0u) << "nothing went to the game of the other system";
    form->Processes = nullptr;
}

// One game, two instances of the program: the second one says so and writes
// nothing until the first lets go of the game. The holds are in a space of
// the test's own.
class AttachHeld : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        holds_.emplace();
    }
    void TearDown() override
    {
        holds_.reset();
        AppFixture::TearDown();
    }
    // Names too long for a socket: no hold can be had.
    void noHoldCanBeHad() { holds_.emplace(std::string(120, 'x')); }
    std::optional<testsupport::HoldSpace> holds_;
};

TEST_F(AttachHeld, ASecondInstanceDoesNotWriteIntoAHeldGame)
{
    testsupport::StandInGame game;
    testsupport::OnlyProcesses view{game.pid()};
    auto first = std::make_unique<app::TMainForm>();
    first->Processes = &view;
    first->BtnAttachedClick();
    ASSERT_TRUE(first->GameConfirmed);

    form->AppPath = dir.string();
    form->Processes = &view;
    form->BtnAttachedClick();
    EXPECT_EQ(form->PnlStatus.caption(), app::StatusHeldElsewhere);
    EXPECT_FALSE(form->BtnApply.enabled());
    EXPECT_FALSE(form->GameConfirmed);
    form->BtnApplyClick();
    EXPECT_EQ(ui.messages, std::vector<std::string>{app::MsgHeldElsewhere});
    EXPECT_FALSE(form->Game().value(0x008A8028, 0x12345678, 4));
    EXPECT_NE(game.read32(0x008A8028), 0x12345678u);
    form->SpBtnGame.click();
    EXPECT_EQ(ui.messages.back(), "MORAVPK.exe已打开，并已由另一个VARN使用！") << "no second game is started";

    // The first instance ends: the next tick takes the game.
    first.reset();
    form->BtnAttachedClick();
    EXPECT_TRUE(form->GameConfirmed);
    EXPECT_TRUE(form->Game().value(0x008A8028, 0x12345678, 4));
    EXPECT_EQ(game.read32(0x008A8028), 0x12345678u);
    form->Processes = nullptr;
}

// No hold can be had (here: names too long for a socket): the user is asked
// once for that game, and on no nothing is written into it, the status, the
// apply and the launch say so.
TEST_F(AttachHeld, AGameThatCannotBeLockedIsWrittenOnlyWhenTheUserSaysSo)
{
    noHoldCanBeHad();
    testsupport::StandInGame game;
    testsupport::OnlyProcesses view{game.pid()};
    form->AppPath = dir.string();
    form->Processes = &view;

    ui.confirmAnswers = {false};
    form->BtnAttachedClick();
    ASSERT_EQ(ui.confirmations.size(), 1u);
    EXPECT_EQ(ui.confirmations[0].rfind(app::MsgNoSafeLock, 0), 0u) << ui.confirmations[0];
    EXPECT_NE(ui.confirmations[0].find(std::string(120, 'x')), std::string::npos) << "names the hold";
    EXPECT_EQ(form->PnlStatus.caption(), app::StatusNotLocked);
    EXPECT_FALSE(form->BtnApply.enabled());
    EXPECT_FALSE(form->GameConfirmed);
    form->BtnAttachedClick();
    EXPECT_EQ(ui.confirmations.size(), 1u) << "asked once for the game";
    form->BtnApplyClick();
    EXPECT_EQ(ui.messages, std::vector<std::string>{app::MsgNotLocked});
    EXPECT_FALSE(form->Game().value(0x008A8028, 0x12345678, 4));
    EXPECT_NE(game.read32(0x008A8028), 0x12345678u);
    form->SpBtnGame.click();
    EXPECT_EQ(ui.messages.back(), app::MsgNotLocked) << "no second game is started";

    // Another game: asked again; yes writes.
    testsupport::StandInGame next;
    view.show({next.pid()});
    ui.confirmAnswers = {true};
    form->BtnAttachedClick();
    EXPECT_EQ(ui.confirmations.size(), 2u);
    EXPECT_TRUE(form->GameConfirmed);
    EXPECT_TRUE(form->Game().value(0x008A8028, 0x12345678, 4));
    EXPECT_EQ(next.read32(0x008A8028), 0x12345678u);
    form->Processes = nullptr;
}

// A timer tick while the no-safe-lock question waits (the question's message
// loop runs the timer) neither asks again nor writes; the answer then
// stands for the game.
TEST_F(AttachHeld, ATickDuringTheNoSafeLockQuestionAsksNothing)
{
    noHoldCanBeHad();
    testsupport::StandInGame game;
    testsupport::OnlyProcesses view{game.pid()};
    form->Processes = &view;
    int ticks = 0;
    ui.duringConfirm = [&] {
        if (++ticks > 1)
            return;  // a nested question is not ticked again
        form->TimerScan.advance(form->TimerScan.interval());
        EXPECT_FALSE(form->BtnApply.enabled()) << "nothing is written while the question waits";
        EXPECT_FALSE(form->Game().value(0x008A8028, 0x12345678, 4));
    };
    ui.confirmAnswers = {true};
    form->TimerScan.advance(form->TimerScan.interval());
    ui.duringConfirm = nullptr;
    EXPECT_EQ(ui.confirmations.size(), 1u) << "no question inside the question";
    EXPECT_TRUE(form->GameConfirmed);
    EXPECT_TRUE(form->BtnApply.enabled());
    EXPECT_NE(game.read32(0x008A8028), 0x12345678u);
    form->TimerScan.advance(form->TimerScan.interval());
    EXPECT_EQ(ui.confirmations.size(), 1u) << "the answer stands";
    EXPECT_TRUE(form->Game().value(0x008A8028, 0x12345678, 4));
    EXPECT_EQ(game.read32(0x008A8028), 0x12345678u);
    form->Processes = nullptr;
}

namespace {

// Runs `body` in a child process (ended with the test), which reports what
// it saw through a pipe: `body(report)` writes one `Seen` to the descriptor
// it gets, or ends the child with 77 where the machine cannot do what it
// needs. Nullopt (with `why`: `cannot` for 77, else how the child ended)
// when no report came.
template <class Seen, class Body>
std::optional<Seen> inChild(const Body &body, const std::string &cannot, std::string &why)
{
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        why = "no pipe";
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(report[0]);
        body(report[1]);
        ::_exit(0);
    }
    ::close(report[1]);
    Seen seen;
    const bool got = ::read(report[0], &seen, sizeof seen) == static_cast<ssize_t>(sizeof seen);
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (got)
        return seen;
    why = WIFEXITED(status) && WEXITSTATUS(status) == 77 ? cannot : "the child ended with " + std::to_string(status);
    return std::nullopt;
}

// What an instance in a time namespace saw of the game.
struct SeenFromTimeNamespace {
    std::uint64_t start = 0;  // the game's start as it reads it
    bool attached = false;    // its status said it writes
    bool wrote = false;       // a write went through
};

// Runs an instance of the program in a child process inside a new time
// namespace whose boot time is `offset` ("<seconds> <nanoseconds>") ahead of
// ours; it attaches to `pid` and tries one write. Nullopt (with `why`) when
// no time namespace can be made.
std::optional<SeenFromTimeNamespace> instanceInTimeNamespace(long pid, const std::string &offset, std::string &why)
{
    const auto body = [&](int report) {
        // The caller moves into a new time namespace only through setns(),
        // and only before any process is in it and its offsets are set.
        if (::unshare(CLONE_NEWTIME) != 0)
            ::_exit(77);
        const int offsets = ::open("/proc/self/timens_offsets", O_WRONLY | O_CLOEXEC);
        const std::string ahead = "boottime " + offset;
        if (offsets < 0 || ::write(offsets, ahead.data(), ahead.size()) != static_cast<ssize_t>(ahead.size()))
            ::_exit(77);
        ::close(offsets);
        const int ns = ::open("/proc/self/ns/time_for_children", O_RDONLY | O_CLOEXEC);
        if (ns < 0 || ::setns(ns, CLONE_NEWTIME) != 0)
            ::_exit(77);
        try {
            SeenFromTimeNamespace seen;
            testsupport::OnlyProcesses view{pid};
            app::TMainForm other;
            other.Processes = &view;
            other.BtnAttachedClick();
            seen.start = platform::systemProcesses().processStart(pid);
            seen.attached = other.BtnApply.enabled();
            seen.wrote = other.Game().value(0x008A8028, 0x0BADF00D, 4);
            (void)!::write(report, &seen, sizeof seen);
        } catch (...) {
            ::_exit(78);
        }
    };
    return inChild<SeenFromTimeNamespace>(body, "no time namespace here", why);
}

}  // namespace

// The lock is named by what every time namespace reads the same: an
// instance whose boot time is shifted (and so reads the game's start
// shifted), by whole clock ticks or by a day and all but a nanosecond of a
// tick (its count of ticks turns at another moment than ours), finds the
// game held by this one and writes nothing.
TEST_F(AttachHeld, AnInstanceInATimeNamespaceFindsTheGameHeld)
{
    testsupport::StandInGame game;
    testsupport::OnlyProcesses view{game.pid()};
    form->Processes = &view;
    form->BtnAttachedClick();
    ASSERT_TRUE(form->GameConfirmed);
    ASSERT_TRUE(form->Game().value(0x008A8028, 0x12345678, 4));

    const long tick = 1000000000L / ::sysconf(_SC_CLK_TCK);
    for (const std::string &offset : {std::string("86400 0"), "86400 " + std::to_string(tick - 1)}) {
        SCOPED_TRACE("boot time ahead by " + offset);
        std::string why;
        const auto seen = instanceInTimeNamespace(game.pid(), offset, why);
        if (!seen && why == "no time namespace here")
            GTEST_SKIP() << why;
        ASSERT_TRUE(seen) << why;
        EXPECT_NE(seen->start, platform::systemProcesses().processStart(game.pid()))
            << "the namespace shifts the start it reads";
        EXPECT_FALSE(seen->attached);
        EXPECT_FALSE(seen->wrote);
        EXPECT_EQ(game.read32(0x008A8028), 0x12345678u) << "only this instance wrote";
    }
    form->Processes = nullptr;
}

namespace {

// What two more instances saw of a game that got the number of an ended game
// while a first instance still held the ended one.
struct SeenOfTheNumberGivenAgain {
    char status[128] = {};       // the second instance's status line
    bool wrote = false;          // its write reached the game
    char thirdStatus[128] = {};  // a third instance's status line after it
};

void copyCaption(char (&to)[128], const std::string &caption) { caption.copy(to, sizeof to - 1); }

// In a PID namespace of the test's own, where nothing else takes numbers: a
// first instance attaches a game and keeps it while the game ends; the next
// game is given the ended one's number; a second instance attaches it and
// writes, then a third tries. Nullopt (with `why`) when no PID namespace
// can be made or no number chosen.
std::optional<SeenOfTheNumberGivenAgain> numberGivenAgain(std::string &why)
{
    const auto body = [](int report) {
        testsupport::runInOwnPidNamespace([report] {
            try {
                SeenOfTheNumberGivenAgain seen;
                testsupport::StandInGame ended;
                testsupport::OnlyProcesses view{ended.pid()};
                app::TMainForm holder;
                holder.Processes = &view;
                holder.BtnAttachedClick();
                if (!holder.GameConfirmed)
                    ::_exit(79);
                ended.stop();
                // The next process of the namespace gets the ended game's number.
                const int last = ::open("/proc/sys/kernel/ns_last_pid", O_WRONLY | O_CLOEXEC);
                const std::string before = std::to_string(ended.pid() - 1);
                if (last < 0 || ::write(last, before.data(), before.size()) != static_cast<ssize_t>(before.size()))
                    ::_exit(77);
                ::close(last);
                testsupport::StandInGame game;
                if (game.pid() != ended.pid())
                    ::_exit(80);
                view.show({game.pid()});
                app::TMainForm second;
                second.Processes = &view;
                second.BtnAttachedClick();
                copyCaption(seen.status, second.PnlStatus.caption());
                seen.wrote = second.Game().value(0x008A8028, 0x12345678, 4) && game.read32(0x008A8028) == 0x12345678u;
                app::TMainForm third;
                third.Processes = &view;
                third.BtnAttachedClick();
                copyCaption(seen.thirdStatus, third.PnlStatus.caption());
                (void)!::write(report, &seen, sizeof seen);
            } catch (...) {
                ::_exit(78);
            }
        });
    };
    return inChild<SeenOfTheNumberGivenAgain>(body, "no PID namespace of our own here", why);
}

}  // namespace

// A game that ended while an instance held it, and a later game given its
// number: the hold was for the ended game, not for the number. Another
// instance attaches the later game and writes into it, and keeps a third
// one out of it.
TEST_F(AttachHeld, ALaterGameWithTheNumberOfAHeldGameThatEndedIsNotHeld)
{
    std::string why;
    const auto seen = numberGivenAgain(why);
    if (!seen && why == "no PID namespace of our own here")
        GTEST_SKIP() << why;
    ASSERT_TRUE(seen) << why;
    EXPECT_STREQ(seen->status, " 已打开MORAVPK进程");
    EXPECT_TRUE(seen->wrote);
    EXPECT_STREQ(seen->thirdStatus, app::StatusHeldElsewhere);
}

// A hold name bound before the instance came, by what may be no instance
// (a socket that takes no connection; another user's process): the status,
// the apply and the launch say what holds the game; a listening socket of
// this user's is taken for another instance. Nothing is written; once it
// ends, the next tick takes the game.
TEST_F(AttachHeld, AHoldNameBoundBeforehandIsRefusedAndTold)
{
    testsupport::StandInGame game;
    testsupport::OnlyProcesses view{game.pid()};
    const std::vector<std::string> names = platform::LinuxProcessSystem::holdNames(game.pid());
    ASSERT_FALSE(names.empty());
    const std::string otherUser = testsupport::UserWords(testsupport::kOtherUser) + "的进程";
    std::uint32_t value = 0x12345678;
    for (const testsupport::SquatterKind &c : testsupport::kSquatterKinds) {
        SCOPED_TRACE(c.name);
        if (!c.runs())
            continue;
        testsupport::HoldSquatter squatter(names, c.uid, c.listens);
        ASSERT_TRUE(squatter.ready()) << squatter.why();
        ui.messages.clear();
        auto instance = std::make_unique<app::TMainForm>();
        instance->Processes = &view;
        instance->BtnAttachedClick();
        const bool instanceOfThisUser = c.listens && c.uid == testsupport::kThisUser;
        EXPECT_EQ(instance->PnlStatus.caption(),
                  instanceOfThisUser ? app::StatusHeldElsewhere : app::StatusHeldByOther);
        EXPECT_FALSE(instance->BtnApply.enabled());
        instance->BtnApplyClick();
        instance->SpBtnGame.click();
        if (instanceOfThisUser) {
            EXPECT_EQ(ui.messages,
                      (std::vector<std::string>{app::MsgHeldElsewhere, "MORAVPK.exe已打开，并已由另一个VARN使用！"}));
        } else {
            ASSERT_EQ(ui.messages.size(), 2u);
            EXPECT_EQ(ui.messages[0], ui.messages[1]) << "the apply and the launch say the same";
            EXPECT_EQ(ui.messages[0].rfind("MORAVPK进程已被另一个程序锁定（", 0), 0u) << ui.messages[0];
            EXPECT_NE(ui.messages[0].find(c.listens ? otherUser + std::to_string(squatter.pid())
                                                    : "不接受连接的程序占用了锁名@" + names.front()),
                      std::string::npos)
                << ui.messages[0];
        }
        EXPECT_FALSE(instance->Game().value(0x008A8028, ++value, 4));
        EXPECT_NE(game.read32(0x008A8028), value);

        squatter.end();
        instance->BtnAttachedClick();
        EXPECT_TRUE(instance->GameConfirmed);
        EXPECT_TRUE(instance->Game().value(0x008A8028, value, 4));
        EXPECT_EQ(game.read32(0x008A8028), value);
    }
}

namespace {

// What an instance of the program in a process of its own saw of the game.
struct SeenByInstance {
    char status[128] = {};
    char message[256] = {};  // what its apply said when it could not write
    bool wrote = false;      // its write reached the game
};

// Runs an instance of the program in a process of its own, as another
// session or sudo starts it: its HOME and XDG_CACHE_HOME under `home`, no
// runtime folder. It attaches `game`, writes `value` into it, applies when
// it cannot write (what it says goes to `ui`), and reports; then, when
// `keep`, it keeps what it holds until killed (`process` is then its pid),
// else ends.
std::optional<SeenByInstance> instanceOfItsOwnHome(const testsupport::StandInGame &game,
                                                   const std::filesystem::path &home, std::uint32_t value, bool keep,
                                                   long &process, forms::ScriptedUi &ui)
{
    std::filesystem::create_directories(home / "cache");
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(report[0]);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
        ::unsetenv("XDG_RUNTIME_DIR");
        try {
            SeenByInstance seen;
            testsupport::OnlyProcesses view{game.pid()};
            app::TMainForm instance;
            instance.Processes = &view;
            instance.BtnAttachedClick();
            copyCaption(seen.status, instance.PnlStatus.caption());
            seen.wrote = instance.Game().value(0x008A8028, value, 4) && game.read32(0x008A8028) == value;
            if (!instance.GameConfirmed) {
                ui.messages.clear();
                instance.BtnApplyClick();
                if (!ui.messages.empty())
                    ui.messages.back().copy(seen.message, sizeof seen.message - 1);
            }
            (void)!::write(report[1], &seen, sizeof seen);
            while (keep)
                ::pause();
        } catch (...) {
            ::_exit(78);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    SeenByInstance seen;
    const bool got = ::read(report[0], &seen, sizeof seen) == static_cast<ssize_t>(sizeof seen);
    ::close(report[0]);
    process = child;
    if (!keep || !got) {
        testsupport::killAndReap(child);
        process = 0;
    }
    return got ? std::optional(seen) : std::nullopt;
}

}  // namespace

// Two instances, each in a process of its own with a home and cache folder
// of its own and no runtime folder (one started through sudo beside the
// user's own), against one game: the first writes, the second is told and
// writes nothing; the first ends (killed): the next instance takes the
// game and writes.
TEST_F(AttachHeld, InstancesOfOtherHomesWithoutARuntimeFolderMeetOneHold)
{
    testsupport::StandInGame game;
    long holder = 0, ended = 0;
    const auto first = instanceOfItsOwnHome(game, dir / "first", 0x11111111, true, holder, ui);
    struct Reap {
        long &pid;
        ~Reap()
        {
            if (pid > 0)
                testsupport::killAndReap(pid);
        }
    } reap{holder};
    ASSERT_TRUE(first);
    EXPECT_STREQ(first->status, " 已打开MORAVPK进程");
    EXPECT_TRUE(first->wrote);

    const auto second = instanceOfItsOwnHome(game, dir / "second", 0x22222222, false, ended, ui);
    ASSERT_TRUE(second);
    EXPECT_STREQ(second->status, app::StatusHeldElsewhere);
    EXPECT_STREQ(second->message, app::MsgHeldElsewhere);
    EXPECT_FALSE(second->wrote);
    EXPECT_EQ(game.read32(0x008A8028), 0x11111111u) << "only the first wrote";

    testsupport::killAndReap(holder);
    holder = 0;
    const auto third = instanceOfItsOwnHome(game, dir / "second", 0x33333333, false, ended, ui);
    ASSERT_TRUE(third);
    EXPECT_STREQ(third->status, " 已打开MORAVPK进程");
    EXPECT_TRUE(third->wrote);
    EXPECT_EQ(game.read32(0x008A8028), 0x33333333u);
}
