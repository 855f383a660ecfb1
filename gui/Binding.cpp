#include "gui/Binding.h"

#include "gui/Text.h"

#include "forms/ScriptedUi.h"
#include "forms/Ui.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <exception>
#include <map>
#include <stdexcept>
#include <tuple>

namespace gui {

namespace {

// "#RRGGBB" of a toolkit colour 0x00BBGGRR.
QColor colour(std::uint32_t bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

// Runs a control's key filter on typed characters, and on every other way
// text comes in (a paste, a drop, an input method); drops what it refuses.
class KeyFilter : public QObject {
public:
    KeyFilter(QObject *parent, const forms::KeyPressHandler *handler) : QObject(parent), handler_(handler)
    {
        if (auto *line = qobject_cast<QLineEdit *>(parent)) {
            filterMenuPaste(line);
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(parent)) {
            filterMenuPaste(memo);
            // The memo's mouse and drops come to its viewport.
            memo->viewport()->installEventFilter(this);
        }
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!handler_ || !*handler_)
            return QObject::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::InputMethod:
            return !passing_ ? filterCommit(watched, static_cast<QInputMethodEvent *>(event))
                             : QObject::eventFilter(watched, event);
        // Text that comes in otherwise than by typing passes the filter as a
        // paste does: the middle button's paste of the X11 selection, a drop.
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton && editable() &&
                QGuiApplication::clipboard()->supportsSelection() &&
                !takes(QGuiApplication::clipboard()->text(QClipboard::Selection)))
                return true;
            return QObject::eventFilter(watched, event);
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return refusesDrop(static_cast<QDropEvent *>(event)) || QObject::eventFilter(watched, event);
        case QEvent::KeyPress:
            break;
        default:
            return QObject::eventFilter(watched, event);
        }
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Backspace)
            return !filterKey(*handler_, 8);
        // A paste brings characters as typing does: it goes ahead only when
        // the filter takes every one of them.
        if (key->matches(QKeySequence::Paste))
            return !takes(QGuiApplication::clipboard()->text());
        // Editing keys and the other shortcuts (Delete, Ctrl+A/C/X/Z, the
        // arrows) type nothing and are not filtered.
        const QString text = key->text();
        if (text.isEmpty() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return QObject::eventFilter(watched, event);
        for (char32_t c : text.toUcs4())
            if (typed(c) && !filterKey(*handler_, c))
                return true;
        return QObject::eventFilter(watched, event);
    }

private:
    // The characters of a text that comes in at once (a paste, a drop) pass
    // the filter one by one; the first it refuses stops the whole text.
    bool takes(const QString &text) const
    {
        for (char32_t c : text.toUcs4())
            if (typed(c) && !filterKey(*handler_, c))
                return false;
        return true;
    }

    // A drag of text the filter refuses is refused while it passes over the
    // edit, as the drop would be: the source learns that nothing takes it
    // there, drops nothing and keeps its text (a source that moves text
    // deletes it after a drop taken as a move). The filter's message is for
    // a drop made all the same; while the drag only passes, it stays quiet.
    bool refusesDrop(QDropEvent *event) const
    {
        if (!editable() || !event->mimeData()->hasText())
            return false;
        const QString text = event->mimeData()->text();
        if (event->type() == QEvent::Drop ? takes(text) : takesQuietly(text))
            return false;
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return true;
    }

    bool takesQuietly(const QString &text) const
    {
        forms::ScriptedUi quiet;
        struct Restore {
            forms::Ui *ui;
            ~Restore() { forms::setUi(ui); }
        } restore{forms::setUi(&quiet)};
        return takes(text);
    }

    // Whether the edit the filter serves takes text from the user at all.
    bool editable() const
    {
        if (auto *line = qobject_cast<QLineEdit *>(parent()))
            return !line->isReadOnly();
        if (auto *memo = qobject_cast<QPlainTextEdit *>(parent()))
            return !memo->isReadOnly();
        return true;
    }

    // The paste command of an edit's own context menu pastes through the
    // filter too.
    template <class TextWidget> void filterMenuPaste(TextWidget *edit)
    {
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(edit, &QWidget::customContextMenuRequested, this, [this, edit](const QPoint &at) {
            QMenu *menu = edit->createStandardContextMenu();
            if (QAction *paste = pasteAction(*menu)) {
                paste->disconnect();
                QObject::connect(paste, &QAction::triggered, edit, [this, edit] {
                    if (!handler_ || !*handler_ || takes(QGuiApplication::clipboard()->text()))
                        edit->paste();
                });
            }
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(edit->mapToGlobal(at));
        });
    }

