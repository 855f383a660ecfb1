// Pages whose rule settings arrive with their own appliers; they show the
// controls the window already has.
#include "gui/pages/PageLayout.h"
#include "gui/pages/Pages.h"

#include <QTableWidget>
#include <QTreeWidget>

namespace gui {

void buildShelterPage(const PageTabs &tabs, app::TMainForm &f)
{
    // The morale/command pair of the sixth extra aura (the army page's
    // controls), in the aura group.
    QWidget *page = tabs[f.TSShelter];
    auto *layout = new QVBoxLayout(page);
    auto *box = groupBox(QStringLiteral(" 附加光环 "));
    box->layout()->addWidget(row({bound(f.SpBtnMorale), bound(f.SpBtnCommand)}));
    box->setMaximumWidth(260);
    layout->addWidget(box);
    layout->addStretch();
}

void buildSkillPages(const PageTabs &tabs, app::TMainForm &f)
{
    (new QVBoxLayout(tabs[f.TSSkill]))->addWidget(bound(f.LstVwSkill));
}

}  // namespace gui
