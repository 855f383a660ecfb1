// Pages whose rule settings arrive with their own appliers; they show the
// controls the window already has.
#include "gui/pages/PageLayout.h"
#include "gui/pages/Pages.h"

#include <QAction>
#include <QLabel>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace gui {

void buildSkillPages(const PageTabs &tabs, app::TMainForm &f)
{
    auto *layout = new QVBoxLayout(tabs[f.TSSkill]);
    // bound() hands back a plain QWidget, so the cast relies on a speed button being shown as a
    // QToolButton. The result is returned as QWidget again to fit the list that row() takes.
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
    // With this policy Qt builds the pop-up from the widget's own actions, so adding the action
    // below is enough. Its caption is read once, while the page is built.
    skills->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *remove = new QAction(QString::fromStdString(f.NSkillDelete.caption()), skills);
    remove->setObjectName(QStringLiteral("NSkillDelete"));
    // The click goes through dispatch() to the form's own command. The list is the connection's
    // context, which ends the connection with the list; the form must outlive it.
    QObject::connect(remove, &QAction::triggered, skills,
                     [&f] { Bindings::instance().dispatch([&f] { f.NSkillDelete.click(); }); });
    skills->addAction(remove);
    layout->addWidget(skills);
    auto *notice = bound(f.LblSkillNotice);
    if (auto *label = qobject_cast<QLabel *>(notice))
        label->setWordWrap(true);
    layout->addWidget(notice);
}

}  // namespace gui
