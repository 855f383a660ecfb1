/*
 * Gives window tests a real main window in a temporary program folder and checks how it looks. One
 * QApplication serves the whole test process, while folder, application and window are made and
 * dropped around each test. Helpers drive the window by running the event loop: they wait for a
 * condition, answer modal dialogs from a timer, or type and click as a user does. The layout check
 * walks through the tabs and, for each page shown, measures widgets and collects faults as
 * sentences in a set, so a fault seen on several passes is listed once.
 */
#include "tests/gui/WindowFixture.h"

#include "forms/Ui.h"
#include "gui/Binding.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QClipboard>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QListWidget>
#include <QMimeData>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <set>

namespace testsupport {

// Needs a QApplication to exist already, since the clipboard is asked whether it has a selection.
// It therefore can't supply values that are computed before the suite is set up.
std::vector<MouseTextWay> mouseTextWays()
{
    // The drag enters the widget, which takes it, then drops the text.
    const auto drop = [](QWidget *target, const QString &text) {
        // The events only point at this local object. That is enough because sendEvent delivers
        // them before it returns.
        QMimeData data;
        data.setText(text);
        QDragEnterEvent enter(QPoint(4, 4), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent dropped(QPointF(4, 4), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        QApplication::processEvents();
    };
    const auto middleButton = [](QWidget *target, const QString &text) {
        // The text goes into the selection, not the ordinary clipboard, because a middle click
        // pastes from the selection.
        QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
        QTest::mouseClick(target, Qt::MiddleButton, {}, QPoint(4, 4));
        QApplication::processEvents();
    };
    std::vector<MouseTextWay> ways = {{"a drop", drop}};
    if (QGuiApplication::clipboard()->supportsSelection())
        ways.push_back({"the middle button", middleButton});
    return ways;
}

QApplication *WindowFixture::qt = nullptr;

void WindowFixture::SetUpTestSuite()
{
    // Qt allows one application object per process, so later suites reuse the first one.
    if (qt)
        return;
    // The platform is chosen while QApplication is constructed, so this has to come first. A
    // display or a platform set by the caller is left as it is.
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QApplication keeps a reference to argc and uses argv for its whole life, so these are static
    // rather than locals of this call.
    static int argc = 1;
    static char name[] = "gui_tests";
    static char *argv[] = {name, nullptr};
    qt = new QApplication(argc, argv);
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), font.family()});
    // A size in pixels keeps text widths independent of the screen's DPI, which the layout checks
    // measure against.
    font.setPixelSize(12);
    QApplication::setFont(font);
}

// Order matters: the folder is filled and made the current one, and the holds and the Ui are in
// place, before the application is constructed.
void WindowFixture::SetUp()
{
    char pattern[] = "/tmp/varn-gui-XXXXXX";
    dir = mkdtemp(pattern);
    std::filesystem::create_directories(dir / "effect-conf");
    for (const char *n : {"OriginalEffect.vcp", "AdditionalEffect.vcp", "CustomizeEffect.vcp"})
        std::filesystem::copy_file(std::filesystem::path(VARN_SOURCE_DIR) / "data/effect-conf" / n,
                                   dir / "effect-conf" / n);
    // Remembered so that TearDown can leave the folder before deleting it.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    holds_.emplace();
    forms::setUi(&ui);
    newApplication();
}

void WindowFixture::newApplication()
{
    // On a repeated call the new application is constructed before the assignment destroys the old
    // one, so for a moment both exist.
    application = std::make_unique<app::Application>();
    application->MainForm->Processes = &noGames;
}

// Undoes SetUp in reverse. The window was built on the application, so it goes first; the Ui is
// unset only after both are gone, and the current folder is changed back before the temporary one
// is removed.
void WindowFixture::TearDown()
{
    window.reset();
    application.reset();
    holds_.reset();
    forms::setUi(nullptr);
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir);
}

// `done` is asked before the first wait and once more at the end, so it must bear being called
// repeatedly, even after it has held. With `ms` 0 it is still checked. A slow event handler can
// make the wait longer than `ms`.
bool WindowFixture::waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return done();
}

// Renders the widget itself, so windows lying over it don't appear. A failed save fails the test
// but returns only from this method.
void WindowFixture::saveScreenshot(QWidget *widget, const std::string &fileName)
{
    std::filesystem::create_directories(VARN_TEST_ARTEFACTS);
    QPixmap shot = widget->grab();
    ASSERT_TRUE(shot.save(QString::fromStdString(std::string(VARN_TEST_ARTEFACTS) + "/" + fileName)));
}

