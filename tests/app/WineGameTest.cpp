// The program with the game as users run it: the Windows stand-in game under
// the machine's wine64, found among Wine's own processes, attached, applied
// to, and started by the launch command with wine64 as VARN_WINE.
#include "tests/app/AppFixture.h"
#include "tests/support/FakeProcessSystem.h"
#include "tests/support/HoldSpace.h"
#include "tests/support/WineGame.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

using namespace testsupport;

namespace {

std::string procFile(long pid, const char *name)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first word of a process's command line.
std::string commandOf(long pid)
{
    const std::string line = procFile(pid, "cmdline");
    return line.substr(0, line.find('\0'));
}

class WineApp : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        form->AppPath = dir.string();
        installUiData();
        if (const std::string why = WinePrefix::unavailable(); !why.empty())
            GTEST_SKIP() << "Wine tests skipped: " << why;
        prefix = &WinePrefix::get();
        form->Processes = &view;
    }
    void TearDown() override
    {
        if (prefix)
            prefix->endServer();
        AppFixture::TearDown();
    }
    // Copies the stand-in to "C:\varn\MORAVPK.EXE" of the prefix (its Unix
    // folder is given) and to "game/MORAVPK.EXE" of the test's folder.
    std::string installGame()
    {
        const std::filesystem::path folder = std::filesystem::path(prefix->driveC()) / "varn";
        for (const auto &to : {folder, dir / "game"}) {
            std::filesystem::create_directories(to);
            std::filesystem::copy_file(WineGame::executablePath(), to / "MORAVPK.EXE",
                                       std::filesystem::copy_options::overwrite_existing);
        }
        return folder.string();
    }
    // The program as it starts: a new main window on the same folder.
    void restartProgram()
    {
        application = std::make_unique<app::Application>();
        form = application->MainForm.get();
        form->AppPath = dir.string();
        form->Processes = &view;
    }

    WinePrefix *prefix = nullptr;
    WinePrefixGames view;
    // The holds on the games are bound in a space of the test's own, not in
    // the program's, which every instance and test of the machine shares.
    HoldSpace holds;
};

TEST_F(WineApp, FindsTheGameAmongWinesProcessesAsWineShowsIt)
{
    const std::string folder = installGame();
    const struct {
        const char *what;
        std::string command;
        std::string workingDir;
        std::uint32_t version;
        const char *status;
    } cases[] = {
        {"a Unix path", WineGame::executablePath(), "", standin::kSupportedVersion, " 已打开MORAVPK进程"},
        {"a Windows path", "C:\\varn\\MORAVPK.EXE", "", standin::kSupportedVersion, " 已打开MORAVPK进程"},
        {"the file name in its folder", "MORAVPK.EXE", folder, standin::kSupportedVersion, " 已打开MORAVPK进程"},
        {"another version", WineGame::executablePath(), "", 0x0079C135, " MORAVPK版本不是PK1.1"},
    };
    for (const auto &c : cases) {
        WineGame game({.versionValue = c.version, .command = c.command, .workingDir = c.workingDir});
        EXPECT_EQ(procFile(game.pid(), "comm"), "MORAVPK.EXE\n") << c.what;
        EXPECT_EQ(commandOf(game.pid()), c.command) << c.what;
        form->BtnAttachedClick();
        EXPECT_EQ(form->PnlStatus.caption(), c.status) << c.what;
        EXPECT_EQ(form->GameConfirmed, c.version == standin::kSupportedVersion) << c.what;
        EXPECT_EQ(form->BtnApply.enabled(), c.version == standin::kSupportedVersion) << c.what;
    }
}

TEST_F(WineApp, TheApplyWaitsOnTheReadinessTheGameHolds)
{
    const struct {
        std::int32_t readiness;
        long polls;
    } cases[] = {{1, 0}, {-1, 99}};
    for (const auto &c : cases) {
        WineGame game({.readiness = c.readiness});
        ui.sleeps.clear();
        form->BtnApplyClick();
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        EXPECT_EQ(std::count(ui.sleeps.begin(), ui.sleeps.end(), 600), c.polls) << "readiness " << c.readiness;
    }
}

TEST_F(WineApp, AWholeApplyWritesWhatTheRecordingFakeExpects)
{
    FakeProcessSystem fake;
    FakeGameMemory &expected = fake.addProcess(20, "MORAVPK.EXE");
    expected.poke32(standin::kReadinessAddress, 1);
    form->Processes = &fake;
    form->BtnApplyClick();
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();

    restartProgram();
    WineGame game;
    form->BtnApplyClick();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
    EXPECT_FALSE(form->ProgBar.visible()) << "the apply ran to its end";

    // Every write inside the stand-in's area holds what the fake holds there
    // (below it lie the stand-in's own code and data).
    auto memory = game.openMemory();
    std::string differences;
    bool compared = false;
    for (const WriteRecord &w : expected.log()) {
        if (w.address < game.areaBegin() || w.address + w.bytes.size() > game.areaEnd())
            continue;
        compared = true;
        std::vector<std::uint8_t> got(w.bytes.size());
        if (!memory->read(w.address, got.data(), got.size()) || got != expected.peek(w.address, got.size())) {
            char where[16];
            std::snprintf(where, sizeof where, "%08X ", w.address);
            differences += where;
        }
    }
    EXPECT_TRUE(compared);
    EXPECT_EQ(differences, "");
}

