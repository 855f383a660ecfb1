#include "platform/PatchForms.h"
#include "tests/app/AppFixture.h"
#include "tests/support/FakeProcessSystem.h"
#include "tests/support/StandInGame.h"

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

TEST_F(Attach, ReplacedHandleIsClosed)
{
    processes.addProcess(20, "MORAVPK.EXE");
    for (int i = 0; i < 5; ++i)
        form->BtnAttachedClick();
    EXPECT_EQ(processes.opened.size(), 5u) << "every tick opens the game anew";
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
    form->TimerScan.advance(9999);
    EXPECT_EQ(processes.opened.size(), 1u);
    form->TimerScan.advance(1);
    EXPECT_EQ(processes.opened.size(), 2u);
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
