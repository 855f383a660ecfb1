// The settings file named in line 1 of the settings text file, loaded when the
// real window first shows: its values appear in the general page's widgets,
// and a broken element is reported while the rest loads.
#include "tests/gui/WindowFixture.h"

#include "gui/Binding.h"
#include "gui/Translations.h"
#include "tests/support/FakeProcessSystem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

using testsupport::WindowFixture;

namespace {

class SettingsWindow : public WindowFixture {};

TEST_F(SettingsWindow, TheLastSettingsFileShowsInTheGeneralPageAtStart)
{
    // A file written by the program with changed values and one broken element.
    {
        app::Application writer;
        auto &w = *writer.MainForm;
        w.CkBxABMaximum.setChecked(true);
        w.EdABMaximum.setText("222");
        w.CkBxTreasureSkill.setChecked(true);
        w.CbBxEscapeLocation.setItemIndex(3);
        w.EdCaptiveCost.setText("12");
        std::string text = w.Settings.write();
        const std::string good = "<TrainPeriod enable=\"false\">3</TrainPeriod>";
        text.replace(text.find(good), good.size(), "<TrainPeriod enable=\"true\"><bad/></TrainPeriod>");
        std::ofstream(dir / "mine.varn", std::ios::binary) << text;
    }
    std::ofstream(dir / "ZIZUZUZEV.ini", std::ios::binary) << "\r\n" << (dir / "mine.varn").string() << "\r\n";

    window = std::make_unique<gui::MainWindow>(*application, ui);
    window->show();
    ASSERT_TRUE(waitFor([&] { return !application->MainForm->AppPath.empty(); }, 3000));
    gui::Bindings::instance().dispatch([&] { application->MainForm->ImgStartClick(); });
    window->findChild<QTabWidget *>("PCMain")->setCurrentIndex(0);
    QApplication::processEvents();

    EXPECT_EQ(ui.messages, std::vector<std::string>{"读取配置节点<TrainPeriod>出错，该配置节点使用默认值！"});
    EXPECT_EQ(window->findChild<QLineEdit *>("EdABMaximum")->text(), "222");
    EXPECT_TRUE(window->findChild<QCheckBox *>("CkBxABMaximum")->isChecked());
    EXPECT_TRUE(window->findChild<QCheckBox *>("CkBxTreasureSkill")->isChecked());
    EXPECT_EQ(window->findChild<QComboBox *>("CbBxEscapeLocation")->currentText(), "都会逃走");
    EXPECT_EQ(window->findChild<QLineEdit *>("EdCaptiveCost")->text(), "12");
    EXPECT_FALSE(window->findChild<QCheckBox *>("CkBxTrainPeriod")->isChecked());
    EXPECT_EQ(window->findChild<QLineEdit *>("EdTrainPeriod")->text(), "3");
    EXPECT_EQ(window->windowTitle().toStdString(), "Morav VARN v2.04e - [" + (dir / "mine.varn").string() + "]");
    saveScreenshot(window.get(), "settings-loaded-at-start.png");
}

TEST_F(SettingsWindow, TheWaitingSplashShowsOverTheMiddleOfTheWindow)
{
    window = std::make_unique<gui::MainWindow>(*application, ui);
    window->show();
    ASSERT_TRUE(waitFor([&] { return !application->MainForm->AppPath.empty(); }, 3000));
    ui.show(*application->WaitingForm);
    QWidget *splash = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "WaitingForm")
            splash = w;
    ASSERT_TRUE(splash);
    EXPECT_TRUE(splash->isVisible());
    const QPoint middle = window->frameGeometry().center();
    EXPECT_LE((splash->frameGeometry().center() - middle).manhattanLength(), 2);
    ui.close(*application->WaitingForm);
    EXPECT_FALSE(splash->isVisible());
}

