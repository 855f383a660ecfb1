#include "tests/gui/WindowFixture.h"
#include "tests/support/GeneratedPackages.h"
#include "tests/support/StandInGame.h"

#include "app/SmallDialogs.h"
#include "app/patches/BlockFiles.h"
#include "gui/Binding.h"
#include "gui/Program.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPaintEvent>
#include <QProcess>
#include <QProgressBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QThread>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QWindow>

using testsupport::WindowFixture;

class MainWindow : public WindowFixture {};

namespace {

// The title the window system was given for a window: what its title bar reads.
std::string shownTitle(QWidget *w)
{
    QProcess xprop;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    xprop.setProcessEnvironment(environment);
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(w->winId()), QStringLiteral("-notype"),
                                          QStringLiteral("_NET_WM_NAME")});
    if (!xprop.waitForFinished(5000))
        return "(xprop did not answer)";
    const QString line = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    const qsizetype quote = line.indexOf('"');
    return (quote < 0 ? line : line.mid(quote + 1).chopped(1)).toStdString();
}

}  // namespace

TEST_F(MainWindow, TitlesAreTheWindowsCaptionsAlone)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "the title bar's text is read from the X server";
    gui::SetUpApplication();
    window = std::make_unique<gui::MainWindow>(*application, ui);
    window->show();
    ASSERT_TRUE(waitFor([&] { return !application->MainForm->AppPath.empty(); }, 3000));
    EXPECT_EQ(shownTitle(window.get()), "Morav VARN v2.04e");

    gui::Bindings::instance().dispatch([&] { application->MainForm->SpBtnCypherClick(); });
    QWidget *tool = shownWindow(QStringLiteral("CryptForm"));
    ASSERT_TRUE(tool);
    EXPECT_EQ(shownTitle(tool), "自定义包加解密工具");
}

// A settings file whose name holds a line break: the title shows it on one
// line with the break visible, and so do the save and load dialogs, in their
// name box and in their list; taking the name as they propose it saves (after
// asking to replace it) and loads that very file, which is not remembered,
// with why.
TEST_F(MainWindow, ANameWithALineBreakShowsOnOneLineAndStaysTheFileUsed)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "the title bar's text is read from the X server";
    window = std::make_unique<gui::MainWindow>(*application, ui);
    window->show();
    ASSERT_TRUE(waitFor([&] { return !application->MainForm->AppPath.empty(); }, 3000));
    auto &f = *application->MainForm;
    gui::Bindings::instance().dispatch([&] { f.ImgStartClick(); });
    const struct {
        const char *name;
        const char *shown;
        const char *why;
        const char *screenshot;
    } names[] = {
        {"a\nb.varn", "a↵b.varn", "要记住的路径含有换行符，写不进一行", "line-break"},
        {"a\r\nb\r.varn", "a↵↵b↵.varn", "要记住的路径含有换行符，写不进一行", "line-breaks"},
    };
    for (const auto &name : names) {
        SCOPED_TRACE(name.screenshot);
        const std::filesystem::path real = dir / name.name;
        const QString shown = QString::fromUtf8(name.shown);
        ui.fileAnswers.push_back(real.string());
        gui::Bindings::instance().dispatch([&] { f.SpBtnSaveClick(); });
        ASSERT_TRUE(std::filesystem::exists(real));
        EXPECT_EQ(shownTitle(window.get()), "Morav VARN v2.04e - [" + (dir / name.shown).string() + "]");

        for (const bool save : {true, false}) {
            SCOPED_TRACE(save ? "save" : "load");
            // The save writes the value 222 over other bytes; the load reads it back.
            if (save)
                std::ofstream(real, std::ios::binary) << "other bytes";
            f.EdABMaximum.setText(save ? "222" : "1");
            ui.messages.clear();
            QString nameBox, question;
            bool listed = false, taken = false;
            lookAtModalDialog(
                [&] { gui::Bindings::instance().dispatch([&] { save ? f.SpBtnSaveClick() : f.SpBtnLoadClick(); }); },
                [&](QDialog *open) {
                    if (auto *box = qobject_cast<QMessageBox *>(open)) {
                        question = box->text();
                        box->button(QMessageBox::Yes)->click();
                        return false;
                    }
                    auto *dialog = qobject_cast<QFileDialog *>(open);
                    auto *list = dialog ? dialog->findChild<QTreeView *>(QStringLiteral("treeView")) : nullptr;
                    if (!list || taken)
                        return false;
                    const QAbstractItemModel *rows = list->model();
                    for (int row = 0; row < rows->rowCount(list->rootIndex()); ++row)
                        listed = listed || rows->index(row, 0, list->rootIndex()).data().toString() == shown;
                    if (!listed)
                        return false;  // the folder is still being read
                    nameBox = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
                    saveScreenshot(dialog, std::string(save ? "save" : "load") + "-dialog-" + name.screenshot + ".png");
                    auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
                    QPushButton *take =
                        buttons ? buttons->button(save ? QDialogButtonBox::Save : QDialogButtonBox::Open) : nullptr;
                    if (!take || !take->isEnabled())
                        return true;  // the name as shown cannot be taken
                    // Clicked from the dialog's own loop, where the question it may ask is
                    // answered above; no answer by look(), which would undo the choice.
                    taken = true;
                    QTimer::singleShot(0, take, &QPushButton::click);
                    return false;
                });
            EXPECT_TRUE(listed);
            EXPECT_TRUE(taken) << "its button takes the name as the dialog shows it";
            EXPECT_EQ(nameBox, shown);
            EXPECT_EQ(question.startsWith(shown), save) << question.toStdString();
            EXPECT_EQ(f.EdABMaximum.text(), "222");
            std::ifstream written(real, std::ios::binary);
            EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(written), {}) == f.Settings.write())
                << "the file holds what the window holds";
            EXPECT_EQ(ui.messages, std::vector<std::string>{std::string(save ? "配置已保存" : "配置已载入") +
                                                            "，但无法写入ZIZUZUZEV.ini（" + name.why +
                                                            "），下次启动时不会自动载入任何配置！"});
        }
        EXPECT_FALSE(std::filesystem::exists(dir / name.shown));
    }
    EXPECT_TRUE(ui.errors.empty());
}

