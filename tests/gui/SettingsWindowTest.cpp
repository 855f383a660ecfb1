// The settings file named in line 1 of the settings text file, loaded when the
// real window first shows: its values appear in the general page's widgets,
// and a broken element is reported while the rest loads.
#include "tests/gui/WindowFixture.h"

#include "gui/Binding.h"
#include "gui/Translations.h"
#include "tests/support/FakeProcessSystem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTabWidget>
#include <QTranslator>

#include <cstdlib>
#include <fstream>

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
    testsupport::FakeProcessSystem none;
    application->MainForm->Processes = &none;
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
