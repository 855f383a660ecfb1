// The control kinds of the main window and the dialogs.
#pragma once

#include "forms/Control.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace forms {

// Key filter: receives each typed character; setting it to 0 drops it.
using KeyPressHandler = std::function<void(char32_t &key)>;
using Handler = std::function<void()>;

class Edit : public Control {
public:
    Edit(Form *owner, std::string name, std::string text = {});
    const std::string &text() const { return text_; }
    // Sets the text whole (a programmatic set is not cut to maxLength); fires OnChange when it changes.
    // The caret stands at its end.
    void setText(std::string text);
    // An edit of the user: the text as it stands after it and the caret (a
    // byte offset into it) that ends what the edit put in; fires OnChange
    // when the text changes.
    void edit(std::string text, std::size_t caret);
    // Where the caret stood after the last change of the text.
    std::size_t caret() const { return caret_; }
    int maxLength() const { return maxLength_; }  // characters; 0 = no limit
    void setMaxLength(int n) { set(maxLength_, n); }
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool on) { set(readOnly_, on); }
    // Typing: runs the key filter, then inserts the character at the end when
    // it was not dropped and the limit allows. Returns whether it was taken.
    bool type(char32_t key);

    Handler OnChange;
    KeyPressHandler OnKeyPress;

private:
    std::string text_;
    std::size_t caret_ = 0;
    int maxLength_ = 0;
    bool readOnly_ = false;
};

class MaskEdit : public Edit {
public:
    MaskEdit(Form *owner, std::string name, std::string text = {}, std::string mask = {});
    const std::string &editMask() const { return mask_; }
    // The character shown in place of each typed one; 0 shows the text in clear.
    char32_t passwordChar() const { return passwordChar_; }
    void setPasswordChar(char32_t c) { set(passwordChar_, c); }

private:
    std::string mask_;
    char32_t passwordChar_ = 0;
};

// An integer field with an inclusive range. Its value is the whole number in
// its text brought into the range (the minimum when the text is no number);
// leaving the field, and whatever reads the value for a use, show that
// number in place of the text typed.
class SpinEdit : public Edit {
public:
    SpinEdit(Form *owner, std::string name, int value = 0, int minValue = 0, int maxValue = 0);
    int value() const;
    // Shows `v`, brought into the range.
    void setValue(int v);
    // The text becomes the value it reads as.
    void clampText() { setValue(value()); }
    int minValue = 0;
    int maxValue = 0;  // both 0: no limits
};

class Memo : public Control {
public:
    Memo(Form *owner, std::string name, std::vector<std::string> lines = {});
    const std::vector<std::string> &lines() const { return lines_; }
    void setLines(std::vector<std::string> lines);
    // Lines joined with CR LF.
    std::string text() const;
    // Splits at CR, LF or CR LF.
    void setText(const std::string &text);
    // Whether Enter typed in the memo breaks the line; when not, Enter goes to
    // the window (its default button).
    bool wantReturns() const { return wantReturns_; }
    void setWantReturns(bool on) { set(wantReturns_, on); }
    Handler OnChange;
    KeyPressHandler OnKeyPress;

private:
    std::vector<std::string> lines_;
    bool wantReturns_ = true;
};

class Label : public Control {
public:
    Label(Form *owner, std::string name, std::string caption = {});
    Handler OnClick;
};

class Button : public Control {
public:
    Button(Form *owner, std::string name, std::string caption = {});
    // A click: runs OnClick when enabled.
    void click();
    Handler OnClick;
};

class CheckBox : public Control {
public:
    CheckBox(Form *owner, std::string name, std::string caption = {}, bool checked = false);
    bool checked() const { return checked_; }
    // Setting a new value fires OnClick, as the handlers expect; the same value changes nothing.
    void setChecked(bool on);
    // A user click: toggles (when enabled).
    void click();
    Handler OnClick;

private:
    bool checked_ = false;
};