    // The paste command of an edit's standard menu: the one with the paste shortcut.
    static QAction *pasteAction(const QMenu &menu)
    {
        const QString shortcut = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        for (QAction *action : menu.actions())
            if (action->objectName() == QStringLiteral("edit-paste") ||
                (!shortcut.isEmpty() && action->text().endsWith(QLatin1Char('\t') + shortcut)))
                return action;
        return nullptr;
    }

    // A character that typing inserts; control characters and Delete (0x7F) do not.
    static bool typed(char32_t c) { return c >= 0x20 && c != 0x7F; }

    // Text an input method commits (a Chinese input method sends no key
    // presses) passes the filter character by character, as if typed: what it
    // refuses is not inserted; the rest goes on with the event's pre-edit text.
    bool filterCommit(QObject *watched, QInputMethodEvent *event)
    {
        const QString commit = event->commitString();
        QString taken;
        for (char32_t c : commit.toUcs4())
            if (c < 0x20 || filterKey(*handler_, c))
                taken.append(QString::fromUcs4(&c, 1));
        if (taken == commit)
            return QObject::eventFilter(watched, event);
        QInputMethodEvent filtered(event->preeditString(), event->attributes());
        filtered.setCommitString(taken, event->replacementStart(), event->replacementLength());
        passing_ = true;
        QCoreApplication::sendEvent(watched, &filtered);
        passing_ = false;
        return true;
    }

    const forms::KeyPressHandler *handler_;
    bool passing_ = false;
};

// Table editors: the key filter also runs in the cell editor that a table
// opens, where the typed characters go while a cell is edited.
class FilteringDelegate : public QStyledItemDelegate {
public:
    FilteringDelegate(QObject *parent, const forms::KeyPressHandler *handler)
        : QStyledItemDelegate(parent), handler_(handler)
    {
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (editor)
            editor->installEventFilter(new KeyFilter(editor, handler_));
        return editor;
    }

private:
    const forms::KeyPressHandler *handler_;
};

class EditBinder : public Binder {
public:
    EditBinder(forms::Edit *edit, QLineEdit *w) : Binder(edit), edit_(edit), w_(w)
    {
        w->installEventFilter(new KeyFilter(w, &edit->OnKeyPress));
        QObject::connect(w, &QLineEdit::textEdited, w, [this](const QString &text) {
            QString t = text;
            int caret = w_->cursorPosition();
            // The limit holds for typing only; programmatic texts are kept whole.
            if (edit_->maxLength() > 0 && t.size() > edit_->maxLength()) {
                t = qs(edit_->text());
                caret = static_cast<int>(t.size());
                QSignalBlocker block(w_);
                w_->setText(t);
            }
            // The caret as a byte offset into the text's UTF-8.
            const std::size_t at = toStd(t.left(caret)).size();
            Bindings::instance().dispatch([this, t, at] { edit_->edit(toStd(t), at); });
        });
    }

protected:
    void pull() override
    {
        applyCommon(w_);
        QSignalBlocker block(w_);
        if (w_->text() != qs(edit_->text()))
            w_->setText(qs(edit_->text()));
        w_->setReadOnly(edit_->readOnly());
    }

private:
    forms::Edit *edit_;
    QLineEdit *w_;
};

// A spin edit: leaving it (or Enter) shows the number its text stands for,
// within its bounds.
class SpinEditBinder : public EditBinder {
public:
    SpinEditBinder(forms::SpinEdit *spin, QLineEdit *w) : EditBinder(spin, w)
    {
        QObject::connect(w, &QLineEdit::editingFinished, w,
                         [spin] { Bindings::instance().dispatch([spin] { spin->clampText(); }); });
    }
};

// Hands Enter on to the window instead of breaking the line (a memo that
// wants no returns): the dialog's default button takes it.
class ReturnToWindow : public QObject {
public:
    ReturnToWindow(QObject *parent, const forms::Memo *memo) : QObject(parent), memo_(memo) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && !memo_->wantReturns()) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                key->ignore();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const forms::Memo *memo_;
};

class MemoBinder : public Binder {
public:
    MemoBinder(forms::Memo *memo, QPlainTextEdit *w) : Binder(memo), memo_(memo), w_(w)
    {
        w->installEventFilter(new KeyFilter(w, &memo->OnKeyPress));
        w->installEventFilter(new ReturnToWindow(w, memo));
        QObject::connect(w, &QPlainTextEdit::textChanged, w, [this] {
            Bindings::instance().dispatch([this] { memo_->setText(toStd(w_->toPlainText())); });
        });
    }

protected:
    void pull() override
    {
        applyCommon(w_);
        QSignalBlocker block(w_);
        QString text = qs(memo_->text()).replace("\r\n", "\n");
        if (text.endsWith('\n'))
            text.chop(1);
        if (w_->toPlainText() != text) {
            // A text the program changes while the user types in it (cut to
            // its limit) keeps the cursor where it was.
            const int at = w_->textCursor().position();
            w_->setPlainText(text);
            if (w_->hasFocus()) {
                QTextCursor cursor = w_->textCursor();
                cursor.setPosition(std::min(at, static_cast<int>(text.size())));
                w_->setTextCursor(cursor);
            }
        }
    }

private:
    forms::Memo *memo_;
    QPlainTextEdit *w_;
};