void WindowFixture::saveDesktopScreenshot(const std::string &fileName)
{
    // Pending paint events run first, so that the picture shows the windows' present state.
    QApplication::processEvents();
    std::filesystem::create_directories(VARN_TEST_ARTEFACTS);
    QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    ASSERT_TRUE(shot.save(QString::fromStdString(std::string(VARN_TEST_ARTEFACTS) + "/" + fileName)));
}

bool WindowFixture::lookAtMessageBox(const std::function<void()> &open,
                                     const std::function<void(QMessageBox &)> &look)
{
    // A modal dialog of another kind gets false, so polling goes on until a message box appears or
    // the time limit cancels what is open.
    return lookAtModalDialog(open, [&look](QDialog *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        if (!box)
            return false;
        QApplication::processEvents();
        look(*box);
        return true;
    });
}

bool WindowFixture::showMessageBoxShot(const std::string &text, const std::string &fileName)
{
    // The qualified call goes past RecordingQtUi's override, which would only record the text and
    // show no box for the picture.
    return lookAtMessageBox([&] { ui.gui::QtUi::showMessage(text); },
                            [&](QMessageBox &) { saveDesktopScreenshot(fileName); });
}

QString WindowFixture::messageBoxText(const QMessageBox &box)
{
    // The text is read as HTML, so tags and entities become what the user sees. Word joiners and
    // zero-width spaces are then dropped, and no-break spaces become plain ones, so tests can
    // compare with ordinary strings.
    QTextDocument document;
    document.setHtml(box.text());
    return document.toPlainText().remove(QChar(0x2060)).remove(QChar(0x200B)).replace(QChar(0x00A0), QLatin1Char(' '));
}

// `open` blocks in the dialog's own event loop, and the timers fire inside that loop. This is how
// `look` can run while the call to `open` has not yet returned.
bool WindowFixture::lookAtModalDialog(const std::function<void()> &open, const std::function<bool(QDialog *)> &look)
{
    bool looked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // A false from `look` leaves the timer running, so it is asked again at the next tick, 50
        // ms later.
        if (dialog && dialog->isVisible() && look(dialog)) {
            looked = true;
            poll.stop();
            dialog->reject();
        }
    });
    poll.start(50);
    // Tied to `poll`, so that it goes with this call and never fires in a later test.
    QTimer::singleShot(10000, &poll, [&] {
        // Time is up: the dialog is cancelled so that `open` can return, and `looked` stays false
        // unless `look` had already succeeded.
        poll.stop();
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    open();
    // Needed when `open` returns without having shown a dialog; a later modal dialog must not be
    // caught by this poll.
    poll.stop();
    return looked;
}

QWidget *WindowFixture::shownWindow(const QString &name)
{
    QWidget *found = nullptr;
    waitFor(
        [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == name && w->isVisible())
                    found = w;
            return found != nullptr;
        },
        2000);
    return found;
}

void WindowFixture::attachReadyFakeGame()
{
    // Existing files are not overwritten: the copy throws if one is already there, so call this
    // once per test folder.
    std::filesystem::copy(std::filesystem::path(VARN_SOURCE_DIR) / "data/ui-data", dir / "ui-data",
                          std::filesystem::copy_options::recursive);
    fakeGames.addProcess(20, "MORAVPK.EXE").poke32(0x0720195C, 1);  // ready
    application->MainForm->Processes = &fakeGames;
}

// `ui.messages` must be empty on entry. A message left from an earlier step would satisfy the
// first half of the wait before this apply has reported anything.
void PageWindow::typeAndApply(const char *edit, const char *text)
{
    auto *field = widget<QLineEdit>(edit);
    ASSERT_TRUE(field);
    // With everything selected, the first key replaces the old text instead of adding to it.
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::mouseClick(widget<QPushButton>("BtnApply"), Qt::LeftButton);
    app::TMainForm &f = *application->MainForm;
    ASSERT_TRUE(waitFor([&] { return !ui.messages.empty() && !f.CommandRunning(); }, 10000));
    f.Processes = &noGames;
}

