// The population page's elements of the settings file: the run as written
// from the form's defaults, elements read into their controls (the mayor's
// attribute by its index), failures, and write -> read -> write.
#include "tests/app/SettingsFixture.h"

namespace {

// Checks the population page's settings in both directions: form defaults written out as text,
// text read into the controls, and a full round trip. The form and the `failed` list come from the
// fixture, so a reading test calls read() first and only then looks at either of them. The class
// adds nothing of its own and gives the tests their suite name.
class PopulationSettings : public testsupport::SettingsFixture {};

TEST_F(PopulationSettings, FormDefaultsAsWritten)
{
    // The vectors are compared whole, so the order of the elements, the order of their attributes
    // and every default count, not just the set of names.
    const std::vector<std::string> expected = {
        R"(<PopulationOverall enable="false" labelA="城市人口" labelB="农村人口" />)",
        R"(<PopulationCitizenUL enable="false" city="1500000" pass="100000" port="500000" />)",
        R"(<PopulationVillageUL enable="false" city="7500000" pass="500000" port="2500000" />)",
        R"(<IndependentTaxes enable="false" />)",
        R"(<CitizenTaxRate enable="false" city="100" pass="100" port="100" />)",
        R"(<VillageTaxRate enable="false" city="500" pass="500" port="500" />)",
        R"(<MarketPopuModifier enable="false" unit="1000" llimit="10" ulimit="150" />)",
        R"(<FarmPopuModifier enable="false" unit="4000" llimit="10" ulimit="150" />)",
        R"(<PopuIncGlobalRatio enable="false">20</PopuIncGlobalRatio>)",
        R"(<PopuIncMayorAttr enable="false">3</PopuIncMayorAttr>)",
        R"(<PopuIncSafety enable="false" citizen="80" village="60" />)",
        R"(<PopuIncDevelop enable="false" city="100" pass="0" port="20" />)",
        R"(<PopuIncBigCity enable="false">20</PopuIncBigCity>)",
        R"(<PopuIncTech enable="false">20</PopuIncTech>)",
        R"(<PopuIncHarvest enable="false" citizen="5" village="25" />)",
        R"(<PopuConvert enable="false" safety="80" ratio="10" />)",
        R"(<PopuMigrate enable="false" scale="20" ratio="10" />)",
        R"(<PopuRecruitDec enable="false" PLY="100" COM="50" />)",
        R"(<PopuConqDec enable="false" mul="30" min="50" />)",
        R"(<PopuPlunDec enable="false">2</PopuPlunDec>)",
        R"(<PopuBesgDec enable="false">5</PopuBesgDec>)",
        R"(<PopuLocustDec enable="false" CitizenMin="0" CitizenMax="2" VillageMin="0" VillageMax="4" />)",
        R"(<PopuPlagueDec enable="false" CitizenMin="2" CitizenMax="4" VillageMin="4" VillageMax="8" />)",
        R"(<PopuTPRatio enable="false" citizen="5" village="2" />)",
        R"(<PeaceDownLimit enable="false">5</PeaceDownLimit>)",
        R"(<PatrolEffi enable="false">100</PatrolEffi>)",
        R"(<PeaceDownProb enable="false">50</PeaceDownProb>)",
    };
    // Both names match the ends of the expected list; an element added before the first or after
    // the last needs a change here too.
    EXPECT_EQ(elementLines("PopulationOverall", "PeaceDownProb"), expected);
}

TEST_F(PopulationSettings, ElementsReachTheirControls)
{
    // The mayor's element stands ahead of PopulationOverall, the reverse of the written order, and
    // the joined literals have no line breaks between them.
    read(R"(<PopuIncMayorAttr enable="true">4</PopuIncMayorAttr>)"
         R"(<PopulationOverall enable="true" labelA="市民" labelB="x" />)"
         R"(<PopuLocustDec enable="false" CitizenMin="1" CitizenMax="3" VillageMin="2" VillageMax="20" />)");
    EXPECT_TRUE(failed.empty());
    EXPECT_TRUE(form->CkBxPopuIncMayorAttr.checked());
    EXPECT_EQ(form->CbBxPopuIncMayorAttr.itemIndex(), 4);
    EXPECT_TRUE(form->CkBxEnablePopulation.checked());
    EXPECT_EQ(form->EdPopuAText.text(), "市民");
    EXPECT_EQ(form->EdPopuBText.text(), "x");
    EXPECT_FALSE(form->CkBxPopuLocustDec.checked());
    // 20 differs from the default 8 and from the other three values in the element, so a mixed-up
    // attribute would show.
    EXPECT_EQ(form->EdVillageLocustDecMax.text(), "20");
}

TEST_F(PopulationSettings, TheMayorsAttributeIsAnIndexNotAnItem)
{
    read(R"(<PopuIncMayorAttr enable="true">政</PopuIncMayorAttr>)");
    EXPECT_EQ(failed.size(), 1u);
    // The index is still 3, the written default: a failed element leaves the selection alone.
    EXPECT_EQ(form->CbBxPopuIncMayorAttr.itemIndex(), 3);
}

TEST_F(PopulationSettings, WriteReadWriteGivesTheSameBytes)
{
    expectSameBytesAfterReadingBack(
        [](app::TMainForm &f) {
            tickEveryBoxAndLengthenEveryEdit(f);
            // Markup characters, a quote, a space and a non-ASCII character must all survive
            // inside an attribute.
            f.EdPopuAText.setText("<&\"> 中");
            f.EdPopuBText.setText("");
            // 0 is a real choice and differs from the default 3, so losing it would show.
            f.CbBxPopuIncMayorAttr.setItemIndex(0);
        },
        [](const app::TMainForm &read) {
            // Equal bytes alone would miss a text damaged alike in both writes, so the reread form
            // is checked as well.
            EXPECT_EQ(read.EdPopuAText.text(), "<&\"> 中");
            EXPECT_EQ(read.CbBxPopuIncMayorAttr.itemIndex(), 0);
            EXPECT_TRUE(read.CkBxIndependentTaxes.checked());
        });
}

}  // namespace