class CheckBoxBinder : public Binder {
public:
    CheckBoxBinder(forms::CheckBox *box, QCheckBox *w) : Binder(box), box_(box), w_(w)
    {
        QObject::connect(w, &QCheckBox::clicked, w,
                         [this](bool on) { Bindings::instance().dispatch([this, on] { box_->setChecked(on); }); });
    }

protected:
    void pull() override
    {
        applyCommon(w_);
        QSignalBlocker block(w_);
        w_->setText(qs(box_->caption()));
        w_->setChecked(box_->checked());
    }

private:
    forms::CheckBox *box_;
    QCheckBox *w_;
};

class RadioBinder : public Binder {
public:
    RadioBinder(forms::RadioButton *button, QRadioButton *w) : Binder(button), button_(button), w_(w)
    {
        // Groups are kept by the controls; a Qt exclusive group could not be all unchecked.
        w->setAutoExclusive(false);
        QObject::connect(w, &QRadioButton::clicked, w,
                         [this](bool) { Bindings::instance().dispatch([this] { button_->click(); }); });
    }

protected:
    void pull() override
    {
        applyCommon(w_);
        QSignalBlocker block(w_);
        w_->setText(qs(button_->caption()));
        w_->setChecked(button_->checked());
    }

private:
    forms::RadioButton *button_;
    QRadioButton *w_;
};

class ComboBinder : public Binder {
public:
    ComboBinder(forms::ComboBox *combo, QComboBox *w) : Binder(combo), combo_(combo), w_(w)
    {
        QObject::connect(w, &QComboBox::activated, w, [this](int index) {
            Bindings::instance().dispatch([this, index] { combo_->userSelect(index); });
        });
    }

protected:
    void pull() override
    {
        applyCommon(w_);
        QSignalBlocker block(w_);
        QStringList items;
        for (const auto &i : combo_->items())
            items << qs(i);
        QStringList current;
        for (int i = 0; i < w_->count(); ++i)
            current << w_->itemText(i);
        if (current != items) {
            w_->clear();
            w_->addItems(items);
        }
        w_->setCurrentIndex(combo_->itemIndex());
    }

private:
    forms::ComboBox *combo_;
    QComboBox *w_;
};

class ListViewBinder : public Binder {
public:
    ListViewBinder(forms::ListView *view, QTreeWidget *w) : Binder(view), view_(view), w_(w)
    {
        w->setRootIsDecorated(false);
        w->setAllColumnsShowFocus(true);
        w->setSelectionMode(view->multiSelect ? QAbstractItemView::ExtendedSelection
                                              : QAbstractItemView::SingleSelection);
        QObject::connect(w, &QTreeWidget::itemChanged, w, [this](QTreeWidgetItem *item, int column) {
            if (column != 0 || !view_->checkBoxes())
                return;
            int row = w_->indexOfTopLevelItem(item);
            bool on = item->checkState(0) == Qt::Checked;
            if (row >= 0 && row < view_->count() && view_->item(row).Checked != on)
                Bindings::instance().dispatch([this, row] { view_->userToggle(row); });
        });
        QObject::connect(w, &QTreeWidget::itemSelectionChanged, w, [this] {
            if (pulling_)
                return;
            auto &items = view_->mutableItems();
            for (int i = 0; i < w_->topLevelItemCount() && i < static_cast<int>(items.size()); ++i)
                items[static_cast<std::size_t>(i)].Selected = w_->topLevelItem(i)->isSelected();
            seenItems_ = view_->revision();
            Bindings::instance().dispatch([this] {
                if (view_->OnClick)
                    view_->OnClick();
            });
        });
        QObject::connect(w, &QTreeWidget::itemDoubleClicked, w, [this](QTreeWidgetItem *, int) {
            Bindings::instance().dispatch([this] {
                if (view_->OnDblClick)
                    view_->OnDblClick();
            });
        });
    }

