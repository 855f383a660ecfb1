// The politics page's elements of the settings file: the run as written from
// the form's defaults, the elements of their own form (MilitarySPGain's
// select, AdminRecover's attr, AdminCost's cells), elements that fail, and
// write -> read -> write.
#include "tests/app/SettingsFixture.h"

#include <algorithm>

using testsupport::SettingsFixture;

namespace {

// Adds nothing to SettingsFixture: the form, the ui message list, read() and elementLines() are
// all inherited, and the empty class only names the suite. read() carries elements into the
// controls, elementLines() gives back what the controls are written as.
class PoliticSettings : public SettingsFixture {};

// Every box is off here, yet the values are still written beside enable="false", so a user's
// numbers survive a disabled option.
TEST_F(PoliticSettings, FormDefaultsAsWritten)
{
    std::string costs;
    // Position is meaning: defaults[i] becomes attribute Admin i, so the "50" at index 6 is
    // expected as Admin6="50" and the "5" at index 13 as Admin13="5".
    const char *defaults[20] = {"20", "10", "20", "20", "20", "20", "50", "20", "10", "20",
                                "20", "20", "20", "5",  "10", "30", "30", "20", "20", "10"};
    // Each piece starts with its own space, so the string fits straight after enable="false" and
    // before the punish attribute.
    for (int i = 0; i < 20; ++i)
        costs += " Admin" + std::to_string(i) + "=\"" + defaults[i] + "\"";
    const std::vector<std::string> expected = {
        R"(<DevelopSpeed enable="false">100</DevelopSpeed>)",
        R"(<DevelopLimit enable="false" />)",
        R"(<CombineForbidden enable="false" />)",
        R"(<DirectBuild enable="false" />)",
        R"(<BigMarketMul enable="false" />)",
        R"(<AllEcoMul enable="false" />)",
        R"(<ArmyStoreMul enable="false" />)",
        R"(<AllAgrMul enable="false" />)",
        R"(<DockOnlyAtPort enable="false" />)",
        R"(<PlusBuilding enable="false" />)",
        R"(<SoldLimit enable="false">50000</SoldLimit>)",
        R"(<BarracksProduce enable="false" BigCity="100" NormalCity="100" />)",
        R"(<SmithProduce enable="false" Spec="100" NonSpec="100" />)",
        R"(<HorseProduce enable="false" Spec="100" NonSpec="100" />)",
        R"(<MachDockProduce enable="false">1</MachDockProduce>)",
        R"(<MachDockBase enable="false">10</MachDockBase>)",
        R"(<MachDockPlus enable="false">2</MachDockPlus>)",
        R"(<RecruitFee enable="false">300</RecruitFee>)",
        R"(<SpecialOff enable="false">80</SpecialOff>)",
        R"(<ProdByPolitics enable="false" />)",
        R"(<Training enable="false">100</Training>)",
        R"(<TrainingPlus enable="false">50</TrainingPlus>)",
        R"(<RuseEffect enable="false" Rumor="10" Faction="10" Rebell="8" />)",
        R"(<RumorPlus enable="false">2</RumorPlus>)",
        R"(<AmicableCostReduce enable="false">500</AmicableCostReduce>)",
        R"(<AmicableCost enable="false">1000</AmicableCost>)",
        R"(<SPGain enable="false">50</SPGain>)",
        R"(<SPLimit enable="false">10000</SPLimit>)",
        R"(<SPAutoGain enable="false" HDSkill="2" YXSkill="2" TQSkill="5" />)",
        R"(<MilitarySPGain enable="false" select="nrml" />)",
        R"(<ResearchDuration enable="false">100</ResearchDuration>)",
        R"(<RapidResearch enable="false">2</RapidResearch>)",
        R"(<AdminRecover enable="false" base="10" attr="4" rate="20" />)",
        R"(<AdminRecoverAdvisor enable="false" attr="2" thd="60" rate="50" />)",
        R"(<AdminCityLimit enable="false">6</AdminCityLimit>)",
        R"(<AdminBuilding enable="false">5</AdminBuilding>)",
        R"(<AdminCost enable="false")" + costs + R"( punish="10" />)",
        R"(<MultipleSearch enable="false" />)",
        R"(<SearchLocalOnly enable="false" />)",
        R"(<AdviseNoLimit enable="false" />)",
        R"(<Commission enable="false" />)",
        R"(<KeepGeneral enable="false" />)",
        R"(<KeepBuilding enable="false" />)",
    };
    // Whole vectors are compared, so a missing, extra or reordered element between these two names
    // fails, as does a changed attribute order.
    EXPECT_EQ(elementLines("DevelopSpeed", "KeepBuilding"), expected);
}

TEST_F(PoliticSettings, MilitaryGainSelectChecksExactlyItsButton)
{
    // The match is exact and case-sensitive: "HALF" checks no button, just as a missing select
    // does.
    const struct {
        const char *element;
        bool normal, half, zero;
    } cases[] = {
        {R"(<MilitarySPGain enable="true" select="half"/>)", false, true, false},
        {R"(<MilitarySPGain enable="true" select="zero"/>)", false, false, true},
        {R"(<MilitarySPGain enable="false" select="nrml"/>)", true, false, false},
        {R"(<MilitarySPGain enable="true" select="HALF"/>)", false, false, false},
        {R"(<MilitarySPGain enable="true"/>)", false, false, false},
    };
    // All cases share one form, and the check after the loop uses what the last case leaves: the
    // box on and no button checked. A case added at the end would change that.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.element);
        // Checked before each read so that the half, zero and no-button cases must actively clear
        // it, not merely leave it alone.
        form->RdBtnMilitarySPGainNrml.setChecked(true);
        read(c.element);
        // An unknown or missing select does not count as a failed element, unlike a non-numeric
        // attr in AdminRecover.
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(form->RdBtnMilitarySPGainNrml.checked(), c.normal);
        EXPECT_EQ(form->RdBtnMilitarySPGainHalf.checked(), c.half);
        EXPECT_EQ(form->RdBtnMilitarySPGainZero.checked(), c.zero);
    }
    // None checked: written without select.
    const auto lines = elementLines("DevelopSpeed", "KeepBuilding");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), R"(<MilitarySPGain enable="true" />)"), 1);
}

