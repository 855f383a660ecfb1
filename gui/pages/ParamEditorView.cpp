/*
 * Edits list cells in place. A double-click is noted by an event filter, measured into a ListHit
 * and handed to the page's open handler. The page answers through the editor's control, its
 * EditorPlace and the shared WantsFocus flag, which a binder turns into geometry and focus. Losing
 * the focus runs the editor's exit handler. The filters and binders hold references to the
 * controls and editor state, so those must outlive the widgets. Key forwarding and column limits
 * are also offered to other views.
 */
#include "gui/pages/ParamEditorView.h"

#include "gui/pages/PageLayout.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>

namespace gui {

namespace {

// Places an editor where the page put it and gives it the focus it asked for.
class PlaceBinder : public Binder {
public:
    // Place and flag are kept by reference, so values the page writes later are the ones the next
    // pull uses.
    PlaceBinder(forms::Control &control, QWidget *w, const packages::EditorPlace &place, bool &wantsFocus)
        : Binder(&control), w_(w), place_(place), wantsFocus_(wantsFocus)
    {
    }

protected:
    void pull() override
    {
        // The QPointer turns null if the widget is destroyed first; a hidden editor is neither
        // moved nor focused.
        if (!w_ || !control()->visible())
            return;
        w_->setGeometry(place_.Left, place_.Top, place_.Width, place_.Height);
        if (auto *combo = qobject_cast<QComboBox *>(w_.data()))
            combo->setStyleSheet(
                QStringLiteral("QComboBox QAbstractItemView::item { min-height: %1px; }").arg(place_.ItemHeight));
        // The editor is a sibling of the list and has to be stacked above it to be seen.
        w_->raise();
        if (wantsFocus_) {
            // The three editors share this flag. Clearing it makes the request count once, so
            // later pulls do not take the focus back.
            wantsFocus_ = false;
            w_->setFocus(Qt::OtherFocusReason);
        }
    }

private:
    QPointer<QWidget> w_;
    const packages::EditorPlace &place_;
    bool &wantsFocus_;
};

// Commits an editor when the user leaves it (not when a message box or the
// combo box's own drop-down takes the focus for a moment).
class ExitFilter : public QObject {
public:
    ExitFilter(QObject *parent, forms::Control &control, std::function<void()> exit)
        : QObject(parent), control_(control), exit_(std::move(exit))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut) {
            auto reason = static_cast<QFocusEvent *>(event)->reason();
            // Switching windows, opening a popup or showing a modal box is not leaving the editor.
            // The visibility test keeps an editor the page has already closed from committing
            // again when hiding it moves the focus.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                !QApplication::activeModalWidget() && control_.visible())
                Bindings::instance().dispatch(exit_);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    forms::Control &control_;
    std::function<void()> exit_;
};

// Remembers where the last double-click on a list's rows happened.
class DoubleClickSpot : public QObject {
public:
    explicit DoubleClickSpot(QObject *parent) : QObject(parent) {}
    QPoint spot;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sees the event before the viewport does, so the spot is current when
        // itemDoubleClicked is emitted. It is in viewport coordinates.
        if (event->type() == QEvent::MouseButtonDblClick)
            spot = static_cast<QMouseEvent *>(event)->position().toPoint();
        return QObject::eventFilter(watched, event);
    }
};

// Hands Enter and Escape to an edit's key handler as the characters 13 and 27.
class EnterAndEscape : public QObject {
public:
    EnterAndEscape(QObject *parent, forms::Edit &edit) : QObject(parent), edit_(edit) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Without a key handler on the edit, both keys keep their usual effect.
        if (event->type() == QEvent::KeyPress && edit_.OnKeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            const char32_t c = key == Qt::Key_Return || key == Qt::Key_Enter ? 13 : key == Qt::Key_Escape ? 27 : 0;
            if (c) {
                // The handler gets a variable of its own; whatever it leaves there is ignored.
                Bindings::instance().dispatch([this, c] {
                    char32_t typed = c;
                    edit_.OnKeyPress(typed);
                });
                // Consumed, so the key does not travel on, for instance to a dialog's default
                // button.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    forms::Edit &edit_;
};

// Base colours the background of the edit and the tree, Button that of the combo box.
void paintAsTip(QWidget *w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
    p.setColor(QPalette::Button, p.color(QPalette::ToolTipBase));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

}  // namespace

// The parent must be an ancestor of the list, since the list's position is mapped into it. The
// editors start hidden and join no layout, which would override their geometry.
void bindParamEditors(QWidget *parent, QTreeWidget *list, packages::TParamEditors &editors,
                      ParamEditorHandlers handlers)
{
    QWidget *single = bound(editors.Single, parent);
    QWidget *combo = bound(editors.List, parent);
    auto *multi = static_cast<QTreeWidget *>(bound(editors.Multi, parent));
    multi->setHeaderHidden(true);
    multi->setFrameShape(QFrame::Box);
    multi->setLineWidth(1);
    for (QWidget *w : {single, combo, static_cast<QWidget *>(multi)}) {
        paintAsTip(w);
        w->hide();
    }
    Bindings::instance().add(
        std::make_unique<PlaceBinder>(editors.Single, single, editors.SinglePlace, editors.WantsFocus));
    Bindings::instance().add(std::make_unique<PlaceBinder>(editors.List, combo, editors.ListPlace, editors.WantsFocus));
    Bindings::instance().add(
        std::make_unique<PlaceBinder>(editors.Multi, multi, editors.MultiPlace, editors.WantsFocus));
    single->installEventFilter(new ExitFilter(single, editors.Single, handlers.exitSingle));
    forwardEnterAndEscape(single, editors.Single);
    combo->installEventFilter(new ExitFilter(combo, editors.List, handlers.exitList));
    multi->installEventFilter(new ExitFilter(multi, editors.Multi, handlers.exitMulti));

    auto *spot = new DoubleClickSpot(list->viewport());
    list->viewport()->installEventFilter(spot);
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, list,
                     [list, parent, spot, open = handlers.open](QTreeWidgetItem *item, int) {
                         QWidget *viewport = list->viewport();
                         const QPoint at = spot->spot;
                         packages::ListHit hit;
                         hit.row = list->indexOfTopLevelItem(item);
                         // Gives -1 to the right of the last column. The hit then reports a column
                         // one past the end but measures the last real one: with 4 columns, column
                         // is 4 and the left edge and width are those of column 3.
                         int column = list->header()->logicalIndexAt(at.x());
                         hit.column = column < 0 ? list->columnCount() : column;
                         int measured = column < 0 ? list->columnCount() - 1 : column;
                         // Adding the viewport's offset turns viewport coordinates into those of
                         // the list widget, which include the header and frame.
                         hit.columnLeft = viewport->x() + list->header()->sectionViewportPosition(measured);
                         hit.columnWidth = list->header()->sectionSize(measured);
                         const QRect rect = list->visualItemRect(item);
                         hit.rowTop = viewport->y() + rect.top();
                         // QRect::bottom() is the last row of pixels, so 1 is added for the edge
                         // below it: top 20 and height 18 give bottom 37 and an edge at 38.
                         hit.rowBottom = viewport->y() + rect.bottom() + 1;
                         const QPoint origin = list->mapTo(parent, QPoint(0, 0));
                         hit.listLeft = origin.x();
                         hit.listTop = origin.y();
                         Bindings::instance().dispatch([open, hit] { open(hit); });
                     });
}

void forwardEnterAndEscape(QWidget *w, forms::Edit &edit) { w->installEventFilter(new EnterAndEscape(w, edit)); }

void keepColumnWidths(QTreeWidget *list, const forms::ListView &view)
{
    QObject::connect(list->header(), &QHeaderView::sectionResized, list, [list, &view](int index, int, int size) {
        if (index < 0 || index >= static_cast<int>(view.columns().size()))
            return;
        const forms::ListColumn &c = view.columns()[static_cast<std::size_t>(index)];
        int wanted = size;
        // A limit of 0 or less means none. With limits 40 and 120, a drag to 30 becomes 40 and one
        // to 200 becomes 120; the maximum is applied last and wins over a larger minimum.
        if (c.minWidth > 0 && wanted < c.minWidth)
            wanted = c.minWidth;
        if (c.maxWidth > 0 && wanted > c.maxWidth)
            wanted = c.maxWidth;
        // resizeSection() emits sectionResized again. The second call finds the width already
        // corrected and stops here.
        if (wanted != size)
            list->header()->resizeSection(index, wanted);
    });
}

}  // namespace gui
