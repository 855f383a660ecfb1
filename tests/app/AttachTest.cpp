#include "platform/PatchForms.h"
#include "tests/app/AppFixture.h"
#include "tests/support/FakeProcessSystem.h"
#include "tests/support/StandInGame.h"
#include "platform/ProcessSystem.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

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

TEST_F(Attach, UnreadableVersionAndMissingPermission)
{
    processes.addProcess(20, "MORAVPK.EXE").failReads = true;
    form->BtnAttachedClick();
    expectStatus(" MORAVPK版本不是PK1.1", app::ColorWrongVersion, false, 3000);

    FakeProcessSystem denied;
    denied.addProcess(21, "MORAVPK.EXE");
    denied.denied = {21};
    form->Processes = &denied;
    form->BtnAttachedClick();
    expectStatus(" 没有权限打开MORAVPK进程", app::ColorWrongVersion, false, 3000);
    EXPECT_EQ(form->hGameProcess, nullptr);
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
        EXPECT_EQ(w.failedWrites(), 0);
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

// One game, two instances of the program: the second one says so and writes
// nothing until the first lets go of the game. A hold file left by an
// instance that ended holds nothing.
class AttachHeld : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        for (const char *name : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME"})
            if (const char *value = std::getenv(name))
                previous_.emplace_back(name, value);
        ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("XDG_RUNTIME_DIR");
        ::unsetenv("XDG_CACHE_HOME");
        for (const auto &[name, value] : previous_)
            ::setenv(name.c_str(), value.c_str(), 1);
        AppFixture::TearDown();
    }
    std::vector<std::pair<std::string, std::string>> previous_;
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

TEST_F(AttachHeld, AHoldFileOfAnEndedInstanceIsTakenOver)
{
    testsupport::StandInGame game;
    const std::uint64_t start = platform::systemProcesses().processStart(game.pid());
    ASSERT_NE(start, 0u);
    std::filesystem::create_directory(dir / "morav-varn");
    std::filesystem::permissions(dir / "morav-varn", std::filesystem::perms::owner_all);
    writeFile("morav-varn/" + platform::LinuxProcessSystem::holdName(game.pid(), start), "");
    testsupport::OnlyProcesses view{game.pid()};
    form->Processes = &view;
    form->BtnAttachedClick();
    EXPECT_TRUE(form->GameConfirmed);
    form->Processes = nullptr;
}

// No lock can be taken (both hold folders are symbolic links to folders
// another user could prepare): the user is asked once for that game, and on
// no nothing is written into it, the status, the apply and the launch say so.
TEST_F(AttachHeld, AGameThatCannotBeLockedIsWrittenOnlyWhenTheUserSaysSo)
{
    std::filesystem::create_directories(dir / "elsewhere");
    std::filesystem::create_directories(dir / "cache");
    std::filesystem::create_directory_symlink(dir / "elsewhere", dir / "morav-varn");
    std::filesystem::create_directory_symlink(dir / "elsewhere", dir / "cache" / "morav-varn");
    testsupport::StandInGame game;
    testsupport::OnlyProcesses view{game.pid()};
    form->AppPath = dir.string();
    form->Processes = &view;

    ui.confirmAnswers = {false};
    form->BtnAttachedClick();
    ASSERT_EQ(ui.confirmations.size(), 1u);
    EXPECT_EQ(ui.confirmations[0].rfind(app::MsgNoSafeLock, 0), 0u) << ui.confirmations[0];
    EXPECT_NE(ui.confirmations[0].find("morav-varn"), std::string::npos) << "names the folder";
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