TEST_F(PoliticSettings, EachElementReachesItsControls)
{
    // Deliberately awkward input: NormalCity stands before BigCity, so attributes must be found by
    // name; "x" is no number; base and Admin5 are empty; Admin20 is one cost too many.
    read(R"(<BarracksProduce enable="true" NormalCity="x" BigCity="7"/>)"
         R"(<MachDockProduce enable="true">9</MachDockProduce>)"
         R"(<SoldLimit enable="true">12345678</SoldLimit>)"
         R"(<RuseEffect enable="true" Rumor="1" Faction="2" Rebell="3"/>)"
         R"(<AdminRecover enable="true" base="" attr="3" rate="4"/>)"
         R"(<AdminRecoverAdvisor enable="true" attr="0" thd="5" rate="6"/>)"
         R"(<AdminCost enable="true" Admin0="1" Admin1="2" Admin2="3" Admin3="4" Admin4="5" Admin5="" Admin6="7" )"
         R"(Admin7="8" Admin8="9" Admin9="10" Admin10="11" Admin11="12" Admin12="13" Admin13="14" Admin14="15" )"
         R"(Admin15="16" Admin16="17" Admin17="18" Admin18="19" Admin19="20" Admin20="99" punish="33"/>)"
         R"(<MultipleSearch enable="true"/>)");
    EXPECT_TRUE(ui.messages.empty());
    auto &f = *form;
    EXPECT_TRUE(f.CkBxBarracks.checked());
    EXPECT_EQ(f.EdBarracksBC.text(), "7");
    // Edits take the text as it stands, with no check for a number while reading.
    EXPECT_EQ(f.EdBarracksNC.text(), "x");
    EXPECT_TRUE(f.CkBxMachDockProd.checked());
    EXPECT_EQ(f.EdMachDockProd.text(), "9");
    EXPECT_EQ(f.EdSoldLimit.text(), "12345678") << "longer than the keyboard allows";
    EXPECT_EQ(f.EdRumor.text(), "1");
    EXPECT_EQ(f.EdFaction.text(), "2");
    EXPECT_EQ(f.EdRebell.text(), "3");
    EXPECT_EQ(f.EdAdminRecoverBase.text(), "");
    // attr is the item's index in the list, not its text: 3 selects this item, and 0 below selects
    // the first one.
    EXPECT_EQ(f.CbBxAdminRecoverLeaderAttr.text(), "政");
    EXPECT_EQ(f.EdAdminRecoverLeaderRate.text(), "4");
    EXPECT_EQ(f.CbBxAdminRecoverAdvisorAttr.text(), "统");
    EXPECT_EQ(f.EdAdminRecoverAdvisorThd.text(), "5");
    EXPECT_EQ(f.EdAdminRecoverAdvisorRate.text(), "6");
    EXPECT_TRUE(f.CkBxAdminCost.checked());
    // Rows run one ahead of the attributes: Admin0 fills row 1 and Admin19 row 20. The empty
    // Admin5 therefore blanks row 6 and does not fall back to its default.
    for (int row = 1; row <= 20; ++row)
        EXPECT_EQ(f.VLEAdminCost.value(row), row == 6 ? "" : std::to_string(row));
    EXPECT_EQ(f.VLEAdminCost.key(6), "商人");
    // Row 0 plus the twenty cost rows; the surplus Admin20 is ignored and adds none.
    EXPECT_EQ(f.VLEAdminCost.rowCount(), 21);
    EXPECT_EQ(f.EdAdminCostPunish.text(), "33");
    EXPECT_TRUE(f.CkBxMultiSearch.checked());
}

