/*
 * Drives the form controls through their public calls and checks both the state they end in and
 * how often their handlers ran. Controls attach themselves to the Form passed to their
 * constructor, so the form is declared before them. Two paths matter throughout: setters called by
 * the program, and calls that stand for the user, such as click, userSelect, userToggle and type;
 * which of them runs a handler differs from control to control. Timers move only by advance, so no
 * test waits for a clock, and dialogs are answered by a ScriptedUi installed for a scope.
 */
#include "forms/Controls.h"
#include "forms/ScriptedUi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace forms;

// Unlike a combo box, a check box runs its handler for a programmatic change too, so code that
// fills a form must expect OnClick from setChecked.
TEST(CheckBox, NewValueFiresClickSameValueDoesNot)
{
    Form form("F");
    CheckBox box(&form, "CkBx");
    int clicks = 0;
    box.OnClick = [&] { ++clicks; };
    box.setChecked(true);
    box.setChecked(true);
    box.setChecked(false);
    // true fires, the second true changes nothing, false fires: two clicks from three calls. The
    // click below toggles the box back on and makes three.
    EXPECT_EQ(clicks, 2);
    box.click();
    EXPECT_TRUE(box.checked());
    EXPECT_EQ(clicks, 3);
    box.setEnabled(false);
    box.click();
    EXPECT_TRUE(box.checked()) << "a disabled box ignores clicks";
}

TEST(SpeedButton, GroupKeepsOneDownUnlessAllUpIsAllowed)
{
    Form form("F");
    // The arguments after the name are the group index, whether the whole group may be up, and
    // whether the button starts down. So A starts down in group 1, which must keep one button
    // down, while Log is alone in group 2 and may be released.
    SpeedButton a(&form, "A", 1, false, true), b(&form, "B", 1, false, false);
    SpeedButton log(&form, "Log", 2, true, false);
    SpeedButton plain(&form, "Plain");
    int clicks = 0;
    // Only A has a handler, so the presses of B leave the count alone. A's first click presses it,
    // its second changes nothing, and both count: 2.
    a.OnClick = [&] { ++clicks; };

    b.setDown(true);
    EXPECT_TRUE(b.down());
    EXPECT_FALSE(a.down());
    b.setDown(false);
    EXPECT_TRUE(b.down()) << "a group that may not be all up keeps its button";
    a.click();
    EXPECT_TRUE(a.down());
    EXPECT_FALSE(b.down());
    a.click();
    EXPECT_TRUE(a.down()) << "clicking the down button of such a group keeps it down";
    EXPECT_EQ(clicks, 2) << "every user click runs the handler";

    log.click();
    EXPECT_TRUE(log.down());
    log.click();
    EXPECT_FALSE(log.down());
    EXPECT_TRUE(a.down()) << "groups are independent";

    // A button without a group index has no down state to keep, so a click leaves it up.
    plain.click();
    EXPECT_FALSE(plain.down());
}

// A group is its index on its parent: the same index on two parents (the
// tool bar's edition switches, a group box's pair) makes two groups, and
// neither a click nor a programmatic press in one releases the other.
TEST(SpeedButton, TheSameIndexOnTwoParentsMakesTwoGroups)
{
    Form form("F");
    SpeedButton a(&form, "A", 1, false, true, "Bar"), b(&form, "B", 1, false, false, "Bar");
    SpeedButton c(&form, "C", 1, false, true, "Box"), d(&form, "D", 1, false, false, "Box");
    // Lists the names of the buttons that are down, in the fixed order A to D, so one string
    // checks both groups at once: "BC" means B is down in the first group and C in the second.
    auto state = [&] {
        std::string s;
        for (const SpeedButton *button : {&a, &b, &c, &d})
            s += button->down() ? button->name() : "";
        return s;
    };
    b.click();
    EXPECT_EQ(state(), "BC");
    d.click();
    EXPECT_EQ(state(), "BD");
    c.setDown(true);
    EXPECT_EQ(state(), "BC");
    a.setDown(true);
    EXPECT_EQ(state(), "AC");
}

TEST(ComboBox, IndexMayBeMinusOneAndOutOfRangeBecomesMinusOne)
{
    Form form("F");
    ComboBox combo(&form, "CbBx", {"a", "b", "c"}, 1);
    int changes = 0;
    combo.OnChange = [&] { ++changes; };
    EXPECT_EQ(combo.text(), "b");
    // Three items allow the indexes 0 to 2. With 7 the old choice of 1 is not kept: the index
    // becomes -1 and the text empty.
    combo.setItemIndex(7);
    EXPECT_EQ(combo.itemIndex(), -1);
    EXPECT_EQ(combo.text(), "");
    combo.setItemIndex(2);
    EXPECT_EQ(changes, 0) << "a programmatic choice runs no handler";
    combo.userSelect(0);
    EXPECT_EQ(changes, 1);
    // The index is 0 from the user's choice and 0 is valid in the one-item list too. Emptying the
    // list below leaves nothing to point at, so the index falls to -1.
    combo.setItems({"x"});
    EXPECT_EQ(combo.itemIndex(), 0);
    combo.setItemIndex(0);
    combo.setItems({});
    EXPECT_EQ(combo.itemIndex(), -1);
}