class WineLaunch : public WineApp {
protected:
    void SetUp() override
    {
        WineApp::SetUp();
        if (!IsSkipped())
            ::setenv("VARN_WINE", WinePrefix::wine64().c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("VARN_WINE");
        WineApp::TearDown();
    }
};

// Each launch starts Wine cold (no server runs), which takes seconds before
// the game's process shows: the launch waits for it.
TEST_F(WineLaunch, StartsTheGameFromAWindowsOrAUnixPathAttachesAndApplies)
{
    installGame();
    for (const std::string &line0 : {std::string("C:\\varn\\MORAVPK.EXE"), (dir / "game/MORAVPK.EXE").string()}) {
        prefix->endServer();
        writeFile("ZIZUZUZEV.ini", line0 + "\r\n");
        form->SpBtnGame.click();

        EXPECT_TRUE(ui.fileDialogs.empty()) << line0;
        EXPECT_TRUE(ui.messages.empty()) << line0 << ": " << ui.messages.front();
        EXPECT_TRUE(form->GameConfirmed) << line0;
        ASSERT_TRUE(form->hGameProcess) << line0;
        float one = 0;
        EXPECT_TRUE(form->hGameProcess->read(0x008A8028, &one, 4));
        EXPECT_EQ(one, 1.0f) << line0 << ": the apply reached the game";
        EXPECT_EQ(commandOf(form->AttachedProcess().pid), "MORAVPK.EXE")
            << line0 << ": Wine runs the file name in the game's folder";
        ui.messages.clear();
    }
}

// Wine cannot start a game whose folder's name holds a '"': it ends with a
// failure, and the user reads that, with what Wine wrote.
TEST_F(WineLaunch, AGameWineCannotStartIsTold)
{
    const std::filesystem::path folder = dir / "a\"b";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(WineGame::executablePath(), folder / "MORAVPK.EXE");
    writeFile("ZIZUZUZEV.ini", (folder / "MORAVPK.EXE").string() + "\r\n");
    form->SpBtnGame.click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].starts_with("无法启动MORAVPK.exe：Wine（" + WinePrefix::wine64() + "）以退出状态"))
        << ui.messages[0];
    EXPECT_NE(ui.messages[0].find("，没有启动游戏。Wine的输出：\n"), std::string::npos) << ui.messages[0];
    EXPECT_FALSE(form->GameConfirmed);
}

// Under Wine, Wine's own process becomes the game it starts: once that game
// shows as another version than PK1.1 (wine64 passes the stand-in the value
// to hold), the launch ends at once, and it and a launch clicked then say
// that the game runs, of another version, not Wine, and tell nobody to wait
// for it.
TEST_F(WineLaunch, ALaunchsGameOfAnotherVersionIsSaidToBeOneAtOnce)
{
    installGame();
    writeFile("wine.sh", "#!/bin/sh\nexec \"" + WinePrefix::wine64() + "\" \"$@\" --version-value=0079C135\n");
    std::filesystem::permissions(dir / "wine.sh", std::filesystem::perms::owner_all);
    ::setenv("VARN_WINE", (dir / "wine.sh").c_str(), 1);
    writeFile("ZIZUZUZEV.ini", "C:\\varn\\MORAVPK.EXE\r\n");
    form->SpBtnGame.click();
    const std::vector<platform::ProcessEntry> games = view.findProcesses("MORAVPK.EXE");
    ASSERT_EQ(games.size(), 1u) << "the game showed";
    EXPECT_EQ(commandOf(games[0].pid), "MORAVPK.EXE") << "Wine's process became the game";
    EXPECT_EQ(ui.messages, std::vector<std::string>{"打开游戏时启动的MORAVPK版本不是PK1.1，它仍在运行，不带任何修改：修改只能"
                                                    "写入PK1.1版本的MORAVPK。"});
    EXPECT_EQ(form->PnlStatus.caption(), " MORAVPK版本不是PK1.1");
    ui.messages.clear();
    form->SpBtnGame.click();
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{"上次打开游戏时启动的MORAVPK版本不是PK1.1，它仍在运行，不带任何修改：修改只能写入PK1.1"
                                       "版本的MORAVPK，结束它后才能再打开游戏。"});
    EXPECT_EQ(form->PnlStatus.caption(), " MORAVPK版本不是PK1.1");
}

}  // namespace