// With no Wine prefix the dialog opens in the nearest folder above its drive C
// that exists, with no name typed.
TEST_F(SettingsWindow, TheGameIsAskedForInWinesDriveCWhenNoneIsRemembered)
{
    std::unique_ptr<QTranslator> chinese(gui::installQtTranslations(*qt));
    std::filesystem::create_directories(dir / "prefix/drive_c/Games");
    window = std::make_unique<gui::MainWindow>(*application, ui);
    window->show();
    ASSERT_TRUE(waitFor([&] { return !application->MainForm->AppPath.empty(); }, 3000));
    gui::Bindings::instance().dispatch([&] { application->MainForm->ImgStartClick(); });

    const struct {
        const char *prefix;
        std::filesystem::path opensIn;
        const char *screenshot;
    } cases[] = {{"prefix", dir / "prefix/drive_c", "game-launch-dialog.png"},
                 {"no-such-prefix", dir, "game-launch-dialog-without-prefix.png"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.prefix);
        ::setenv("WINEPREFIX", (dir / c.prefix).c_str(), 1);
        ui.messages.clear();
        const bool looked = lookAtModalDialog(
            [&] { gui::Bindings::instance().dispatch([&] { application->MainForm->SpBtnGameClick(); }); },
            [&](QDialog *shown) {
                auto *dialog = qobject_cast<QFileDialog *>(shown);
                if (!dialog)
                    return false;
                EXPECT_EQ(dialog->directory().absolutePath().toStdString(), c.opensIn.string());
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                EXPECT_TRUE(name && name->text().isEmpty()) << (name ? name->text().toStdString() : "no name box");
                EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("MORAVPK执行文件(moravpk.exe)")});
                QApplication::processEvents();
                saveScreenshot(dialog, c.screenshot);
                return true;
            });
        ::unsetenv("WINEPREFIX");
        EXPECT_TRUE(looked) << "no file dialog asked for the game";
        EXPECT_EQ(ui.messages, std::vector<std::string>{"没有找到MORAVPK.exe的路径！"});
    }
}

}  // namespace