// Radio buttons of one group (same group name in one form) exclude each other;
// a group may be all unchecked.
class RadioButton : public Control {
public:
    RadioButton(Form *owner, std::string name, std::string group, std::string caption = {}, bool checked = false);
    bool checked() const { return checked_; }
    void setChecked(bool on);
    void click()
    {
        if (enabled())
            setChecked(true);
    }
    const std::string &group() const { return group_; }
    Handler OnClick;

private:
    std::string group_;
    bool checked_ = false;
};

class ComboBox : public Control {
public:
    ComboBox(Form *owner, std::string name, std::vector<std::string> items = {}, int itemIndex = -1);
    const std::vector<std::string> &items() const { return items_; }
    void setItems(std::vector<std::string> items);  // keeps the index when still valid, else -1
    void addItem(std::string item);
    void clearItems();
    int itemIndex() const { return itemIndex_; }
    // The index the combo box was made with: its form default.
    int defaultIndex() const { return defaultIndex_; }
    // Any index outside the items becomes -1 (no selection). A programmatic
    // change runs no handler; a user's choice (userSelect) runs OnChange.
    void setItemIndex(int index);
    void userSelect(int index);
    // The selected item's text, empty without a selection.
    std::string text() const;
    Handler OnChange;

private:
    std::vector<std::string> items_;
    int itemIndex_ = -1;
    int defaultIndex_ = -1;
};

class ListBox : public Control {
public:
    ListBox(Form *owner, std::string name, std::vector<std::string> items = {});
    const std::vector<std::string> &items() const { return items_; }
    void setItems(std::vector<std::string> items) { set(items_, std::move(items)); }
    int itemIndex = -1;

private:
    std::vector<std::string> items_;
};

struct ListColumn {
    std::string caption;
    int width = 80;
    int tag = 0;       // free for the list's owner (the entity lists keep their sort rule here)
    int minWidth = 0;  // 0: no limit
    int maxWidth = 0;  // 0: no limit
    // Why the column's values have no effect in the game (its header is
    // marked); empty for the others.
    std::string withoutEffect;
    bool operator==(const ListColumn &) const = default;
};

struct ListItem {
    std::string Caption;
    std::vector<std::string> SubItems;
    bool Checked = false;
    bool Selected = false;
    // The list owner's own text for the row, never shown (the package list:
    // the package's file name).
    std::string Data;
    bool operator==(const ListItem &) const = default;
};

// What changed in a list view since one of its revisions (ListView::changesSince).
struct ListChanges {
    bool columns = false;  // its columns were set anew or added to
    // Rows were added, removed or reordered, or reached through
    // mutableItems(): any row may differ.
    bool rows = false;
    // Otherwise: the rows changed in place (mutableItem, setChecked,
    // select), ascending, each once.
    std::vector<int> changed;
};

class ListView : public Control {
public:
    ListView(Form *owner, std::string name, std::vector<ListColumn> columns = {}, bool checkBoxes = false);

    bool checkBoxes() const { return checkBoxes_; }
    const std::vector<ListColumn> &columns() const { return columns_; }
    void setColumns(std::vector<ListColumn> columns);
    void addColumn(std::string caption, int width = 80);
    bool multiSelect = false;

    // Read access does not count as a change; the mutable accessors do. A
    // row taken by mutableItem counts as changed once taken: it is changed
    // before anything shows the list again.
    const std::vector<ListItem> &items() const { return items_; }
    std::vector<ListItem> &mutableItems()
    {
        rowsChanged();
        return items_;
    }
    int count() const { return static_cast<int>(items_.size()); }
    const ListItem &item(int i) const { return items_.at(static_cast<std::size_t>(i)); }
    ListItem &mutableItem(int i)
    {
        ListItem &item = items_.at(static_cast<std::size_t>(i));
        rowChanged(i);
        return item;
    }
    // What changed since `revision` (a revision() taken earlier): a front
    // end that shows the list redraws that alone. A list whose rows changed
    // in place more often than it has rows since its rows last moved tells
    // them as rows changed (the record of them is bounded by its size).
    ListChanges changesSince(std::uint64_t revision) const;
    ListItem &add();  // appends an empty row
    void clear();
    void remove(int i);
    void setChecked(int i, bool on);
    // The first selected row, -1 when none.
    int selectedIndex() const;
    int selectedCount() const;
    void select(int i);  // selects row i only (-1: none)

