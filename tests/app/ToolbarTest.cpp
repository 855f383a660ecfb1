/*
 * Clicks the main window's toolbar and dialog buttons and checks the files, lists and messages
 * that follow. FormShow is not called, so the fixture sets AppPath itself, and the buttons look
 * there for ZIZUZUZEV.ini and the FAQ document. For a modal dialog a test first queues a script in
 * ui.modalScripts, which plays the user while the dialog is open and returns its result. The ui
 * object records shown forms, opened documents and messages cumulatively, so a test that checks
 * messages in several steps clears them in between.
 */
#include "app/SmallDialogs.h"
#include "tests/app/AppFixture.h"
#include "tests/support/FileFaults.h"

#include <fstream>

using testsupport::AppFixture;

class Toolbar : public AppFixture {
protected:
    void SetUp() override
    {
        // Must be called explicitly, since this override replaces the base version, and it must
        // come before form and dir are used.
        AppFixture::SetUp();
        form->AppPath = dir.string();
    }
};

TEST_F(Toolbar, TraditionalSwitchCreatesSevenLineFile)
{
    form->SpBtnTChn.click();
    EXPECT_TRUE(form->SpBtnTChn.down());
    EXPECT_FALSE(form->SpBtnSChn.down());
    EXPECT_EQ(settingsLines(), (std::vector<std::string>{"", "", "TCHN", "", "", "", ""}));
    form->SpBtnSChn.click();
    form->SpBtnSChn.click();  // already down: written again
    EXPECT_EQ(settingsLines()[2], "SCHN");
    EXPECT_TRUE(form->SpBtnSChn.down());
}

TEST_F(Toolbar, LogSwitchTogglesLineSixAndKeepsOthers)
{
    writeFile("ZIZUZUZEV.ini", "game\r\nlast\r\nTCHN\r\n3\r\n4\r\n5\r\n\r\n");
    form->SpBtnLog.click();
    EXPECT_EQ(settingsLines(), (std::vector<std::string>{"game", "last", "TCHN", "3", "4", "5", "LOGO"}));
    form->SpBtnLog.click();
    // Switching off writes LOGC; the line does not go back to blank.
    EXPECT_EQ(settingsLines()[6], "LOGC");
    EXPECT_FALSE(form->SpBtnLog.down());
}

TEST_F(Toolbar, FailedSaveRaisesAndButtonKeepsState)
{
    // Without write permission no file can be created in the folder, though it can still be read
    // and entered.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    {
        testsupport::FilePermissionsHold permissions;  // no file can be made in the folder, also by root
        // The exception passes out through click() to the caller.
        EXPECT_THROW(form->SpBtnTChn.click(), std::runtime_error);
    }
    // Write permission has to return before clean-up, since files in a read-only folder cannot be
    // removed.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    // The button is not rolled back: it stays down although nothing was saved.
    EXPECT_TRUE(form->SpBtnTChn.down());
}

TEST_F(Toolbar, WindowsAndDocuments)
{
    form->SpBtnEditor.click();
    form->SpBtnCypher.click();
    form->SpBtnEditor.click();
    // Ordinary windows are recorded at each showing, so the second editor click adds a third
    // entry. Modal ones go to a separate list.
    EXPECT_EQ(ui.shownForms, (std::vector<std::string>{"EditorForm", "CryptForm", "EditorForm"}));
    EXPECT_TRUE(application->EditorForm->visible());
    form->SpBtnAbout.click();
    EXPECT_EQ(ui.modalForms, std::vector<std::string>{"AboutForm"});
    // The FAQ document: a missing one is named in a message, one that no
    // viewer opens too.
    const std::string faq = (dir / "VARN2.0 FAQ.pdf").string();
    form->SpBtnFAQ.click();
    EXPECT_TRUE(ui.openedDocuments.empty());
    EXPECT_EQ(ui.messages, std::vector<std::string>{"找不到常见问题文档 " + faq + "！"});
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // next click.
    std::ofstream(faq) << "%PDF-1.4\n";
    ui.messages.clear();
    form->SpBtnFAQ.click();
    EXPECT_EQ(ui.openedDocuments, std::vector<std::string>{faq});
    EXPECT_TRUE(ui.messages.empty());
    // The file now exists but opening it fails, which must give a different message from the
    // missing file.
    ui.documentOpens = false;
    form->SpBtnFAQ.click();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"无法打开常见问题文档 " + faq + "！"});
}

// The About box's source address is the folder this program was built from,
// a link that opens it (a folder that nothing opens is said); without that
// folder, and for the community, which has no address, the box shows no link.
TEST_F(Toolbar, TheAboutBoxLinksOnlyToTheSourceFolder)
{
    const app::TAboutForm &about = *application->AboutForm;
    // The link depends on this README.md, so its absence would make the checks below fail for a
    // reason outside the dialog.
    EXPECT_TRUE(
        std::filesystem::is_regular_file(std::filesystem::path(app::TAboutForm::BuiltFromFolder) / "README.md"));
    EXPECT_EQ(about.Label8.caption(), app::TAboutForm::BuiltFromFolder);
    // Asserted because the handler is called directly on the next line.
    ASSERT_TRUE(about.Label8.OnClick);
    about.Label8.OnClick();
    EXPECT_EQ(ui.openedDocuments, std::vector<std::string>{app::TAboutForm::BuiltFromFolder});
    EXPECT_TRUE(ui.messages.empty());
    ui.documentOpens = false;
    about.Label8.OnClick();
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{"无法打开源代码文件夹 " + std::string(app::TAboutForm::BuiltFromFolder) + "！"});
    EXPECT_EQ(about.Label14.caption(), "暂无");
    EXPECT_FALSE(about.Label14.OnClick);

    // A folder without the README is not taken for the sources.
    for (const std::string &folder : {(dir / "gone").string(), dir.string()}) {
        // The first folder does not exist and the second exists but holds no README.md; both must
        // give the placeholder text and no click handler.
        const app::TAboutForm moved(folder);
        EXPECT_EQ(moved.Label8.caption(), "暂无");
        EXPECT_FALSE(moved.Label8.OnClick);
    }
}