namespace {

// The settings commands in the real window, with the real file dialog where
// a test leaves no scripted answer.
class SettingsFilesWindow : public WindowFixture {
protected:
    void start()
    {
        window = std::make_unique<gui::MainWindow>(*application, ui);
        window->show();
        ASSERT_TRUE(waitFor([&] { return !application->MainForm->AppPath.empty(); }, 3000));
        gui::Bindings::instance().dispatch([&] { application->MainForm->ImgStartClick(); });
    }
    void run(void (app::TMainForm::*command)())
    {
        gui::Bindings::instance().dispatch([&] { (application->MainForm.get()->*command)(); });
    }
    // Runs a command whose file dialog shows. Once the dialog lists a row
    // shown as `listed`, `act` does with it what a user does (it may click
    // the dialog's button); each box the dialog asks goes to `box` (other
    // boxes are left alone). A dialog that shows again after a box is
    // cancelled. False when no dialog listed the row.
    bool useFileDialog(void (app::TMainForm::*command)(), const QString &listed,
                       const std::function<void(QFileDialog &)> &act, const std::function<void(QMessageBox &)> &box)
    {
        bool acted = false, boxed = false;
        lookAtModalDialog([&] { run(command); },
                          [&](QDialog *open) {
                              if (auto *asked = qobject_cast<QMessageBox *>(open)) {
                                  if (!qobject_cast<QFileDialog *>(asked->parentWidget()))
                                      return false;
                                  boxed = true;
                                  box(*asked);
                                  return false;
                              }
                              auto *dialog = qobject_cast<QFileDialog *>(open);
                              if (!dialog)
                                  return false;
                              if (acted)
                                  return boxed;
                              if (!row(*dialog, listed).isValid())
                                  return false;  // the folder is still being read
                              acted = true;
                              act(*dialog);
                              return false;
                          });
        return acted;
    }
    // The dialog's row shown as `name` (the first such, or that of `file`).
    static QModelIndex row(QFileDialog &dialog, const QString &name, const std::filesystem::path &file = {})
    {
        auto *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
        if (!list)
            return {};
        const QAbstractItemModel *rows = list->model();
        for (int r = 0; r < rows->rowCount(list->rootIndex()); ++r) {
            const QModelIndex index = rows->index(r, 0, list->rootIndex());
            if (index.data().toString() != name)
                continue;
            if (file.empty() || index.data(QFileSystemModel::FilePathRole).toString().toStdString() == file.string())
                return index;
        }
        return {};
    }
    // The files of the rows the dialog's list shows selected.
    static std::vector<std::string> selectedFiles(QFileDialog &dialog)
    {
        std::vector<std::string> files;
        auto *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
        for (const QModelIndex &index : list->selectionModel()->selectedRows())
            files.push_back(index.data(QFileSystemModel::FilePathRole).toString().toStdString());
        std::sort(files.begin(), files.end());
        return files;
    }
    static void press(QFileDialog &dialog, QDialogButtonBox::StandardButton which)
    {
        auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QPushButton *button = buttons ? buttons->button(which) : nullptr;
        ASSERT_TRUE(button && button->isEnabled());
        // Clicked from the dialog's own loop, where its boxes are answered.
        QTimer::singleShot(0, button, &QPushButton::click);
    }
    // Types a name into the dialog's name box as a user does.
    static void type(QFileDialog &dialog, const QString &name)
    {
        auto *box = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(box);
        box->setFocus();
        box->selectAll();
        QInputMethodEvent typing;
        typing.setCommitString(name);
        QApplication::sendEvent(box, &typing);
        ASSERT_EQ(box->text(), name);
    }
    std::string file(const std::filesystem::path &path) const
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// A name with characters GBK lacks (in the file's name or its folder's) is
// saved and loaded, and the box says why it is not remembered, naming the
// characters; the settings text file keeps the file remembered before, which
// the next start loads.
TEST_F(SettingsFilesWindow, ANameOutsideGbkIsToldAndTheNextStartLoadsTheFileRememberedBefore)
{
    start();
    auto &f = *application->MainForm;
    ui.fileAnswers.push_back((dir / "old.varn").string());
    run(&app::TMainForm::SpBtnSaveClick);
    const std::string ini = file(dir / "ZIZUZUZEV.ini");
    ASSERT_NE(ini.find("old.varn"), std::string::npos);
    std::filesystem::create_directory(dir / "설정");
    std::filesystem::copy_file(dir / "old.varn", dir / "설정/a.varn");

    const std::string why = "（要记住的路径含有GBK编码没有的字符“설”“정”，写不进该文件），"
                            "下次启动时不会自动载入该配置，而会载入此前记住的 " +
                            (dir / "old.varn").string() + "！";
    bool boxShown = false;
    ui.duringMessage = [&](const std::string &text) {
        if (boxShown)
            return;
        boxShown = true;
        // The real box, as the user sees it.
        EXPECT_TRUE(showMessageBoxShot(text, "settings-name-outside-gbk.png"));
    };
    ui.messages.clear();
    f.EdABMaximum.setText("222");
    EXPECT_TRUE(useFileDialog(
        &app::TMainForm::SpBtnSaveClick, QStringLiteral("old.varn"),
        [&](QFileDialog &dialog) {
            type(dialog, QStringLiteral("설정.varn"));
            press(dialog, QDialogButtonBox::Save);
        },
        [](QMessageBox &box) { ADD_FAILURE() << box.text().toStdString(); }));
    EXPECT_EQ(window->windowTitle().toStdString(), "Morav VARN v2.04e - [" + (dir / "설정.varn").string() + "]");
    f.EdABMaximum.setText("1");
    ui.fileAnswers.push_back((dir / "설정.varn").string());
    run(&app::TMainForm::SpBtnLoadClick);
    EXPECT_EQ(f.EdABMaximum.text(), "222");
    ui.fileAnswers.push_back((dir / "설정/a.varn").string());
    run(&app::TMainForm::SpBtnLoadClick);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"配置已保存，但无法写入ZIZUZUZEV.ini" + why,
                                                     "配置已载入，但无法写入ZIZUZUZEV.ini" + why,
                                                     "配置已载入，但无法写入ZIZUZUZEV.ini" + why}));
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(file(dir / "ZIZUZUZEV.ini"), ini);

    // Started again: the file remembered before is loaded, without a word.
    ui.messages.clear();
    window.reset();
    newApplication();
    start();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(window->windowTitle().toStdString(), "Morav VARN v2.04e - [" + (dir / "old.varn").string() + "]");
    saveScreenshot(window.get(), "settings-started-again-after-a-name-outside-gbk.png");
}

