// The army page in the real window: a picture of it, a floating table panel
// opened and closed by its buttons, the morale/command split switching
// the morale/command pair of the field-building page, and a refused field's
// box with every rule it names in reach.
#include "tests/gui/WindowFixture.h"

#include "gui/Binding.h"
#include "gui/Translations.h"
#include "tests/support/FakeProcessSystem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QTreeWidget>

namespace {

class ArmyPageWindow : public testsupport::PageWindow {
protected:
    ArmyPageWindow() : PageWindow("TSArmy") {}
};

TEST_F(ArmyPageWindow, ShowsThePageAndOpensAndClosesAPanel)
{
    auto &f = *application->MainForm;
    auto *areaPanel = widget<QWidget>("PnlMoraleDecArea");
    auto *movePanel = widget<QWidget>("PnlMovePlus");
    ASSERT_TRUE(areaPanel && movePanel);
    EXPECT_FALSE(areaPanel->isVisible());
    // The build and movement sheet of the ability group.
    auto *sheets = widget<QTabWidget>("PCArmyAttr");
    ASSERT_TRUE(sheets);
    sheets->setCurrentWidget(widget<QWidget>("TSBuild"));
    QApplication::processEvents();
    // Every control of the page is on the page and inside the window.
    for (const char *name : {"CkBxArmyMandatory",
                             "EdTEqLimit",
                             "EdSoldierEat",
                             "CkBxTransmitEatNoHalf",
                             "EdLogisticRange",
                             "EdLogisticRemain",
                             "EdLogisticRate",
                             "CkBxMoraleAndCommand",
                             "EdCommandText",
                             "EdCommandLimit",
                             "CbBxCommandInitialAttr",
                             "EdCommandInitialB",
                             "EdCommandInitialM",
                             "CbBxCommandRecoverAttr",
                             "EdMoraleText",
                             "EdMoraleLimitT",
                             "EdMoraleIncD",
                             "EdMoraleDecTurnLimit",
                             "EdMoraleDecWinter",
                             "EdMoraleDecSummerY",
                             "SpBtnMoraleDecAreaShow",
                             "EdMoraleDecNoLogistic",
                             "SpBtnMovePlusShow",
                             "CbBxBuildAttr",
                             "EdBuildPlus",
                             "EdTransmitBuild",
                             "EdTransitBaseMov",
                             "LstVwStatus"}) {
        QWidget *w = widget<QWidget>(name);
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->isVisible()) << name;
        const QRect inWindow(w->mapTo(window.get(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(window->rect().contains(inWindow)) << name;
    }
    saveScreenshot(window.get(), "army-page.png");

    QTest::mouseClick(widget<QToolButton>("SpBtnMoraleDecAreaShow"), Qt::LeftButton);
    EXPECT_TRUE(f.PnlMoraleDecArea.visible());
    EXPECT_TRUE(areaPanel->isVisible());
    auto *list = areaPanel->findChild<QListWidget *>("CkLstMoraleDecArea");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 20);
    EXPECT_EQ(list->item(4)->checkState(), Qt::Checked);
    const QRect inWindow(areaPanel->mapTo(window.get(), QPoint(0, 0)), areaPanel->size());
    EXPECT_TRUE(window->rect().contains(inWindow));
    saveScreenshot(window.get(), "army-page-landforms.png");

    QTest::mouseClick(widget<QToolButton>("SpBtnMovePlusShow"), Qt::LeftButton);
    EXPECT_TRUE(movePanel->isVisible());
    EXPECT_FALSE(areaPanel->isVisible()) << "opening a panel hides the other of the page";
    EXPECT_EQ(movePanel->findChild<QTableWidget *>("VLEMovePlus")->rowCount(), 7);

    QTest::mouseClick(widget<QToolButton>("SpBtnMovePlusClose"), Qt::LeftButton);
    EXPECT_FALSE(movePanel->isVisible());
    EXPECT_FALSE(f.PnlMovePlus.visible());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ArmyPageWindow, ShowsTheAttackAndDefenceSheets)
{
    auto *sheets = widget<QTabWidget>("PCArmyAttr");
    ASSERT_TRUE(sheets);
    const struct {
        const char *sheet, *caption, *picture;
        std::vector<const char *> controls;
    } cases[] = {
        {"TSAtk",
         "攻击规则",
         "army-page-attack.png",
         {"RdBtnAtk1", "RdBtnAtk2", "CbBxAtkAttr1", "CbBxAtkAttr2", "EdAtkPoAttr1", "EdAtkPoAttr2", "EdAtkThreshold",
          "CkBxMoralePlusA", "EdMPAThreshold", "EdMoralePlusA"}},
        {"TSDef",
         "防御规则",
         "army-page-defence.png",
         {"RdBtnDef1", "RdBtnDef2", "CbBxDefAttr1", "CbBxDefAttr2", "EdDefPoAttr1", "EdDefPoAttr2", "EdDefThreshold",
          "CkBxMoralePlusD", "EdMPDThreshold", "EdMoralePlusD"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sheet);
        QWidget *sheet = widget<QWidget>(c.sheet);
        ASSERT_TRUE(sheet);
        sheets->setCurrentWidget(sheet);
        QApplication::processEvents();
        EXPECT_EQ(sheets->tabText(sheets->currentIndex()), QString::fromUtf8(c.caption));
        for (const char *name : c.controls) {
            QWidget *w = widget<QWidget>(name);
            ASSERT_TRUE(w);
            EXPECT_TRUE(w->isVisible()) << name;
            EXPECT_TRUE(sheet->isAncestorOf(w)) << name;
            const QRect inWindow(w->mapTo(window.get(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(window->rect().contains(inWindow)) << name;
        }
        saveScreenshot(window.get(), c.picture);
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ArmyPageWindow, SplitSwitchesTheMoraleAndCommandPair)
{
    auto &f = *application->MainForm;
    // The pair's buttons are on the shelter page, whose widgets are made
    // when it is first shown.
    showPage("TSShelter");
    showPage("TSArmy");
    auto *split = widget<QCheckBox>("CkBxMoraleAndCommand");
    auto *morale = widget<QToolButton>("SpBtnMorale");
    auto *command = widget<QToolButton>("SpBtnCommand");
    ASSERT_TRUE(split && morale && command);
    auto text = [](QToolButton *b) { return b->palette().color(QPalette::ButtonText); };
    const QColor black(0, 0, 0), grey(0x80, 0x80, 0x80);

    // The window starts with 士气 down in black, 战力 up in grey.
    EXPECT_TRUE(morale->isChecked());
    EXPECT_EQ(text(morale), black);
    EXPECT_EQ(text(command), grey);
    showPage("TSShelter");
    ASSERT_TRUE(command->isEnabled());
    const QImage enabledUp = command->grab().toImage();
    showPage("TSArmy");

    QTest::mouseClick(split, Qt::LeftButton, {}, QPoint(8, split->height() / 2));
    EXPECT_TRUE(f.CkBxMoraleAndCommand.checked());
    showPage("TSShelter");
    EXPECT_TRUE(command->isEnabled());
    QTest::mouseClick(command, Qt::LeftButton);
    EXPECT_TRUE(f.SpBtnCommand.down());
    EXPECT_TRUE(command->isChecked());
    EXPECT_FALSE(morale->isChecked());
    EXPECT_EQ(text(command), black);
    EXPECT_EQ(text(morale), grey);
    saveScreenshot(window.get(), "army-morale-command-pair.png");

    // The edition switches are a choice of their own: 繁 and back to 简
    // leave 战力 down, on screen and in the controls.
    auto *schn = widget<QToolButton>("SpBtnSChn");
    auto *tchn = widget<QToolButton>("SpBtnTChn");
    ASSERT_TRUE(schn && tchn);
    for (QToolButton *edition : {tchn, schn}) {
        QTest::mouseClick(edition, Qt::LeftButton);
        EXPECT_TRUE(edition->isChecked());
        EXPECT_TRUE(command->isChecked());
        EXPECT_FALSE(morale->isChecked());
        EXPECT_TRUE(f.SpBtnCommand.down());
        if (edition == tchn)
            saveScreenshot(window.get(), "army-command-with-traditional-edition.png");
    }

    // Unchecking the split puts 士气 down again and disables 战力.
    showPage("TSArmy");
    QTest::mouseClick(split, Qt::LeftButton, {}, QPoint(8, split->height() / 2));
    EXPECT_FALSE(f.CkBxMoraleAndCommand.checked());
    showPage("TSShelter");
    EXPECT_TRUE(morale->isChecked());
    EXPECT_FALSE(command->isChecked());
    EXPECT_FALSE(command->isEnabled());
    EXPECT_EQ(text(morale), black);
    // 战力 disabled looks it: its text in the colour of every disabled
    // control, not the grey of the enabled button that is up.
    const QColor disabledText = QApplication::palette(command).color(QPalette::Disabled, QPalette::ButtonText);
    ASSERT_NE(disabledText, grey);
    EXPECT_EQ(text(command), disabledText);
    EXPECT_EQ(command->palette().color(QPalette::Active, QPalette::ButtonText), grey) << "its font colour stays";
    EXPECT_NE(command->grab().toImage(), enabledUp) << "disabled, it looks as the enabled button that is up";
    saveScreenshot(window.get(), "army-morale-command-pair-off.png");
}

TEST_F(ArmyPageWindow, StatusRowOpensItsDialogAndTakesTheEdit)
{
    auto &f = *application->MainForm;
    auto *list = widget<QTreeWidget>("LstVwStatus");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->topLevelItemCount(), 7);
    EXPECT_TRUE(list->isVisible());
    const QRect inWindow(list->mapTo(window.get(), QPoint(0, 0)), list->size());
    EXPECT_TRUE(window->rect().contains(inWindow));
    EXPECT_TRUE(list->isColumnHidden(5)) << "the mask has no column";
    saveScreenshot(window.get(), "army-page-statuses.png");

    QTreeWidgetItem *row = list->topLevelItem(4);
    list->setCurrentItem(row);
    row->setSelected(true);
    QApplication::processEvents();
    ASSERT_EQ(f.LstVwStatus.selectedIndex(), 4);
    // Set after the events above ran: it fires in the dialog's own loop.
    bool seen = false;
    QTimer::singleShot(200, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        seen = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("状态5"));
        auto *name = dialog->findChild<QLineEdit *>("EdStatusName");
        auto *animation = dialog->findChild<QComboBox *>("CbBxStatusAni");
        ASSERT_TRUE(name && animation);
        EXPECT_EQ(name->text(), QStringLiteral("激怒"));
        EXPECT_EQ(animation->currentIndex(), 10);
        // Each +/- pair is a group with one button down: clicking the down
        // one keeps it down, clicking the other moves the state, and the
        // widgets show it every time.
        auto *inc = dialog->findChild<QToolButton *>("SpBtnSInc");
        auto *dec = dialog->findChild<QToolButton *>("SpBtnSDec");
        ASSERT_TRUE(inc && dec);
        const bool increase = inc->isChecked();
        EXPECT_NE(inc->isChecked(), dec->isChecked());
        QToolButton *down = increase ? inc : dec, *up = increase ? dec : inc;
        QTest::mouseClick(down, Qt::LeftButton);
        EXPECT_TRUE(down->isChecked());
        EXPECT_FALSE(up->isChecked());
        QTest::mouseClick(up, Qt::LeftButton);
        EXPECT_TRUE(up->isChecked());
        EXPECT_FALSE(down->isChecked());
        QTest::mouseClick(down, Qt::LeftButton);
        EXPECT_TRUE(down->isChecked());
        saveScreenshot(dialog, "status-dialog.png");
        // A name pasted longer than the game takes is cut to what it takes.
        name->setText(QStringLiteral("混乱状态"));
        emit name->textEdited(name->text());
        EXPECT_EQ(name->text(), QStringLiteral("混乱"));
        EXPECT_EQ(ui.messages, std::vector<std::string>{"状态名“混乱状态”超过4个字节（2个汉字），只保留“混乱”。"});
        // As an input method commits the name.
        name->setText(QStringLiteral("狂怒"));
        emit name->textEdited(name->text());
        QTest::mouseClick(dialog->findChild<QPushButton *>("BtnOk"), Qt::LeftButton);
    });
    emit list->itemDoubleClicked(row, 0);
    QApplication::processEvents();
    EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
    EXPECT_TRUE(seen);
    EXPECT_EQ(f.LstVwStatus.item(4).Caption, "狂怒");
    EXPECT_EQ(list->topLevelItem(4)->text(0), QStringLiteral("狂怒"));
    EXPECT_EQ(ui.messages.size(), 1u) << "the cut name's alone";
}

// OK with a per-turn change over 100 keeps the dialog open with the typed
// value and the message; Escape then leaves the row as it was.
TEST_F(ArmyPageWindow, StatusDialogOkKeepsItOpenWhileAValueDoesNotFit)
{
    auto &f = *application->MainForm;
    auto *list = widget<QTreeWidget>("LstVwStatus");
    ASSERT_TRUE(list);
    QTreeWidgetItem *row = list->topLevelItem(4);
    list->setCurrentItem(row);
    row->setSelected(true);
    QApplication::processEvents();
    const forms::ListItem before = f.LstVwStatus.item(4);
    bool stayed = false;
    QTimer::singleShot(200, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        auto *soldiers = dialog->findChild<QLineEdit *>("EdSChange");
        ASSERT_TRUE(soldiers);
        soldiers->selectAll();
        QTest::keyClicks(soldiers, "150");
        QTest::mouseClick(dialog->findChild<QPushButton *>("BtnOk"), Qt::LeftButton);
        QApplication::processEvents();
        stayed = dialog->isVisible() && soldiers->text() == QStringLiteral("150");
        EXPECT_EQ(ui.messages, std::vector<std::string>{"请正确填写附加效果：士兵变动【0～100】!"});
        saveScreenshot(dialog, "status-dialog-refused-value.png");
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    emit list->itemDoubleClicked(row, 0);
    QApplication::processEvents();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(f.LstVwStatus.item(4), before);
    EXPECT_EQ(list->topLevelItem(4)->text(0), QStringLiteral("激怒"));
    EXPECT_EQ(ui.messages.size(), 1u);
}

// Enter on a status row opens its dialog, as a double click does; Space
// keeps toggling the row's check.
TEST_F(ArmyPageWindow, EnterOnAStatusRowOpensItsDialog)
{
    auto &f = *application->MainForm;
    auto *list = widget<QTreeWidget>("LstVwStatus");
    ASSERT_TRUE(list);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(f.LstVwStatus.selectedIndex(), 2);
    const bool checked = f.LstVwStatus.item(2).Checked;
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_NE(f.LstVwStatus.item(2).Checked, checked);

    for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
        QString title;
        QTimer look;
        look.setSingleShot(true);
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            title = dialog->windowTitle();
            dialog->reject();
        });
        look.start(200);
        QTest::keyClick(list, enter, enter == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QApplication::processEvents();
        EXPECT_EQ(title, QStringLiteral("状态3"));
    }
    EXPECT_TRUE(ui.errors.empty());
}

// The longest refusal of the page: every box of the page on and the
// transport's gold limit typed far out of range, applied as a user does.
// Its list of rules runs past what the box's lines show: the box shows the
// list's first rules and how many more there are, every other word of the
// message as written, and its details hold the whole message, every rule
// named, in a field that scrolls; the box, details open, stays within the
// screen (a picture of it).
TEST_F(ArmyPageWindow, ARefusedFieldsBoxKeepsEveryRuleItNamesInReach)
{
    auto &f = *application->MainForm;
    attachReadyFakeGame();
    QWidget *page = tabs->currentWidget();
    for (QCheckBox *box : page->findChildren<QCheckBox *>())
        if (auto *control = f.find<forms::CheckBox>(box->objectName().toStdString()))
            control->setChecked(true);
    gui::Bindings::instance().refreshAll();
    ASSERT_TRUE(widget<QCheckBox>("CkBxTMLimit")->isChecked());
    ASSERT_NO_FATAL_FAILURE(typeAndApply("EdTMLimit", "9999999999"));
    ASSERT_EQ(ui.messages.size(), 1u);
    const QString message = QString::fromStdString(ui.messages[0]);
    const QString lead = QStringLiteral("以下规则这次都没有写入：");
    ASSERT_TRUE(
        message.startsWith(QStringLiteral("请正确填写运输队金钱上限【0～1000000】!\n因此“部队”页没有写完，") + lead))
        << ui.messages[0];
    // The list's quoted names (a name may hold "、" itself), up to the end
    // of the list.
    QStringList named;
    const qsizetype listStart = message.indexOf(lead) + lead.size();
    qsizetype listEnd = listStart;
    while (listEnd < message.size() && message[listEnd] == QChar(0x201C)) {
        const qsizetype end = message.indexOf(QChar(0x201D), listEnd);
        ASSERT_GT(end, listEnd) << ui.messages[0];
        named << message.mid(listEnd + 1, end - listEnd - 1);
        listEnd = end + 1;
        if (message.mid(listEnd, 2) == QStringLiteral("、“"))
            ++listEnd;
    }
    ASSERT_GT(named.size(), 30) << ui.messages[0];

    // The box as the program shows it, with Qt's texts in Chinese.
    std::unique_ptr<QTranslator> chinese(gui::installQtTranslations(*qt));
    gui::QtUi real;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QString shown, details;
    QSize size;
    int scrolls = 0;
    const bool looked = lookAtMessageBox([&] { real.showMessage(ui.messages[0]); },
                                         [&](QMessageBox &box) {
                                             shown = messageBoxText(box);
                                             // The details, opened as a user opens them.
                                             for (QAbstractButton *button : box.buttons())
                                                 if (button->text() == QStringLiteral("显示详情..."))
                                                     QTest::mouseClick(button, Qt::LeftButton);
                                             QApplication::processEvents();
                                             size = box.frameGeometry().size();
                                             saveScreenshot(&box, "refused-field-every-rule.png");
                                             auto *field = box.findChild<QTextEdit *>(QStringLiteral("details"));
                                             if (!field || !field->isVisible())
                                                 return;
                                             details = field->toPlainText();
                                             scrolls = field->verticalScrollBar()->maximum();
                                         });
    ASSERT_TRUE(looked);
    // The box's lines: the message as written, the list's first rules and
    // the count of the others in place of the rest of the list.
    const QString inLines = QString(shown).remove(QLatin1Char('\n'));
    const QRegularExpressionMatch hidden = QRegularExpression(QStringLiteral("另有 (\\d+) 项")).match(inLines);
    ASSERT_TRUE(hidden.hasMatch()) << "the list fits the box's lines: this test no longer shows a cut";
    const qsizetype kept = named.size() - hidden.captured(1).toInt();
    ASSERT_GT(kept, 0) << shown.toStdString();
    EXPECT_EQ(inLines, QString(message.left(listStart) + QStringLiteral("“") +
                               named.mid(0, kept).join(QStringLiteral("”、“")) + QStringLiteral("”…（另有 ") +
                               hidden.captured(1) + QStringLiteral(" 项，见“显示详情”）") + message.mid(listEnd))
                           .remove(QLatin1Char('\n')));
    EXPECT_EQ(details.remove(QChar(0x2060)).remove(QChar(0x200B)), message)
        << "the details hold what the lines leave out";
    EXPECT_GT(scrolls, 0) << "the details show the list in a field that scrolls";
    EXPECT_LE(size.width(), screen.width());
    EXPECT_LE(size.height(), screen.height());
}

}  // namespace