TEST_F(PoliticSettings, AFailedElementTakesItsDefaultsAndTheRestLoads)
{
    // Box and base start away from their defaults, so the checks below can tell a real reset from
    // controls left untouched.
    form->CkBxAdminRecover.setChecked(true);
    form->EdAdminRecoverBase.setText("1");
    // AdminRecover fails because attr holds an item's text instead of its index, AdminCost because
    // nearly all its attributes are absent. The two elements after them show that reading goes on.
    read(R"(<AdminRecover enable="true" base="9" attr="政" rate="4"/>)"
         R"(<AdminCost enable="true" Admin0="1"/>)"
         R"(<DevelopSpeed enable="true"/>)"
         R"(<KeepGeneral enable="true"/>)");
    // One message for each failed element, in the order they were read.
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"读取配置节点<AdminRecover>出错，该配置节点使用默认值！",
                                                     "读取配置节点<AdminCost>出错，该配置节点使用默认值！"}));
    EXPECT_FALSE(form->CkBxAdminRecover.checked());
    // Neither the earlier "1" nor the element's own well-formed "9" remains: an element fails as a
    // whole.
    EXPECT_EQ(form->EdAdminRecoverBase.text(), "10");
    EXPECT_EQ(form->CbBxAdminRecoverLeaderAttr.itemIndex(), 4);
    // Admin0="1" was readable, but row 1 still goes back to its default.
    EXPECT_EQ(form->VLEAdminCost.value(1), "20");
    EXPECT_TRUE(form->CkBxDevelopSpeed.checked()) << "an element without text reads as empty";
    EXPECT_EQ(form->EdDevelopSpeed.text(), "");
    EXPECT_TRUE(form->CkBxKeepGeneral.checked());
}

TEST_F(PoliticSettings, WriteReadWriteGivesTheSameBytes)
{
    // The first callback fills the form, the second inspects the form read back. Equal bytes alone
    // would not show a value lost in the first write, since both outputs would then lack it.
    expectSameBytesAfterReadingBack(
        [](app::TMainForm &f) {
            // Goes first, because the lines below replace some of the values it sets.
            tickEveryBoxAndLengthenEveryEdit(f);
            // Markup characters, a quote, a space and non-ASCII text must all survive escaping and
            // encoding.
            f.EdAmicableCost.setText("<&\"> 中文");
            f.RdBtnMilitarySPGainZero.setChecked(true);
            // No item selected is a state of its own and must come back as -1, not as the first
            // item or the default.
            f.CbBxAdminRecoverLeaderAttr.setItemIndex(-1);
            f.CbBxAdminRecoverAdvisorAttr.setItemIndex(0);
            // Row 4 is blank and the others hold three times their row, so row 20 must read back
            // as "60".
            for (int row = 1; row <= 20; ++row)
                f.VLEAdminCost.setValue(row, row == 4 ? "" : std::to_string(row * 3));
        },
        [](const app::TMainForm &read) {
            EXPECT_EQ(read.EdAmicableCost.text(), "<&\"> 中文");
            EXPECT_TRUE(read.RdBtnMilitarySPGainZero.checked());
            EXPECT_FALSE(read.RdBtnMilitarySPGainNrml.checked());
            EXPECT_EQ(read.CbBxAdminRecoverLeaderAttr.itemIndex(), -1);
            EXPECT_EQ(read.VLEAdminCost.value(4), "");
            EXPECT_EQ(read.VLEAdminCost.value(20), "60");
            EXPECT_TRUE(read.CkBxKeepBuilding.checked());
        });
}

}  // namespace
