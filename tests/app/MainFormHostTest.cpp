// The main window as the entity editor sees it: the game it may read and
// save (confirmed at attach, its version read again on every use), whether a
// game runs now, and the settings text file's lines.
#include "editor/EditorInternal.h"
#include "gamedata/GameTables.h"
#include "gamedata/Moravdataobject.h"
#include "tests/app/AppFixture.h"
#include "tests/support/FakeProcessSystem.h"
#include "tests/support/StandInGame.h"

#include <cstdint>

using testsupport::AppFixture;

class MainFormHost : public AppFixture {};

TEST_F(MainFormHost, ServesTheGameOnlyWhileItsVersionStillReadsSo)
{
    editor::EditorHost &host = *application->MainFormHost;
    EXPECT_EQ(host.ConfirmedGame(), nullptr);
    EXPECT_FALSE(host.GameRunning());

    testsupport::StandInGame game;
    testsupport::OnlyProcesses view{game.pid()};
    form->Processes = &view;
    form->BtnAttachedClick();
    ASSERT_TRUE(form->GameConfirmed);
    EXPECT_EQ(host.ConfirmedGame(), form->hGameProcess.get());
    EXPECT_TRUE(host.GameRunning());

    // The game's identification value changes: the editor gets no game, though one runs.
    auto memory = game.openMemory();
    const std::uint32_t other = 0x12345678;
    ASSERT_TRUE(memory->write(app::GameIdAddress, &other, sizeof other));
    EXPECT_EQ(host.ConfirmedGame(), nullptr);
    EXPECT_TRUE(host.GameRunning());
    ASSERT_TRUE(memory->write(app::GameIdAddress, &app::GameIdValue, sizeof app::GameIdValue));
    EXPECT_NE(host.ConfirmedGame(), nullptr);

    // The edit file is refused while the game runs.
    const std::string editFile = (dir / "EditPrsn.mrv").string();  // not there
    ui.fileAnswers.push_back(editFile);
    application->EditorForm->SpBtnReadGlobalClick();
    EXPECT_EQ(ui.messages, (std::vector<std::string>{editor::msg::EditWhileRunning}));

    // Once the game has ended the handle stays, but no game runs.
    game.stop();
    EXPECT_EQ(host.ConfirmedGame(), nullptr);
    EXPECT_FALSE(host.GameRunning());
    form->Processes = nullptr;

    // Now the file itself is tried (and, as it is not there, refused as a file).
    ui.fileAnswers.push_back(editFile);
    application->EditorForm->SpBtnReadGlobalClick();
    EXPECT_EQ(ui.messages.back(), editor::msg::EditFailed);
}

TEST_F(MainFormHost, ReadsAndUpdatesTheSettingsTextFile)
{
    form->AppPath = dir.string();
    editor::EditorHost &host = *application->MainFormHost;
    EXPECT_EQ(host.SettingsText(), std::vector<std::string>(7));
    writeFile("ZIZUZUZEV.ini", "C:\\Game\\MORAVPK.EXE\r\nlast.varn\r\nSCHN\r\n\r\n\r\n\r\nLOGC\r\nextra\r\n");
    EXPECT_TRUE(host.UpdateSettingsText(5, "/games/scen/", nullptr));
    EXPECT_EQ(settingsLines(), (std::vector<std::string>{"C:\\Game\\MORAVPK.EXE", "last.varn", "SCHN", "", "",
                                                         "/games/scen/", "LOGC", "extra"}));
    EXPECT_EQ(host.SettingsText()[5], "/games/scen/");
    EXPECT_TRUE(host.BigFiveText());  // the edition switch is down at start
    ASSERT_NE(host.LevelNames(), nullptr);
    EXPECT_EQ(host.LevelNames()->items().size(), 16u);
    ASSERT_NE(host.SkillList(), nullptr);
}

// The editor reads a file from a folder whose name has characters GBK
// lacks: the read stands, the box names the characters and the folder the
// next read opens in, and the settings text file keeps the one remembered
// before.
TEST_F(MainFormHost, TheEditorTellsAFolderItCannotRemember)
{
    form->AppPath = dir.string();
    const std::string before = "C:\\Game\\MORAVPK.EXE\r\nlast.varn\r\nSCHN\r\n" + (dir / "old").string() + "/\r\n\r\n\r\nLOGC\r\n";
    writeFile("ZIZUZUZEV.ini", before);
    writeFile("설정/EditPrsn.mrv", std::string(gamedata::tables::kEditPrsnFileSize, '\0'));
    ui.fileAnswers.push_back((dir / "설정/EditPrsn.mrv").string());
    application->EditorForm->SpBtnReadGlobalClick();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"文件已读取，但无法写入ZIZUZUZEV.ini（要记住的路径含有GBK编码没有的字符"
                                                    "“설”“정”，写不进该文件），下次读取编辑文件时仍从之前记住的文件夹 " +
                                                    (dir / "old").string() + "/ 开始。"});
    EXPECT_EQ(application->EditorForm->CurrentSource(), "编辑");
    EXPECT_EQ(readFile("ZIZUZUZEV.ini"), before);
}

// The army dialog's statuses are the army page's choices: a status switched
// off there reads "- k -", while the troop-status list keeps its name.
TEST_F(MainFormHost, GivesTheArmyPagesStatusChoices)
{
    editor::EditorHost &host = *application->MainFormHost;
    ASSERT_NE(host.StatusChoices(), nullptr);
    ASSERT_EQ(host.StatusChoices()->items().size(), 7u);
    form->LstVwStatus.mutableItem(5).Caption = "中毒";
    ASSERT_FALSE(form->LstVwStatus.item(5).Checked);
    form->LstVwStatus.userToggle(5);
    EXPECT_EQ(host.StatusChoices()->items()[5], "中毒");
    form->LstVwStatus.userToggle(5);
    EXPECT_EQ(host.StatusChoices()->items()[5], "- 6 -");
    EXPECT_EQ(host.StatusList()->item(5).Caption, "中毒");
}

