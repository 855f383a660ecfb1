/*
 * Carries out the state changes of the controls. A setter typically compares the new value with
 * the old, stores it, raises the revision, and only then runs a handler, so the handler sees the
 * finished state and setting the same value again ends there. User actions such as click(), type()
 * and userSelect() go through these setters after their own checks. Grouped buttons reach their
 * fellows through the owner's control list, and the list view also stamps its changes with
 * revisions so that a front end can ask what to redraw.
 */
#include "forms/Controls.h"

#include "forms/TextLines.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>

namespace forms {

namespace {

// Number of UTF-8 code points in a text.
int utf8Length(const std::string &s)
{
    // Continuation bytes have the form 10xxxxxx; counting the other bytes counts characters, so a
    // three-byte Chinese character adds 1.
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

}  // namespace

// --- Edit -------------------------------------------------------------------

Edit::Edit(Form *owner, std::string name, std::string text) : Control(owner, std::move(name)), text_(std::move(text)) {}

void Edit::setText(std::string text)
{
    // The size is read first, because the text is moved away in the next call.
    const std::size_t end = text.size();
    edit(std::move(text), end);
}

void Edit::edit(std::string text, std::size_t caret)
{
    // Equal text leaves the caret alone and runs no handler, which also ends the recursion when
    // OnChange sets the text that already stands there.
    if (text == text_)
        return;
    caret_ = std::min(caret, text.size());
    text_ = std::move(text);
    touch();
    if (OnChange)
        OnChange();
}

bool Edit::type(char32_t key)
{
    if (!enabled() || readOnly_)
        return false;
    // The filter gets the key by reference and may replace it or zero it. It runs before the
    // backspace test, so it sees backspace as well.
    if (OnKeyPress)
        OnKeyPress(key);
    if (key == 0)
        return false;
    if (key == 8) {  // backspace
        // Backspace in an empty field still counts as taken, though nothing changes.
        if (text_.empty())
            return true;
        std::size_t i = text_.size() - 1;
        // Steps back over continuation bytes to the lead byte so that a whole character goes: for
        // a text of one three-byte character, i runs from 2 to 0 and the text becomes empty.
        while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80)
            --i;
        setText(text_.substr(0, i));
        return true;
    }
    // The limit counts characters, not bytes. Backspace was handled above, so a full field can
    // still be shortened.
    if (maxLength_ > 0 && utf8Length(text_) >= maxLength_)
        return false;
    std::string next = text_;
    next += Utf8Of(key);
    setText(std::move(next));
    return true;
}

MaskEdit::MaskEdit(Form *owner, std::string name, std::string text, std::string mask)
    : Edit(owner, std::move(name), std::move(text)), mask_(std::move(mask))
{
}

SpinEdit::SpinEdit(Form *owner, std::string name, int value, int minV, int maxV)
    : Edit(owner, std::move(name), std::to_string(value)), minValue(minV), maxValue(maxV)
{
}

namespace {

long long clampTo(const SpinEdit &spin, long long v)
{
    // Two zero bounds mean no range of its own; the value is then still held within int, which the
    // narrowing cast in value() relies on.
    return spin.minValue == 0 && spin.maxValue == 0
               ? std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())
               : std::clamp<long long>(v, spin.minValue, spin.maxValue);
}

}  // namespace

int SpinEdit::value() const
{
    const std::string &t = text();
    long long v = 0;
    const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole text must be one number: "12a", "+5" or a leading space gives the minimum, since
    // from_chars takes none of these to the end. On overflow it still moves p past the digits but
    // leaves v unset, so that case passes here and gets its value from the sign below.
    if (t.empty() || p != t.data() + t.size() || (ec != std::errc() && ec != std::errc::result_out_of_range))
        return minValue;
    // Digits beyond the integers stand at the nearer bound.
    if (ec == std::errc::result_out_of_range)
        v = t[0] == '-' ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    // With a range of 0 to 100, "250" reads as 100 and "-3" as 0; the text itself stays as typed.
    return static_cast<int>(clampTo(*this, v));
}

// Goes through setText, so OnChange runs only when the digits shown differ. clampText() thus turns
// "007" into "7" and reports it, though the value is the same.
void SpinEdit::setValue(int v) { setText(std::to_string(clampTo(*this, v))); }

// --- Memo -------------------------------------------------------------------

Memo::Memo(Form *owner, std::string name, std::vector<std::string> lines)
    : Control(owner, std::move(name)), lines_(std::move(lines))
{
}

