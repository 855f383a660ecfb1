// The binder's table of control kinds: make() and bind() agree on the widget
// of every kind, and a widget of the wrong kind is refused by the control's name;
// a memo's key filter holds for text the mouse brings in; a field's filter
// refuses a drag from another program that it would not take.
#include "tests/gui/WindowFixture.h"

#include "gui/Binding.h"
#include "rules/KeyFilters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

struct Binding : testsupport::WindowFixture {
    void TearDown() override
    {
        gui::Bindings::instance().clear();
        WindowFixture::TearDown();
    }
    forms::Form form{"Form"};
    QWidget parent;
};

TEST_F(Binding, EveryKindMakesAWidgetThatItsBinderTakes)
{
    forms::Edit edit(&form, "EdX", "12");
    forms::CheckBox box(&form, "CkBxX", "选", true);
    forms::ComboBox combo(&form, "CbBxX", {"甲", "乙"}, 1);
    forms::ValueListEditor list(&form, "VLEX", "键", "值", {{"a", "1"}});
    forms::SpeedButton speed(&form, "SpBtnX");
    forms::Button button(&form, "BtnX", "好");
    forms::Panel panel(&form, "PnlX", "面板");
    forms::ListBox hidden(&form, "LstBxX", {"a"});
    auto &b = gui::Bindings::instance();
    EXPECT_EQ(qobject_cast<QLineEdit *>(b.make(edit, &parent))->text(), "12");
    EXPECT_TRUE(qobject_cast<QCheckBox *>(b.make(box, &parent))->isChecked());
    EXPECT_EQ(qobject_cast<QComboBox *>(b.make(combo, &parent))->currentIndex(), 1);
    EXPECT_EQ(qobject_cast<QTableWidget *>(b.make(list, &parent))->rowCount(), 1);
    EXPECT_TRUE(qobject_cast<QToolButton *>(b.make(speed, &parent)));
    EXPECT_EQ(qobject_cast<QPushButton *>(b.make(button, &parent))->text(), "好");
    EXPECT_EQ(qobject_cast<QLabel *>(b.make(panel, &parent))->text(), "面板");
    EXPECT_TRUE(b.make(hidden, &parent));
    // A panel may also be a frame that holds other widgets.
    forms::Panel frame(&form, "PnlFrame");
    EXPECT_NO_THROW(b.bind(frame, new QFrame(&parent)));
    b.clear();  // before the controls go
}

TEST_F(Binding, AWidgetOfTheWrongKindIsRefusedByTheControlsName)
{
    forms::Edit edit(&form, "EdWrong");
    forms::CheckBox box(&form, "CkBxWrong");
    forms::ComboBox combo(&form, "CbBxWrong");
    const struct {
        forms::Control *control;
        QWidget *widget;
    } cases[] = {
        {&edit, new QLabel(&parent)},
        {&box, new QLineEdit(&parent)},
        {&combo, new QPushButton(&parent)},
    };
    for (const auto &c : cases) {
        try {
            gui::Bindings::instance().bind(*c.control, c.widget);
            ADD_FAILURE() << c.control->name() << " was bound to a " << c.widget->metaObject()->className();
        } catch (const std::logic_error &e) {
            EXPECT_NE(std::string(e.what()).find(c.control->name()), std::string::npos) << e.what();
        }
    }
}

// Whether a list's widget shows the list as it is: its columns and their
// captions, and every row's cells, check box and selection.
::testing::AssertionResult ShowsTheList(const QTreeWidget &w, const forms::ListView &list)
{
    int columns = std::max<int>(1, static_cast<int>(list.columns().size()));
    for (const forms::ListItem &item : list.items())
        columns = std::max(columns, 1 + static_cast<int>(item.SubItems.size()));
    if (w.columnCount() != columns)
        return ::testing::AssertionFailure() << w.columnCount() << " columns, not " << columns;
    for (int k = 0; k < static_cast<int>(list.columns().size()); ++k)
        if (w.headerItem()->text(k).toStdString() != list.columns()[static_cast<std::size_t>(k)].caption)
            return ::testing::AssertionFailure() << "header " << k << " is " << w.headerItem()->text(k).toStdString();
    if (w.topLevelItemCount() != list.count())
        return ::testing::AssertionFailure() << w.topLevelItemCount() << " rows, not " << list.count();
    for (int i = 0; i < list.count(); ++i) {
        const forms::ListItem &item = list.item(i);
        const QTreeWidgetItem *row = w.topLevelItem(i);
        for (int k = 0; k < columns; ++k) {
            const std::string want = k == 0 ? item.Caption
                                     : static_cast<std::size_t>(k - 1) < item.SubItems.size()
                                         ? item.SubItems[static_cast<std::size_t>(k - 1)]
                                         : std::string();
            if (row->text(k).toStdString() != want)
                return ::testing::AssertionFailure() << "row " << i << " column " << k << " shows \""
                                                     << row->text(k).toStdString() << "\", not \"" << want << "\"";
        }
        if ((row->checkState(0) == Qt::Checked) != item.Checked || row->isSelected() != item.Selected)
            return ::testing::AssertionFailure() << "row " << i << "'s check box or selection";
    }
    return ::testing::AssertionSuccess();
}