// The About box links to the sources' folder, with the hand of a link; the
// community, which has no address, is plain text. A click on the link that
// opens nothing is said, over the box.
TEST_F(MainWindow, TheAboutBoxLinksToTheSourceFolderAlone)
{
    window = std::make_unique<gui::MainWindow>(*application, ui);
    window->show();
    ASSERT_TRUE(waitFor([&] { return !application->MainForm->AppPath.empty(); }, 3000));
    gui::Bindings::instance().dispatch([&] { application->MainForm->ImgStartClick(); });
    ui.documentOpens = false;
    ui.duringMessage = [&](const std::string &text) { showMessageBoxShot(text, "about-box-link-not-opened.png"); };
    const bool looked = lookAtModalDialog(
        [&] { gui::Bindings::instance().dispatch([&] { application->MainForm->SpBtnAboutClick(); }); },
        [&](QDialog *dialog) {
            if (dialog->objectName() != QStringLiteral("AboutForm"))
                return false;
            auto *source = dialog->findChild<QLabel *>(QStringLiteral("Label8"));
            auto *community = dialog->findChild<QLabel *>(QStringLiteral("Label14"));
            EXPECT_TRUE(source && community);
            if (!source || !community)
                return true;
            EXPECT_EQ(source->text().toStdString(), app::TAboutForm::BuiltFromFolder);
            EXPECT_EQ(source->cursor().shape(), Qt::PointingHandCursor);
            EXPECT_EQ(community->text(), QStringLiteral("暂无"));
            EXPECT_EQ(community->cursor().shape(), Qt::ArrowCursor);
            EXPECT_LE(dialog->width(), QGuiApplication::primaryScreen()->availableGeometry().width());
            saveScreenshot(dialog, "about-box.png");
            QTest::mouseClick(source, Qt::LeftButton);
            return true;
        });
    EXPECT_TRUE(looked);
    EXPECT_EQ(ui.openedDocuments, std::vector<std::string>{app::TAboutForm::BuiltFromFolder});
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{"无法打开源代码文件夹 " + std::string(app::TAboutForm::BuiltFromFolder) + "！"});
}

// The main window, the editor and the package tool open in the middle of the
// desktop, each with a picture of it there.
TEST_F(MainWindow, ItsWindowsOpenCentredOnTheDesktop)
{
    window = std::make_unique<gui::MainWindow>(*application, ui);
    window->show();
    ASSERT_TRUE(waitFor([&] { return !application->MainForm->AppPath.empty(); }, 3000));
    EXPECT_TRUE(testsupport::CentredOnDesktop(window.get()));
    auto &f = *application->MainForm;
    const struct {
        std::function<void()> command;
        const char *name;
    } windows[] = {{[&] { f.SpBtnCypherClick(); }, "CryptForm"}, {[&] { f.SpBtnEditorClick(); }, "EditorForm"}};
    for (const auto &w : windows) {
        gui::Bindings::instance().dispatch(w.command);
        QWidget *shown = shownWindow(QString::fromLatin1(w.name));
        ASSERT_TRUE(shown) << w.name;
        EXPECT_TRUE(testsupport::CentredOnDesktop(shown));
        saveDesktopScreenshot(std::string("desktop-") + w.name + ".png");
        shown->hide();
    }
}

TEST_F(MainWindow, ShowsAttachedStatusAfterFirstTick)
{
    testsupport::StandInGame game;
    testsupport::OnlyProcesses view{game.pid()};
    application->MainForm->Processes = &view;
    window = std::make_unique<gui::MainWindow>(*application, ui);
    window->show();

    EXPECT_EQ(window->windowTitle(), "Morav VARN v2.04e");
    EXPECT_EQ(window->size(), QSize(850, 600));

    auto *status = window->findChild<QLabel *>("PnlStatus");
    auto *apply = window->findChild<QPushButton *>("BtnApply");
    auto *progress = window->findChild<QProgressBar *>("ProgBar");
    ASSERT_TRUE(status && apply && progress);

    // The start panel covers the window until clicked.
    ASSERT_TRUE(waitFor([&] { return application->MainForm->PnlStart.visible(); }, 3000));
    auto *start = window->findChild<QWidget *>("PnlStart");
    ASSERT_TRUE(start);
    EXPECT_TRUE(start->isVisible());
    saveScreenshot(window.get(), "start-panel.png");
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_FALSE(start->isVisible());

    // The first tick of the timer, about 3 s after start, attaches.
    ASSERT_TRUE(waitFor([&] { return status->text() == QStringLiteral(" 已打开MORAVPK进程"); }, 8000))
        << status->text().toStdString();
    EXPECT_TRUE(apply->isEnabled());
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(status->palette().color(QPalette::Window), QColor(0x86, 0xCF, 0x50));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.errors.empty());
    saveScreenshot(window.get(), "main-window.png");
    application->MainForm->Processes = &noGames;
}

