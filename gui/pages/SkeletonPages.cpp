// Pages whose rule settings arrive with their own appliers; they show the
// controls the window already has.
#include "gui/pages/PageLayout.h"
#include "gui/pages/Pages.h"

#include <QTableWidget>
#include <QTreeWidget>

namespace gui {

void buildSkillPages(const PageTabs &tabs, app::TMainForm &f)
{
    (new QVBoxLayout(tabs[f.TSSkill]))->addWidget(bound(f.LstVwSkill));
}

}  // namespace gui
