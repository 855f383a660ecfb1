/*
 * Builds the Qt window for the editor's form and keeps the two in step: the form holds the rows,
 * pages and handlers, the widgets show them. Binders link each pair. Their pull() copies the
 * form's state into the widget, while the widget's signals write the user's choice back or run the
 * form's handler through Bindings::dispatch. Where pull() itself would set off such a signal, a
 * pulling_ flag stops the echo. The constructor stacks a command bar, the tabbed pages and a
 * status bar, and hooks the form's dialog events so that a property dialog has a window from its
 * opening to its closing.
 */
#include "gui/editor/EditorWindow.h"

#include "gui/Binding.h"
#include "gui/Desktop.h"
#include "gui/Pictures.h"
#include "gui/QtUi.h"
#include "gui/Text.h"
#include "gui/editor/PropertyDialogViews.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>
#include <QTransform>
#include <QVBoxLayout>

namespace gui {

namespace {

// A list view's rows as a table model: the caption in column 0, sub-item k in
// column k + 1, as many columns as the list has (the cells beyond them, which
// the sort uses, are not shown).
class EntityListModel : public QAbstractTableModel {
public:
    explicit EntityListModel(forms::ListView &list, QObject *parent) : QAbstractTableModel(parent), list_(list) {}

    // A table has nothing below its cells, so a valid parent counts 0. The count is the one last
    // announced to the view, which may lag behind the list until follow() runs.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : columns_; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // The row check covers the time between a change of the list and the next follow(), when
        // the view may still ask for a row the list has dropped.
        if (role != Qt::DisplayRole || index.row() >= list_.count())
            return {};
        const forms::ListItem &item = list_.item(index.row());
        if (index.column() == 0)
            return qs(item.Caption);
        const auto k = static_cast<std::size_t>(index.column() - 1);
        // A row may have fewer sub-items than the list has columns; the cells left over are blank.
        return k < item.SubItems.size() ? qs(item.SubItems[k]) : QString();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= columns_)
            return {};
        return qs(list_.columns()[static_cast<std::size_t>(section)].caption);
    }

    // Follows the list: as many rows and columns as before, their texts
    // change in place (the view keeps its scroll position); otherwise the
    // rows are shown anew, in one reset.
    void follow()
    {
        const int columns = static_cast<int>(list_.columns().size());
        const int rows = list_.count();
        // A view may learn of a new shape only between beginResetModel and endResetModel, so the
        // cached counts change there and nowhere else. Going from 10 rows to 12 resets; 10 changed
        // rows out of 10 only emit dataChanged.
        if (columns != columns_ || rows != rows_) {
            beginResetModel();
            columns_ = columns;
            rows_ = rows;
            endResetModel();
            return;
        }
        // An empty table has no last cell to name, so there is nothing to announce.
        if (rows_ > 0 && columns_ > 0)
            emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
    }

private:
    forms::ListView &list_;
    int rows_ = 0;
    int columns_ = 0;
};

// Enter on a list opens the selected row as a double-click does.
class EnterOpens : public QObject {
public:
    // Being the view's child, the filter is deleted with it and needs no other owner.
    EnterOpens(QTableView *view, forms::ListView &list) : QObject(view), list_(list) { view->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Enter on the number pad carries KeypadModifier, so that one is masked out. With
            // Ctrl, Shift or Alt held, or when the list has no double-click handler, the key goes
            // on to the view.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                !(key->modifiers() & ~Qt::KeypadModifier) && list_.OnDblClick) {
                Bindings::instance().dispatch([this] { list_.OnDblClick(); });
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    forms::ListView &list_;
};

// Ties one list to its table view. Selection, header clicks and double-clicks go from the view to
// the list; rows, column widths and selection come back in pull(). The model and the Enter filter
// are children of the view, which is also the context of the connections, so they end with it.
class EntityListBinder : public Binder {
public:
    EntityListBinder(forms::ListView &list, QTableView *view) : Binder(&list), list_(list), view_(view)
    {
        new EnterOpens(view, list);
        model_ = new EntityListModel(list, view);
        view->setModel(model_);
        QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view, [this] {
            // The select() in pull() emits this signal too. Without the guard, a refresh would
            // count as a click and run OnClick.
            if (pulling_)
                return;
            // Every row is written, not just those the signal names, so rows that lost their
            // selection are cleared as well. This happens before the dispatch, so that OnClick
            // already sees the new selection.
            auto &items = list_.mutableItems();
            for (int r = 0; r < static_cast<int>(items.size()); ++r)
                items[static_cast<std::size_t>(r)].Selected = view_->selectionModel()->isRowSelected(r, {});
            Bindings::instance().dispatch([this] {
                if (list_.OnClick)
                    list_.OnClick();
            });
        });
        // The column number is passed on as the model counts it: 0 is the caption, k + 1 is
        // sub-item k.
        QObject::connect(view->horizontalHeader(), &QHeaderView::sectionClicked, view, [this](int column) {
            Bindings::instance().dispatch([this, column] {
                if (list_.OnColumnClick)
                    list_.OnColumnClick(column);
            });
        });
        QObject::connect(view, &QTableView::doubleClicked, view, [this](const QModelIndex &) {
            // A list whose rows open nothing answers with its hint.
            if (!list_.OnDblClick && !list_.hint().empty())
                QToolTip::showText(QCursor::pos(), tipText(list_.hint()), view_);
            // The handler is tested inside the dispatched call, so a list without one still goes
            // through dispatch and merely does nothing there.
            Bindings::instance().dispatch([this] {
                if (list_.OnDblClick)
                    list_.OnDblClick();
            });
        });
    }

