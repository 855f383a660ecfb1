// Pages whose rule settings arrive with their own appliers; they show the
// controls the window already has.
#include "gui/pages/PageLayout.h"
#include "gui/pages/Pages.h"

#include <QTableWidget>
#include <QTreeWidget>

namespace gui {

void buildStratagemPage(const PageTabs &tabs, app::TMainForm &f)
{
    QWidget *page = tabs[f.TSStratagem];
    auto *layout = new QHBoxLayout(page);
    auto *fb = groupBox(QStringLiteral("自定义伏兵地形"));
    fb->layout()->addWidget(bound(f.CkLstStraFBArea));
    auto *calm = groupBox(QStringLiteral("自定义镇定状态"));
    calm->layout()->addWidget(bound(f.CkLstCalmStatus));
    layout->addWidget(fb);
    layout->addWidget(calm);
    layout->addStretch();
}

void buildSkillPages(const PageTabs &tabs, app::TMainForm &f)
{
    (new QVBoxLayout(tabs[f.TSSkill]))->addWidget(bound(f.LstVwSkill));
}

}  // namespace gui