void Memo::setLines(std::vector<std::string> lines)
{
    if (lines == lines_)
        return;
    lines_ = std::move(lines);
    touch();
    if (OnChange)
        OnChange();
}

std::string Memo::text() const
{
    // Each line gets its CR LF, the last one included: "a" and "b" give "a\r\nb\r\n", and no lines
    // give an empty text.
    std::string out;
    for (const auto &l : lines_) {
        out += l;
        out += "\r\n";
    }
    return out;
}

void Memo::setText(const std::string &text) { setLines(SplitLines(text)); }

// --- Label, Button, CheckBox, RadioButton -------------------------------------

Label::Label(Form *owner, std::string name, std::string caption) : Control(owner, std::move(name))
{
    setCaption(std::move(caption));
}

Button::Button(Form *owner, std::string name, std::string caption) : Control(owner, std::move(name))
{
    setCaption(std::move(caption));
}

void Button::click()
{
    if (enabled() && OnClick)
        OnClick();
}

CheckBox::CheckBox(Form *owner, std::string name, std::string caption, bool checked)
    : Control(owner, std::move(name)), checked_(checked)
{
    setCaption(std::move(caption));
}

void CheckBox::setChecked(bool on)
{
    if (on == checked_)
        return;
    checked_ = on;
    touch();
    if (OnClick)
        OnClick();
}

void CheckBox::click()
{
    // Only the user's click respects the disabled state; setChecked works on a disabled box too.
    if (enabled())
        setChecked(!checked_);
}

RadioButton::RadioButton(Form *owner, std::string name, std::string group, std::string caption, bool checked)
    : Control(owner, std::move(name)), group_(std::move(group)), checked_(checked)
{
    setCaption(std::move(caption));
}

void RadioButton::setChecked(bool on)
{
    if (on == checked_)
        return;
    checked_ = on;
    touch();
    // The fellows are cleared directly, not through setChecked, and before OnClick runs, so the
    // handler finds exactly this button checked in its group. A button without an owner has no
    // fellows to clear.
    if (on && owner()) {
        for (Control *c : owner()->controls()) {
            auto *other = dynamic_cast<RadioButton *>(c);
            if (other && other != this && other->group_ == group_ && other->checked_) {
                other->checked_ = false;
                other->touch();
            }
        }
    }
    // Unchecking runs no handler, unlike a check box.
    if (on && OnClick)
        OnClick();
}

// --- ComboBox, ListBox --------------------------------------------------------

ComboBox::ComboBox(Form *owner, std::string name, std::vector<std::string> items, int itemIndex)
    : Control(owner, std::move(name)), items_(std::move(items))
{
    // Checked against items_, since the parameter was moved from. An index outside the items
    // becomes -1, and so does the default.
    itemIndex_ = (itemIndex >= 0 && itemIndex < static_cast<int>(items_.size())) ? itemIndex : -1;
    defaultIndex_ = itemIndex_;
}

void ComboBox::setItems(std::vector<std::string> items)
{
    items_ = std::move(items);
    // The selection is kept by position, not by text: index 2 survives a new list of three items,
    // whatever they say, and becomes -1 with two.
    if (itemIndex_ >= static_cast<int>(items_.size()))
        itemIndex_ = -1;
    touch();
}

void ComboBox::addItem(std::string item)
{
    items_.push_back(std::move(item));
    touch();
}

void ComboBox::clearItems()
{
    items_.clear();
    itemIndex_ = -1;
    touch();
}

void ComboBox::setItemIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(items_.size()))
        index = -1;
    if (index == itemIndex_)
        return;
    itemIndex_ = index;
    touch();
}

void ComboBox::userSelect(int index)
{
    int before = itemIndex_;
    setItemIndex(index);
    // Compared after the call because an index out of range turns into -1; choosing the current
    // item again therefore runs nothing.
    if (itemIndex_ != before && OnChange)
        OnChange();
}

std::string ComboBox::text() const
{
    return itemIndex_ >= 0 ? items_[static_cast<std::size_t>(itemIndex_)] : std::string();
}

ListBox::ListBox(Form *owner, std::string name, std::vector<std::string> items)
    : Control(owner, std::move(name)), items_(std::move(items))
{
}

// --- ListView -----------------------------------------------------------------

ListView::ListView(Form *owner, std::string name, std::vector<ListColumn> columns, bool checkBoxes)
    : Control(owner, std::move(name)), columns_(std::move(columns)), checkBoxes_(checkBoxes)
{
    // Both stamps start at the first revision, so a caller asking for the changes since 0 is told
    // to draw everything.
    columnsAt_ = rowsAt_ = revision();
}

