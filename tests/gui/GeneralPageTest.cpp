// The general page in the real window: a picture of it, a floating table
// panel opened and closed by its buttons, and the digit filters in an edit
// and in a table's cell editor, for typed keys, pastes and text an input
// method commits, with the editing keys passing.
#include "tests/gui/WindowFixture.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

class GeneralPageWindow : public testsupport::PageWindow {
protected:
    GeneralPageWindow() : PageWindow("TSGeneral") {}
};

TEST_F(GeneralPageWindow, ShowsThePageAndOpensAndClosesAPanel)
{
    auto &f = *application->MainForm;
    EXPECT_EQ(tabs->currentWidget()->objectName(), "TSGeneral");
    auto *levelPanel = widget<QWidget>("PnlLvExp");
    auto *gainPanel = widget<QWidget>("PnlABExpGain");
    ASSERT_TRUE(levelPanel && gainPanel);
    EXPECT_FALSE(levelPanel->isVisible());
    // Every control of the page is on the page and inside the window.
    for (const char *name : {"CkBxExpandGeneralName", "EdABMaximum", "CbBxLvLimit", "BtnDefineLevelName",
                             "SpBtnLvExpShow", "EdABTrainLimitH", "CbBxLvTrainLimitA", "EdTrainPeriod", "CbBxAppointWu",
                             "CkBxEscapeRelation", "CkBxTreasureNoConfiscate"}) {
        QWidget *w = widget<QWidget>(name);
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->isVisible()) << name;
        const QRect inWindow(w->mapTo(window.get(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(window->rect().contains(inWindow)) << name;
    }
    saveScreenshot(window.get(), "general-page.png");

    QTest::mouseClick(widget<QToolButton>("SpBtnLvExpShow"), Qt::LeftButton);
    EXPECT_TRUE(f.PnlLvExp.visible());
    EXPECT_TRUE(levelPanel->isVisible());
    EXPECT_EQ(levelPanel->findChild<QTableWidget *>("VLELvExp")->rowCount(), 15);
    saveScreenshot(window.get(), "general-page-level-experience.png");

    QTest::mouseClick(widget<QToolButton>("SpBtnABExpGainShow"), Qt::LeftButton);
    EXPECT_TRUE(gainPanel->isVisible());
    EXPECT_FALSE(levelPanel->isVisible()) << "opening a panel hides the others of the page";

    QTest::mouseClick(widget<QToolButton>("SpBtnABExpGainClose"), Qt::LeftButton);
    EXPECT_FALSE(gainPanel->isVisible());
    EXPECT_FALSE(f.PnlABExpGain.visible());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(GeneralPageWindow, NumericFieldsTakeDigitsOnly)
{
    auto &f = *application->MainForm;
    auto *edit = widget<QLineEdit>("EdABMaximum");
    ASSERT_TRUE(edit);
    edit->setFocus();
    edit->end(false);
    QTest::keyClicks(edit, "a1");
    EXPECT_EQ(f.EdABMaximum.text(), "1001");
    EXPECT_EQ(ui.messages, std::vector<std::string>{"只能输入数字！"});

    // A paste brings its characters through the filter: anything but digits
    // is refused whole, with the message.
    ui.messages.clear();
    QApplication::clipboard()->setText("abc");
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.EdABMaximum.text(), "1001");
    EXPECT_EQ(ui.messages, std::vector<std::string>{"只能输入数字！"});

    // Editing keys and shortcuts type nothing and pass without a message.
    ui.messages.clear();
    const struct {
        const char *what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *text;
    } keys[] = {
        {"Home", Qt::Key_Home, Qt::NoModifier, "1001"},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, "001"},
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, "001"},
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, "001"},
        {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, ""},
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, "001"},
        {"End", Qt::Key_End, Qt::NoModifier, "001"},
        {"Ctrl+V of the copied digits", Qt::Key_V, Qt::ControlModifier, "001001"},
        {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier, "001001001"},
    };
    for (const auto &k : keys) {
        QTest::keyClick(edit, k.key, k.modifiers);
        EXPECT_EQ(f.EdABMaximum.text(), k.text) << k.what;
    }
    EXPECT_EQ(QApplication::clipboard()->text(), "001");
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();

    // The paste of the edit's context menu goes through the filter too.
    QApplication::clipboard()->setText("7a");
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(edit, &menuEvent);
    QMenu *menu = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<QMenu *>(w); m && m->isVisible())
            menu = m;
    ASSERT_TRUE(menu);
    QAction *paste = nullptr;
    for (QAction *action : menu->actions())
        if (action->text().startsWith(QStringLiteral("&Paste")) || action->text().contains(QStringLiteral("粘贴")))
            paste = action;
    ASSERT_TRUE(paste);
    paste->trigger();
    menu->close();
    QApplication::processEvents();
    EXPECT_EQ(f.EdABMaximum.text(), "001001001");
    EXPECT_EQ(ui.messages, std::vector<std::string>{"只能输入数字！"});

    // In a value list the filter also holds inside the cell editor.
    ui.messages.clear();
    QTest::mouseClick(widget<QToolButton>("SpBtnLvExpShow"), Qt::LeftButton);
    auto *table = widget<QTableWidget>("VLELvExp");
    ASSERT_TRUE(table);
    table->setFocus();
    table->editItem(table->item(0, 1));
    QApplication::processEvents();
    auto *cellEditor = table->viewport()->findChild<QLineEdit *>();
    ASSERT_TRUE(cellEditor);
    QTest::keyClicks(cellEditor, "-7");
    QTest::keyClick(cellEditor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(f.VLELvExp.value(1), "7");
    EXPECT_EQ(ui.messages, std::vector<std::string>{"只能输入数字！"});
}

TEST_F(GeneralPageWindow, DigitFieldsRefuseTextAnInputMethodCommits)
{
    auto &f = *application->MainForm;
    auto *edit = widget<QLineEdit>("EdABMaximum");
    ASSERT_TRUE(edit);
    edit->setFocus();
    edit->end(false);
    auto commit = [&](const QString &text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(edit, &event);
        QApplication::processEvents();
    };
    commit(QStringLiteral("中"));
    EXPECT_EQ(f.EdABMaximum.text(), "100");
    EXPECT_EQ(edit->text(), "100");
    EXPECT_EQ(ui.messages, std::vector<std::string>{"只能输入数字！"});

    ui.messages.clear();
    commit(QStringLiteral("5"));
    EXPECT_EQ(f.EdABMaximum.text(), "1005");
    EXPECT_TRUE(ui.messages.empty());

    // A mixed commit keeps what a typist's keys would have kept.
    commit(QStringLiteral("2文"));
    EXPECT_EQ(f.EdABMaximum.text(), "10052");
    EXPECT_EQ(ui.messages, std::vector<std::string>{"只能输入数字！"});
}

}  // namespace
