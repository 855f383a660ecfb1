// The skill page in the real window: its pop-up menu, a skill created and
// changed in the skill dialog and deleted again, with pictures of the page,
// the menu and the dialog.
#include "tests/gui/WindowFixture.h"

#include "gui/Binding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <fstream>
#include <map>

namespace {

// Drives the skill list's pop-up menu and the modal skill dialog with Qt signals, mouse clicks and
// key presses, then checks the rows and the recorded messages that result. The menu and the dialog
// hold the code that opens them, so the steps to run inside are queued on timers first and the
// opening signal is emitted afterwards. Results are read from two sides: the widget tree in list,
// and the form's own LstVwSkill, whose rows are compared as comma-separated lines. Pending events
// are processed between a change on one side and a check on the other.
class SkillPageWindow : public testsupport::PageWindow {
protected:
    SkillPageWindow() : PageWindow("TSSkill") {}
    void fillFolder() override
    {
        // Four effects go into the package, so an effect box in the dialog holds five entries: the
        // empty choice 无 at index 0, then 0, 35, 36 and 164 at indexes 1 to 4. The indexes passed
        // to choose() below depend on this order.
        std::string effects;
        for (const auto &[number, name] : std::vector<std::pair<int, std::string>>{
                 {0, "陆上无视ZOC"}, {35, "会心一击"}, {36, "会心追击"}, {164, "骑兵移动力"}})
            effects += "<SkillEffectItem><SkillEffectIndex>" + std::to_string(number) +
                       "</SkillEffectIndex><SkillEffectName>" + name +
                       "</SkillEffectName><SkillEffectDescription>说明</SkillEffectDescription></SkillEffectItem>";
        std::ofstream(dir / "effect-conf/CustomizeEffect.vcp", std::ios::binary)
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SkillEffectPackage><PackageName>测试</PackageName>"
               "<SkillEffectItems>"
            << effects << "</SkillEffectItems></SkillEffectPackage>";
    }
    void SetUp() override
    {
        PageWindow::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so it has to be
        // looked for here before window is used.
        if (HasFatalFailure())
            return;
        list = window->findChild<QTreeWidget *>("LstVwSkill");
        ASSERT_TRUE(list);
    }

    // Selects one row of the list as a click does.
    void selectRow(int row)
    {
        // Clearing first leaves exactly one row selected whatever was selected before. The row
        // must exist, because topLevelItem gives null outside the list and the result is used
        // unchecked.
        list->clearSelection();
        list->setCurrentItem(list->topLevelItem(row));
        list->topLevelItem(row)->setSelected(true);
        QApplication::processEvents();
    }