    // A read fills thousands of rows: the view shows them when it has ended.
    bool followsAfterWork() const override { return true; }

protected:
    void pull() override
    {
        applyCommon(view_);
        pulling_ = true;
        // This comes before the widths and the selection, since both need the model's new row and
        // column counts: index() is invalid for a row the model does not count yet.
        model_->follow();
        // Widths are set on the first pull, as widthsSet_ starts at -1, and again only when the
        // number of columns changes. Other refreshes leave alone the widths the user has dragged.
        if (widthsSet_ != model_->columnCount()) {
            widthsSet_ = model_->columnCount();
            for (int i = 0; i < widthsSet_; ++i)
                view_->setColumnWidth(i, list_.columns()[static_cast<std::size_t>(i)].width);
        }
        // The rows' selection as the list holds it (it moves with the rows when they are sorted).
        QItemSelection selection;
        for (int r = 0; r < list_.count(); ++r)
            if (list_.item(r).Selected)
                selection.select(model_->index(r, 0), model_->index(r, model_->columnCount() - 1));
        // The ranges are gathered first and applied in one call, which replaces the old selection
        // as a whole instead of changing it row by row.
        view_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        pulling_ = false;
    }

private:
    forms::ListView &list_;
    QTableView *view_;
    EntityListModel *model_ = nullptr;
    int widthsSet_ = -1;
    bool pulling_ = false;
};

// Tabs down the left side turn their content a quarter; the icon is drawn
// turned back so that it stands upright.
QIcon uprightTabIcon(const QString &glyph, const QColor &colour)
{
    const QPixmap picture = glyphIcon(glyph, colour).pixmap(20, 20);
    // A positive angle turns clockwise, against the quarter turn to the left that tabs on the West
    // side take.
    return QIcon(picture.transformed(QTransform().rotate(90)));
}

// Keeps the tab widget and the form's active page the same. A tab the user picks is dispatched to
// the form as its index; pull() goes the other way with pulling_ set, so its own currentChanged is
// not sent back. Both sides use the same index, so tabs must stand in the order of the form's
// pages.
class PageBinder : public Binder {
public:
    PageBinder(forms::PageControl &pages, QTabWidget *tabs) : Binder(&pages), pages_(pages), tabs_(tabs)
    {
        QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [this](int i) {
            if (!pulling_)
                Bindings::instance().dispatch([this, i] { pages_.setActivePageIndex(i); });
        });
    }

protected:
    void pull() override
    {
        pulling_ = true;
        if (tabs_->currentIndex() != pages_.activePageIndex())
            tabs_->setCurrentIndex(pages_.activePageIndex());
        pulling_ = false;
    }

private:
    forms::PageControl &pages_;
    QTabWidget *tabs_;
    bool pulling_ = false;
};

// Copies the form's panel texts into the labels, in one direction only. The loop stops at the
// smaller of the two counts, so a differing number of panels never reads past the labels. The
// labels belong to the status bar's widget; the vector just points at them.
class StatusBinder : public Binder {
public:
    StatusBinder(forms::StatusBar &bar, std::vector<QLabel *> panels)
        : Binder(&bar), bar_(bar), panels_(std::move(panels))
    {
    }

protected:
    void pull() override
    {
        for (int i = 0; i < bar_.panelCount() && i < static_cast<int>(panels_.size()); ++i)
            panels_[static_cast<std::size_t>(i)]->setText(qs(bar_.panelText(i)));
    }

private:
    forms::StatusBar &bar_;
    std::vector<QLabel *> panels_;
};