    // Sorts with OnCompare (a stable sort), or by caption when none is set.
    void sort();
    std::function<int(const ListItem &, const ListItem &)> OnCompare;
    Handler OnDblClick;
    Handler OnClick;
    std::function<void(int row)> OnItemChecked;     // a user toggled a row's check box
    std::function<void(int column)> OnColumnClick;  // a user clicked a column header

    // A user toggling the check box of row i.
    void userToggle(int i);

private:
    void rowChanged(int i);
    void rowsChanged();
    std::vector<ListColumn> columns_;
    bool checkBoxes_;
    std::vector<ListItem> items_;
    std::uint64_t columnsAt_ = 0;  // the revision of the last change of the columns
    std::uint64_t rowsAt_ = 0;     // and of the rows as a whole
    // The rows changed in place since then, by the revision of their last
    // change, which rises along the record.
    std::vector<std::pair<std::uint64_t, int>> changedRows_;
};

// Key/value rows; row 0 is the title row, data row i + 1 holds entry i.
class ValueListEditor : public Control {
public:
    ValueListEditor(Form *owner, std::string name, std::string keyTitle = "Key", std::string valueTitle = "Value",
                    std::vector<std::pair<std::string, std::string>> rows = {});
    int rowCount() const { return static_cast<int>(rows_.size()) + 1; }
    // Row 0 gives the titles; rows 1 .. rowCount()-1 the entries. Out of range: empty.
    std::string key(int row) const;
    std::string value(int row) const;
    void setKey(int row, std::string text);
    void setValue(int row, std::string text);
    const std::vector<std::pair<std::string, std::string>> &entries() const { return rows_; }
    void setEntries(std::vector<std::pair<std::string, std::string>> rows) { set(rows_, std::move(rows)); }
    KeyPressHandler OnKeyPress;
    const std::string &keyTitle() const { return keyTitle_; }
    const std::string &valueTitle() const { return valueTitle_; }

private:
    std::string keyTitle_, valueTitle_;
    std::vector<std::pair<std::string, std::string>> rows_;
};

class StringGrid : public Control {
public:
    StringGrid(Form *owner, std::string name, int colCount, int rowCount, int fixedCols = 1, int fixedRows = 1);
    int colCount() const { return cols_; }
    int rowCount() const { return rows_; }
    void resize(int cols, int rows);
    int fixedCols, fixedRows;
    // Cells[col][row]; outside the grid: empty / ignored.
    std::string cell(int col, int row) const;
    void setCell(int col, int row, std::string text);
    KeyPressHandler OnKeyPress;

private:
    int cols_, rows_;
    std::vector<std::string> cells_;  // row-major
};

enum class CheckState { Unchecked, Checked, Grayed };

class CheckListBox : public Control {
public:
    CheckListBox(Form *owner, std::string name, std::vector<std::string> items = {});
    const std::vector<std::string> &items() const { return items_; }
    void setItems(std::vector<std::string> items);
    int count() const { return static_cast<int>(items_.size()); }
    bool checked(int i) const;
    void setChecked(int i, bool on);
    CheckState state(int i) const;
    void setState(int i, CheckState s);
    bool allowGrayed = false;
    Handler OnClickCheck;

private:
    std::vector<std::string> items_;
    std::vector<CheckState> states_;
};

// Flat tool-bar button. Buttons with the same non-zero group index on the same
// parent (the panel or group box that holds them, by its name) form a group in
// which at most one is down; with allowAllUp false exactly one. The same index
// on two parents makes two groups.
class SpeedButton : public Control {
public:
    SpeedButton(Form *owner, std::string name, int groupIndex = 0, bool allowAllUp = false, bool down = false,
                std::string parent = {});
    bool down() const { return down_; }
    // Programmatic press or release: no click handler runs. Pressing releases the
    // group's other buttons; releasing is refused in a group that may not be all up.
    void setDown(bool on);
    // A user click: changes the down state as the group allows, then runs OnClick.
    void click();
    int groupIndex() const { return groupIndex_; }
    const std::string &parent() const { return parent_; }
    bool allowAllUp() const { return allowAllUp_; }
    // The caption's colour, the toolkit's value 0x00BBGGRR.
    std::uint32_t fontColor() const { return fontColor_; }
    void setFontColor(std::uint32_t c) { set(fontColor_, c); }
    Handler OnClick;

private:
    int groupIndex_;
    std::string parent_;
    bool allowAllUp_;
    bool down_ = false;
    std::uint32_t fontColor_ = 0;
};