    // Pops the list's menu up and chooses `item` (none: closes it again);
    // `inDialog` runs in the dialog the choice opens. Gives the menu's items
    // and whether each was enabled.
    std::map<QString, bool> popUp(const char *item, const std::string &picture = {},
                                  std::function<void(QDialog *)> inDialog = {})
    {
        std::map<QString, bool> items;
        bool menuSeen = false, dialogSeen = false;
        // Queued before the signal below, because the emit does not come back until the menu has
        // closed. The lambda refers to locals of popUp, so it has to run before popUp returns.
        QTimer::singleShot(100, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            menuSeen = menu != nullptr;
            if (!menu)
                return;
            EXPECT_EQ(menu->objectName(), "PopMenuSkill");
            QAction *chosen = nullptr;
            for (QAction *action : menu->actions()) {
                items[action->objectName()] = action->isEnabled();
                // With a null item nothing is chosen and the menu is closed again; a name that
                // matches no action ends the same way.
                if (item && action->objectName() == item)
                    chosen = action;
            }
            if (!picture.empty())
                saveScreenshot(menu, picture);
            if (!chosen) {
                menu->close();
                return;
            }
            // The dialog's watcher must be waiting before the choice is made: once the modal
            // dialog is open, control does not return here until it closes.
            if (inDialog)
                onDialog(inDialog, dialogSeen);
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        emit list->customContextMenuRequested(QPoint(40, 20));
        QApplication::processEvents();
        EXPECT_TRUE(menuSeen);
        // An empty std::function converts to false, so a call without dialog steps expects none to
        // have run, and a call with them fails if the dialog never appeared.
        EXPECT_EQ(dialogSeen, static_cast<bool>(inDialog));
        return items;
    }

    // Runs `inDialog` in the skill dialog once it shows (looked for every
    // 50 ms, for at most five seconds), then closes it if it is still open.
    void onDialog(std::function<void(QDialog *)> inDialog, bool &seen, int tries = 100)
    {
        // The callback is copied into each retry, but seen is a reference: the caller's variable
        // must live until the dialog has been handled or the tries run out.
        QTimer::singleShot(50, [this, inDialog, &seen, tries] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog) {
                if (tries > 0)
                    onDialog(inDialog, seen, tries - 1);
                return;
            }
            // Set before the checks, so a wrong title or size is not also reported as a dialog
            // that never came.
            seen = true;
            EXPECT_EQ(dialog->objectName(), "SkillForm");
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("特技属性"));
            EXPECT_EQ(dialog->size(), QSize(480, 464));
            EXPECT_TRUE(testsupport::CentredOnDesktop(dialog));
            inDialog(dialog);
            // The callback may have closed the dialog itself through OK or Enter. If it did not,
            // or an ASSERT left it early, rejecting here ends the modal loop so that the test can
            // go on.
            if (dialog->isVisible())
                dialog->reject();
        });
    }

    // Text an input method commits: it passes the fields' key filters.
    static void commit(QWidget *w, const QString &text)
    {
        // The committed text replaces the field's selection, or goes in at the cursor when nothing
        // is selected. The tests use both.
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(w, &event);
        QApplication::processEvents();
    }
    static void choose(QDialog *d, const char *slot, int index)
    {
        auto *combo = d->findChild<QComboBox *>(slot);
        ASSERT_TRUE(combo) << slot;
        combo->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so it is emitted by hand to run the handlers tied to it.
        emit combo->activated(index);
        QApplication::processEvents();
    }
    template <class T> static T *child(QDialog *d, const char *name)
    {
        // EXPECT rather than ASSERT, since ASSERT needs a function returning void. A missing
        // widget is reported and null is returned, so callers using the pointer later check it
        // themselves.
        auto *w = d->findChild<T *>(name);
        EXPECT_TRUE(w) << name;
        return w;
    }
    int rowOf(const std::string &caption) const
    {
        // Searches the form's rows, not the widget's. The tests use the index found for both, so
        // the two must be in the same order. It gives -1 when no caption matches.
        const auto &rows = application->MainForm->LstVwSkill.items();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].Caption == caption)
                return static_cast<int>(i);
        return -1;
    }

    // Found in SetUp and owned by the window.
    QTreeWidget *list = nullptr;
};

}  // namespace