    // A list whose rows or columns a command changes (a load filling tens
    // of thousands of effects) is built once it has ended, not anew at
    // every step of it; texts changed in place follow as they change. A
    // list that did not change since it was shown costs nothing here.
    bool followsAfterWork() const override
    {
        const std::uint64_t revision = view_->revision();
        if (seenItems_ == revision)
            return false;
        if (askedAt_ != revision) {
            askedAt_ = revision;
            askedFollows_ = !shapeKept(view_->changesSince(seenItems_));
        }
        return askedFollows_;
    }

protected:
    void pull() override
    {
        applyCommon(w_);
        if (seenItems_ == view_->revision())
            return;
        const forms::ListChanges changes = view_->changesSince(seenItems_);
        pulling_ = true;
        QSignalBlocker block(w_);
        if (shapeKept(changes)) {
            // Same rows and columns: what changed since the last redraw
            // changes in place, so the list keeps its scroll position and
            // the widths the user gave it.
            const int columns = w_->columnCount();
            if (changes.rows) {
                for (int i = 0; i < view_->count(); ++i)
                    showRow(i, columns);
                countWidths();
            } else {
                for (int i : changes.changed) {
                    showRow(i, columns);
                    setWidth(i, rowWidth(i));
                }
            }
            if (changes.columns)
                markHeaders();
            seenItems_ = view_->revision();
            pulling_ = false;
            return;
        }
        QStringList headers;
        for (const auto &c : view_->columns())
            headers << qs(c.caption);
        w_->setColumnCount(columnsAfter(changes));
        w_->setHeaderLabels(headers);
        markHeaders();
        // A header that draws finds where each resized section lies, over
        // every section before it: thousands of columns (an item's
        // parameters) would take minutes. It draws them once, after.
        QHeaderView *header = w_->header();
        const bool drawing = header->updatesEnabled();
        header->setUpdatesEnabled(false);
        for (int i = 0; i < static_cast<int>(view_->columns().size()); ++i)
            w_->setColumnWidth(i, view_->columns()[static_cast<std::size_t>(i)].width);
        header->setUpdatesEnabled(drawing);
        w_->clear();
        QList<QTreeWidgetItem *> rows;
        for (const auto &item : view_->items()) {
            auto *row = new QTreeWidgetItem;
            row->setText(0, qs(item.Caption));
            for (std::size_t k = 0; k < item.SubItems.size(); ++k)
                row->setText(static_cast<int>(k + 1), qs(item.SubItems[k]));
            if (view_->checkBoxes())
                row->setCheckState(0, item.Checked ? Qt::Checked : Qt::Unchecked);
            rows << row;
        }
        w_->addTopLevelItems(rows);
        // The new rows are not selected: only the selected ones are told,
        // since each goes through the selection model.
        for (int i = 0; i < rows.size(); ++i)
            if (view_->items()[static_cast<std::size_t>(i)].Selected)
                rows[i]->setSelected(true);
        countWidths();
        seenItems_ = view_->revision();
        pulling_ = false;
    }

private:
    // The columns row i needs: its caption's and one per sub-item.
    int rowWidth(int i) const { return 1 + static_cast<int>(view_->item(i).SubItems.size()); }
    // The columns the list needs after `changes`: one per column caption,
    // and as many as its widest row needs (the rows' widths as shown
    // updated by the rows changed in place, unless any row may differ).
    int columnsAfter(const forms::ListChanges &changes) const
    {
        int columns = std::max<int>(1, static_cast<int>(view_->columns().size()));
        if (changes.rows) {
            for (int i = 0; i < view_->count(); ++i)
                columns = std::max(columns, rowWidth(i));
            return columns;
        }
        std::map<int, int> widths = rowsOfWidth_;
        for (int i : changes.changed) {
            const int before = widths_[static_cast<std::size_t>(i)];
            if (--widths[before] == 0)
                widths.erase(before);
            ++widths[rowWidth(i)];
        }
        return widths.empty() ? columns : std::max(columns, widths.rbegin()->first);
    }
    // Whether the widget, after `changes`, still has the list's rows and
    // columns: the texts then change in place.
    bool shapeKept(const forms::ListChanges &changes) const
    {
        if (w_->topLevelItemCount() != view_->count())
            return false;
        if (changes.columns)
            for (int i = 0; i < static_cast<int>(view_->columns().size()); ++i)
                if (i >= w_->columnCount() ||
                    w_->headerItem()->text(i) != qs(view_->columns()[static_cast<std::size_t>(i)].caption))
                    return false;
        return w_->columnCount() == columnsAfter(changes);
    }
    // Writes row i's texts, check box and selection into its widget row
    // of `columns` columns.
    void showRow(int i, int columns)
    {
        const auto &item = view_->items()[static_cast<std::size_t>(i)];
        QTreeWidgetItem *row = w_->topLevelItem(i);
        row->setText(0, qs(item.Caption));
        for (int k = 1; k < columns; ++k)
            row->setText(k, static_cast<std::size_t>(k - 1) < item.SubItems.size()
                                ? qs(item.SubItems[static_cast<std::size_t>(k - 1)])
                                : QString());
        if (view_->checkBoxes())
            row->setCheckState(0, item.Checked ? Qt::Checked : Qt::Unchecked);
        if (row->isSelected() != item.Selected)
            row->setSelected(item.Selected);
    }
    // The rows' widths as shown, counted anew from every row.
    void countWidths()
    {
        widths_.assign(static_cast<std::size_t>(view_->count()), 0);
        rowsOfWidth_.clear();
        for (int i = 0; i < view_->count(); ++i) {
            widths_[static_cast<std::size_t>(i)] = rowWidth(i);
            ++rowsOfWidth_[rowWidth(i)];
        }
    }
    void setWidth(int i, int width)
    {
        int &shown = widths_[static_cast<std::size_t>(i)];
        if (shown == width)
            return;
        if (--rowsOfWidth_[shown] == 0)
            rowsOfWidth_.erase(shown);
        ++rowsOfWidth_[width];
        shown = width;
    }
    // A column whose values have no effect in the game: its header in the
    // notes' colour, its tool tip saying why.
    void markHeaders()
    {
        for (int i = 0; i < static_cast<int>(view_->columns().size()); ++i) {
            const std::string &inert = view_->columns()[static_cast<std::size_t>(i)].withoutEffect;
            w_->headerItem()->setToolTip(i, tipText(inert));
            w_->headerItem()->setForeground(i, inert.empty() ? w_->palette().text() : QBrush(Qt::darkRed));
        }
    }

