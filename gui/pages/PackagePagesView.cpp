// The skill-effect page and the custom-package page: their lists, tool
// buttons and in-place parameter editors.
#include "gui/pages/PageLayout.h"
#include "gui/pages/Pages.h"
#include "gui/pages/ParamEditorView.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <initializer_list>
#include <memory>

namespace gui {

namespace {

// Binds the button and dresses it as a flat, square tool button whose picture comes from the
// widget's own style. The cast is unchecked, so it relies on the bindings making a QToolButton for
// a SpeedButton.
QToolButton *iconButton(forms::SpeedButton &button, QStyle::StandardPixmap icon)
{
    auto *w = static_cast<QToolButton *>(bound(button));
    w->setIcon(w->style()->standardIcon(icon));
    w->setAutoRaise(true);
    w->setFixedSize(26, 26);
    return w;
}

// Relies on the same cast as iconButton(). Only the height is fixed; the width is a minimum, so a
// longer caption can still widen the button.
QToolButton *stepButton(forms::SpeedButton &button)
{
    auto *w = static_cast<QToolButton *>(bound(button));
    w->setAutoRaise(false);
    w->setFixedHeight(24);
    w->setMinimumWidth(58);
    return w;
}

// Common setup of the lists on both pages. Qt's own item editing is switched off because values
// are edited through the editors that bindParamEditors() lays over the list.
QTreeWidget *list(forms::ListView &view)
{
    auto *w = static_cast<QTreeWidget *>(bound(view));
    w->setAlternatingRowColors(false);
    // Lets Qt measure one row and reuse its height for the others, which holds only while the rows
    // are equally high.
    w->setUniformRowHeights(true);
    w->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    w->header()->setSectionsClickable(false);
    // The last column keeps its own width instead of filling the list, so its limits apply like
    // those of the other columns.
    w->header()->setStretchLastSection(false);
    w->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The connection made here keeps a reference to the view, so the view must outlive the widget.
    keepColumnWidths(w, view);
    return w;
}

// Runs a function whenever its control changes.
class FollowBinder : public Binder {
public:
    FollowBinder(forms::Control &control, std::function<void()> onChange)
        : Binder(&control), onChange_(std::move(onChange))
    {
    }

protected:
    // Passes nothing on from the control, so the function has to capture whatever it reads.
    void pull() override { onChange_(); }

private:
    std::function<void()> onChange_;
};

// Places a label over the whole of a widget, again whenever the widget's size changes.
class CoverPlacer : public QObject {
public:
    // Being a child of the cover, the filter is deleted with it, and Qt then drops it from the
    // watched widget.
    CoverPlacer(QWidget *cover, QWidget *under) : QObject(cover), cover_(cover) { under->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The watched widget already has its new size when Resize arrives. An 8 pixel margin is
        // left on each side: a 300 by 200 viewport gives a cover of 284 by 184 at (8, 8).
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            cover_->setGeometry(static_cast<QWidget *>(watched)->rect().adjusted(8, 8, -8, -8));
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *cover_;
};

// A line in the middle of a list while it has no rows, saying why; it
// follows the list's control and the controls the text depends on.
void hintWhileEmpty(QTreeWidget *list, forms::ListView &view, std::function<QString()> text,
                    std::initializer_list<forms::Control *> alsoFollows = {})
{
    auto *hint = new QLabel(list->viewport());
    hint->setObjectName(list->objectName() + QStringLiteral("EmptyHint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    // The label lies over the viewport, so without this it would swallow clicks meant for the
    // list.
    hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = hint->palette();
    palette.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    hint->setPalette(palette);
    new CoverPlacer(hint, list->viewport());
    // Copied into each binder below: every copy has its own text function, but all of them drive
    // the one label. The view is held by reference and must outlive the binders.
    auto update = [&view, hint, text = std::move(text)] {
        hint->setText(text());
        hint->setVisible(view.count() == 0);
    };
    Bindings::instance().add(std::make_unique<FollowBinder>(view, update));
    // The row count alone is not enough when the text depends on other controls: opening a package
    // without items leaves the count at 0, yet the message has to change.
    for (forms::Control *control : alsoFollows)
        Bindings::instance().add(std::make_unique<FollowBinder>(*control, update));
}

// Stacks the tool bar over the list and adds the parameter editors last. The editors become
// children of the page but stay out of its layout, so they can float over the list.
void buildEffectPage(QWidget *page, app::TMainForm &f)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);

    auto *number = static_cast<QLineEdit *>(bound(f.EdItemNumber));
    number->setAlignment(Qt::AlignCenter);
    number->setFixedWidth(64);
    number->setMaxLength(5);
    forwardEnterAndEscape(number, f.EdItemNumber);
    auto *bar = new QWidget;
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(2);
    barLayout->addWidget(iconButton(f.SpBtnEffectRefresh, QStyle::SP_BrowserReload));
    barLayout->addWidget(iconButton(f.SpBtnEffectExport, QStyle::SP_DialogSaveButton));
    barLayout->addWidget(iconButton(f.SpBtnEffectImport, QStyle::SP_DialogOpenButton));
    barLayout->addStretch();
    // The up buttons run W, Q, B towards the number field and the down buttons B, Q, W away from
    // it, so the bar is symmetrical around the number.
    for (forms::SpeedButton *b : {&f.SpBtnItemUpW, &f.SpBtnItemUpQ, &f.SpBtnItemUpB})
        barLayout->addWidget(stepButton(*b));
    barLayout->addWidget(number);
    for (forms::SpeedButton *b : {&f.SpBtnItemDownB, &f.SpBtnItemDownQ, &f.SpBtnItemDownW})
        barLayout->addWidget(stepButton(*b));
    layout->addWidget(bar);

    QTreeWidget *effects = list(f.LstVwSkillEffect);
    hintWhileEmpty(effects, f.LstVwSkillEffect, [] { return QStringLiteral("效果包中没有特技效果"); });
    layout->addWidget(effects, 1);

    // The navigation brings its row to the top of the list.
    class TopRowBinder : public Binder {
    public:
        // Bound to the list control although it watches a separate field, so a new top index takes
        // effect when the list is pulled.
        TopRowBinder(app::TMainForm &f, QTreeWidget *w) : Binder(&f.LstVwSkillEffect), f_(f), w_(w) {}

    protected:
        void pull() override
        {
            // Scrolls only when the index has changed. After a jump to row 40, further pulls with
            // 40 return here and leave the list where the user has scrolled it since.
            if (shown_ == f_.LstVwSkillEffectTopIndex)
                return;
            shown_ = f_.LstVwSkillEffectTopIndex;
            if (QTreeWidgetItem *item = w_->topLevelItem(shown_))
                w_->scrollToItem(item, QAbstractItemView::PositionAtTop);
        }

    private:
        app::TMainForm &f_;
        QTreeWidget *w_;
        int shown_ = 0;
    };
    Bindings::instance().add(std::make_unique<TopRowBinder>(f, effects));

    // The handlers are matched by position: open, then the exits of the single, list and multi
    // editors. The three exits have the same type, so swapping them would still compile.
    bindParamEditors(page, effects, f.SkillEffectEditors,
                     {[&f](const packages::ListHit &hit) { f.LstVwSkillEffectDblClick(hit); },
                      [&f] { f.EdSkillEffectParamSingleExit(); }, [&f] { f.CbBxSkillEffectParamListExit(); },
                      [&f] { f.CkBxSkillEffectParamMultiExit(); }});
}

// Puts a package list of fixed width at the left and gives the remaining width to the details and
// items of the open package.
void buildCustomPackagePage(QWidget *page, app::TMainForm &f)
{
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);