class Panel : public Control {
public:
    Panel(Form *owner, std::string name, std::string caption = {}, std::uint32_t color = 0x00F0F0F0);
    // Colours are the toolkit's values: 0x00BBGGRR.
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t c) { set(color_, c); }
    std::uint32_t fontColor() const { return fontColor_; }
    void setFontColor(std::uint32_t c) { set(fontColor_, c); }
    int width = 0;
    int height = 0;
    void setSize(int w, int h)
    {
        if (w != width || h != height) {
            width = w;
            height = h;
            touch();
        }
    }
    Handler OnClick;

private:
    std::uint32_t color_;
    std::uint32_t fontColor_ = 0;
};

class ProgressBar : public Control {
public:
    ProgressBar(Form *owner, std::string name, int minValue = 0, int maxValue = 100);
    int position() const { return position_; }
    void setPosition(int p);
    int minValue, maxValue;

private:
    int position_ = 0;
};

class Image : public Control {
public:
    Image(Form *owner, std::string name, std::string picture = {});
    const std::string &picture() const { return picture_; }  // file under the pictures folder
    void setPicture(std::string p) { set(picture_, std::move(p)); }
    bool animate() const { return animate_; }
    void setAnimate(bool on) { set(animate_, on); }
    int animationSpeed() const { return speed_; }
    void setAnimationSpeed(int s) { set(speed_, s); }
    Handler OnClick;

private:
    std::string picture_;
    bool animate_ = false;
    int speed_ = 100;
};

class TabSheet : public Control {
public:
    TabSheet(Form *owner, std::string name, std::string caption);
    Handler OnShow;  // the sheet became the active page
};

class PageControl : public Control {
public:
    PageControl(Form *owner, std::string name);
    void addPage(TabSheet *page)
    {
        pages_.push_back(page);
        touch();
    }
    const std::vector<TabSheet *> &pages() const { return pages_; }
    int activePageIndex() const { return active_; }
    // Makes page i active; when it changes, runs the new page's OnShow.
    void setActivePageIndex(int i);

private:
    std::vector<TabSheet *> pages_;
    int active_ = 0;
};

// A status bar of panels, each a text of a given width in pixels.
class StatusBar : public Control {
public:
    StatusBar(Form *owner, std::string name, std::vector<int> widths);
    int panelCount() const { return static_cast<int>(texts_.size()); }
    int panelWidth(int i) const { return widths_.at(static_cast<std::size_t>(i)); }
    const std::string &panelText(int i) const { return texts_.at(static_cast<std::size_t>(i)); }
    void setPanelText(int i, std::string text);

private:
    std::vector<int> widths_;
    std::vector<std::string> texts_;
};

// A timer: while enabled, OnTimer runs each time a full interval has passed.
// A new interval restarts the countdown; setting the interval it already has
// changes nothing. The front end (or a test) advances time.
class Timer : public Control {
public:
    Timer(Form *owner, std::string name, int interval = 1000, bool enabled = true);
    int interval() const { return interval_; }
    void setInterval(int ms);
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Increases whenever the countdown starts anew (new interval, switched on).
    std::uint64_t restarts() const { return restarts_; }
    // Milliseconds until the next tick.
    int remaining() const { return remaining_; }
    // Lets `ms` milliseconds pass, running OnTimer for each completed interval.
    void advance(int ms);
    // A tick from the front end's clock.
    void fire()
    {
        if (enabled_ && OnTimer)
            OnTimer();
    }
    Handler OnTimer;

private:
    void restart();
    int interval_;
    bool enabled_;
    int remaining_;
    std::uint64_t restarts_ = 0;
};

}  // namespace forms