// A list that a command changes is shown as it is after every redraw: while
// the command runs (its pumps) when its rows and columns stay, and once it
// has ended whatever changed. Each change is shown, however the list's
// refresh finds what changed since the last: a cell, a check box, the
// selection, a row widened beyond the columns and narrowed again, rows
// added, removed, sorted or reached all at once, the columns, and more
// changes in place than the list has rows.
TEST_F(Binding, AListShowsEveryChangeOfACommand)
{
    forms::ListView list(&form, "LstVwX", {{"编号", 40}, {"名称", 90}}, true);
    list.multiSelect = true;
    for (int i = 0; i < 100; ++i) {
        forms::ListItem &row = list.add();
        row.Caption = std::to_string(i);
        row.SubItems = {"n" + std::to_string(i)};
    }
    auto &b = gui::Bindings::instance();
    auto *w = qobject_cast<QTreeWidget *>(b.make(list, &parent));
    ASSERT_TRUE(w);
    ASSERT_TRUE(ShowsTheList(*w, list));
    const struct {
        const char *what;
        std::function<void()> change;
        bool shownDuringTheCommand;  // its rows and columns stay
    } changes[] = {
        {"nothing", [] {}, true},
        {"a cell", [&] { list.mutableItem(7).SubItems[0] = "七"; }, true},
        {"a caption and a cell of two rows", [&] {
             list.mutableItem(3).Caption = "三";
             list.mutableItem(90).SubItems[0] = "九十";
         }, true},
        {"two rows checked", [&] {
             list.setChecked(9, true);
             list.setChecked(10, true);
         }, true},
        {"a check box taken away", [&] { list.setChecked(9, false); }, true},
        {"a row selected", [&] { list.select(11); }, true},
        {"another row selected", [&] { list.select(12); }, true},
        {"two rows selected through their items", [&] {
             list.mutableItem(20).Selected = true;
             list.mutableItem(21).Selected = true;
         }, true},
        {"a row widened beyond the columns", [&] { list.mutableItem(5).SubItems = {"a", "b", "c"}; }, false},
        {"a cell of the widened row", [&] { list.mutableItem(5).SubItems[2] = "丙"; }, true},
        {"the widest row narrowed", [&] { list.mutableItem(5).SubItems = {"a"}; }, false},
        {"a row added", [&] {
             forms::ListItem &row = list.add();
             row.Caption = "100";
             row.SubItems = {"新"};
         }, false},
        {"a row removed", [&] { list.remove(0); }, false},
        {"the rows sorted", [&] { list.sort(); }, true},
        {"every row through the items", [&] {
             for (forms::ListItem &row : list.mutableItems())
                 row.SubItems[0] += "'";
         }, true},
        {"a column's caption", [&] { list.setColumns({{"号", 40}, {"名称", 90}}); }, false},
        {"a column added", [&] { list.addColumn("说明"); }, false},
        {"a column's width", [&] { list.setColumns({{"号", 60}, {"名称", 90}, {"说明", 80}}); }, true},
        {"more rows changed in place than the list has", [&] {
             for (int k = 0; k < 300; ++k)
                 list.mutableItem(k % 2 == 0 ? k % 100 : 99 - k % 100).SubItems[0] = "改" + std::to_string(k);
         }, true},
        {"the rows cleared", [&] { list.clear(); }, false},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        b.refreshDuringWork();
        if (c.shownDuringTheCommand) {
            EXPECT_TRUE(ShowsTheList(*w, list)) << "during the command";
        }
        b.refreshAll();
        EXPECT_TRUE(ShowsTheList(*w, list)) << "after it";
    }
    b.clear();  // before the list goes
}

