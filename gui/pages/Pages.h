// The views of the main window's pages. Each fills the tab it is given with
// widgets bound to the page's controls.
#pragma once

#include "app/MainUnit.h"

#include <QWidget>

namespace gui {

void buildGeneralPage(QWidget *page, app::TMainForm &f);
void buildArmyPage(QWidget *page, app::TMainForm &f);
void buildTacticsPage(QWidget *page, app::TMainForm &f);
void buildStratagemPage(QWidget *page, app::TMainForm &f);
void buildShelterPage(QWidget *page, app::TMainForm &f);
void buildSkillPage(QWidget *page, app::TMainForm &f);
void buildEffectPage(QWidget *page, app::TMainForm &f);
void buildPackagePage(QWidget *page, app::TMainForm &f);

}  // namespace gui