// While the start panel shows, keys reach no control under it, whichever
// widget the focus would go to: Tab pressed any number of times and then
// Space (or Enter or Escape) takes the panel away as a click does and
// presses nothing under it. The language and log switches, the settings text
// file and every check box stay as they were.
TEST_F(MainWindow, KeysAtTheStartPanelReachNothingUnderIt)
{
    std::ofstream(dir / "ZIZUZUZEV.ini", std::ios::binary) << "\r\n\r\nSCHN\r\n\r\n\r\n\r\nLOGC\r\n";
    auto readIni = [&] {
        std::ifstream in(dir / "ZIZUZUZEV.ini", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string ini = readIni();
    auto &form = *application->MainForm;
    auto checks = [&] {
        std::vector<bool> states;
        for (forms::Control *c : form.controls())
            if (auto *box = dynamic_cast<forms::CheckBox *>(c))
                states.push_back(box->checked());
        return states;
    };
    const std::vector<bool> checked = checks();
    const struct {
        int tabs;
        Qt::Key goOn;
    } presses[] = {{1, Qt::Key_Space},  {2, Qt::Key_Space},  {3, Qt::Key_Space}, {4, Qt::Key_Space},
                   {5, Qt::Key_Space},  {6, Qt::Key_Space},  {7, Qt::Key_Space}, {6, Qt::Key_Return},
                   {6, Qt::Key_Enter}, {6, Qt::Key_Escape}};
    for (const auto &p : presses) {
        SCOPED_TRACE(std::to_string(p.tabs) + " tabs, then " + QKeySequence(p.goOn).toString().toStdString());
        window = std::make_unique<gui::MainWindow>(*application, ui);
        window->show();
        ASSERT_TRUE(waitFor([&] { return form.PnlStart.visible(); }, 3000));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QWidget *start = window->findChild<QWidget *>("PnlStart");
        ASSERT_TRUE(start);
        // What a key reaching the toolbar would open answers at once: a file
        // dialog, a document, a question; a modal window is closed.
        ui.fileAnswers.assign(4, std::nullopt);
        ui.documentOpens = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        closer.start(100);
        // To whatever has the focus in the window, as the keyboard sends them.
        auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QWidget *to = window->focusWidget() ? window->focusWidget() : window.get();
            QTest::keyClick(to, key, modifiers, -1);
        };
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_1, Qt::Key_A})
            press(key);
        press(Qt::Key_V, Qt::ControlModifier);
        for (int k = 0; k < p.tabs; ++k)
            press(Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_TRUE(start->isVisible());
        EXPECT_TRUE(form.PnlStart.visible());

        press(p.goOn, p.goOn == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QApplication::processEvents();
        EXPECT_FALSE(form.PnlStart.visible());
        EXPECT_FALSE(start->isVisible());
        EXPECT_TRUE(form.SpBtnSChn.down());
        EXPECT_FALSE(form.SpBtnTChn.down());
        EXPECT_FALSE(form.SpBtnLog.down());
        EXPECT_EQ(readIni(), ini);
        EXPECT_EQ(ui.fileAnswers.size(), 4u) << "a file dialog was asked for";
        EXPECT_EQ(ui.messages, std::vector<std::string>{});
        EXPECT_EQ(ui.openedDocuments, std::vector<std::string>{});
        EXPECT_EQ(checks(), checked);
        closer.stop();
        window.reset();
        form.PnlStart.setVisible(false);
    }
}

TEST_F(MainWindow, ToolbarSwitchesFollowTheControls)
{
    window = std::make_unique<gui::MainWindow>(*application, ui);
    window->show();
    ASSERT_TRUE(waitFor([&] { return !application->MainForm->AppPath.empty(); }, 3000));
    application->MainForm->ImgStartClick();
    auto *schn = window->findChild<QToolButton *>("SpBtnSChn");
    auto *tchn = window->findChild<QToolButton *>("SpBtnTChn");
    ASSERT_TRUE(schn && tchn);
    EXPECT_TRUE(schn->isChecked());
    QTest::mouseClick(tchn, Qt::LeftButton);
    EXPECT_TRUE(tchn->isChecked());
    EXPECT_FALSE(schn->isChecked());
    EXPECT_TRUE(application->MainForm->SpBtnTChn.down());
    // Clicking the button that is down keeps it down, in the control and on screen.
    for (QToolButton *again : {tchn, tchn, schn, schn}) {
        QTest::mouseClick(again, Qt::LeftButton);
        EXPECT_TRUE(again->isChecked());
        EXPECT_NE(schn->isChecked(), tchn->isChecked());
        EXPECT_EQ(schn->isChecked(), application->MainForm->SpBtnSChn.down());
    }
    saveScreenshot(schn->parentWidget(), "toolbar-language-buttons.png");
    EXPECT_TRUE(std::filesystem::exists(dir / "ZIZUZUZEV.ini"));
    EXPECT_EQ(window->findChild<QTabWidget *>("PCMain")->count(),
              static_cast<int>(application->MainForm->PCMain.pages().size()));
}

namespace {

// What a widget is asked to do: the rectangles it paints and its timer ticks.
class PaintsAndTicks : public QObject {
public:
    std::vector<QRect> paints;
    int ticks = 0;
    int hides = 0;
    int shows = 0;
    // The window system's requests to draw the window again (watched on the
    // window's QWindow): each redraws the panel whole.
    int exposes = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched->isWindowType()) {
            if (event->type() == QEvent::Expose || event->type() == QEvent::Paint)
                ++exposes;
        } else if (event->type() == QEvent::Paint)
            paints.push_back(static_cast<QPaintEvent *>(event)->rect());
        else if (event->type() == QEvent::Timer)
            ++ticks;
        else if (event->type() == QEvent::Hide)
            ++hides;
        else if (event->type() == QEvent::Show)
            ++shows;
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

// The start panel's pulsing line is redrawn alone, not the whole panel; while
// the window is minimised or hidden the pulse stops, and it goes on when the
// window is back.
TEST_F(MainWindow, TheStartPanelRedrawsItsPulsingLineAloneAndNothingWhileHidden)
{
    window = std::make_unique<gui::MainWindow>(*application, ui);
    window->show();
    ASSERT_TRUE(waitFor([&] { return application->MainForm->PnlStart.visible(); }, 3000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto *start = window->findChild<QWidget *>("PnlStart");
    ASSERT_TRUE(start);
    PaintsAndTicks seen;
    start->installEventFilter(&seen);
    window->windowHandle()->installEventFilter(&seen);
    const QRect line(0, start->height() - 120, start->width(), 40);
    auto lineAlone = [&] {
        return std::all_of(seen.paints.begin(), seen.paints.end(), [&](const QRect &r) { return line.contains(r); });
    };
    // The ticks and paints are counted afresh from the window system's
    // redraw requests so far.
    int exposesBefore = 0;
    auto restart = [&] {
        seen.paints.clear();
        seen.ticks = 0;
        exposesBefore = seen.exposes;
    };
    // Waits for `ticks` ticks and `paints` paints of the panel; settling, it
    // counts afresh whenever the panel is drawn beyond the line or the window
    // system asks for a redraw.
    auto count = [&](int ticks, std::size_t paints, bool settling) {
        restart();
        return waitFor(
            [&] {
                if (settling && (seen.exposes != exposesBefore || !lineAlone()))
                    restart();
                return seen.ticks >= ticks && seen.paints.size() >= paints;
            },
            20000);
    };
    // The panel is drawn whole for the window's first frame and for each
    // redraw the window system asks for, however late on a loaded machine,
    // and again where the first tab is made under it after the first frame.
    // The pulse is measured from two ticks in a row that redraw the line
    // alone, and measured again when the window system asked for a redraw
    // meanwhile.
    QWidget *firstTab = window->findChild<QTabWidget *>("PCMain")->widget(0);
    ASSERT_TRUE(waitFor([&] { return !firstTab->findChildren<QWidget *>().empty(); }, 10000));
    bool undisturbed = false;
    for (int i = 0; i < 10 && !undisturbed; ++i) {
        ASSERT_TRUE(count(2, 2, true)) << "the line alone is redrawn";
        ASSERT_TRUE(count(7, 3, false)) << "the line pulses";
        undisturbed = seen.exposes == exposesBefore;
    }
    ASSERT_TRUE(undisturbed) << "the window system kept asking for redraws";
    for (const QRect &painted : seen.paints)
        EXPECT_TRUE(line.contains(painted))
            << painted.x() << "," << painted.y() << " " << painted.width() << "x" << painted.height();
    // The screen as the pulses left it: the text whole, nothing of the panel cut out.
    saveDesktopScreenshot("start-panel-pulsing.png");

    // A while as long as five periods of the pulse, measured by a timer of
    // the same period in the same event loop: as long on a loaded machine
    // as the pulse would take for five ticks.
    auto fivePeriods = [&] {
        int periods = 0;
        QTimer yardstick;
        QObject::connect(&yardstick, &QTimer::timeout, [&] { ++periods; });
        yardstick.start(80);
        waitFor([&] { return periods >= 5; }, 20000);
    };
    const struct {
        const char *what;
        std::function<void()> away, back;
    } cases[] = {{"minimised", [&] { window->setWindowState(Qt::WindowMinimized); },
                  [&] { window->setWindowState(Qt::WindowNoState); }},
                 {"hidden", [&] { window->hide(); }, [&] { window->show(); }}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const int hidesBefore = seen.hides;
        c.away();
        // The window system's answer may take a while on a loaded machine.
        ASSERT_TRUE(waitFor([&] { return seen.hides > hidesBefore; }, 10000)) << "the panel is hidden with the window";
        const int showsAfterHide = seen.shows;
        // What was posted before the hide is delivered before the count starts.
        QCoreApplication::sendPostedEvents();
        seen.paints.clear();
        seen.ticks = 0;
        fivePeriods();
        // Without a window manager a minimised window can be mapped again
        // (the panel is shown again while the window still counts as
        // minimised): the pulse then rightly goes on, and there is nothing
        // to check.
        if (seen.shows > showsAfterHide && std::string_view(c.what) == "minimised") {
            c.back();
            continue;
        }
        EXPECT_EQ(seen.ticks, 0);
        EXPECT_TRUE(seen.paints.empty());
        c.back();
        EXPECT_TRUE(waitFor([&] { return seen.ticks > 0; }, 10000)) << "the pulse goes on";
    }
}

// The first tab and the tab captions, covered by the start panel, are made
// once the window's first frame is drawn, so that the window does not wait for
// them; at once when the panel goes before that frame.
TEST_F(MainWindow, FirstTabIsBuiltAfterTheFirstFrameOrWhenTheStartPanelGoes)
{
    for (const bool panelGoesFirst : {false, true}) {
        SCOPED_TRACE(panelGoesFirst ? "start panel clicked away before the first frame" : "first frame");
        window = std::make_unique<gui::MainWindow>(*application, ui);
        window->show();
        QWidget *first = window->findChild<QTabWidget *>("PCMain")->widget(0);
        EXPECT_TRUE(first->findChildren<QWidget *>().empty()) << "built before the window came on screen";
        if (panelGoesFirst) {
            auto &form = *application->MainForm;
            gui::Bindings::instance().dispatch([&] { form.PnlStart.setVisible(true); });
            gui::Bindings::instance().dispatch([&] { form.ImgStartClick(); });
        } else {
            ASSERT_TRUE(waitFor([&] { return application->MainForm->PnlStart.visible(); }, 3000));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
            ASSERT_TRUE(waitFor([&] { return !first->findChildren<QWidget *>().empty(); }, 3000));
            EXPECT_TRUE(window->findChild<QWidget *>("PnlStart")->isVisible());
        }
        auto *tabs = window->findChild<QTabWidget *>("PCMain");
        const auto &sheets = application->MainForm->PCMain.pages();
        ASSERT_EQ(tabs->count(), static_cast<int>(sheets.size()));
        for (int i = 0; i < tabs->count(); ++i)
            EXPECT_EQ(tabs->tabText(i).toStdString(), sheets[static_cast<std::size_t>(i)]->caption());
        const auto made = first->findChildren<QWidget *>();
        ASSERT_FALSE(made.empty());
        for (QWidget *w : first->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            EXPECT_TRUE(w->testAttribute(Qt::WA_WState_ExplicitShowHide) || w->isVisible())
                << w->objectName().toStdString();
        gui::Bindings::instance().dispatch([&] { application->MainForm->ImgStartClick(); });
        QApplication::processEvents();
        EXPECT_EQ(first->findChildren<QWidget *>().size(), made.size()) << "made once";
        EXPECT_TRUE(ui.errors.empty());
        window.reset();
    }
}

// At the start the window comes on screen first, its start panel drawn,
// and only then are the effect packages read: a package of thousands of
// effects shows its progress on the panel, in place of the line that asks
// for a click, while the window's messages run.
TEST_F(MainWindow, TheWindowIsDrawnBeforeTheStartReadsThePackages)
{
    std::ofstream(dir / "effect-conf" / "OriginalEffect.vcp", std::ios::binary)
        << testsupport::GeneratedData::everyNumberPackage(6000);
    auto &f = *application->MainForm;
    window = std::make_unique<gui::MainWindow>(*application, ui);
    auto *panel = window->findChild<QWidget *>("PnlStart");
    ASSERT_TRUE(panel);
    struct FirstPaint : QObject {
        std::function<void()> seen;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && seen) {
                seen();
                seen = nullptr;
            }
            return QObject::eventFilter(watched, event);
        }
    } firstPaint;
    std::optional<bool> readBeforeTheFirstFrame;
    firstPaint.seen = [&] { readBeforeTheFirstFrame = !f.AppPath.empty() || f.LstVwSkillEffect.count() > 0; };
    panel->installEventFilter(&firstPaint);
    int pumps = 0, exposed = 0, barShown = 0;
    bool pictured = false;
    ui.duringPump = [&] {
        if (!f.ProgBar.visible())
            return;
        ++pumps;
        exposed += window->windowHandle()->isExposed() && panel->isVisible();
        // The bar on the panel, at its left end once the load has begun.
        const QImage shot = window->grab().toImage();
        const QRect bar(panel->width() / 2 - 150, panel->height() - 106, 300, 12);
        barShown += shot.pixelColor(bar.left() + 3, bar.center().y()) == QColor(0x3C, 0xB0, 0x43);
        if (!pictured && f.ProgBar.position() >= 20) {
            pictured = true;
            saveScreenshot(window.get(), "start-panel-loading.png");
        }
    };
    window->show();
    ASSERT_TRUE(waitFor([&] { return f.LstVwSkillEffect.count() == 6000 && !f.ProgBar.visible(); }, 60000));
    ui.duringPump = nullptr;
    ASSERT_TRUE(readBeforeTheFirstFrame.has_value()) << "the panel was drawn";
    EXPECT_FALSE(*readBeforeTheFirstFrame) << "the start read the packages before the window's first frame";
    EXPECT_GT(pumps, 0);
    EXPECT_EQ(exposed, pumps) << "the window was on screen at every pump of the start";
    EXPECT_GT(barShown, 0) << "the panel showed the progress";
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_TRUE(ui.messages.empty());
}

// A close of the window during a reload of a large effect package takes
// effect at the reload's next step, whether the file is being read or its
// effects built: nothing more comes into the list, the reload says nothing,
// and the window closes.
TEST_F(MainWindow, ACloseDuringTheReloadOfALargePackageClosesTheWindowAtItsNextStep)
{
    std::ofstream(dir / "effect-conf" / "OriginalEffect.vcp", std::ios::binary)
        << testsupport::GeneratedData::everyNumberPackage(6000);
    auto &f = *application->MainForm;
    // The package's steps begin at 10 on the reload's bar, the list emptied.
    int packageFrom = 0;
    const struct {
        const char *when;
        std::function<bool(int pump)> closeAt;
        int rows;  // those the list holds at the close and after it
    } whens[] = {
        {"as the reload begins", [](int pump) { return pump == 1; }, 6000},
        {"as the package begins", [&](int) { return packageFrom != 0; }, 0},
        {"as its file is read or its effects built", [&](int pump) { return packageFrom && pump == packageFrom + 1; },
         0},
    };
    for (const auto &when : whens) {
        SCOPED_TRACE(when.when);
        // Each window loads the packages once its first frame is drawn: the
        // list is emptied first, so that the reload follows that load, not
        // the rows a window before left.
        f.LstVwSkillEffect.clear();
        window = std::make_unique<gui::MainWindow>(*application, ui);
        window->show();
        ASSERT_TRUE(waitFor([&] { return f.LstVwSkillEffect.count() == 6000 && !f.ProgBar.visible(); }, 60000));
        gui::Bindings::instance().dispatch([&] { f.ImgStartClick(); });
        ui.messages.clear();
        int pumps = 0, rowsAtClose = -1, positionAtClose = -1;
        bool asked = false, movedAfter = false;
        packageFrom = 0;
        ui.duringPump = [&] {
            ++pumps;
            if (!packageFrom && f.ProgBar.position() >= 10 && f.LstVwSkillEffect.count() == 0)
                packageFrom = pumps;
            if (!asked && when.closeAt(pumps)) {
                asked = true;
                rowsAtClose = f.LstVwSkillEffect.count();
                positionAtClose = f.ProgBar.position();
                // As the window system's close reaches the window.
                QCloseEvent close;
                QApplication::sendEvent(window->windowHandle(), &close);
            } else if (asked) {
                movedAfter =
                    movedAfter || f.ProgBar.position() != positionAtClose || f.LstVwSkillEffect.count() != rowsAtClose;
            }
        };
        gui::Bindings::instance().dispatch([&] { f.SpBtnEffectRefreshClick(); });
        ui.duringPump = nullptr;
        EXPECT_TRUE(asked);
        EXPECT_EQ(rowsAtClose, when.rows);
        EXPECT_FALSE(movedAfter) << "the reload went on after the close";
        EXPECT_EQ(f.LstVwSkillEffect.count(), when.rows);
        EXPECT_EQ(ui.messages,
                  std::vector<std::string>{"重新加载特技效果将会重置现有特技效果的配置参数，确定要继续么？"});
        EXPECT_TRUE(waitFor([&] { return !window->isVisible(); }, 3000)) << "the window closed";
        window.reset();
    }
}

// A page's widgets are made when one of its tabs is first shown, showing the
// state its controls reached meanwhile; every tab then holds its widgets.
class MainWindowTabs : public testsupport::PageWindow {
protected:
    MainWindowTabs() : PageWindow("TSGeneral") {}
};

TEST_F(MainWindowTabs, EveryTabGetsItsWidgetsWhenFirstShown)
{
    EXPECT_FALSE(window->findChild<QCheckBox *>("CkBxMoraleAndCommand")) << "the army tab was not shown yet";
    gui::Bindings::instance().dispatch([&] { application->MainForm->CkBxMoraleAndCommand.setChecked(true); });

    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        QWidget *tab = tabs->widget(i);
        const auto made = tab->findChildren<QWidget *>();
        EXPECT_FALSE(made.empty()) << tab->objectName().toStdString();
        for (QWidget *w : tab->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!w->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
                EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
            }
        tabs->setCurrentIndex(i == 0 ? 1 : 0);
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        EXPECT_EQ(tab->findChildren<QWidget *>().size(), made.size()) << "made once";
    }
    auto *split = window->findChild<QCheckBox *>("CkBxMoraleAndCommand");
    ASSERT_TRUE(split);
    EXPECT_TRUE(split->isChecked());
    EXPECT_TRUE(ui.errors.empty());
}

// Every box on, complete skill rows and a file for every block, applied
// twice from the window into a running stand-in game: the first apply
// leaves each place's bytes in the game, and the second writes the same
// places in the same order with the bytes already there.
TEST_F(MainWindow, ApplyingTheSameSettingsAgainWritesTheBytesAlreadyThere)
{
    testsupport::StandInGame game;
    testsupport::OnlyProcesses view{game.pid()};
    app::TMainForm &form = *application->MainForm;
    form.Processes = &view;
    for (const app::patches::BlockFileRow &row : app::patches::BlockFileRows()) {
        std::string bytes(row.length, '\x90');
        std::copy(row.holds.begin(), row.holds.end(), bytes.begin() + row.holdsAt);
        std::filesystem::create_directories(dir / "blocks");
        std::ofstream(dir / "blocks" / (app::patches::BlockFileStem(row) + ".bin"), std::ios::binary) << bytes;
    }
    for (forms::Control *c : form.controls())
        if (auto *box = dynamic_cast<forms::CheckBox *>(c))
            box->setChecked(true);
    window = std::make_unique<gui::MainWindow>(*application, ui);
    window->show();
    ASSERT_TRUE(waitFor([&] { return !form.AppPath.empty(); }, 3000)) << "the start ran";
    importCompleteSkillFile();
    ASSERT_TRUE(waitFor([&] { return form.PnlStart.visible(); }, 3000));
    QTest::mouseClick(window->findChild<QWidget *>("PnlStart"), Qt::LeftButton);
    auto *apply = window->findChild<QPushButton *>("BtnApply");
    ASSERT_TRUE(apply);
    ASSERT_TRUE(waitFor([&] { return apply->isEnabled(); }, 8000));
    ui.messages.clear();

    QTest::mouseClick(apply, Qt::LeftButton);
    ASSERT_EQ(ui.messages, std::vector<std::string>{});
    ASSERT_EQ(form.SuppliedBlocks.taken().size(), app::patches::BlockFileRows().size());
    const std::vector<game::Place> first(form.Game().places().begin(), form.Game().places().end());
    ASSERT_EQ(form.Game().placesWritten(), first.size());
    for (const game::Place &p : first)
        ASSERT_EQ(game.read(p.address, p.bytes.size()), p.bytes) << "the first apply's place at 0x" << std::hex << p.address;

    QTest::mouseClick(apply, Qt::LeftButton);
    EXPECT_EQ(ui.messages, std::vector<std::string>{});
    const std::span<const game::Place> second = form.Game().places();
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t k = 0; k < first.size(); ++k) {
        EXPECT_EQ(second[k].address, first[k].address) << "place #" << k;
        EXPECT_EQ(second[k].bytes, first[k].bytes) << "place #" << k << " at 0x" << std::hex << first[k].address;
    }
    saveScreenshot(window.get(), "applied-twice.png");
    form.Processes = &noGames;
}

namespace {

// What the window shows of the settings: every check box, field and list
// box, and each row of its lists with its check marks, by name.
std::vector<std::string> shownSettings(QWidget *window)
{
    std::vector<std::string> shown;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        const QString name = w->objectName() + QStringLiteral(" = ");
        if (auto *box = qobject_cast<QCheckBox *>(w))
            shown.push_back((name + QString::number(box->checkState())).toStdString());
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            shown.push_back((name + edit->text()).toStdString());
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            shown.push_back((name + combo->currentText()).toStdString());
        else if (auto *list = qobject_cast<QTreeWidget *>(w))
            for (int r = 0; r < list->topLevelItemCount(); ++r) {
                QString row = name;
                for (int c = 0; c < list->columnCount(); ++c)
                    row += list->topLevelItem(r)->text(c) + QStringLiteral("|");
                shown.push_back((row + QString::number(list->topLevelItem(r)->checkState(0))).toStdString());
            }
    }
    // In no order: a page shown moves its widgets among their siblings.
    std::ranges::sort(shown);
    return shown;
}

// Clicks a check box on its mark (a click beside its text is none).
void clickBox(QCheckBox *box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    QTest::mouseClick(box, Qt::LeftButton, {},
                      box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center());
}

// Turns the wheel one notch over a widget.
void turnWheel(QWidget *w)
{
    const QPointF at = QRectF(w->rect()).center();
    QWheelEvent wheel(at, w->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
}

// Drops a text on a widget.
void dropText(QWidget *w, const QString &text)
{
    QMimeData data;
    data.setText(text);
    const QPointF at = QRectF(w->rect()).center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(w, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(w, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(w, &drop);
}

// What a user does to change the settings, on every page of the window:
// clicks each check box, types a digit into each field, pastes and drops
// one there, turns the wheel over each list box and spin box, and, on the
// custom-package page, makes the package selected automatic and raises it.
void changeEverySetting(QTabWidget *tabs, QWidget *window)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("2"));
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        for (QWidget *w : tabs->currentWidget()->findChildren<QWidget *>()) {
            if (!w->isVisible() || !w->isEnabled())
                continue;
            if (auto *box = qobject_cast<QCheckBox *>(w)) {
                clickBox(box);
            } else if (auto *edit = qobject_cast<QLineEdit *>(w); edit && !edit->isReadOnly()) {
                QTest::keyClick(edit, Qt::Key_End);
                QTest::keyClick(edit, Qt::Key_1);
                QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
                dropText(edit, QStringLiteral("3"));
            } else if (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w)) {
                turnWheel(w);
            }
        }
    }
    for (const char *button : {"SpBtnCMPAuto", "SpBtnCMPUpGrade"})
        QTest::mouseClick(window->findChild<QWidget *>(button), Qt::LeftButton);
}

}  // namespace