    forms::ListView *view_;
    QTreeWidget *w_;
    std::uint64_t seenItems_ = 0;  // the list's revision the widget shows
    // The columns each row shown needs, and the number of rows that need
    // each number of columns.
    std::vector<int> widths_;
    std::map<int, int> rowsOfWidth_;
    // followsAfterWork's answer for the list's revision it was asked at.
    mutable std::uint64_t askedAt_ = 0;
    mutable bool askedFollows_ = false;
    bool pulling_ = false;
};

class ValueListBinder : public Binder {
public:
    ValueListBinder(forms::ValueListEditor *vle, QTableWidget *w) : Binder(vle), vle_(vle), w_(w)
    {
        w->verticalHeader()->hide();
        // The value column takes the width the key column leaves, however
        // narrow: a stretched last section never shrinks below the size it
        // had when the stretch began, so it begins at the least size.
        w->setColumnCount(2);
        w->horizontalHeader()->resizeSection(1, w->horizontalHeader()->minimumSectionSize());
        w->horizontalHeader()->setStretchLastSection(true);
        w->installEventFilter(new KeyFilter(w, &vle->OnKeyPress));
        w->setItemDelegate(new FilteringDelegate(w, &vle->OnKeyPress));
        QObject::connect(w, &QTableWidget::cellChanged, w, [this](int row, int column) {
            if (column != 1)
                return;
            QString text = w_->item(row, column)->text();
            Bindings::instance().dispatch([this, row, text] { vle_->setValue(row + 1, toStd(text)); });
        });
    }

protected:
    void pull() override
    {
        applyCommon(w_);
        QSignalBlocker block(w_);
        w_->setHorizontalHeaderLabels({qs(vle_->keyTitle()), qs(vle_->valueTitle())});
        w_->setRowCount(vle_->rowCount() - 1);
        for (int r = 1; r < vle_->rowCount(); ++r) {
            auto *key = new QTableWidgetItem(qs(vle_->key(r)));
            key->setFlags(key->flags() & ~Qt::ItemIsEditable);
            w_->setItem(r - 1, 0, key);
            w_->setItem(r - 1, 1, new QTableWidgetItem(qs(vle_->value(r))));
        }
    }

private:
    forms::ValueListEditor *vle_;
    QTableWidget *w_;
};

class GridBinder : public Binder {
public:
    GridBinder(forms::StringGrid *grid, QTableWidget *w) : Binder(grid), grid_(grid), w_(w)
    {
        w->verticalHeader()->hide();
        w->horizontalHeader()->hide();
        w->installEventFilter(new KeyFilter(w, &grid->OnKeyPress));
        w->setItemDelegate(new FilteringDelegate(w, &grid->OnKeyPress));
        QObject::connect(w, &QTableWidget::cellChanged, w, [this](int row, int column) {
            QString text = w_->item(row, column)->text();
            Bindings::instance().dispatch([this, row, column, text] { grid_->setCell(column, row, toStd(text)); });
        });
    }

protected:
    void pull() override
    {
        applyCommon(w_);
        QSignalBlocker block(w_);
        // The values of a grid without effect in the marks' colour, as a
        // marked edit's.
        const bool marked = !grid_->withoutEffect().empty();
        w_->setRowCount(grid_->rowCount());
        w_->setColumnCount(grid_->colCount());
        for (int r = 0; r < grid_->rowCount(); ++r)
            for (int c = 0; c < grid_->colCount(); ++c) {
                auto *item = new QTableWidgetItem(qs(grid_->cell(c, r)));
                if (r < grid_->fixedRows || c < grid_->fixedCols) {
                    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                    item->setBackground(QColor(0xEC, 0xEC, 0xEC));
                } else if (marked) {
                    item->setForeground(QColor(Qt::darkRed));
                }
                w_->setItem(r, c, item);
            }
    }

private:
    forms::StringGrid *grid_;
    QTableWidget *w_;
};

