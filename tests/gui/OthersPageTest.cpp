// The other-options page in the real window: a picture of it with every
// control inside the window, the disabled debate option, and a number typed
// into a field.
#include "tests/gui/WindowFixture.h"

#include "gui/Binding.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <fstream>

namespace {

class OthersPageWindow : public testsupport::PageWindow {
protected:
    OthersPageWindow() : PageWindow("TSOthers") {}
};

TEST_F(OthersPageWindow, ShowsEveryControlInsideTheWindow)
{
    auto &f = *application->MainForm;
    EXPECT_EQ(tabs->currentWidget()->objectName(), "TSOthers");
    controlsShownInsideTheWindow();
    for (const char *name : {"CkBxShowRate", "EdDTDeathHigh", "CbBxRebellionTS5", "EdRebellionGeneral2", "EdSpinEGEnd",
                             "EdFamousRemark", "CbBxUseEditedData", "CbBxAIArmyPolicy", "CkBxAINotReleaseCaptive"})
        EXPECT_TRUE(widget<QWidget>(name)) << name;
    EXPECT_FALSE(widget<QCheckBox>("CkBxSZOption")->isEnabled());
    saveScreenshot(window.get(), "others-page.png");

    auto *edit = widget<QLineEdit>("EdRebellionArmy");
    edit->setFocus();
    edit->end(false);
    QTest::keyClicks(edit, "x1");
    EXPECT_EQ(f.EdRebellionArmy.text(), "80001");
    EXPECT_EQ(ui.messages, std::vector<std::string>{"只能输入数字！"});

    QTest::mouseClick(widget<QCheckBox>("CkBxAILimitSoldierAtk"), Qt::LeftButton);
    EXPECT_TRUE(f.CkBxAILimitSoldierAtk.checked());
}

}  // namespace

namespace {

// The event-general spin edits show the number that goes in: typed or pasted
// beyond their bounds, they show it once the field is left; a settings file's
// number beyond them shows as it loads; and an apply that reads a field the
// user has not left shows it too, and writes it.
TEST_F(OthersPageWindow, TheEventGeneralSpinEditsShowTheNumberThatGoesIn)
{
    auto &f = *application->MainForm;
    auto *start = widget<QLineEdit>("EdSpinEGStart");
    auto *end = widget<QLineEdit>("EdSpinEGEnd");
    ASSERT_TRUE(start && end);
    const auto shown = [&](QLineEdit *edit, const char *text) {
        return waitFor([&] { return edit->text() == QString(text); }, 2000) && edit->text() == QString(text);
    };

    // Typed, then left: 999 shows as 800. The window is made the active one
    // within the program: the display's focus is shared with the windows of
    // every other test that runs meanwhile, which may take it at any time.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(window->isActiveWindow());
    start->setFocus();
    start->selectAll();
    QTest::keyClicks(start, "999");
    EXPECT_EQ(f.EdSpinEGStart.text(), "999");
    end->setFocus();
    EXPECT_TRUE(shown(start, "800")) << start->text().toStdString();
    EXPECT_EQ(f.EdSpinEGStart.text(), "800");

    // Pasted, then left with Enter: 999 shows as 799.
    QGuiApplication::clipboard()->setText(QStringLiteral("999"));
    end->selectAll();
    QTest::keySequence(end, QKeySequence::Paste);
    EXPECT_EQ(end->text(), "999");
    QTest::keyClick(end, Qt::Key_Return);
    EXPECT_TRUE(shown(end, "799")) << end->text().toStdString();

    // Loaded from a settings file: 5000 and -5 show as 800 and 700.
    const std::filesystem::path file = dir / "spin.varn";
    std::ofstream(file) << R"(<?xml version="1.0"?><Config><EventGeneral enable="true" EgStart="5000" EgEnd="-5"/>)"
                        << "</Config>";
    gui::Bindings::instance().dispatch([&] { f.LoadSettingsFile(file.string()); });
    EXPECT_TRUE(shown(start, "800")) << start->text().toStdString();
    EXPECT_TRUE(shown(end, "700")) << end->text().toStdString();
    ASSERT_TRUE(f.CkBxEventGeneral.checked());

    // Applied while the field still has the focus (as from a key or a tool
    // button, which take no focus): it shows what the game gets.
    attachReadyFakeGame();
    start->setFocus();
    start->selectAll();
    QTest::keyClicks(start, "1");
    EXPECT_EQ(start->text(), "1");
    ui.messages.clear();
    gui::Bindings::instance().dispatch([&] { f.BtnApplyClick(); });
    ASSERT_FALSE(f.CommandRunning());
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
    EXPECT_TRUE(start->hasFocus());
    EXPECT_TRUE(shown(start, "700")) << start->text().toStdString();
    const testsupport::FakeGameMemory &game = fakeGames.memoryOf(20);
    EXPECT_EQ(game.peek(0x489CEC, 4), (std::vector<std::uint8_t>{0xBC, 0x02, 0, 0}));  // 700
    EXPECT_EQ(game.peek(0x489CF3, 4), (std::vector<std::uint8_t>{0xBC, 0x02, 0, 0}));  // 700
    EXPECT_EQ(game.peek(0x495119, 4), (std::vector<std::uint8_t>{0xBB, 0x02, 0, 0}));  // s - 1
    EXPECT_EQ(game.peek(0x495120, 4), (std::vector<std::uint8_t>{0xBD, 0x02, 0, 0}));  // e + 1
    f.Processes = &noGames;
    saveScreenshot(window.get(), "others-page-spin-edits.png");
}

}  // namespace