// While the editor reads or saves, a scan tick leaves the handle alone, even
// when the game it has stops answering: the save writes into the process it
// started with or into none. After it the tick finds the new game.
TEST_F(MainFormHost, NoAttachWhileTheEditorWorks)
{
    testsupport::FakeProcessSystem processes;
    processes.addProcess(20, "MORAVPK.EXE");
    form->Processes = &processes;
    form->BtnAttachedClick();
    {
        editor::CommandGuard saving(*application->EditorForm);
        ASSERT_TRUE(saving);
        processes.removeProcess(20);
        processes.addProcess(30, "MORAVPK.EXE");
        form->TimerScan.advance(10000);
        form->BtnAttachedClick();
        EXPECT_EQ(processes.opened, std::vector<long>{20});
        EXPECT_EQ(application->MainFormHost->ConfirmedGame(), nullptr) << "the old game is gone, no other comes";
    }
    form->BtnAttachedClick();
    EXPECT_EQ(processes.opened, (std::vector<long>{20, 30}));
    form->Processes = nullptr;
}

// The editor reads game A; A ends and game B starts, with the same records
// or with others, and the scan tick attaches B. The save writes nothing into
// B, says that the game is not the one read and keeps the edit; read from B,
// the edit goes into B.
TEST_F(MainFormHost, TheEditorSavesOnlyIntoTheGameItRead)
{
    namespace t = gamedata::tables;
    auto lay = [](testsupport::StandInGame &game, int loyalty) {
        auto memory = game.openMemory();
        gamedata::TGeneralObject general(0, false);
        general.Surname = "曹";
        general.GivenName = "操";
        general.Loyalty = loyalty;
        ASSERT_TRUE(general.WriteToMemory(*memory).ok());
    };
    for (const bool same : {true, false}) {
        SCOPED_TRACE(same ? "the same records" : "other records");
        ui.messages.clear();
        testsupport::StandInGame a;
        lay(a, 50);
        testsupport::OnlyProcesses view{a.pid()};
        form->Processes = &view;
        form->BtnAttachedClick();
        ASSERT_TRUE(form->GameConfirmed);
        editor::TEditorForm &editorForm = *application->EditorForm;
        editorForm.SpBtnReadMemoryClick();
        ASSERT_EQ(editorForm.CurrentSource(), "内存");
        editorForm.GeneralTable.at(0)->Loyalty = 77;
        editorForm.GeneralTable.at(0)->Changed = true;

        a.stop();
        testsupport::StandInGame b;
        lay(b, same ? 50 : 60);
        view.show({b.pid()});
        form->BtnAttachedClick();
        ASSERT_TRUE(form->GameConfirmed);
        ASSERT_NE(application->MainFormHost->ConfirmedGame(), nullptr);
        const auto before = b.read(t::kGeneralTable, t::kGeneralSize * t::kGenerals);
        editorForm.SpBtnSaveClick();
        EXPECT_EQ(ui.messages.back(), editor::msg::OtherGame);
        EXPECT_EQ(b.read(t::kGeneralTable, t::kGeneralSize * t::kGenerals), before);
        EXPECT_TRUE(editorForm.GeneralTable.at(0)->Changed);
        EXPECT_EQ(editorForm.GeneralTable.at(0)->Loyalty, 77);

        // Read from B (the edit dropped), the edit goes into B.
        ui.confirmAnswers = {true};
        editorForm.SpBtnReadMemoryClick();
        editorForm.GeneralTable.at(0)->Loyalty = 77;
        editorForm.GeneralTable.at(0)->Changed = true;
        editorForm.SpBtnSaveClick();
        EXPECT_EQ(ui.messages.back(), "保存成功！");
        gamedata::TGeneralObject back(0, false);
        ASSERT_TRUE(back.ReadFromMemory(*b.openMemory()).ok());
        EXPECT_EQ(back.Loyalty, 77);
        form->Processes = nullptr;
    }
}

// The mark of the game's process stays while the same process is attached,
// also through a handle opened again on it, and changes with the process,
// also where the system gives the next process the same number and no start.
TEST_F(MainFormHost, MarksTheGamesProcessApartFromAnyLater)
{
    struct NoStarts : testsupport::FakeProcessSystem {
        std::uint64_t processStart(long) override { return 0; }
    } processes;
    testsupport::FakeGameMemory *memory = &processes.addProcess(20, "MORAVPK.EXE");
    form->Processes = &processes;
    form->BtnAttachedClick();
    editor::EditorHost &host = *application->MainFormHost;
    ASSERT_NE(host.ConfirmedGame(), nullptr);
    const platform::ProcessMark first = host.GameMark();
    EXPECT_EQ(first.pid, 20);

    // The version stops reading as confirmed and comes back: the attach opens
    // the same process again.
    memory->poke32(app::GameIdAddress, 0x12345678);
    form->BtnAttachedClick();
    memory->poke32(app::GameIdAddress, app::GameIdValue);
    form->BtnAttachedClick();
    ASSERT_NE(host.ConfirmedGame(), nullptr);
    EXPECT_EQ(processes.opened, (std::vector<long>{20, 20, 20}));
    EXPECT_EQ(host.GameMark(), first);

    processes.removeProcess(20);
    processes.addProcess(20, "MORAVPK.EXE");
    form->BtnAttachedClick();
    ASSERT_NE(host.ConfirmedGame(), nullptr);
    EXPECT_NE(host.GameMark(), first);
    form->Processes = nullptr;
}