void ListView::setColumns(std::vector<ListColumn> columns)
{
    if (columns_ == columns)
        return;
    columns_ = std::move(columns);
    touch();
    // Taken after touch(), so the stamp is greater than any revision a front end read earlier.
    // changesSince() relies on this.
    columnsAt_ = revision();
}

void ListView::addColumn(std::string caption, int width)
{
    columns_.push_back({std::move(caption), width});
    touch();
    columnsAt_ = revision();
}

void ListView::rowChanged(int i)
{
    touch();
    // A row changed again right after itself (a row's cells one by one)
    // keeps one entry.
    if (!changedRows_.empty() && changedRows_.back().second == i)
        changedRows_.back().first = revision();
    else
        changedRows_.emplace_back(revision(), i);
    // Bounds the record: with 10 rows the 75th entry replaces it by one change of all rows, which
    // costs a full redraw but loses nothing.
    if (changedRows_.size() > items_.size() + 64)
        rowsChanged();
}

void ListView::rowsChanged()
{
    touch();
    rowsAt_ = revision();
    // The entries can go: a reader older than rowsAt_ is told that all rows changed, and a newer
    // one has already seen them.
    changedRows_.clear();
}

ListChanges ListView::changesSince(std::uint64_t revision) const
{
    ListChanges changes;
    changes.columns = columnsAt_ > revision;
    changes.rows = rowsAt_ > revision;
    // The list of single rows stays empty here, as any row may differ.
    if (changes.rows)
        return changes;
    // The binary search needs the stamps in ascending order. With entries (5, row 2), (6, row 0),
    // (8, row 2) and revision 5, it skips the first and the result is rows 0 and 2.
    const auto after = std::partition_point(changedRows_.begin(), changedRows_.end(),
                                            [revision](const auto &entry) { return entry.first <= revision; });
    for (auto entry = after; entry != changedRows_.end(); ++entry)
        changes.changed.push_back(entry->second);
    // A row changed, then another, then the first again has two entries, so duplicates are removed
    // after sorting.
    std::sort(changes.changed.begin(), changes.changed.end());
    changes.changed.erase(std::unique(changes.changed.begin(), changes.changed.end()), changes.changed.end());
    return changes;
}

ListItem &ListView::add()
{
    // The caller fills the row through the returned reference, which holds only until the rows are
    // next added to, removed or reordered.
    rowsChanged();
    items_.emplace_back();
    return items_.back();
}

void ListView::clear()
{
    if (!items_.empty()) {
        items_.clear();
        rowsChanged();
    }
}

void ListView::remove(int i)
{
    // Precondition: i is an existing row, 0 to count() - 1.
    items_.erase(items_.begin() + i);
    rowsChanged();
}

void ListView::setChecked(int i, bool on)
{
    auto &it = items_.at(static_cast<std::size_t>(i));
    if (it.Checked != on) {
        it.Checked = on;
        rowChanged(i);
    }
}

int ListView::selectedIndex() const
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].Selected)
            return static_cast<int>(i);
    return -1;
}

int ListView::selectedCount() const
{
    return static_cast<int>(
        std::count_if(items_.begin(), items_.end(), [](const ListItem &it) { return it.Selected; }));
}

void ListView::select(int i)
{
    // Only rows whose state flips are recorded, usually the old and the new selection. With -1 no
    // row matches, so all are deselected.
    for (std::size_t k = 0; k < items_.size(); ++k)
        if (items_[k].Selected != (static_cast<int>(k) == i)) {
            items_[k].Selected = static_cast<int>(k) == i;
            rowChanged(static_cast<int>(k));
        }
    touch();
}

void ListView::sort()
{
    // Negative means a comes first. Rows that compare equal keep their order, and the check and
    // selection travel with each row.
    if (OnCompare)
        std::stable_sort(items_.begin(), items_.end(),
                         [this](const ListItem &a, const ListItem &b) { return OnCompare(a, b) < 0; });
    else
        std::stable_sort(items_.begin(), items_.end(),
                         [](const ListItem &a, const ListItem &b) { return a.Caption < b.Caption; });
    rowsChanged();
}