TEST(ValueListEditor, DataRowIPlusOneIsEntryI)
{
    Form form("F");
    ValueListEditor vle(&form, "VLE", "名称", "值", {{"k0", "v0"}, {"k1", "v1"}});
    // Row 0 holds the column titles, so two entries make three rows and row 2 is entry 1, "k1".
    // Code that walks entries() has to add one to reach the row.
    EXPECT_EQ(vle.rowCount(), 3);
    EXPECT_EQ(vle.key(0), "名称");
    EXPECT_EQ(vle.value(0), "值");
    EXPECT_EQ(vle.key(2), "k1");
    vle.setValue(1, "new");
    EXPECT_EQ(vle.entries()[0].second, "new");
    // The last row is 2, so a write to row 3 is dropped rather than adding an entry, and reads
    // outside the rows, -1 included, give an empty text.
    vle.setValue(3, "ignored");
    EXPECT_EQ(vle.value(3), "");
    EXPECT_EQ(vle.value(-1), "");
}

TEST(StringGrid, CellsByColumnThenRow)
{
    Form form("F");
    // Three columns by two rows: cell(2, 1) is the last cell, while cell(1, 2) asks for a third
    // row and reads as empty.
    StringGrid grid(&form, "Grid", 3, 2);
    grid.setCell(2, 1, "x");
    EXPECT_EQ(grid.cell(2, 1), "x");
    EXPECT_EQ(grid.cell(1, 2), "");
    // Outside the 3 by 2 grid, so it is ignored; the resize that follows must still find "x" where
    // it was.
    grid.setCell(5, 5, "outside");
    grid.resize(4, 3);
    EXPECT_EQ(grid.cell(2, 1), "x") << "resizing keeps the cells that remain";
}

TEST(ListView, RowsChecksSelectionAndSort)
{
    Form form("F");
    ListView view(&form, "LstVw", {{"编号", 40}}, true);
    for (const char *caption : {"10", "9", "100"}) {
        ListItem &row = view.add();
        row.Caption = caption;
        row.SubItems = {std::string("n") + caption};
    }
    int toggled = -1;
    view.OnItemChecked = [&](int r) { toggled = r; };
    view.userToggle(1);
    EXPECT_TRUE(view.item(1).Checked);
    EXPECT_EQ(toggled, 1);
    view.select(2);
    EXPECT_EQ(view.selectedIndex(), 2);

    // The captions are compared as numbers, giving 9, 10, 100; as texts they would come out 10,
    // 100, 9.
    view.OnCompare = [](const ListItem &a, const ListItem &b) { return std::stoi(a.Caption) - std::stoi(b.Caption); };
    view.sort();
    EXPECT_EQ(view.item(0).Caption, "9");
    EXPECT_EQ(view.item(2).Caption, "100");
    // Row "100" was selected at index 2 and stays there, so it is the check mark that shows a
    // state moving: "9" was checked at index 1 and is now at index 0.
    EXPECT_TRUE(view.item(2).Selected) << "rows carry their state when sorted";
    EXPECT_TRUE(view.item(0).Checked);

    auto before = view.revision();
    (void)view.items();
    EXPECT_EQ(view.revision(), before) << "reading is not a change";
    view.mutableItem(0).Caption = "8";
    EXPECT_GT(view.revision(), before);
}