// Rows end in CR LF and the sixth column is the row number plus one: row 7 begins
// "7,技7,说明,攻击,3,8".
void WindowFixture::importCompleteSkillFile()
{
    std::string text = "\xEF\xBB\xBF";  // UTF-8, as its mark says
    for (int n = 0; n < 100; ++n)
        text += std::to_string(n) + ",技" + std::to_string(n) + ",说明,攻击,3," + std::to_string(n + 1) +
                ",,,,,,,,,,,,OOOOOO,\r\n";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // import reads it. Binary mode keeps the line ends as written.
    std::ofstream(dir / "complete.vskl", std::ios::binary) << text;
    // Queued before the click, because with no answer waiting the real file dialog would open and
    // block the test.
    ui.fileAnswers.push_back((dir / "complete.vskl").string());
    gui::Bindings::instance().dispatch([&] { application->MainForm->SpBtnSkillImportClick(); });
}

namespace {

// Falls back to class and text for a widget without an object name, such as QLabel "HP", so that a
// fault can still be traced to its widget.
std::string nameOf(const QWidget *w)
{
    if (!w->objectName().isEmpty())
        return w->objectName().toStdString();
    QString text;
    if (auto *label = qobject_cast<const QLabel *>(w))
        text = label->text();
    else if (auto *button = qobject_cast<const QAbstractButton *>(w))
        text = button->text();
    else if (auto *box = qobject_cast<const QGroupBox *>(w))
        text = box->title();
    return std::string(w->metaObject()->className()) + " \"" + text.toStdString() + "\"";
}

// Parts of Qt's own composite widgets (a spin box's edit, a table's
// viewport and scroll bars) are laid out by Qt, not by the window.
bool ownedByQt(const QWidget *w)
{
    if (w->objectName().startsWith(QStringLiteral("qt_")))
        return true;
    // Starts at the parent, so a combo box or spin box itself is still checked and only its inner
    // parts are left out.
    for (const QObject *p = w->parent(); p; p = p->parent())
        if (p->inherits("QAbstractItemView") || p->inherits("QAbstractSpinBox") || p->inherits("QComboBox") ||
            p->inherits("QTabBar") || p->inherits("QPlainTextEdit") || p->inherits("QTextEdit"))
            return true;
    return false;
}

// The width the text of a label, check box or radio button needs; 0 for
// other widgets and for texts that wrap or are empty.
int textWidthNeeded(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull())
            return 0;
        QString text = label->text();
        // Markup takes no room on screen, so rich text is reduced to its plain text before
        // measuring.
        if (Qt::mightBeRichText(text)) {
            QTextDocument doc;
            doc.setDefaultFont(label->font());
            doc.setHtml(text);
            text = doc.toPlainText();
        }
        int widest = 0;
        for (const QString &line : text.split('\n'))
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
        // Adds the margin on both sides and whatever the frame takes from the width. With a widest
        // line of 50 pixels, no margin and a frame of 1 on each side, 52 are needed.
        return widest + 2 * label->margin() + (label->width() - label->contentsRect().width());
    }
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w)) {
        const auto *button = static_cast<const QAbstractButton *>(w);
        // The size hint also counts the indicator and the gap beside it, not just the text.
        return button->text().isEmpty() ? 0 : button->sizeHint().width();
    }
    return 0;
}

void collectTouching(QWidget *root, std::set<std::string> &faults);