class CheckListBinder : public Binder {
public:
    CheckListBinder(forms::CheckListBox *list, QListWidget *w) : Binder(list), list_(list), w_(w)
    {
        QObject::connect(w, &QListWidget::itemChanged, w, [this](QListWidgetItem *item) {
            int i = w_->row(item);
            auto state = item->checkState() == Qt::Checked            ? forms::CheckState::Checked
                         : item->checkState() == Qt::PartiallyChecked ? forms::CheckState::Grayed
                                                                      : forms::CheckState::Unchecked;
            Bindings::instance().dispatch([this, i, state] {
                list_->setState(i, state);
                if (list_->OnClickCheck)
                    list_->OnClickCheck();
            });
        });
    }

protected:
    void pull() override
    {
        applyCommon(w_);
        QSignalBlocker block(w_);
        w_->clear();
        for (int i = 0; i < list_->count(); ++i) {
            auto *item = new QListWidgetItem(qs(list_->items()[static_cast<std::size_t>(i)]), w_);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            auto st = list_->state(i);
            item->setCheckState(st == forms::CheckState::Checked  ? Qt::Checked
                                : st == forms::CheckState::Grayed ? Qt::PartiallyChecked
                                                                  : Qt::Unchecked);
        }
    }

private:
    forms::CheckListBox *list_;
    QListWidget *w_;
};

class SpeedButtonBinder : public Binder {
public:
    SpeedButtonBinder(forms::SpeedButton *button, QToolButton *w) : Binder(button), button_(button), w_(w)
    {
        w->setAutoRaise(true);
        w->setCheckable(button->groupIndex() != 0);
        // A button of a group shows plainly whether it is down.
        if (w->isCheckable())
            w->setStyleSheet(w->styleSheet() + QStringLiteral(" QToolButton:checked { background-color: #C6D9F1;"
                                                              " border: 1px solid #35609C; border-radius: 2px; }"));
        QObject::connect(w, &QToolButton::clicked, w, [this] {
            Bindings::instance().dispatch([this] { button_->click(); });
            // The widget toggles itself on every click; a button that stays
            // down (clicked again in a group that cannot be all up) changes
            // nothing in its control, so its state is shown again here.
            QSignalBlocker block(w_);
            w_->setChecked(button_->down());
        });
    }

protected:
    void pull() override
    {
        applyCommon(w_);
        QSignalBlocker block(w_);
        if (!button_->caption().empty())
            w_->setText(qs(button_->caption()));
        w_->setChecked(button_->down());
        // The font colour is the enabled button's: a disabled one keeps the
        // style's disabled text, as every other disabled control shows it.
        QPalette pal = w_->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            pal.setColor(group, QPalette::ButtonText, colour(button_->fontColor()));
        w_->setPalette(pal);
    }

private:
    forms::SpeedButton *button_;
    QToolButton *w_;
};

class ButtonBinder : public Binder {
public:
    ButtonBinder(forms::Button *button, QPushButton *w) : Binder(button), button_(button), w_(w)
    {
        QObject::connect(w, &QPushButton::clicked, w,
                         [this] { Bindings::instance().dispatch([this] { button_->click(); }); });
    }

protected:
    void pull() override
    {
        applyCommon(w_);
        w_->setText(qs(button_->caption()));
    }

private:
    forms::Button *button_;
    QPushButton *w_;
};

// Panels and labels: a caption, colours, and a click.
class ClickableLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        if (onClick)
            onClick();
    }
};

class PanelBinder : public Binder {
public:
    PanelBinder(forms::Panel *panel, ClickableLabel *w) : Binder(panel), panel_(panel), w_(w)
    {
        w->setAutoFillBackground(true);
        w->onClick = [this] {
            Bindings::instance().dispatch([this] {
                if (panel_->OnClick)
                    panel_->OnClick();
            });
        };
    }

protected:
    void pull() override
    {
        applyCommon(w_);
        w_->setText(qs(panel_->caption()));
        QPalette pal = w_->palette();
        pal.setColor(QPalette::Window, colour(panel_->color()));
        pal.setColor(QPalette::WindowText, colour(panel_->fontColor()));
        w_->setPalette(pal);
    }

private:
    forms::Panel *panel_;
    ClickableLabel *w_;
};