// Two files whose names show alike ("a⏎b.varn" with a line break, and
// "a↵b.varn"): the dialog's answer is the file the user saw. The name it
// proposes is the file loaded; a row picked is that row's file; a name typed
// that shows as both is refused with their names, and nothing is written.
TEST_F(SettingsFilesWindow, TwoFilesThatShowAlikeAreNeverTakenOneForTheOther)
{
    start();
    auto &f = *application->MainForm;
    const std::filesystem::path loaded = dir / "a\nb.varn", other = dir / "a↵b.varn";
    const QString shown = QStringLiteral("a↵b.varn");
    ui.fileAnswers.push_back(loaded.string());
    run(&app::TMainForm::SpBtnSaveClick);
    std::ofstream(other, std::ios::binary) << "other bytes";

    // Saved under the name proposed, after the question to replace it.
    f.EdABMaximum.setText("222");
    QString question;
    EXPECT_TRUE(useFileDialog(
        &app::TMainForm::SpBtnSaveClick, shown,
        [&](QFileDialog &dialog) {
            EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text(), shown);
            saveScreenshot(&dialog, "save-dialog-two-names-alike.png");
            press(dialog, QDialogButtonBox::Save);
        },
        [&](QMessageBox &box) {
            question = box.text();
            box.button(QMessageBox::Yes)->click();
        }));
    EXPECT_TRUE(question.startsWith(shown)) << question.toStdString();
    EXPECT_TRUE(file(loaded) == f.Settings.write()) << "the file loaded holds what the window holds";
    EXPECT_EQ(file(other), "other bytes");

    // Loaded under the name proposed.
    f.EdABMaximum.setText("1");
    EXPECT_TRUE(useFileDialog(
        &app::TMainForm::SpBtnLoadClick, shown, [&](QFileDialog &dialog) { press(dialog, QDialogButtonBox::Open); },
        [](QMessageBox &box) { ADD_FAILURE() << box.text().toStdString(); }));
    EXPECT_EQ(f.EdABMaximum.text(), "222");
    EXPECT_EQ(f.CurrentSettingsFile, loaded.string());

    // The other file's row picked: that file is written.
    f.EdABMaximum.setText("333");
    EXPECT_TRUE(useFileDialog(
        &app::TMainForm::SpBtnSaveClick, shown,
        [&](QFileDialog &dialog) {
            const QModelIndex picked = row(dialog, shown, other);
            ASSERT_TRUE(picked.isValid());
            auto *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
            list->scrollTo(picked);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(picked).center());
            press(dialog, QDialogButtonBox::Save);
        },
        [&](QMessageBox &box) { box.button(QMessageBox::Yes)->click(); }));
    EXPECT_TRUE(file(other) == f.Settings.write()) << "the row picked holds what the window holds";
    EXPECT_FALSE(file(loaded) == f.Settings.write()) << "the file loaded was written too";
    EXPECT_EQ(f.CurrentSettingsFile, other.string());

    // The name typed: both files show so, and neither is taken.
    const std::string before = file(loaded), otherBefore = file(other);
    f.EdABMaximum.setText("444");
    QString refusal;
    EXPECT_TRUE(useFileDialog(
        &app::TMainForm::SpBtnSaveClick, shown,
        [&](QFileDialog &dialog) {
            type(dialog, shown);
            EXPECT_EQ(selectedFiles(dialog), (std::vector<std::string>{loaded.string(), other.string()}))
                << "the list shows both files the name stands for";
            saveScreenshot(&dialog, "save-dialog-two-names-alike-typed.png");
            press(dialog, QDialogButtonBox::Save);
        },
        [&](QMessageBox &box) {
            refusal = messageBoxText(box);
            saveScreenshot(&box, "save-dialog-two-names-alike-refused.png");
            box.button(QMessageBox::Ok)->click();
        }));
    EXPECT_TRUE(refusal.contains(QStringLiteral("“a↵b.varn”")) && refusal.contains(QStringLiteral("a\\nb.varn")))
        << refusal.toStdString();
    EXPECT_TRUE(file(loaded) == before);
    EXPECT_TRUE(file(other) == otherBefore);
    EXPECT_EQ(f.CurrentSettingsFile, other.string());
    EXPECT_TRUE(ui.errors.empty());
}