// What a list tells of its changes since a revision taken earlier: the rows
// changed in place after it (each once, in order), not those before it; a
// change of its rows as a whole, or of its columns, as such; and, once the
// rows changed in place outnumber its rows, its rows as a whole.
TEST(ListView, TellsWhatChangedSinceARevision)
{
    Form form("F");
    ListView view(&form, "LstVw", {{"编号", 40}}, true);
    for (int i = 0; i < 10; ++i)
        view.add().Caption = std::to_string(i);
    // Taken after the ten rows were added, so those additions are not among the changes reported
    // since start.
    const std::uint64_t start = view.revision();
    EXPECT_EQ(view.changesSince(start).changed, std::vector<int>{});
    EXPECT_FALSE(view.changesSince(start).rows);
    EXPECT_TRUE(view.changesSince(0).rows) << "a list never seen changed whole";
    EXPECT_TRUE(view.changesSince(0).columns);

    view.mutableItem(7).Caption = "七";
    view.setChecked(2, true);
    view.mutableItem(7).SubItems = {"a"};
    const std::uint64_t middle = view.revision();
    view.select(4);
    view.setChecked(2, true);  // no change
    // Row 7 was changed first and again after row 2, yet it is listed once and the rows come in
    // ascending order. Setting row 2's check to the value it already has adds nothing, which is
    // why only row 4 is reported since middle.
    EXPECT_EQ(view.changesSince(start).changed, (std::vector<int>{2, 4, 7}));
    EXPECT_EQ(view.changesSince(middle).changed, std::vector<int>{4});
    view.select(5);
    EXPECT_EQ(view.changesSince(middle).changed, (std::vector<int>{4, 5}));
    EXPECT_FALSE(view.changesSince(start).rows || view.changesSince(start).columns);

    // The cases run in order on one list, so each starts from the rows and columns the previous
    // one left. Rows and columns are reported apart: a new column does not mark the rows as
    // changed, nor the other way round.
    const struct {
        const char *what;
        std::function<void()> change;
        bool rows, columns;
    } cases[] = {
        {"a row added", [&] { view.add(); }, true, false},
        {"a row removed", [&] { view.remove(0); }, true, false},
        {"the rows sorted", [&] { view.sort(); }, true, false},
        {"every row reached", [&] { (void)view.mutableItems(); }, true, false},
        {"a column added", [&] { view.addColumn("名称"); }, false, true},
        {"the columns set", [&] { view.setColumns({{"号", 40}}); }, false, true},
        {"more rows changed than it has", [&] {
             // A hundred changes fall on just two rows, but they outnumber the ten rows of the
             // list, so what comes back is a change of the rows as a whole instead of single
             // indexes.
             for (int k = 0; k < 100; ++k)
                 view.mutableItem(k % 2).Caption = std::to_string(k);
         }, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t before = view.revision();
        c.change();
        const ListChanges changes = view.changesSince(before);
        EXPECT_EQ(changes.rows, c.rows);
        EXPECT_EQ(changes.columns, c.columns);
        // Reaching a row through mutableItem raises the revision by one, even when the caption
        // written is the one already there. Asking since revision() - 1 therefore covers this
        // change alone, and the whole-list change before it must not show up again.
        view.mutableItem(1).Caption = "x";
        EXPECT_EQ(view.changesSince(view.revision() - 1).changed, std::vector<int>{1}) << "after it";
        EXPECT_FALSE(view.changesSince(view.revision() - 1).rows);
    }
}

TEST(RadioButton, GroupExcludesAndMayBeAllUnchecked)
{
    Form form("F");
    // The third argument names the group and the last one starts C checked. C sits alone in "h",
    // so presses in "g" must leave it on.
    RadioButton a(&form, "A", "g"), b(&form, "B", "g"), other(&form, "C", "h", "", true);
    a.setChecked(true);
    b.click();
    EXPECT_FALSE(a.checked());
    EXPECT_TRUE(b.checked());
    EXPECT_TRUE(other.checked());
    // Unlike a speed button in a group that may not be all up, a checked radio button can be
    // unchecked by the program, leaving none chosen.
    b.setChecked(false);
    EXPECT_FALSE(a.checked() || b.checked());
}

TEST(Timer, NewIntervalRestartsCountdownSameIntervalKeepsRhythm)
{
    Form form("F");
    Timer timer(&form, "TimerScan", 3000, true);
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };

    timer.advance(2999);
    EXPECT_EQ(ticks, 0);
    timer.advance(1);
    EXPECT_EQ(ticks, 1);

    // 2000 of the 3000 ms have passed. Setting the same interval keeps the 1000 left, so the next
    // 1000 bring the second tick; a restart would have needed 3000.
    timer.advance(2000);
    timer.setInterval(3000);  // same interval: nothing changes
    timer.advance(1000);
    EXPECT_EQ(ticks, 2);

    // Again 1000 ms are left, but a different interval discards them: the third tick comes 10000
    // ms after the change, not before.
    timer.advance(2000);
    timer.setInterval(10000);  // new interval: a full new countdown
    timer.advance(9999);
    EXPECT_EQ(ticks, 2);
    timer.advance(1);
    EXPECT_EQ(ticks, 3);

    // Time that passes while the timer is off is not saved up, so switching it on again brings no
    // late ticks.
    timer.setEnabled(false);
    timer.advance(50000);
    EXPECT_EQ(ticks, 3);
    timer.setEnabled(true);
    EXPECT_EQ(timer.remaining(), 10000) << "switching on starts a full countdown";
}