    // The package list with its tool buttons.
    auto *files = static_cast<QFrame *>(Bindings::instance().bind(f.PnlCMFile, new QFrame));
    files->setFrameShape(QFrame::StyledPanel);
    files->setFixedWidth(262);
    auto *filesLayout = new QVBoxLayout(files);
    filesLayout->setContentsMargins(4, 4, 4, 4);
    auto *tools = new QWidget;
    auto *toolsLayout = new QHBoxLayout(tools);
    toolsLayout->setContentsMargins(0, 0, 0, 0);
    toolsLayout->setSpacing(2);
    toolsLayout->addWidget(iconButton(f.SpBtnCMPRefresh, QStyle::SP_BrowserReload));
    toolsLayout->addWidget(iconButton(f.SpBtnCMPAuto, QStyle::SP_DialogApplyButton));
    toolsLayout->addWidget(iconButton(f.SpBtnCMPManual, QStyle::SP_DialogCancelButton));
    toolsLayout->addWidget(iconButton(f.SpBtnCMPUpGrade, QStyle::SP_ArrowUp));
    toolsLayout->addWidget(iconButton(f.SpBtnCMPDownGrade, QStyle::SP_ArrowDown));
    toolsLayout->addStretch();
    filesLayout->addWidget(tools);
    QTreeWidget *packageList = list(f.LstVwCMPackage);
    hintWhileEmpty(packageList, f.LstVwCMPackage,
                   [] { return QStringLiteral("customize 文件夹中没有自定义包 (*.vcp)"); });
    filesLayout->addWidget(packageList, 1);
    layout->addWidget(files);