void ListView::userToggle(int i)
{
    if (!enabled() || i < 0 || i >= count())
        return;
    // The handler runs for the user's toggle only; a call of setChecked from the program stays
    // silent.
    setChecked(i, !items_[static_cast<std::size_t>(i)].Checked);
    if (OnItemChecked)
        OnItemChecked(i);
}

// --- ValueListEditor, StringGrid, CheckListBox ----------------------------------

ValueListEditor::ValueListEditor(Form *owner, std::string name, std::string keyTitle, std::string valueTitle,
                                 std::vector<std::pair<std::string, std::string>> rows)
    : Control(owner, std::move(name)),
      keyTitle_(std::move(keyTitle)),
      valueTitle_(std::move(valueTitle)),
      rows_(std::move(rows))
{
}

std::string ValueListEditor::key(int row) const
{
    if (row == 0)
        return keyTitle_;
    if (row < 1 || row >= rowCount())
        return {};
    // Row 1 is entry 0, because row 0 holds the titles; rowCount() counts that title row too.
    return rows_[static_cast<std::size_t>(row - 1)].first;
}

std::string ValueListEditor::value(int row) const
{
    if (row == 0)
        return valueTitle_;
    if (row < 1 || row >= rowCount())
        return {};
    return rows_[static_cast<std::size_t>(row - 1)].second;
}

void ValueListEditor::setKey(int row, std::string text)
{
    // Row 0 is left out, so the titles keep their constructor values.
    if (row >= 1 && row < rowCount())
        set(rows_[static_cast<std::size_t>(row - 1)].first, std::move(text));
}

void ValueListEditor::setValue(int row, std::string text)
{
    if (row >= 1 && row < rowCount())
        set(rows_[static_cast<std::size_t>(row - 1)].second, std::move(text));
}

StringGrid::StringGrid(Form *owner, std::string name, int colCount, int rowCount, int fixedC, int fixedR)
    : Control(owner, std::move(name)),
      fixedCols(fixedC),
      fixedRows(fixedR),
      cols_(colCount),
      rows_(rowCount),
      cells_(static_cast<std::size_t>(colCount * rowCount))
{
}

void StringGrid::resize(int cols, int rows)
{
    std::vector<std::string> cells(static_cast<std::size_t>(cols * rows));
    // Copies the part both sizes share, reading with the old width and writing with the new. Going
    // from 3 to 4 columns, the cell in column 1 of row 2 moves from 2*3+1 = 7 to 2*4+1 = 9. So
    // cols_ and rows_ may change only afterwards.
    for (int r = 0; r < std::min(rows, rows_); ++r)
        for (int c = 0; c < std::min(cols, cols_); ++c)
            cells[static_cast<std::size_t>(r * cols + c)] = std::move(cells_[static_cast<std::size_t>(r * cols_ + c)]);
    cells_ = std::move(cells);
    cols_ = cols;
    rows_ = rows;
    touch();
}

std::string StringGrid::cell(int col, int row) const
{
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_)
        return {};
    return cells_[static_cast<std::size_t>(row * cols_ + col)];
}

void StringGrid::setCell(int col, int row, std::string text)
{
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_)
        return;
    set(cells_[static_cast<std::size_t>(row * cols_ + col)], std::move(text));
}

// The states are sized from items_, as the parameter is already moved from; this needs items_
// declared before states_.
CheckListBox::CheckListBox(Form *owner, std::string name, std::vector<std::string> items)
    : Control(owner, std::move(name)), items_(std::move(items)), states_(items_.size(), CheckState::Unchecked)
{
}

void CheckListBox::setItems(std::vector<std::string> items)
{
    items_ = std::move(items);
    // Keeps one state per item. Earlier checks are dropped, even for items that appear again.
    states_.assign(items_.size(), CheckState::Unchecked);
    touch();
}

bool CheckListBox::checked(int i) const
{
    // A grayed item counts as not checked.
    return i >= 0 && i < count() && states_[static_cast<std::size_t>(i)] == CheckState::Checked;
}

void CheckListBox::setChecked(int i, bool on) { setState(i, on ? CheckState::Checked : CheckState::Unchecked); }

CheckState CheckListBox::state(int i) const
{
    return (i >= 0 && i < count()) ? states_[static_cast<std::size_t>(i)] : CheckState::Unchecked;
}

void CheckListBox::setState(int i, CheckState s)
{
    if (i >= 0 && i < count())
        set(states_[static_cast<std::size_t>(i)], s);
}

// --- SpeedButton ------------------------------------------------------------------