// The families are tried in order, so the later names serve systems that lack the first.
// buildPages takes this font too, without the underline and larger, for the sheet that has no
// list.
QFont commandFont()
{
    QFont font;
    font.setFamilies(
        {QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(12);
    font.setBold(true);
    font.setUnderline(true);
    return font;
}

}  // namespace

// Qt::Window makes this a window of its own although it has an owner. The form is held by
// reference and must outlive the window's use of it. The size is set before centreOnDesktop is
// called, and the font set here passes down to the child widgets that choose none themselves.
EditorWindow::EditorWindow(editor::TEditorForm &form, QWidget *owner) : QWidget(owner, Qt::Window), form_(form)
{
    setObjectName(qs(form.name()));
    resize(form.clientWidth, form.clientHeight);
    QFont font = this->font();
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(12);
    setFont(font);
    Bindings::instance().bindWindow(form, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildCommandBar());
    layout->addWidget(buildPages(), 1);
    layout->addWidget(buildStatusBar());

    centreOnDesktop(*this);

    // The property dialogs get their windows while they are shown.
    form_.OnDialogOpen = [this](editor::PropertyDialog &dialog) {
        QDialog *window = buildPropertyDialog(dialog, this);
        // The window is registered only when the user interface in force is the Qt one; the cast
        // gives null for another kind.
        if (auto *ui = dynamic_cast<QtUi *>(&forms::ui()))
            ui->registerWindow(dialog, window);
    };
    form_.OnDialogClose = [](editor::PropertyDialog &dialog) {
        QWidget *window = nullptr;
        if (auto *ui = dynamic_cast<QtUi *>(&forms::ui())) {
            // The window is looked up before its registration is dropped. If the cast fails, the
            // pointer stays null and the delete below does nothing.
            window = ui->windowOf(dialog);
            ui->unregisterWindow(dialog);
        }
        // The window goes first, so that none of its widgets signals a binder
        // that is gone; the modal loop has ended, nothing of it runs any more.
        delete window;
        Bindings::instance().unbind(dialog);
    };
}

// Gives a widget a context menu with the form's multi-edit command as its one item. The menu is
// built anew at each request, so it shows the caption of that moment. exec() blocks until the menu
// closes and returns the chosen action, or null when it is dismissed, so the command runs only on
// a real choice.
void EditorWindow::offerMultiEdit(QWidget *widget)
{
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(widget, &QWidget::customContextMenuRequested, widget, [this, widget](const QPoint &at) {
        QMenu menu(widget);
        menu.setObjectName("PopupMenu");
        QAction *item = menu.addAction(qs(form_.NMultiEdit.caption()));
        item->setObjectName("NMultiEdit");
        if (menu.exec(widget->mapToGlobal(at)) == item)
            Bindings::instance().dispatch([this] { form_.NMultiEdit.click(); });
    });
}

void EditorWindow::closeEvent(QCloseEvent *event)
{
    // Closing only hides the window; it keeps its state for the next showing.
    form_.setVisible(false);
    event->accept();
}

// Builds the row of command buttons from a table, left to right. An entry with a null button
// stands for the sunken divider, so a command is added or moved by editing the table alone. Each
// button is bound to its form counterpart; only size, font and colour are set here.
QWidget *EditorWindow::buildCommandBar()
{
    auto *bar = new QFrame;
    bar->setObjectName("PnlTitle");
    bar->setFixedHeight(32);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(0);
    struct Command {
        forms::SpeedButton *button;
        int width;
        const char *colour;
    };
    const Command commands[] = {
        {&form_.SpBtnReadMemory, 80, "navy"}, {&form_.SpBtnReadSave, 80, "navy"},   {&form_.SpBtnReadScen, 80, "navy"},
        {&form_.SpBtnReadMake, 92, "navy"},   {&form_.SpBtnReadGlobal, 80, "navy"}, {nullptr, 0, nullptr},
        {&form_.SpBtnSave, 80, "green"},
    };
    for (const Command &c : commands) {
        if (!c.button) {
            auto *bevel = new QFrame;
            bevel->setObjectName("Bevel0");
            bevel->setFrameShape(QFrame::VLine);
            bevel->setFrameShadow(QFrame::Sunken);
            bevel->setFixedWidth(8);
            row->addWidget(bevel);
            continue;
        }
        auto *button = new QToolButton;
        button->setFixedSize(c.width, 28);
        button->setFont(commandFont());
        button->setStyleSheet(QStringLiteral("QToolButton { color: %1; } QToolButton:disabled { color: gray; }")
                                  .arg(QString::fromLatin1(c.colour)));
        Bindings::instance().bind(*c.button, button);
        row->addWidget(button);
    }
    // The stretch takes up the spare width, which keeps the buttons packed at the left.
    row->addStretch();
    return bar;
}

QWidget *EditorWindow::buildPages()
{
    auto *tabs = new QTabWidget;
    tabs->setObjectName("PageCtrl");
    tabs->setTabPosition(QTabWidget::West);
    tabs->setIconSize(QSize(20, 20));
    tabs->setStyleSheet(QStringLiteral("QTabBar::tab { width: 32px; height: 32px; padding: 0; background: #E4E4E4; }"
                                       "QTabBar::tab:selected { background: white; border-left: 3px solid #356AB5; }"));
    // The entries follow the order of the form's pages, and `colours` below follows it too: index
    // k picks sheet, glyph and colour together. A new page needs an entry in both arrays at the
    // same place. A null list marks a sheet that shows a label in place of a table.
    const std::pair<forms::ListView *, const char *> sheets[] = {
        {&form_.LstVwGeneral, "将"},  {&form_.LstVwCountry, "势"}, {&form_.LstVwGroup, "团"}, {&form_.LstVwCity, "城"},
        {&form_.LstVwPass, "关"},     {&form_.LstVwPort, "港"},    {&form_.LstVwArmy, "队"},  {nullptr, "建"},
        {&form_.LstVwTreasure, "宝"},
    };
    const QColor colours[] = {QColor(0x35, 0x6A, 0xB5), QColor(0xB5, 0x35, 0x35), QColor(0x8B, 0x5A, 0x2B),
                              QColor(0x2E, 0x8B, 0x57), QColor(0x6A, 0x4C, 0x9C), QColor(0x1E, 0x7F, 0x9C),
                              QColor(0xB5, 0x5A, 0x35), QColor(0x7A, 0x7A, 0x7A), QColor(0xC0, 0x90, 0x20)};
    int k = 0;
    for (auto [list, glyph] : sheets) {
        forms::TabSheet *sheet = form_.PageCtrl.pages()[static_cast<std::size_t>(k)];
        auto *page = new QWidget;
        page->setObjectName(qs(sheet->name()));
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        if (list) {
            auto *view = new QTableView;
            view->setObjectName(qs(list->name()));
            view->setShowGrid(true);
            view->setSelectionBehavior(QAbstractItemView::SelectRows);
            view->setSelectionMode(QAbstractItemView::ExtendedSelection);
            // Cells are not edited in place; a double-click or Enter goes to the list's handler
            // instead.
            view->setEditTriggers(QAbstractItemView::NoEditTriggers);
            view->verticalHeader()->hide();
            view->verticalHeader()->setDefaultSectionSize(18);
            // All rows keep the 18 pixels set above, so Qt need not measure the contents of a list
            // with thousands of rows.
            view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
            view->horizontalHeader()->setSectionsClickable(true);
            view->horizontalHeader()->setHighlightSections(false);
            view->setWordWrap(false);
            view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
            // Bindings takes ownership of the binder, while the view goes to the page through the
            // layout.
            Bindings::instance().add(std::make_unique<EntityListBinder>(*list, view));
            offerMultiEdit(view);
            layout->addWidget(view);
        } else {
            auto *label = new QLabel(qs(form_.Label5.caption()));
            label->setObjectName("Label5");
            label->setAlignment(Qt::AlignCenter);
            QFont font = commandFont();
            font.setUnderline(false);
            font.setPixelSize(56);
            label->setFont(font);
            label->setStyleSheet("color: silver;");
            layout->addWidget(label);
        }
        // The tab's text is empty: the coloured glyph in the icon is all it shows.
        tabs->addTab(page, uprightTabIcon(QString::fromUtf8(glyph), colours[k]), QString());
        if (!list) {
            // A sheet that is not open yet cannot be chosen.
            tabs->setTabEnabled(k, false);
            tabs->setTabToolTip(k, tipText(form_.Label5.caption()));
        }
        ++k;
    }
    // The binder connects after the tabs are in place. Adding the first tab makes it current and
    // emits currentChanged, which would otherwise reach the form as a choice of page 0.
    Bindings::instance().add(std::make_unique<PageBinder>(form_.PageCtrl, tabs));
    offerMultiEdit(tabs);
    return tabs;
}

// Makes one label for each panel the form has at this time and hands them to a StatusBinder, which
// fills in the texts. The labels' positions in the vector are the panel numbers.
QWidget *EditorWindow::buildStatusBar()
{
    auto *bar = new QFrame;
    bar->setObjectName("StsBar");
    bar->setFrameShape(QFrame::NoFrame);
    bar->setFixedHeight(20);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(2);
    std::vector<QLabel *> panels;
    for (int i = 0; i < form_.StsBar.panelCount(); ++i) {
        auto *panel = new QLabel;
        panel->setObjectName(QStringLiteral("StsBarPanel%1").arg(i));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        // All panels but the last get the form's width; the last has stretch 1 and fills the rest.
        // With three panels, 0 and 1 are fixed and 2 grows with the window.
        if (i + 1 < form_.StsBar.panelCount())
            panel->setFixedWidth(form_.StsBar.panelWidth(i));
        row->addWidget(panel, i + 1 < form_.StsBar.panelCount() ? 0 : 1);
        panels.push_back(panel);
    }
    Bindings::instance().add(std::make_unique<StatusBinder>(form_.StsBar, std::move(panels)));
    return bar;
}

}  // namespace gui