    // The open package.
    auto *open = static_cast<QFrame *>(Bindings::instance().bind(f.PnlCMPackage, new QFrame));
    open->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(open);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setVerticalSpacing(4);
    // The caption is aligned to the top so that it stays level with the first line of a tall field
    // such as the description.
    auto addRow = [&](int r, forms::Label &caption, QWidget *field) {
        grid->addWidget(bound(caption), r, 0, Qt::AlignTop);
        grid->addWidget(field, r, 1);
    };
    addRow(0, f.LblCMPName, bound(f.EdCMPName));
    addRow(1, f.LblCMPAuthor, bound(f.EdCMPAuthor));
    auto *description = static_cast<QPlainTextEdit *>(bound(f.EdCMPDescription));
    description->setReadOnly(true);
    description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A long description scrolls inside this height instead of taking room from the item list
    // below.
    description->setFixedHeight(64);
    addRow(2, f.LblCMPDescription, description);
    addRow(3, f.LblCMPFile, bound(f.EdCMPFile));
    QTreeWidget *items = list(f.LstVwCMItems);
    // Must come before hintWhileEmpty(), which derives the label's name from it:
    // LstVwCMItemsEmptyHint.
    items->setObjectName(QStringLiteral("LstVwCMItems"));
    // With this policy Qt builds the context menu from the widget's own actions, so adding them in
    // the loop is all the menu needs.
    items->setContextMenuPolicy(Qt::ActionsContextMenu);
    // These buttons appear only as menu entries here. Caption and name are read once, while the
    // page is built.
    for (forms::Button *command : {&f.NCheckAll, &f.NCheckNone, &f.NCheckReverse}) {
        auto *action = new QAction(qs(command->caption()), items);
        action->setObjectName(qs(command->name()));
        QObject::connect(action, &QAction::triggered, items,
                         [command] { Bindings::instance().dispatch([command] { command->click(); }); });
        items->addAction(action);
    }
    hintWhileEmpty(items, f.LstVwCMItems,
                   [&f] {
                       // An empty file field is taken as no package being open; otherwise the open
                       // package simply has no items.
                       return f.EdCMPFile.text().empty() ? QStringLiteral("双击左侧列表中的自定义包，在此显示它的项目")
                                                         : QStringLiteral("此自定义包中没有项目");
                   },
                   {&f.EdCMPFile});
    // The list spans both columns, and its row is the only one with a stretch, so it takes the
    // spare height.
    grid->addWidget(items, 4, 0, 1, 2);
    grid->setRowStretch(4, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bound(f.BtnCustomizeApply));
    buttons->addWidget(bound(f.BtnCustomizeSave));
    grid->addLayout(buttons, 5, 0, 1, 2);
    layout->addWidget(open, 1);

    // The parent is the inner frame, not the page, because the editors are positioned relative to
    // the widget that holds the list.
    bindParamEditors(open, items, f.CMPEditors,
                     {[&f](const packages::ListHit &hit) { f.LstVwCMItemsDblClick(hit); },
                      [&f] { f.EdCMPParamSingleExit(); }, [&f] { f.CbBxCMPParamListExit(); },
                      [&f] { f.CkBxCMPParamMultiExit(); }});
}

}  // namespace

// Each tab is looked up just before its page is built, so a missing second tab throws after the
// first page has been filled.
void buildPackagePages(const PageTabs &tabs, app::TMainForm &f)
{
    buildEffectPage(tabs[f.TSEffect], f);
    buildCustomPackagePage(tabs[f.TSVCP], f);
}

}  // namespace gui