class LabelBinder : public Binder {
public:
    LabelBinder(forms::Label *label, ClickableLabel *w) : Binder(label), label_(label), w_(w)
    {
        w->onClick = [this] {
            Bindings::instance().dispatch([this] {
                if (label_->OnClick)
                    label_->OnClick();
            });
        };
        if (label->OnClick)
            w->setCursor(Qt::PointingHandCursor);
    }

protected:
    void pull() override
    {
        applyCommon(w_);
        w_->setText(qs(label_->caption()));
    }

private:
    forms::Label *label_;
    ClickableLabel *w_;
};

class ProgressBinder : public Binder {
public:
    ProgressBinder(forms::ProgressBar *bar, QProgressBar *w) : Binder(bar), bar_(bar), w_(w) {}

protected:
    void pull() override
    {
        applyCommon(w_);
        w_->setRange(bar_->minValue, bar_->maxValue);
        w_->setValue(bar_->position());
    }

private:
    forms::ProgressBar *bar_;
    QProgressBar *w_;
};

class TimerBinder : public Binder {
public:
    TimerBinder(forms::Timer *timer, QWidget *owner) : Binder(timer), timer_(timer), qt_(new QTimer(owner))
    {
        QObject::connect(qt_, &QTimer::timeout, qt_,
                         [this] { Bindings::instance().dispatch([this] { timer_->fire(); }); });
    }

protected:
    void pull() override
    {
        // A new interval restarts the countdown; the same interval keeps the rhythm.
        if (!timer_->enabled()) {
            qt_->stop();
        } else if (!qt_->isActive() || restarts_ != timer_->restarts()) {
            qt_->start(timer_->interval());
        }
        restarts_ = timer_->restarts();
    }

private:
    forms::Timer *timer_;
    QTimer *qt_;
    std::uint64_t restarts_ = 0;
};

class GenericBinder : public Binder {
public:
    GenericBinder(forms::Control *control, QWidget *w) : Binder(control), w_(w) {}

protected:
    void pull() override { applyCommon(w_); }

private:
    QPointer<QWidget> w_;
};

// The control kinds: for each, the widget that shows it and the binder
// between the two. make() takes the first entry of a control's kind; bind()
// takes the first entry of its kind whose widget matches, and refuses a widget
// that no entry of the kind takes. A kind derived from another comes first.
template <class C, class W, class B> struct Kind {
    using Control = C;
    using Widget = W;
    using Binder = B;
};
using Kinds = std::tuple<
    Kind<forms::SpinEdit, QLineEdit, SpinEditBinder>,
    Kind<forms::Edit, QLineEdit, EditBinder>,  // MaskEdit, rules' RangedEdit too
    Kind<forms::Memo, QPlainTextEdit, MemoBinder>, Kind<forms::CheckBox, QCheckBox, CheckBoxBinder>,
    Kind<forms::RadioButton, QRadioButton, RadioBinder>, Kind<forms::ComboBox, QComboBox, ComboBinder>,
    Kind<forms::ListBox, QWidget, GenericBinder>,  // not shown: the list behind the skill rows
    Kind<forms::ListView, QTreeWidget, ListViewBinder>, Kind<forms::ValueListEditor, QTableWidget, ValueListBinder>,
    Kind<forms::StringGrid, QTableWidget, GridBinder>, Kind<forms::CheckListBox, QListWidget, CheckListBinder>,
    Kind<forms::SpeedButton, QToolButton, SpeedButtonBinder>, Kind<forms::Button, QPushButton, ButtonBinder>,
    Kind<forms::Panel, ClickableLabel, PanelBinder>,
    Kind<forms::Panel, QWidget, GenericBinder>,  // a frame holding other widgets
    Kind<forms::Label, ClickableLabel, LabelBinder>, Kind<forms::ProgressBar, QProgressBar, ProgressBinder>,
    Kind<forms::Image, QWidget, GenericBinder>, Kind<forms::TabSheet, QWidget, GenericBinder>,
    Kind<forms::PageControl, QTabWidget, GenericBinder>,
    Kind<forms::Timer, QWidget, TimerBinder>>;  // the widget owns the timer

// Calls visit.template operator()<Kind>() for every kind, in order.
template <class Visit> void forEachKind(Visit &&visit)
{
    [&]<class... K>(std::tuple<K...> *) { (visit.template operator()<K>(), ...); }(static_cast<Kinds *>(nullptr));
}

}  // namespace

bool filterKey(const forms::KeyPressHandler &handler, char32_t key)
{
    char32_t k = key;
    if (handler)
        handler(k);
    return k != 0;
}

