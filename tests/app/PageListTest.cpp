// The page list: the window's tabs in their order, and the pages' apply
// entries in the driver's fixed order.
#include "tests/app/AppFixture.h"

#include <string>
#include <typeinfo>
#include <vector>

using testsupport::AppFixture;

// Holds the built main form against lists written out here as literals, so a tab or apply step
// that is added, renamed or moved fails until the list is changed with it. Nothing is applied and
// no game is attached: the tests read the form's tabs, its default step table and its page lookup
// as they stand.
class PageList : public AppFixture {};

TEST_F(PageList, TabsFollowTheListAndEveryPageEntryFillsItsStep)
{
    std::vector<std::string> sheets;
    for (const forms::TabSheet *sheet : form->PCMain.pages())
        sheets.push_back(sheet->name());
    // Vector equality covers order and length as well as names, so an extra tab at the end fails
    // too.
    EXPECT_EQ(sheets,
              (std::vector<std::string>{"TSGeneral", "TSArmy", "TSTactics", "TSStratagem", "TSCastle", "TSShelter",
                                        "TSPolitic", "TSNational", "TSOthers", "TSSkill", "TSEffect", "TSVCP"}));

    std::vector<std::string> built;
    // A step whose run is empty is skipped, so a page that does not fill its entry shows up as a
    // name absent from the list below.
    for (const auto &step : app::TMainForm::DefaultApplySteps())
        if (step.run)
            built.push_back(step.name);
    // One step per line, in the driver's order.
    EXPECT_EQ(built, (std::vector<std::string>{
                         "InstallBasePatches",
                         "DriverConstants",
                         "ApplySkillTable",
                         "ApplySkillNameWidth",
                         "ApplyGeneralPage",
                         "GeneralGroups",
                         "ApplyTreasurePage",
                         "ApplyArmyPage",
                         "ApplyStatusPage",
                         "ApplyTacticsPage",
                         "NavyGroup",
                         "ApplySpecialEffectPage",
                         "ApplyStratagemPage",
                         "CastleGroups",
                         "ApplyShelterPage",
                         "ApplyAuraPage",
                         "PoliticsAndNationalGroups",
                         "ApplyPoliticPage",
                         "ApplyPopulationPage",
                         "RandomModeGroup",
                         "ApplyModSupportPage",
                         "DuelRebellionAndAIGroups",
                         "ApplySkillEffects",
                         "ApplyAutoPackages",
                     }));
}

TEST_F(PageList, APageReachesAnotherPageOfItsWindow)
{
    // The lookup goes through the base reference, without naming the form's own type.
    rules::PageHost &host = *form;
    // Addresses are compared, not values: the part found must be the form's own controls, since a
    // copy with equal contents would fail.
    EXPECT_EQ(&host.part<rules::TGeneralPageControls>().EdABMaximum, &form->EdABMaximum);
    EXPECT_EQ(&host.part<rules::TArmyPageControls>().TSArmy, &form->TSArmy);
    // The form has edits as members, but an edit is not itself a part of the window, so asking for
    // one throws.
    EXPECT_THROW(host.part<forms::Edit>(), std::bad_cast);
}