// Judges only what is visible at this moment, so pages behind other tabs are skipped until
// visitTabs brings them forward.
void collectFaults(QWidget *root, std::set<std::string> &faults)
{
    collectTouching(root, faults);
    const QList<QWidget *> all = root->findChildren<QWidget *>();
    for (QWidget *w : all) {
        if (!w->isVisibleTo(root) || w->isWindow() || ownedByQt(w))
            continue;
        // Cut off by the widget that holds it.
        if (QWidget *parent = w->parentWidget(); parent && !parent->objectName().startsWith(QStringLiteral("qt_")) &&
                                                 !parent->rect().contains(w->geometry()))
            faults.insert(nameOf(w) + " reaches outside " + nameOf(parent));
        if (const int needed = textWidthNeeded(w); needed > w->width())
            faults.insert(nameOf(w) + " needs " + std::to_string(needed) + " pixels, has " +
                          std::to_string(w->width()));
        if (auto *box = qobject_cast<QGroupBox *>(w); box && !box->title().isEmpty()) {
            // The style decides where the title is drawn, so it is asked with the same text and
            // alignment as the box has.
            QStyleOptionGroupBox option;
            option.initFrom(box);
            option.text = box->title();
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            option.textAlignment = box->alignment();
            const QRect title =
                box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
            for (QWidget *child : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (child->isVisibleTo(root) && !child->isWindow() && child->geometry().intersects(title))
                    faults.insert(nameOf(child) + " covers the title of " + nameOf(box));
        }
    }
    // The items of a list laid out as a grid (no scrolling meant) lie inside it.
    for (QListWidget *list : root->findChildren<QListWidget *>()) {
        if (!list->isVisibleTo(root) || !list->isWrapping())
            continue;
        // A check box is drawn centred on its item, with a pixel of frame around it.
        const int indicator = list->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, list);
        // For example, with an indicator of 13 pixels and an item at top 0, a height of 16 leaves
        // (16 - 13) / 2 = 1 and passes, while 14 leaves 0 and is reported.
        for (int i = 0; i < list->count(); ++i) {
            const QRect item = list->visualItemRect(list->item(i));
            const bool checkable = list->item(i)->flags() & Qt::ItemIsUserCheckable;
            if (!list->viewport()->rect().contains(item) ||
                (checkable && item.top() + (item.height() - indicator) / 2 < 1))
                faults.insert(nameOf(list) + " cuts its item \"" + list->item(i)->text().toStdString() + "\"");
        }
    }
    // Siblings that overlap.
    for (QWidget *parent : all + QList<QWidget *>{root}) {
        // The root is examined even when it is hidden itself.
        if (!parent->isVisibleTo(root) && parent != root)
            continue;
        // Qt arranges the direct children of these containers. Widgets deeper inside are still
        // compared, since their own parents are in the list too.
        if (ownedByQt(parent) || qobject_cast<QAbstractScrollArea *>(parent) || qobject_cast<QTabWidget *>(parent))
            continue;
        QList<QWidget *> children;
        for (QWidget *c : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (c->isVisibleTo(root) && !c->isWindow() && !c->objectName().startsWith(QStringLiteral("qt_")))
                children << c;
        for (int i = 0; i < children.size(); ++i)
            for (int j = i + 1; j < children.size(); ++j) {
                const QRect both = children[i]->geometry().intersected(children[j]->geometry());
                // A shared edge one pixel wide or high is tolerated: a 50 pixel wide widget at x 0
                // and a neighbour at x 49 pass, but at x 48 they overlap by 2.
                if (both.width() > 1 && both.height() > 1)
                    faults.insert(nameOf(children[i]) + " overlaps " + nameOf(children[j]));
            }
    }
}

// Where the text of a label ends, in the coordinates of `root`; -1 for a
// label without a line of text.
int labelTextEnd(const QLabel *label, QWidget *root)
{
    const int width = textWidthNeeded(label);
    if (width == 0)
        return -1;
    const QRect r(label->mapTo(root, QPoint(0, 0)), label->size());
    if (label->alignment() & Qt::AlignRight)
        return r.right();
    if (label->alignment() & Qt::AlignHCenter)
        return r.center().x() + width / 2;
    // The last pixel covered, to match QRect::right(): text 30 wide from x 10 ends at 39.
    return r.left() + width - 1;
}

// A label whose text runs into the widget to its right on the same line.
void collectTouching(QWidget *root, std::set<std::string> &faults)
{
    // Positions are compared in the root's coordinates, so neighbours with different parents are
    // found too, which the sibling check can't do.
    QList<QWidget *> shown;
    for (QWidget *w : root->findChildren<QWidget *>())
        if (w->isVisibleTo(root) && !w->isWindow() && !ownedByQt(w) &&
            (qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w) || w->inherits("QLineEdit") ||
             w->inherits("QComboBox") || w->inherits("QAbstractSpinBox")))
            shown << w;
    for (QWidget *w : shown) {
        auto *label = qobject_cast<QLabel *>(w);
        const int end = label ? labelTextEnd(label, root) : -1;
        if (end < 0)
            continue;
        const QRect at(label->mapTo(root, QPoint(0, 0)), label->size());
        for (QWidget *next : shown) {
            const QRect r(next->mapTo(root, QPoint(0, 0)), next->size());
            // The neighbour counts as on the same line when its height spans the label's vertical
            // middle.
            const bool sameLine = r.top() < at.center().y() && r.bottom() > at.center().y();
            // Text ending at 39 touches a widget starting at 41 but not one at 42. There is no
            // lower limit, so text running far under its neighbour is reported as well.
            if (next != w && sameLine && r.left() > at.left() && r.left() - end <= 2)
                faults.insert(nameOf(label) + " runs into " + nameOf(next));
        }
    }
}