TEST_F(Toolbar, LevelDialogCancelRestoresEdits)
{
    auto &edits = application->LevelForm->LevelEdits;
    // Only queued here; it runs when the button click below opens the dialog.
    ui.modalScripts.push_back([&](forms::Form &) {
        edits[0]->setText("X");
        edits[15]->setText("Y");
        return forms::ModalResult::Cancel;
    });
    form->BtnDefineLevelName.click();
    // The first and last of the sixteen names are checked, both back to what they were before the
    // edits.
    EXPECT_EQ(edits[0]->text(), "Ｃ");
    EXPECT_EQ(edits[15]->text(), "圣");
    EXPECT_EQ(form->CbBxAtkHitsPlusLv.items()[3], "Ｓ") << "nothing else changes";
}

TEST_F(Toolbar, LevelDialogConfirmRenamesEverywhereAndKeepsIndexes)
{
    // Selections are made before the rename, because refilling a list could lose them. Index 3 is
    // the renamed level itself and 15 the last one.
    form->CbBxLvLimit.setItemIndex(3);
    form->CbBxLvTrainLimitA.setItemIndex(15);
    form->CbBxAtkHitsPlusLv.setItemIndex(1);
    ui.modalScripts.push_back([&](forms::Form &) {
        application->LevelForm->LevelEdits[3]->setText("SS");
        return forms::ModalResult::Ok;
    });
    form->BtnDefineLevelName.click();
    for (forms::ComboBox *list :
         {&form->CbBxLvLimit, &form->CbBxLvTrainLimitB, &form->CbBxLvTrainLimitA, &form->CbBxAtkHitsPlusLv}) {
        ASSERT_EQ(list->items().size(), 16u) << list->name();
        EXPECT_EQ(list->items()[3], "SS") << list->name();
        EXPECT_EQ(list->items()[0], "Ｃ") << list->name();
    }
    EXPECT_EQ(form->CbBxLvLimit.itemIndex(), 3);
    EXPECT_EQ(form->CbBxLvTrainLimitA.itemIndex(), 15);
    EXPECT_EQ(form->CbBxLvTrainLimitB.itemIndex(), 1) << "its form default";
    EXPECT_EQ(form->CbBxAtkHitsPlusLv.itemIndex(), 1) << "kept by number: now names level Ｂ";
    // The experience table takes its row names from the same levels, so it must follow the rename
    // too.
    EXPECT_EQ(form->VLELvExp.key(3), "SS");
    EXPECT_EQ(form->VLELvExp.key(1), "Ｂ");
}

// OK says which names the game gets other than typed, in the edition the
// switch chooses now; the lists keep the names as typed.
TEST_F(Toolbar, LevelDialogOkSaysWhatTheGameGetsOtherThanTyped)
{
    for (const bool converted : {true, false}) {
        // Names the pass in a failure report, as both passes run the same checks.
        SCOPED_TRACE(converted ? "converted" : "GBK");
        (converted ? form->SpBtnSChn : form->SpBtnTChn).setDown(true);
        // Drops the first pass's message, so that each pass is compared with its own text alone.
        ui.messages.clear();
        ui.modalScripts.push_back([&](forms::Form &) {
            application->LevelForm->LevelEdits[3]->setText("超级");
            application->LevelForm->LevelEdits[4]->setText("丂");
            return forms::ModalResult::Ok;
        });
        form->BtnDefineLevelName.click();
        // Each Chinese character takes two bytes in GBK and in Big5, so the two typed here need
        // four and only the first fits. Level numbers in the message count from 0, so edit 3 is
        // level 03.
        std::string told = "第 03 级适性名称“超级”超过2个字节（1个汉字），游戏中只写入“超”。";
        if (converted)
            told += "\n第 04 级适性名称“丂”中的“丂”在游戏所用的Big5编码中没有，游戏中写入“　”。";
        // Both remarks arrive in a single message, joined by a line break. In the GBK pass the
        // second is absent, since GBK has that character and it fits in two bytes.
        EXPECT_EQ(ui.messages, std::vector<std::string>{told});
        EXPECT_EQ(form->CbBxLvLimit.items()[3], "超级");
        EXPECT_EQ(form->CbBxLvLimit.items()[4], "丂");
    }
}

TEST_F(Toolbar, WaitingSplashAnimatesEachShow)
{
    auto &waiting = *application->WaitingForm;
    // Turned off first, so that finding it on afterwards proves FormShow started it.
    waiting.ImgWaiting.setAnimate(false);
    waiting.FormShow();
    EXPECT_TRUE(waiting.ImgWaiting.animate());
    EXPECT_EQ(waiting.ImgWaiting.animationSpeed(), 100);
}