// A memo's mouse and drops come to its viewport: its key filter holds there
// too, for the middle button's paste of the X11 selection and a drop, each
// refused whole at a character the filter refuses.
TEST_F(Binding, AMemosFilterHoldsForTheMiddleButtonAndADrop)
{
    forms::Memo memo(&form, "MmX");
    memo.OnKeyPress = [](char32_t &key) {
        if (key >= 0x20 && (key < U'0' || key > U'9'))
            key = 0;
    };
    auto *w = qobject_cast<QPlainTextEdit *>(gui::Bindings::instance().make(memo, &parent));
    ASSERT_TRUE(w);
    w->resize(200, 80);
    parent.show();
    for (const testsupport::MouseTextWay &way : testsupport::mouseTextWays()) {
        SCOPED_TRACE(way.name);
        w->clear();
        QApplication::processEvents();
        way.bring(w->viewport(), QStringLiteral("x1F"));
        EXPECT_EQ(w->toPlainText(), QString());
        EXPECT_EQ(memo.text(), "");
        way.bring(w->viewport(), QStringLiteral("15"));
        EXPECT_EQ(memo.lines(), std::vector<std::string>{"15"});
    }
    gui::Bindings::instance().clear();  // before the control goes
}

// The answers a digits field gives a drag of text, which the window system
// passes on to the program the drag comes from: text its filter refuses is
// refused as the drag enters and moves over the field, without the filter's
// message, and its drop brings nothing; digits are taken.
TEST_F(Binding, ADragOfTextTheFilterRefusesIsRefusedAsItPassesOverTheField)
{
    forms::Edit edit(&form, "EdX");
    edit.OnKeyPress = rules::DigitKeyFilter;
    auto *w = qobject_cast<QLineEdit *>(gui::Bindings::instance().make(edit, &parent));
    ASSERT_TRUE(w);
    w->resize(120, 24);
    parent.show();
    for (const auto &[text, taken] : {std::pair{"x1F", false}, std::pair{"15", true}}) {
        SCOPED_TRACE(text);
        QMimeData data;
        data.setText(QString::fromUtf8(text));
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(QPoint(4, 4), offered, &data, Qt::LeftButton, {});
        QApplication::sendEvent(w, &enter);
        QDragMoveEvent move(QPoint(6, 4), offered, &data, Qt::LeftButton, {});
        QApplication::sendEvent(w, &move);
        EXPECT_EQ(enter.isAccepted(), taken);
        EXPECT_EQ(move.isAccepted(), taken);
        QDropEvent drop(QPointF(6, 4), offered, &data, Qt::LeftButton, {});
        QApplication::sendEvent(w, &drop);
        EXPECT_EQ(drop.isAccepted(), taken);
        EXPECT_EQ(edit.text(), taken ? "15" : "");
        EXPECT_EQ(ui.messages, std::vector<std::string>{});
    }
}

// Runs drag_target on a display of its own, where drag_source drags `text`
// onto its digits field; returns what drag_target printed. A display that
// did not start (its number taken by another server starting at the same
// moment) is tried again.
std::string dragFromAnotherProgram(const char *text)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    std::string printed, errors;
    int exitCode = -1;
    for (int attempt = 0; attempt < 3 && printed.empty(); ++attempt) {
        QProcess run;
        run.setProcessEnvironment(environment);
        run.start(QStandardPaths::findExecutable(QStringLiteral("xvfb-run")),
                  {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 640x480x24 -noreset"),
                   QStringLiteral(VARN_DRAG_TARGET), QStringLiteral(VARN_DRAG_SOURCE), QString::fromUtf8(text)});
        EXPECT_TRUE(run.waitForStarted(30000));
        if (!run.waitForFinished(240000)) {
            run.kill();
            run.waitForFinished();
            ADD_FAILURE() << "the drag did not end";
            return {};
        }
        printed = run.readAllStandardOutput().toStdString();
        errors = run.readAllStandardError().toStdString();
        exitCode = run.exitCode();
    }
    EXPECT_FALSE(printed.empty()) << errors;
    EXPECT_EQ(exitCode, 0) << errors;
    return printed;
}

// Text dragged from another program onto a digits field whose filter
// refuses it ("x1F"), with the display's pointer and button: the field
// answers the drag that it takes nothing, so the other program, which moves
// the text it drags, drops nothing and keeps its text. The field stays
// empty, and the drag passing over it shows no message. Digits dragged there
// are taken.
TEST(DragFromAnotherProgram, ATextTheFieldRefusesIsRefusedAtTheDragAndStaysInItsSource)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
        GTEST_SKIP() << "no xvfb-run";
    EXPECT_EQ(dragFromAnotherProgram("x1F"),
              "answer none\n"  // the field takes nothing
              "text x1F\n"     // the source keeps its text
              "source ended 0\n"
              "field \n"
              "entered 1\n");
    EXPECT_EQ(dragFromAnotherProgram("15"),
              "answer XdndActionCopy\n"  // a copy, as the other program proposes it
              "text 15\n"
              "source ended 0\n"
              "field 15\n"
              "entered 1\n");
}

}  // namespace