// The tab widgets in `scope` that lie in no other tab widget of it.
QList<QTabWidget *> outermostTabs(QWidget *scope)
{
    QList<QTabWidget *> outermost;
    for (QTabWidget *tabs : scope->findChildren<QTabWidget *>()) {
        bool nested = false;
        // The climb stops at `scope`, so tab widgets around the scope itself don't make one
        // nested.
        for (QWidget *p = tabs->parentWidget(); p && p != scope; p = p->parentWidget())
            nested = nested || qobject_cast<QTabWidget *>(p);
        if (!nested)
            outermost << tabs;
    }
    return outermost;
}

// Looks at the window with every tab shown once, tab widgets within tabs too.
void visitTabs(QWidget *root, QWidget *scope, std::set<std::string> &faults)
{
    // The whole window is checked on each call, not just `scope`. Three enabled tabs, one of them
    // holding two inner tabs, give six checks: one at the start, three for the outer pages and two
    // for the inner.
    collectFaults(root, faults);
    for (QTabWidget *tabs : outermostTabs(scope)) {
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabEnabled(i))
                continue;
            tabs->setCurrentIndex(i);
            // Lets the newly shown page be laid out before its geometry is measured.
            QApplication::processEvents();
            visitTabs(root, tabs->widget(i), faults);
        }
        // Puts back the tab that was selected, so the check leaves the window on the page where it
        // found it.
        tabs->setCurrentIndex(shown);
        QApplication::processEvents();
    }
}

}  // namespace

std::vector<std::string> LayoutFaults(QWidget *window)
{
    std::set<std::string> faults;
    QApplication::processEvents();
    visitTabs(window, window, faults);
    // The set makes the result sorted and free of duplicates.
    return {faults.begin(), faults.end()};
}

std::string Listed(const std::vector<std::string> &faults)
{
    // Each fault starts with a line break, so the list can follow a message directly; no faults
    // give an empty string.
    std::string text;
    for (const std::string &fault : faults)
        text += "\n  " + fault;
    return text;
}

::testing::AssertionResult CentredOnDesktop(const QWidget *window)
{
    const QRect desktop = window->screen()->availableGeometry();
    const QRect at = window->frameGeometry();
    // The horizontal and vertical offsets are added: 25 and 15 pass, 30 and 11 do not.
    if ((at.center() - desktop.center()).manhattanLength() <= 40)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << window->objectName().toStdString() << " lies at (" << at.x() << ", "
                                         << at.y() << ") " << at.width() << " x " << at.height()
                                         << ", not centred on a desktop of " << desktop.width() << " x "
                                         << desktop.height();
}

void PageWindow::SetUp()
{
    WindowFixture::SetUp();
    // Runs once the folder exists but before the window is built, so a fixture's files are there
    // when the window opens.
    fillFolder();
    window = std::make_unique<gui::MainWindow>(*application, ui);
    window->show();
    // The path is filled in while the event loop runs; the start panel is clicked only after that.
    ASSERT_TRUE(waitFor([&] { return !application->MainForm->AppPath.empty(); }, 3000));
    gui::Bindings::instance().dispatch([&] { application->MainForm->ImgStartClick(); });
    tabs = window->findChild<QTabWidget *>("PCMain");
    ASSERT_TRUE(tabs);
    showPage(sheet_);
}

void PageWindow::showPage(const char *sheet)
{
    tabs->setCurrentWidget(window->findChild<QWidget *>(sheet));
    QApplication::processEvents();
    // Catches a sheet that was not found or could not be selected, which would otherwise leave the
    // test working on another page.
    ASSERT_EQ(tabs->currentWidget()->objectName(), sheet);
}

std::vector<std::string> PageWindow::controlsShownInsideTheWindow()
{
    std::vector<std::string> names;
    for (forms::Control *c : application->MainForm->controls()) {
        const std::string &name = c->name();
        QWidget *w = window->findChild<QWidget *>(QString::fromStdString(name));
        // Skips controls without a widget, the sheet itself and controls on other pages. The
        // current page decides, so select the page before calling this.
        if (!w || name == sheet_ || !tabs->currentWidget()->isAncestorOf(w))
            continue;
        names.push_back(name);
        // EXPECT rather than ASSERT lets one run report every misplaced control, and a method that
        // returns a value can't use ASSERT.
        EXPECT_TRUE(w->isVisible()) << name;
        const QRect inWindow(w->mapTo(window.get(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(window->rect().contains(inWindow)) << name;
    }
    return names;
}

}  // namespace testsupport