TEST_F(SkillPageWindow, CreateChangeAndDeleteASkillThroughItsMenuAndDialog)
{
    auto &f = *application->MainForm;
    EXPECT_EQ(list->contextMenuPolicy(), Qt::CustomContextMenu);
    saveScreenshot(window.get(), "skill-page-list.png");

    // Without a selected row only "新增组合特技" is offered.
    list->clearSelection();
    QApplication::processEvents();
    auto items = popUp(nullptr, "skill-page-menu.png");
    EXPECT_EQ(items,
              (std::map<QString, bool>{{"NSkillCreate", true}, {"NSkillModify", false}, {"NSkillDelete", false}}));

    // Create: the form defaults, then a name, two effects and two troop types.
    popUp("NSkillCreate", {}, [&](QDialog *d) {
        EXPECT_EQ(child<QLineEdit>(d, "EdNumber")->text(), "100");
        auto *ok = child<QPushButton>(d, "BtnOK");
        auto *name = child<QLineEdit>(d, "EdName");
        auto *slot = child<QComboBox>(d, "CbBxSkill1");
        ASSERT_TRUE(ok && name && slot);
        EXPECT_FALSE(ok->isEnabled()) << "no name yet";
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_TRUE(d->isVisible()) << "Enter does not confirm either";
        EXPECT_EQ(slot->count(), 5);
        EXPECT_EQ(slot->itemText(0), "无");
        EXPECT_EQ(slot->itemText(2), "35: 会心一击");
        EXPECT_EQ(slot->maxVisibleItems(), 16);
        EXPECT_EQ(child<QComboBox>(d, "CbBxType")->currentText(), "行军");
        EXPECT_EQ(child<QComboBox>(d, "CbBxLevel")->currentText(), "1");
        saveScreenshot(d, "skill-dialog-create-empty.png");

        // Five characters at two bytes each make ten bytes; the limit of eight keeps the first
        // four.
        commit(name, QStringLiteral("疾风迅雷电"));
        EXPECT_EQ(name->text(), "疾风迅雷") << "cut to eight bytes";
        // Selecting everything makes the next commit replace the name, which is already at its
        // limit, instead of adding to it.
        name->selectAll();
        commit(name, QStringLiteral("神速,"));
        EXPECT_EQ(name->text(), "神速") << "a full name is replaced; the comma is refused";
        EXPECT_TRUE(ok->isEnabled());
        // The full-width comma is accepted here and appears in the saved line, unlike the
        // half-width one, which separates that line's fields.
        commit(child<QPlainTextEdit>(d, "MmDescription"), QStringLiteral("骑兵移动力上升，会心一击"));
        choose(d, "CbBxLevel", 2);
        // Index 4 is effect 164 and index 2 is effect 35. Slot 2 stays empty on purpose: the saved
        // line has 164,35 side by side, so the gap is closed on saving.
        choose(d, "CbBxSkill1", 4);
        choose(d, "CbBxSkill3", 2);
        choose(d, "CbBxSkill5", 4);  // the same effect as slot 1: cleared
        EXPECT_EQ(child<QComboBox>(d, "CbBxSkill5")->currentIndex(), 0);
        QTest::mouseClick(child<QCheckBox>(d, "CkBxSkillMatchQI"), Qt::LeftButton);
        QTest::mouseClick(child<QCheckBox>(d, "CkBxSkillMatchJC"), Qt::LeftButton);
        saveScreenshot(d, "skill-dialog-create.png");
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"不能输入特殊字符 - 半角逗号！", "重复的选择！"}));
    // Emptied so that the check at the end of the test sees just the messages of the deletions.
    ui.messages.clear();
    const int created = rowOf("100");
    ASSERT_EQ(created, 100);
    EXPECT_EQ(packages::SkillLine(f.LstVwSkill.item(created)),
              "100,神速,骑兵移动力上升，会心一击,行军,3,164,35,,,,,,,,,,,XXXOXO,");
    EXPECT_EQ(list->topLevelItem(created)->text(1), "神速");

    // Modify by a double-click: the row in the dialog; Enter in the
    // description breaks no line but confirms.
    selectRow(created);
    bool seen = false;
    // Armed before the double-click signal, which returns once the dialog has closed; seen is
    // therefore still alive when it is set.
    onDialog(
        [&](QDialog *d) {
            EXPECT_EQ(child<QLineEdit>(d, "EdName")->text(), "神速");
            // Effect 35 was chosen in slot 3 and comes back in slot 2, after the packing.
            EXPECT_EQ(child<QComboBox>(d, "CbBxSkill2")->currentText(), "35: 会心一击");
            EXPECT_TRUE(child<QCheckBox>(d, "CkBxSkillMatchJC")->isChecked());
            choose(d, "CbBxType", 1);
            choose(d, "CbBxSkill1", 0);  // packed away when the dialog closes
            saveScreenshot(d, "skill-dialog-modify.png");
            auto *description = child<QPlainTextEdit>(d, "MmDescription");
            description->setFocus();
            QTest::keyClick(description, Qt::Key_Return);
            EXPECT_FALSE(d->isVisible()) << "Enter pressed the default button";
        },
        seen);
    emit list->itemDoubleClicked(list->topLevelItem(created), 0);
    QApplication::processEvents();
    EXPECT_TRUE(seen);
    // Type index 1 is saved as 攻击, level 3 is untouched, and 35 has moved into the first effect
    // field now that 164 is gone.
    EXPECT_EQ(packages::SkillLine(f.LstVwSkill.item(created)),
              "100,神速,骑兵移动力上升，会心一击,攻击,3,35,,,,,,,,,,,,XXXOXO,");

    // Delete through the menu: it asks, then the row goes; row 5 stays.
    selectRow(created);
    items = popUp("NSkillDelete");
    // Looking up a missing name in the map inserts false, so an action absent from the menu fails
    // here as well.
    EXPECT_TRUE(items["NSkillModify"] && items["NSkillDelete"]);
    EXPECT_EQ(rowOf("100"), -1);
    EXPECT_EQ(list->topLevelItemCount(), 101);
    selectRow(5);
    popUp("NSkillDelete");
    EXPECT_EQ(rowOf("5"), 5);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"删除后无法恢复，确定要删除选中特技么？",
                                                     "不能删除100号以前的原始特技！"}))
        << "row 5 is refused without a question";
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
}

