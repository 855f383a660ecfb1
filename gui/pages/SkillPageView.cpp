// The skill page: the combination-skill list with its pop-up menu, the file
// and default buttons and the notice.
#include "gui/pages/PageLayout.h"
#include "gui/pages/Pages.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace gui {

void buildSkillPages(const PageTabs &tabs, app::TMainForm &f)
{
    auto *layout = new QVBoxLayout(tabs[f.TSSkill]);
    // The cast holds as long as bound() shows a speed button as a QToolButton; the fixed 26 by 26
    // size keeps the three buttons equal whatever their icons.
    auto icon = [](forms::SpeedButton &button, QStyle::StandardPixmap pixmap) {
        auto *w = static_cast<QToolButton *>(bound(button));
        w->setIcon(w->style()->standardIcon(pixmap));
        w->setAutoRaise(true);
        w->setFixedSize(26, 26);
        return static_cast<QWidget *>(w);
    };
    layout->addWidget(row({bound(f.Label209), icon(f.SpBtnSkillExport, QStyle::SP_DialogSaveButton),
                           icon(f.SpBtnSkillImport, QStyle::SP_DialogOpenButton),
                           icon(f.SpBtnSkillDefault, QStyle::SP_DialogResetButton)}));
    QWidget *skills = bound(f.LstVwSkill);
    // PopMenuSkill: made when it pops up, after its handler has enabled the
    // items that need a selected row.
    skills->setContextMenuPolicy(Qt::CustomContextMenu);
    // The popup handler has to run before the items are made, because each item copies the caption
    // and enabled state its command has at that moment. The menu is a local object, so its actions
    // are gone when the handler returns.
    QObject::connect(skills, &QWidget::customContextMenuRequested, skills, [&f, skills](const QPoint &at) {
        Bindings::instance().dispatch([&f] { f.PopMenuSkillPopup(); });
        QMenu menu(skills);
        menu.setObjectName(QStringLiteral("PopMenuSkill"));
        // Pairs each action with its command, so the choice can be traced back without comparing
        // captions.
        std::vector<std::pair<QAction *, forms::Button *>> items;
        for (forms::Button *command : {&f.NSkillCreate, &f.NSkillModify, &f.NSkillDelete}) {
            QAction *action = menu.addAction(qs(command->caption()));
            action->setObjectName(qs(command->name()));
            action->setEnabled(command->enabled());
            items.emplace_back(action, command);
        }
        // exec() blocks until the menu closes and returns null if it was dismissed. Null equals
        // none of the stored actions, so no command is then clicked.
        QAction *chosen = menu.exec(skills->mapToGlobal(at));
        for (const auto &[action, command] : items)
            if (action == chosen)
                Bindings::instance().dispatch([command] { command->click(); });
    });
    layout->addWidget(skills);
    auto *notice = bound(f.LblSkillNotice);
    // The notice wraps if it is shown as a QLabel; another kind of widget is left as it is.
    if (auto *label = qobject_cast<QLabel *>(notice))
        label->setWordWrap(true);
    layout->addWidget(notice);
}

}  // namespace gui