SpeedButton::SpeedButton(Form *owner, std::string name, int groupIndex, bool allowAllUp, bool down, std::string parent)
    : Control(owner, std::move(name)),
      groupIndex_(groupIndex),
      parent_(std::move(parent)),
      allowAllUp_(allowAllUp),
      down_(down)
{
}

void SpeedButton::setDown(bool on)
{
    if (groupIndex_ == 0) {
        set(down_, false);  // a button outside a group never stays down
        return;
    }
    if (on == down_)
        return;
    // Refused so that the group keeps a button down; it is released only when another one is
    // pressed.
    if (!on && !allowAllUp_)
        return;
    down_ = on;
    touch();
    if (on && owner()) {
        for (Control *c : owner()->controls()) {
            auto *other = dynamic_cast<SpeedButton *>(c);
            if (other && other != this && other->groupIndex_ == groupIndex_ && other->parent_ == parent_ &&
                other->down_) {
                // Set directly, because setDown(false) would be refused in a group that may not be
                // all up.
                other->down_ = false;
                other->touch();
            }
        }
    }
}

void SpeedButton::click()
{
    if (!enabled())
        return;
    // In a group that may not be all up, clicking the button already down leaves it down, yet
    // OnClick still runs.
    if (groupIndex_ != 0)
        setDown(down_ ? false : true);
    if (OnClick)
        OnClick();
}

// --- Panel, ProgressBar, Image, pages, Timer ------------------------------------------

Panel::Panel(Form *owner, std::string name, std::string caption, std::uint32_t color)
    : Control(owner, std::move(name)), color_(color)
{
    setCaption(std::move(caption));
}

ProgressBar::ProgressBar(Form *owner, std::string name, int minV, int maxV)
    : Control(owner, std::move(name)), minValue(minV), maxValue(maxV)
{
}

void ProgressBar::setPosition(int p) { set(position_, std::clamp(p, minValue, maxValue)); }

Image::Image(Form *owner, std::string name, std::string picture)
    : Control(owner, std::move(name)), picture_(std::move(picture))
{
}

TabSheet::TabSheet(Form *owner, std::string name, std::string caption) : Control(owner, std::move(name))
{
    setCaption(std::move(caption));
}

PageControl::PageControl(Form *owner, std::string name) : Control(owner, std::move(name)) {}

void PageControl::setActivePageIndex(int i)
{
    // Page 0 is active from the start, so choosing it first runs no OnShow.
    if (i < 0 || i >= static_cast<int>(pages_.size()) || i == active_)
        return;
    set(active_, i);
    TabSheet *page = pages_[static_cast<std::size_t>(i)];
    if (page->OnShow)
        page->OnShow();
}

StatusBar::StatusBar(Form *owner, std::string name, std::vector<int> widths)
    : Control(owner, std::move(name)), widths_(std::move(widths)), texts_(widths_.size())
{
}

void StatusBar::setPanelText(int i, std::string text)
{
    // There is one text per width given at construction; an index outside them throws
    // std::out_of_range.
    auto &slot = texts_.at(static_cast<std::size_t>(i));
    if (slot != text) {
        slot = std::move(text);
        touch();
    }
}

Timer::Timer(Form *owner, std::string name, int interval, bool enabled)
    : Control(owner, std::move(name)), interval_(interval), enabled_(enabled), remaining_(interval)
{
}

void Timer::restart()
{
    remaining_ = interval_;
    // The count lets a front end that keeps its own clock notice that the countdown began anew.
    ++restarts_;
    touch();
}

void Timer::setInterval(int ms)
{
    if (ms == interval_)
        return;
    interval_ = ms;
    restart();
}

void Timer::setEnabled(bool on)
{
    if (on == enabled_)
        return;
    enabled_ = on;
    // Switching on begins a full interval, whatever was left when the timer was switched off.
    if (on)
        restart();
    else
        touch();
}

void Timer::advance(int ms)
{
    // With an interval of 100 and 30 remaining, advance(250) fires after 30, 130 and 230 ms and
    // leaves 80 remaining. The conditions are read again after each tick, so a handler can stop
    // the timer midway; without the test for a positive interval, an interval of 0 would loop
    // forever.
    while (enabled_ && interval_ > 0 && ms >= remaining_) {
        ms -= remaining_;
        // Reset before the tick, so that a restart made by the handler is not overwritten.
        remaining_ = interval_;
        fire();  // a handler that sets a new interval restarts the countdown itself
    }
    if (enabled_ && interval_ > 0)
        remaining_ -= ms;
}

}  // namespace forms