// Either of two rows that show alike double-clicked in the load dialog, with
// no file loaded (the name box empty until the row is pressed): the dialog
// loads that row's file, and its list shows that row alone selected.
TEST_F(SettingsFilesWindow, ARowDoubleClickedIsTheFileLoadedWhereTwoShowAlike)
{
    start();
    auto &f = *application->MainForm;
    ASSERT_TRUE(f.CurrentSettingsFile.empty());
    const std::filesystem::path withBreak = dir / "a\nb.varn", literal = dir / "a↵b.varn";
    const QString shown = QStringLiteral("a↵b.varn");
    f.EdABMaximum.setText("222");
    std::ofstream(withBreak, std::ios::binary) << f.Settings.write();
    f.EdABMaximum.setText("333");
    std::ofstream(literal, std::ios::binary) << f.Settings.write();

    const struct {
        std::filesystem::path file;
        const char *value;
    } cases[] = {{withBreak, "222"}, {literal, "333"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.string());
        f.EdABMaximum.setText("1");
        f.CurrentSettingsFile.clear();
        std::vector<std::string> selected;
        EXPECT_TRUE(useFileDialog(
            &app::TMainForm::SpBtnLoadClick, shown,
            [&](QFileDialog &dialog) {
                ASSERT_TRUE(dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text().isEmpty());
                const QModelIndex picked = row(dialog, shown, c.file);
                ASSERT_TRUE(picked.isValid());
                auto *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
                list->scrollTo(picked);
                const QPoint at = list->visualRect(picked).center();
                QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
                selected = selectedFiles(dialog);
                if (c.file == withBreak)
                    saveScreenshot(&dialog, "load-dialog-row-double-clicked.png");
                // A box the double-click opens (within it) fails the test and is closed.
                QTimer boxes;
                QObject::connect(&boxes, &QTimer::timeout, [] {
                    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                        ADD_FAILURE() << box->text().toStdString();
                        box->reject();
                    }
                });
                boxes.start(50);
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            },
            [](QMessageBox &box) {
                ADD_FAILURE() << box.text().toStdString();
                box.button(QMessageBox::Ok)->click();
            }));
        EXPECT_EQ(selected, std::vector<std::string>{c.file.string()});
        EXPECT_EQ(f.EdABMaximum.text(), c.value);
        EXPECT_EQ(f.CurrentSettingsFile, c.file.string());
    }
    EXPECT_TRUE(ui.errors.empty());
}