// Rows selected together with Ctrl are deleted together; the game's own
// skill among them stays, and the question says so.
TEST_F(SkillPageWindow, TheDeleteTakesEverySelectedRow)
{
    auto &f = *application->MainForm;
    gui::Bindings::instance().dispatch([&] {
        for (const char *line : {"120,甲,d,行军,2,35,,,,,,,,,,,,OXXXXX,", "130,乙,d,攻击,3,36,,,,,,,,,,,,XOXXXX,"})
            f.LstVwSkill.add() = packages::ReadSkillLine(line);
        f.LstVwSkill.sort();
    });
    QApplication::processEvents();
    // Sorting puts 120 at index 100 and 130 right behind it at 101, the two rows clicked below.
    ASSERT_EQ(rowOf("120"), 100);
    selectRow(5);
    for (int row : {100, 101}) {
        // visualItemRect is in viewport coordinates, so a row has to be scrolled into view before
        // a click at its centre can reach it. Ctrl adds the row to the selection and keeps row 5
        // in it.
        list->scrollToItem(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualItemRect(list->topLevelItem(row)).center());
    }
    QApplication::processEvents();
    EXPECT_EQ(f.LstVwSkill.selectedCount(), 3);
    saveScreenshot(window.get(), "skill-page-three-selected.png");
    popUp("NSkillDelete");
    // The two literals join into one string: a single message carries both the warning and the
    // question. The 1 in it counts row 5.
    EXPECT_EQ(ui.messages, std::vector<std::string>{"选中的特技中有1个是100号以前的原始特技，不能删除，将保留。\n"
                                                    "删除后无法恢复，确定要删除选中特技么？"});
    EXPECT_EQ(rowOf("120"), -1);
    EXPECT_EQ(rowOf("130"), -1);
    EXPECT_EQ(rowOf("5"), 5);
    EXPECT_EQ(list->topLevelItemCount(), 101);
}

// A level outside 1-4 opens as it is: the dialog shows it, says it is
// kept, and OK keeps it.
TEST_F(SkillPageWindow, TheDialogKeepsALevelOutsideItsListAndSaysSo)
{
    auto &f = *application->MainForm;
    gui::Bindings::instance().dispatch([&] {
        f.LstVwSkill.add() = packages::ReadSkillLine("140,远射,d,攻击,5,35,,,,,,,,,,,,OXXXXX,");
        f.LstVwSkill.sort();
    });
    QApplication::processEvents();
    const int row = rowOf("140");
    ASSERT_GE(row, 0);
    selectRow(row);
    bool seen = false;
    onDialog(
        [&](QDialog *d) {
            auto *level = child<QComboBox>(d, "CbBxLevel");
            auto *note = child<QLabel>(d, "LblSkillNote");
            auto *ok = child<QPushButton>(d, "BtnOK");
            ASSERT_TRUE(level && note && ok);
            // Level 5 matches no entry, so nothing is selected and the placeholder shows the value
            // instead.
            EXPECT_EQ(level->currentIndex(), -1);
            EXPECT_EQ(level->placeholderText(), "5");
            EXPECT_TRUE(note->isVisible());
            EXPECT_EQ(note->text(), QStringLiteral("特技等级“5”不在1～4之中，确定后保持原样。"));
            EXPECT_TRUE(ok->isEnabled());
            EXPECT_TRUE(testsupport::LayoutFaults(d).empty()) << testsupport::Listed(testsupport::LayoutFaults(d));
            saveScreenshot(d, "skill-dialog-kept-level.png");
            // Nothing is selected in the name, so the text is added to it: 远射 becomes 远射远程,
            // exactly eight bytes. This real edit shows that OK saves the row while the level
            // stays 5.
            commit(child<QLineEdit>(d, "EdName"), QStringLiteral("远程"));
            QTest::mouseClick(ok, Qt::LeftButton);
        },
        seen);
    emit list->itemDoubleClicked(list->topLevelItem(row), 0);
    QApplication::processEvents();
    EXPECT_TRUE(seen);
    EXPECT_EQ(packages::SkillLine(f.LstVwSkill.item(row)), "140,远射远程,d,攻击,5,35,,,,,,,,,,,,OXXXXX,");
}

namespace {

// Once skill rows 0-99 are complete, the note names only the block files
// still missing, with a blank before 后 as the tips have it.
TEST_F(SkillPageWindow, TheNoteNamesTheMissingFilesOnceTheRowsAreComplete)
{
    importCompleteSkillFile();
    QApplication::processEvents();
    auto *note = window->findChild<QLabel *>("LblSkillNotice");
    ASSERT_TRUE(note);
    // Just the end of the note is compared, so wording ahead of the file names can change without
    // failing the test.
    EXPECT_TRUE(note->text().endsWith(QStringLiteral("代码块文件 0090A000 和 0090A090 后才生效。")))
        << note->text().toStdString();
    saveScreenshot(window.get(), "skill-page-note-rows-complete.png");
}

}  // namespace