namespace {

class DoubleClickFilter : public QObject {
public:
    DoubleClickFilter(QObject *parent, std::function<void()> handler) : QObject(parent), handler_(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            Bindings::instance().dispatch(handler_);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> handler_;
};

}  // namespace

void onDoubleClick(QWidget *widget, std::function<void()> handler)
{
    widget->installEventFilter(new DoubleClickFilter(widget, std::move(handler)));
}

void Binder::refresh(bool force)
{
    if (!force && seen_ == control_->revision())
        return;
    seen_ = control_->revision();
    pull();
}

void Binder::applyCommon(QWidget *w)
{
    if (!w)
        return;
    w->setEnabled(control_->enabled());
    // A setting of a rule without effect keeps working as a setting and is
    // marked: its text in the notes' colour, its tool tip saying why.
    const std::string &inert = control_->withoutEffect();
    w->setToolTip(tipText(inert.empty()              ? control_->hint()
                          : control_->hint().empty() ? inert
                                                     : control_->hint() + "\n" + inert));
    const char *kind = qobject_cast<QCheckBox *>(w)      ? "QCheckBox"
                       : qobject_cast<QRadioButton *>(w) ? "QRadioButton"
                       : qobject_cast<QLineEdit *>(w)    ? "QLineEdit"
                       : qobject_cast<QComboBox *>(w)    ? "QComboBox"
                                                         : nullptr;
    if (kind && (!inert.empty() || w->property("withoutEffect").toBool())) {
        w->setStyleSheet(inert.empty() ? QString() : QString("%1:enabled { color: maroon; }").arg(kind));
        w->setProperty("withoutEffect", !inert.empty());
    }
    if (w->parentWidget())  // a child shows with its window
        w->setVisible(control_->visible());
}

Bindings &Bindings::instance()
{
    static Bindings bindings;
    return bindings;
}

void Bindings::dispatch(const std::function<void()> &handler)
{
    ++dispatching_;
    try {
        handler();
    } catch (const std::exception &e) {
        forms::ui().showError(e.what());
    } catch (...) {
        forms::ui().showError("");
    }
    --dispatching_;
    // A handler that ran from the message pump of another one (a timer, a
    // click) redraws as that pump does.
    refresh(dispatching_ > 0);
}

void Bindings::refreshAll() { refresh(false); }

void Bindings::refreshDuringWork() { refresh(true); }

void Bindings::refresh(bool duringWork)
{
    if (refreshing_)
        return;
    refreshing_ = true;
    for (std::size_t i = 0; i < windows_.size(); ++i)
        if (windows_[i].window)
            windows_[i].form->beforeRedraw();
    // By index: a widget shown by the refresh may build a page, whose
    // binders are added (and drawn from their controls) meanwhile.
    for (std::size_t i = 0; i < binders_.size(); ++i)
        if (!duringWork || !binders_[i]->followsAfterWork())
            binders_[i]->refresh();
    for (auto &w : windows_) {
        if (w.window && w.seen != w.form->revision()) {
            w.seen = w.form->revision();
            w.window->setWindowTitle(qs(w.form->caption()));
        }
    }
    refreshing_ = false;
}

void Bindings::clear()
{
    binders_.clear();
    windows_.clear();
}

void Bindings::unbind(const forms::Form &form)
{
    std::erase_if(binders_, [&form](const std::unique_ptr<Binder> &b) { return b->control()->owner() == &form; });
    std::erase_if(windows_, [&form](const WindowBinding &w) { return w.form == &form; });
}

void Bindings::add(std::unique_ptr<Binder> binder)
{
    binder->refresh(true);
    binders_.push_back(std::move(binder));
}

void Bindings::bindWindow(forms::Form &form, QWidget *window)
{
    window->setWindowTitle(qs(form.caption()));
    windows_.push_back({&form, window, form.revision()});
}

QWidget *Bindings::bind(forms::Control &control, QWidget *widget)
{
    widget->setObjectName(qs(control.name()));
    std::unique_ptr<Binder> binder;
    bool known = false;
    forEachKind([&]<class Kind>() {
        auto *c = dynamic_cast<typename Kind::Control *>(&control);
        if (binder || !c)
            return;
        known = true;
        if (auto *w = dynamic_cast<typename Kind::Widget *>(widget))
            binder = std::make_unique<typename Kind::Binder>(c, w);
    });
    if (!binder)
        throw std::logic_error(known ? "control " + control.name() + " cannot be shown by a " +
                                           widget->metaObject()->className()
                                     : "control " + control.name() + " is of no kind the window can show");
    add(std::move(binder));
    return widget;
}

QWidget *Bindings::make(forms::Control &control, QWidget *parent, const QRect &geometry)
{
    QWidget *widget = nullptr;
    forEachKind([&]<class Kind>() {
        if (!widget && dynamic_cast<typename Kind::Control *>(&control))
            widget = new typename Kind::Widget(parent);
    });
    if (!widget)
        throw std::logic_error("control " + control.name() + " is of no kind the window can show");
    if (geometry.isValid())
        widget->setGeometry(geometry);
    return bind(control, widget);
}

}  // namespace gui