// An apply into a running stand-in game from the window, with two custom
// packages in the program folder, the first of them selected.
class ApplyInTheWindow : public testsupport::PageWindow {
protected:
    ApplyInTheWindow() : PageWindow("TSGeneral") {}
    void fillFolder() override
    {
        std::filesystem::copy(std::filesystem::path(VARN_SOURCE_DIR) / "data/ui-data", dir / "ui-data",
                              std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(dir / "customize");
        for (const char *name : {"甲", "乙"})
            std::ofstream(dir / "customize" / (std::string(name) + ".vcp"), std::ios::binary)
                << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CustomModifyPackage><PackageName>" << name
                << "</PackageName><CustomModifyItems><CustomModifyItem><Caption>项</Caption><Enabled>true"
                   "</Enabled><Params><Param><Name>数值</Name><Address>8B0000</Address><Length>4</Length>"
                   "<Type>Number</Type><Value>7</Value><Max>300</Max></Param></Params></CustomModifyItem>"
                   "</CustomModifyItems></CustomModifyPackage>";
    }
    void SetUp() override
    {
        PageWindow::SetUp();
        app::TMainForm &f = *application->MainForm;
        f.Processes = &view;
        // Every page built, as a user who looked at each.
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
        }
        showPage("TSGeneral");
        gui::Bindings::instance().dispatch([&] {
            f.LstVwCMPackage.select(0);
            f.BtnAttachedClick();
        });
        apply = widget<QPushButton>("BtnApply");
        ASSERT_TRUE(apply && apply->isEnabled()) << f.PnlStatus.caption();
    }
    void TearDown() override
    {
        application->MainForm->Processes = &noGames;
        PageWindow::TearDown();
    }
    // Puts `run` into the apply, as a step of its own after the step named
    // `after`.
    void duringTheApply(const char *after, std::function<void()> run)
    {
        auto &order = application->MainForm->ApplyOrder;
        const auto at = std::ranges::find(order, std::string_view(after), &app::TMainForm::ApplyStep::name);
        ASSERT_NE(at, order.end());
        order.insert(at + 1, {"test", [run = std::move(run)](app::TMainForm &) { run(); }, -1});
    }
    // Runs `user` from the apply's message pump, as the window runs the
    // user's input, and waits until it has run.
    static void fromThePump(const std::function<void()> &user)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            user();
            ran = true;
        });
        QElapsedTimer waited;
        waited.start();
        while (!ran && waited.elapsed() < 60000) {
            forms::ui().processMessages();
            QThread::msleep(5);
        }
        EXPECT_TRUE(ran);
    }

    testsupport::StandInGame game;
    testsupport::OnlyProcesses view{game.pid()};
    QPushButton *apply = nullptr;
};