// A program folder whose name is no UTF-8 text, which the toolkit cannot
// name: the dialog opens in the folder above and says why, and says which
// names of the folder it shows it cannot list; the file saved is the one in
// the folder shown, which the title names, and nothing is written elsewhere.
TEST_F(SettingsFilesWindow, AFolderTheToolkitCannotNameIsToldAndNothingIsWrittenElsewhere)
{
    start();
    auto &f = *application->MainForm;
    const std::filesystem::path bad = dir / "bad\xff";
    std::filesystem::create_directory(bad);
    std::ofstream(dir / "bad\xff\xfe名.varn") << "x";
    f.AppPath = bad.string();
    QString note;
    EXPECT_TRUE(useFileDialog(
        &app::TMainForm::SpBtnSaveClick, QStringLiteral("effect-conf"),
        [&](QFileDialog &dialog) {
            EXPECT_EQ(dialog.directory().absolutePath().toStdString(), dir.string());
            auto *label = dialog.findChild<QLabel *>(QStringLiteral("UnlistedNote"));
            ASSERT_TRUE(label);
            EXPECT_TRUE(label->isVisible());
            note = label->text();
            type(dialog, QStringLiteral("x.varn"));
            saveScreenshot(&dialog, "save-dialog-folder-not-utf8.png");
            press(dialog, QDialogButtonBox::Save);
        },
        [](QMessageBox &box) { ADD_FAILURE() << box.text().toStdString(); }));
    EXPECT_EQ(note.toStdString(),
              "无法在此打开文件夹 " + dir.string() +
                  "/bad\\xFF：其路径含有不是UTF-8编码的字节。\n此文件夹中另有 2 "
                  "个文件或文件夹的名称含有不是UTF-8编码的字节，无法在此列出：bad\\xFF、bad\\xFF\\xFE名.varn");
    EXPECT_TRUE(file(dir / "x.varn") == f.Settings.write()) << "the file in the folder shown holds the settings";
    EXPECT_EQ(window->windowTitle().toStdString(), "Morav VARN v2.04e - [" + (dir / "x.varn").string() + "]");
    // The program's own folder holds only its settings text file, which
    // remembers the file saved.
    std::vector<std::filesystem::path> inBad{std::filesystem::directory_iterator(bad), {}};
    EXPECT_EQ(inBad, std::vector<std::filesystem::path>{bad / "ZIZUZUZEV.ini"});
    EXPECT_NE(file(bad / "ZIZUZUZEV.ini").find((dir / "x.varn").string()), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "bad\uFFFD"));

    // The load dialog proposes the file saved; a folder's row picked is
    // entered, and its note follows the folder shown.
    int step = 0;
    const bool entered = lookAtModalDialog(
        [&] { run(&app::TMainForm::SpBtnLoadClick); },
        [&](QDialog *open) {
            auto *dialog = qobject_cast<QFileDialog *>(open);
            auto *label = dialog ? dialog->findChild<QLabel *>(QStringLiteral("UnlistedNote")) : nullptr;
            if (!label || (step == 0 && !row(*dialog, QStringLiteral("effect-conf")).isValid()))
                return false;
            if (step == 1)
                return dialog->directory().absolutePath().toStdString() == (dir / "effect-conf").string() &&
                       !label->isVisible();
            step = 1;
            EXPECT_EQ(dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text(), QStringLiteral("x.varn"));
            EXPECT_EQ(label->text().toStdString(),
                      "此文件夹中另有 2 个文件或文件夹的名称含有不是UTF-8编码的字节，无法在此列出："
                      "bad\\xFF、bad\\xFF\\xFE名.varn");
            auto *list = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
            const QModelIndex folder = row(*dialog, QStringLiteral("effect-conf"));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(folder).center());
            press(*dialog, QDialogButtonBox::Open);
            return false;
        });
    EXPECT_TRUE(entered) << "the folder picked was entered, without a note";
    EXPECT_EQ(f.CurrentSettingsFile, (dir / "x.varn").string()) << "nothing was loaded";

    // The default settings of the program's folder: the title spells the
    // folder's name as the dialogs do.
    std::filesystem::copy_file(dir / "x.varn", bad / "default.varn");
    run(&app::TMainForm::SpBtnDefaultClick);
    EXPECT_EQ(f.CurrentSettingsFile, (bad / "default.varn").string());
    EXPECT_EQ(window->windowTitle().toStdString(),
              "Morav VARN v2.04e - [" + dir.string() + "/bad\\xFF/default.varn]");
    saveScreenshot(window.get(), "title-folder-not-utf8.png");
}