TEST(Timer, HandlerChangingIntervalTakesEffectAtOnce)
{
    Form form("F");
    Timer timer(&form, "T", 3000, true);
    int ticks = 0;
    timer.OnTimer = [&] {
        ++ticks;
        timer.setInterval(10000);
    };
    // One long step has to be split at the tick: the timer fires at 3000, the handler sets 10000,
    // and the remaining 9999 count against the new interval. One more millisecond reaches 13000
    // and the second tick. With the old interval kept, the step alone would have ticked four
    // times.
    timer.advance(12999);
    EXPECT_EQ(ticks, 1);
    timer.advance(1);
    EXPECT_EQ(ticks, 2);
}

TEST(Edit, KeyFilterAndLimitApplyToTypingOnly)
{
    Form form("F");
    Edit edit(&form, "Ed");
    edit.setMaxLength(2);
    // The filter receives the key by reference and rejects it by setting it to 0. It has to let 8,
    // the backspace, through, or the user could not delete.
    edit.OnKeyPress = [](char32_t &key) {
        if (key != 8 && (key < '0' || key > '9'))
            key = 0;
    };
    EXPECT_TRUE(edit.type('1'));
    EXPECT_FALSE(edit.type('a'));
    EXPECT_TRUE(edit.type('2'));
    // A digit passes the filter, but the text already has its two characters. Backspace still
    // works at the limit because it shortens the text.
    EXPECT_FALSE(edit.type('3'));
    EXPECT_EQ(edit.text(), "12");
    EXPECT_TRUE(edit.type(8));
    EXPECT_EQ(edit.text(), "1");
    edit.setText("12345");
    EXPECT_EQ(edit.text(), "12345") << "a programmatic text is kept whole";
}

// A spin edit's value is its text's whole number within its bounds (the
// minimum for a text that is none); clampText shows it.
TEST(SpinEdit, TheValueIsTheTextWithinTheBoundsAndClampingShowsIt)
{
    Form form("F");
    SpinEdit spin(&form, "Sp", 700, 700, 800);
    // A number too long for an integer is still a number: twenty nines give the upper bound 800,
    // not the minimum used for texts such as "abc".
    const struct {
        const char *text;
        int value;
    } cases[] = {{"750", 750},
                 {"999", 800},
                 {"5000", 800},
                 {"-5", 700},
                 {"abc", 700},
                 {"", 700},
                 {"7a", 700},
                 {"99999999999999999999", 800},
                 {"800", 800},
                 {"700", 700},
                 {"-99999999999999999999", 700}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        spin.setText(c.text);
        EXPECT_EQ(spin.value(), c.value);
        EXPECT_EQ(spin.text(), c.text) << "reading leaves the text";
        spin.clampText();
        EXPECT_EQ(spin.text(), std::to_string(c.value));
    }
    // setValue clamps before it writes the text, so 12 shows as 700 at once, with no clampText
    // needed.
    spin.setValue(12);
    EXPECT_EQ(spin.text(), "700");
    SpinEdit unbounded(&form, "Free");  // both bounds 0: none
    unbounded.setValue(-123456);
    EXPECT_EQ(unbounded.value(), -123456);
}

TEST(Form, FindsControlsByNameAndRefusesTwins)
{
    Form form("F");
    Edit edit(&form, "EdSoldLimit");
    EXPECT_EQ(form.find<Edit>("EdSoldLimit"), &edit);
    // The name matches but the type does not, so the result is null rather than a wrongly typed
    // pointer.
    EXPECT_EQ(form.find<CheckBox>("EdSoldLimit"), nullptr);
    // The name is registered during construction, so the constructor itself throws and the first
    // control keeps the name.
    EXPECT_THROW(Edit(&form, "EdSoldLimit"), std::logic_error);
}

TEST(ScriptedUi, RecordsAndAnswers)
{
    ScriptedUi ui;
    ScopedUi scope(ui);
    Form form("LevelForm");
    // Scripted answers are used up in order. The first confirm takes the false, and with none left
    // the second gets the default, true; likewise showModal gives the script's Ok once and Cancel
    // after that.
    ui.confirmAnswers = {false};
    ui.modalScripts.push_back([](Form &) { return ModalResult::Ok; });
    EXPECT_FALSE(forms::ui().confirm("?"));
    EXPECT_TRUE(forms::ui().confirm("?"));
    EXPECT_EQ(forms::ui().showModal(form), ModalResult::Ok);
    EXPECT_EQ(forms::ui().showModal(form), ModalResult::Cancel);
    forms::ui().sleep(600);
    EXPECT_EQ(ui.sleptMs, 600);
}