// Every setting changed by the user from the pump between two steps of an
// apply (clicks, keys, a paste, a drop, the wheel, a package made automatic
// and raised): the window takes none of it until the apply ends, and the
// game gets one state of the window, the one the apply began with: the
// same places and bytes as an apply left alone.
TEST_F(ApplyInTheWindow, WritesTheWindowAsItBeganWhateverTheUserDoesMeanwhile)
{
    app::TMainForm &f = *application->MainForm;
    QTest::mouseClick(apply, Qt::LeftButton);
    ASSERT_EQ(ui.messages, std::vector<std::string>{});
    const std::vector<game::Place> alone(f.Game().places().begin(), f.Game().places().end());
    ASSERT_FALSE(alone.empty());
    const std::vector<std::string> before = shownSettings(window.get());

    duringTheApply("ApplyGeneralPage", [&] { fromThePump([&] { changeEverySetting(tabs, window.get()); }); });
    QTest::mouseClick(apply, Qt::LeftButton);
    EXPECT_EQ(ui.messages, std::vector<std::string>{});
    EXPECT_EQ(shownSettings(window.get()), before);
    const std::span<const game::Place> places = f.Game().places();
    ASSERT_EQ(places.size(), alone.size());
    EXPECT_EQ(f.Game().placesWritten(), places.size());
    for (std::size_t k = 0; k < alone.size(); ++k) {
        ASSERT_EQ(places[k].address, alone[k].address) << "place #" << k;
        EXPECT_EQ(game.read(places[k].address, places[k].bytes.size()), alone[k].bytes)
            << "place #" << k << " at 0x" << std::hex << places[k].address;
    }
    showPage("TSVCP");
    saveScreenshot(window.get(), "apply-input-held.png");

    // Once the apply has ended the window takes the user's input again.
    showPage("TSGeneral");
    QCheckBox *box = nullptr;
    for (auto *b : tabs->currentWidget()->findChildren<QCheckBox *>())
        if (!box && b->isVisible() && b->isEnabled())
            box = b;
    ASSERT_TRUE(box);
    auto *control = f.find<forms::CheckBox>(box->objectName().toStdString());
    ASSERT_TRUE(control);
    const bool was = control->checked();
    clickBox(box);
    EXPECT_NE(box->isChecked(), was);
    EXPECT_NE(control->checked(), was);
}