// While the launch waits for the game it started, the waiting splash shows
// a button that stops the wait, in the window that stays alive meanwhile.
// The stand-in Wine ends at once and starts no game, so only the button
// ends the wait here. The splash never takes the keyboard: a Space or an
// Enter on the launch button neither stops the wait nor starts another
// game; only a click on the stop does.
TEST_F(SettingsFilesWindow, TheLaunchsWaitStopsFromTheSplashsButton)
{
    start();
    std::filesystem::create_directories(dir / "game");
    std::ofstream(dir / "game/MORAVPK.EXE") << "stand-in";
    std::ofstream(dir / "wine.sh") << "#!/bin/sh\necho started >> \"" << (dir / "wine.starts").string() << "\"\n";
    std::filesystem::permissions(dir / "wine.sh", std::filesystem::perms::owner_all);
    std::ofstream(dir / "ZIZUZUZEV.ini", std::ios::binary) << (dir / "game/MORAVPK.EXE").string() << "\r\n";
    ::setenv("VARN_WINE", (dir / "wine.sh").c_str(), 1);
    bool clicked = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        QWidget *splash = ui.windowOf(*application->WaitingForm);
        auto *stop = splash ? splash->findChild<QPushButton *>("BtnStop") : nullptr;
        if (clicked || !stop || !stop->isVisible())
            return;
        clicked = true;
        EXPECT_EQ(stop->text(), "停止等待");
        EXPECT_TRUE(splash->rect().contains(stop->geometry()));
        EXPECT_GE(stop->geometry().top(), 160) << "below the ring";
        auto *limit = splash->findChild<QLabel *>("LblWaitLimit");
        ASSERT_TRUE(limit);
        EXPECT_TRUE(limit->isVisible());
        EXPECT_EQ(limit->text().toStdString(), "最多等待120秒");
        EXPECT_TRUE(splash->rect().contains(limit->geometry()));
        EXPECT_LE((splash->frameGeometry().center() - window->frameGeometry().center()).manhattanLength(), 2);
        EXPECT_EQ(application->MainForm->PnlStatus.caption(), " 等待MORAVPK启动...");
        saveScreenshot(splash, "launch-waiting-splash.png");
        saveDesktopScreenshot("launch-waiting.png");
        EXPECT_NE(QApplication::activeWindow(), splash) << "the splash took the keyboard";
        EXPECT_EQ(stop->focusPolicy(), Qt::NoFocus);
        auto *launch = window->findChild<QWidget *>("SpBtnGame");
        ASSERT_TRUE(launch);
        launch->setFocus();
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
            if (QWidget *focus = QApplication::focusWidget())
                QTest::keyClick(focus, key);
        EXPECT_TRUE(stop->isVisible()) << "a key stopped the wait";
        EXPECT_NE(QApplication::focusWidget(), stop);
        QTest::mouseClick(stop, Qt::LeftButton);
    });
    look.start(20);
    run(&app::TMainForm::SpBtnGameClick);
    look.stop();
    ::unsetenv("VARN_WINE");
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_FALSE(application->MainForm->CommandRunning());
    EXPECT_FALSE(ui.windowOf(*application->WaitingForm)->isVisible());
    std::ifstream starts(dir / "wine.starts");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(starts), {}), "started\n") << "one game was started";
}

// Counts the times a widget is shown.
struct ShowCounter : QObject {
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Show;
        return false;
    }
};

// The waiting sign is closed before each message of the settings commands,
// in the real window: a failed load and save, and the settings text file
// that cannot remember the name.
TEST_F(SettingsFilesWindow, TheWaitingSignNeverCoversAMessage)
{
    start();
    std::ofstream(dir / "notes.varn") << "plain text";
    QWidget *sign = ui.windowOf(*application->WaitingForm);
    ASSERT_TRUE(sign);
    ShowCounter shows;
    sign->installEventFilter(&shows);
    int looked = 0;
    ui.duringMessage = [&](const std::string &text) {
        EXPECT_FALSE(sign->isVisible()) << text;
        showMessageBoxShot(text, "waiting-sign-closed-" + std::to_string(++looked) + ".png");
    };
    const struct {
        void (app::TMainForm::*command)();
        std::filesystem::path answer;
    } cases[] = {{&app::TMainForm::SpBtnLoadClick, dir / "notes.varn"},
                 {&app::TMainForm::SpBtnSaveClick, dir / "no-such-folder/x.varn"},
                 {&app::TMainForm::SpBtnSaveClick, dir / "설정.varn"}};
    for (const auto &c : cases) {
        ui.fileAnswers.push_back(c.answer.string());
        run(c.command);
    }
    EXPECT_EQ(ui.messages.size(), 3u);
    EXPECT_EQ(looked, 3);
    EXPECT_EQ(shows.count, 3) << "the sign showed while each command ran";
}

}  // namespace
