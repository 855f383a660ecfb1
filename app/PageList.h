// The pages of the main window, in the order of their tabs: the one place
// where a page is registered. TMainForm derives from every page type of the
// list (so a page's members keep the window's names, TMainForm::ApplyGeneralPage),
// adds their tab sheets to PCMain, and fills the apply's steps from their
// apply entries; the front end builds each page's tabs with its view builder.
//
// One entry per page:
//   VARN_PAGE(<page type>, <view builder>, <settings elements>)
// - page type: the page's struct, deriving from its controls and rules::Page
//   and satisfying rules::RulePage (rules/PageSet.h): a constructor taking the
//   form, sheets(), applyEntries().
// - view builder: the name of a function in namespace gui,
//   void <name>(const gui::PageTabs &tabs, app::TMainForm &f), defined in
//   gui/pages/<Page>PageView.cpp (gui/pages/Pages.h declares it from this
//   list).
// - settings elements: the function that gives the page's elements of the
//   settings file, settings::ElementList <name>() (settings/Elements.h),
//   declared in rules/<page>/<Page>SettingsElements.h; nullptr for a page
//   without elements yet. The main window hands every page's elements to
//   its settings document (app/SettingsCommands.cpp), which writes them in
//   the file's fixed order whatever the order of the pages.
#pragma once

#include "packages/PackagePages.h"
#include "packages/PackageSettingsElements.h"
#include "packages/SkillPage.h"
#include "rules/PageSet.h"
#include "rules/army/ArmyPage.h"
#include "rules/army/ArmySettingsElements.h"
#include "rules/castle/CastlePage.h"
#include "rules/castle/CastleSettingsElements.h"
#include "rules/general/GeneralPage.h"
#include "rules/general/GeneralSettingsElements.h"
#include "rules/national/NationalPage.h"
#include "rules/national/NationalSettingsElements.h"
#include "rules/others/OthersPage.h"
#include "rules/others/OthersSettingsElements.h"
#include "rules/politic/PoliticPage.h"
#include "rules/politic/PoliticSettingsElements.h"
#include "rules/shelter/ShelterPage.h"
#include "rules/shelter/ShelterSettingsElements.h"
#include "rules/stratagem/StratagemPage.h"
#include "rules/stratagem/StratagemSettingsElements.h"
#include "rules/tactics/TacticsPage.h"
#include "rules/tactics/TacticsSettingsElements.h"

// clang-format off (one unaligned line per page: adding a page changes only its own line)
#define VARN_PAGE_LIST(VARN_PAGE)                                                                                      \
    VARN_PAGE(rules::TGeneralPage, buildGeneralPage, rules::GeneralSettingsElements)                                   \
    VARN_PAGE(rules::TArmyPage, buildArmyPage, rules::ArmySettingsElements)                                            \
    VARN_PAGE(rules::TTacticsPage, buildTacticsPage, rules::TacticsSettingsElements)                                   \
    VARN_PAGE(rules::TStratagemPage, buildStratagemPage, rules::StratagemSettingsElements)                             \
    VARN_PAGE(rules::TCastlePage, buildCastlePage, rules::CastleSettingsElements)                                      \
    VARN_PAGE(rules::TShelterPage, buildShelterPage, rules::ShelterSettingsElements)                                   \
    VARN_PAGE(rules::TPoliticPage, buildPoliticPage, rules::PoliticSettingsElements)                                   \
    VARN_PAGE(rules::TNationalPage, buildNationalPage, rules::NationalSettingsElements)                                \
    VARN_PAGE(rules::TOthersPage, buildOthersPage, rules::OthersSettingsElements)                                      \
    VARN_PAGE(packages::TSkillPage, buildSkillPages, packages::SkillSettingsElements)                                  \
    VARN_PAGE(packages::TPackagePages, buildPackagePages, packages::PackageSettingsElements)
// clang-format on

namespace app {

#define VARN_PAGE_TYPE(page, view, settings) page,
// Every page of the list, as the main window's base.
using TPages = rules::PageSet<VARN_PAGE_LIST(VARN_PAGE_TYPE) rules::PageListEnd>;
#undef VARN_PAGE_TYPE

}  // namespace app