// While an apply runs the window takes no input and shows it by the busy
// cursor. A click, as the window system brings it, moves no focus. An
// editor open over a package's value when the apply starts went in first:
// the apply took what was typed, and nothing during it commits anything.
// Once the apply has ended the cursor is the window's again.
TEST_F(ApplyInTheWindow, AClickDuringTheApplyMovesNoFocus)
{
    showPage("TSVCP");
    auto *packages = widget<QTreeWidget>("LstVwCMPackage");
    ASSERT_TRUE(packages);
    const QPoint package = packages->visualItemRect(packages->topLevelItem(0)).center();
    QTest::mouseClick(packages->viewport(), Qt::LeftButton, {}, package);
    QTest::mouseDClick(packages->viewport(), Qt::LeftButton, {}, package);
    QApplication::processEvents();
    auto *items = widget<QTreeWidget>("LstVwCMItems");
    ASSERT_TRUE(items && items->topLevelItemCount() == 1);
    ASSERT_EQ(items->topLevelItem(0)->text(1), "数值 = 7");
    const QPoint cell(items->header()->sectionViewportPosition(1) + items->header()->sectionSize(1) / 2,
                      items->visualItemRect(items->topLevelItem(0)).center().y());
    QTest::mousePress(items->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(items->viewport(), Qt::LeftButton, {}, cell);
    QApplication::processEvents();
    auto *single = widget<QLineEdit>("EdCMPParamSingle");
    ASSERT_TRUE(single && single->isVisible());
    single->selectAll();
    QTest::keyClicks(single, "9");
    ASSERT_EQ(window->focusWidget(), single);
    // A field of the page, away from the editor, that a click gives the focus.
    QLineEdit *other = nullptr;
    for (auto *e : tabs->currentWidget()->findChildren<QLineEdit *>())
        if (!other && e != single && e->isVisible() && e->isEnabled() && (e->focusPolicy() & Qt::ClickFocus))
            other = e;
    ASSERT_TRUE(other);

    std::optional<Qt::CursorShape> busy;
    QWidget *before = nullptr, *focused = nullptr;
    std::string valueDuring;
    duringTheApply("ApplyGeneralPage", [&] {
        if (const QCursor *shown = QApplication::overrideCursor())
            busy = shown->shape();
        valueDuring = items->topLevelItem(0)->text(1).toStdString();
        before = window->focusWidget();
        fromThePump([&] {
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                              other->mapTo(window.get(), other->rect().center()));
        });
        focused = window->focusWidget();
        saveScreenshot(window.get(), "apply-click-held.png");
    });
    apply->click();
    EXPECT_EQ(busy, Qt::WaitCursor);
    EXPECT_EQ(valueDuring, "数值 = 9") << "the apply took the open editor's text before it began";
    EXPECT_NE(focused, other) << "the click moved the focus";
    EXPECT_EQ(focused, before);
    EXPECT_EQ(ui.messages, std::vector<std::string>{});
    EXPECT_FALSE(single->isVisible());
    EXPECT_EQ(items->topLevelItem(0)->text(1), "数值 = 9");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The window's close, from the pump during an apply, asks its question in a
// box that takes the user's click, with no busy cursor over it: on cancel the
// apply goes on and writes whole, on OK it stops, writes nothing, and the
// window closes.
TEST_F(ApplyInTheWindow, TheCloseAsksInABoxThatTakesTheAnswer)
{
    ui.realQuestions = true;
    constexpr platform::GameAddress Cell = 0x008A9F74;  // written by a step before the close
    const std::unique_ptr<platform::GameMemory> memory = game.openMemory();
    duringTheApply("ApplyGeneralPage", [&] {
        fromThePump([&] {
            // As the window system's close reaches the window.
            QCloseEvent close;
            QApplication::sendEvent(window->windowHandle(), &close);
        });
    });
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "OK" : "Cancel");
        const std::uint8_t zero = 0;
        ASSERT_TRUE(memory->write(Cell, &zero, 1));
        ui.messages.clear();
        bool answered = false;
        Qt::CursorShape cursorOverBox = Qt::WaitCursor;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (answered || !box || !box->isVisible())
                return;
            answered = true;
            cursorOverBox = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
            if (stop)
                saveDesktopScreenshot("apply-stop-question.png");
            // As the window system brings the click.
            QAbstractButton *button = box->button(stop ? QMessageBox::Ok : QMessageBox::Cancel);
            QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, button->mapTo(box, button->rect().center()));
        });
        poll.start(50);
        // Should the click not be taken, the box goes after a while.
        QTimer::singleShot(20000, &poll, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->reject();
        });
        QTest::mouseClick(apply, Qt::LeftButton);
        poll.stop();
        EXPECT_TRUE(answered);
        EXPECT_EQ(cursorOverBox, Qt::ArrowCursor) << "the box takes the answer: no busy cursor over it";
        EXPECT_EQ(ui.messages, std::vector<std::string>{"正在应用修改，确定要停止应用并退出么？"});
        EXPECT_EQ(game.read(Cell, 1), std::vector<std::uint8_t>{stop ? std::uint8_t(0) : std::uint8_t(0x0F)});
        EXPECT_EQ(waitFor([&] { return !window->isVisible(); }, 3000), stop);
    }
}
