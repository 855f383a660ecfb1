// The tactics page's elements of the settings file: the run as written from
// the form's defaults, the elements with a form of their own (the abnormal
// status choice, the counter table), elements that fail, and
// write -> read -> write with every control changed.
#include "tests/app/SettingsFixture.h"

#include <utility>

namespace {

// These tests feed elements to the form with read(), which collects the names of rejected elements
// in failed, or take the written lines with elementLines(). A rejected element leaves its controls
// at the form's defaults, and the checks rely on that.
class TacticsSettings : public testsupport::SettingsFixture {};

// Builds numbered attributes for first to last, both included. Each starts with a space, so the
// result can follow an element's name directly, as in BaseHits followed by Atk0="70".
std::string series(const std::string &prefix, int first, int last, const std::function<std::string(int)> &value)
{
    std::string out;
    for (int i = first; i <= last; ++i)
        out += " " + prefix + std::to_string(i) + "=\"" + value(i) + "\"";
    return out;
}

TEST_F(TacticsSettings, FormDefaultsAsWritten)
{
    // The 19 tactics with a default rate. The remaining slots up to 31 are expected as 0, while
    // the width list is filled up with 4000.
    const int rates[19] = {70, 70, 60, 70, 70, 65, 75, 70, 65, 70, 65, 60, 100, 100, 100, 100, 100, 65, 100};
    const int widths[20] = {4000, 4000, 4000, 3000, 3000, 3000, 3000, 4000, 4000, 4000,
                            4000, 1000, 3000, 3000, 3000, 1000, 4000, 4000, 4000, 2000};
    // These values come from the form itself, so comparing with them proves the names and their
    // order but not which cell holds which number. The two literal checks at the end of the test
    // pin that down.
    std::string counters;
    for (int c = 1; c <= 8; ++c)
        for (int r = 1; r <= 8; ++r)
            counters +=
                " AvsA" + std::to_string(c) + std::to_string(r) + "=\"" + form->GridArmyVsArmy.cell(c, r) + "\"";
    const std::vector<std::string> expected = {
        "<BaseHits enable=\"false\"" +
            series("Atk", 0, 31, [&](int i) { return std::to_string(i < 19 ? rates[i] : 0); }) + " />",
        R"(<HitsLowerLmt enable="false">0</HitsLowerLmt>)",
        R"(<HitsUpperLmt enable="false">100</HitsUpperLmt>)",
        R"(<HitsPlusLv enable="false" lv="1" unit="5" />)",
        R"(<HitsPlusAttr enable="false" attr="0" higher="20" lower="10" />)",
        R"(<HitsPlusToEx enable="false" toEx="10">0</HitsPlusToEx>)",
        R"(<BaseBurst enable="false">1</BaseBurst>)",
        R"(<BurstPlus1 enable="false">1</BurstPlus1>)",
        R"(<BurstPlus2 enable="false" attr="1" threshold="60" mul="5" />)",
        R"(<BurstPlus3 enable="false" QM="2" ZJ="4" YW="5" />)",
        R"(<BurstPlus4 enable="false" threshold="80" mul="0" />)",
        R"(<NewDamage enable="false" ratio="20" slope="100" floor="50" normal-attack="0" range-reduce="20")" +
            series("Landform", 0, 31, [&](int i) { return std::to_string(i < 20 ? widths[i] : 4000); }) + " />",
        R"(<HelpAttack enable="false" ZJ="50" QM="30" YZ="20" />)",
        R"(<HelpAttackNoHalf enable="false" />)",
        R"(<HelpAttackNoBase enable="false" />)",
        R"(<ExerPlus enable="false">10</ExerPlus>)",
        R"(<ElitePlus enable="false">15</ElitePlus>)",
        R"(<SLadderPlus enable="false" SPEQ="40" SPWP="20" />)",
        R"(<ArrowShield enable="false">30</ArrowShield>)",
        R"(<BigShield enable="false">30</BigShield>)",
        R"(<QATactisDamage enable="false" Rate1="25" Rate2="50" />)",
        R"(<QATech3Status enable="false" status="5" prob="50" turn="3" />)",
        R"(<DamagePlus enable="false" attr="1" threshold="70" mul="50" general="0" scen="0" />)",
        R"(<BurstDamage enable="false" army="15" arch="15" />)",
        R"(<ReflectDamage enable="false" tactis="40" normal="90" />)",
        R"(<CoAtk enable="false">100</CoAtk>)",
        R"(<HardDec enable="false">25</HardDec>)",
        R"(<TSvsJD enable="false">120</TSvsJD>)",
        R"(<JLvsJD enable="false">180</JLvsJD>)",
        R"(<QBvsSS enable="false">100</QBvsSS>)",
        R"(<QBvsJD enable="false">100</QBvsJD>)",
        "<ArmyVsArmy enable=\"false\" scen=\"0\"" + counters + " />",
        R"(<CaptureBase enable="false">0</CaptureBase>)",
        R"(<CaptureNoHalf enable="false" />)",
        R"(<SpecialKillPlus enable="false" Burst="2" HDM="2" />)",
        R"(<SpecialKillBase enable="false" Base1="0" Base2="2" />)",
        R"(<SpecialPKWithoutCond enable="false" />)",
        R"(<SpecialPKBase enable="false">0</SpecialPKBase>)",
        R"(<ForestNoAtk enable="false">0</ForestNoAtk>)",
        R"(<SpecialInjBurst enable="false">1</SpecialInjBurst>)",
        R"(<SpecialInjBase enable="false" Base1="0" Base2="1" Base3="2" />)",
        R"(<SpecialCapJI enable="false">30</SpecialCapJI>)",
        R"(<QLevel3Chaos enable="false" status="0" base="15" burst="100" />)",
        R"(<QLevel2Chaos enable="false" status="0" base="15" burst="100" />)",
        R"(<SameSpread enable="false" />)",
        R"(<HorseCharge enable="false" tech="0">5</HorseCharge>)",
        R"(<HorseReaction enable="false" tech="0" />)",
        R"(<SpecAreaAllowed enable="false" />)",
        R"(<NoShipInStream enable="false" />)",
        R"(<NoBoatInSea enable="false" />)",
        R"(<NaviFreeAdv enable="false" />)",
        R"(<NaviFree enable="false" />)",
    };
    const auto lines = elementLines("BaseHits", "NaviFree");
    // Further lines are allowed, but fewer would make the indexing below run past the end, so the
    // test stops here.
    ASSERT_GE(lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << i;
    // The column digit comes first: column 2, row 1 is the 枪 row's 戟 factor.
    EXPECT_NE(lines[31].find(R"(AvsA21="0.85" )"), std::string::npos);
    // The mirrored pair: column 1, row 2 holds 1.15 where column 2, row 1 holds 0.85. Swapping the
    // digits anywhere would exchange the two. Index 31 is the ArmyVsArmy element, so adding an
    // expected line ahead of it shifts this number.
    EXPECT_NE(lines[31].find(R"(AvsA12="1.15" )"), std::string::npos);
}

TEST_F(TacticsSettings, AbnormalStatusChoiceReadsItsText)
{
    // Only the integer 1 selects the raising choice. Other integers, negative ones included,
    // select the other button and are not errors.
    const struct {
        const char *text;
        bool raise;
    } cases[] = {{"1", true}, {"0", false}, {"2", false}, {"-1", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Starts from the opposite choice, so the checks pass only if reading the element really
        // moves the selection.
        form->RdBtnAtkHitsToExB.setChecked(!c.raise);
        form->RdBtnAtkHitsToExA.setChecked(c.raise);
        read(std::string(R"(<HitsPlusToEx enable="true" toEx="33">)") + c.text + "</HitsPlusToEx>");
        EXPECT_TRUE(failed.empty());
        EXPECT_TRUE(form->CkBxAtkHitsToEx.checked());
        EXPECT_EQ(form->RdBtnAtkHitsToExB.checked(), c.raise);
        EXPECT_EQ(form->RdBtnAtkHitsToExA.checked(), !c.raise);
        EXPECT_EQ(form->EdAtkHitsToEx.text(), "33");
    }
    // A text that is no integer fails the element, which then holds the
    // form's defaults.
    form->RdBtnAtkHitsToExB.setChecked(true);
    read(R"(<HitsPlusToEx enable="true" toEx="44">yes</HitsPlusToEx>)");
    EXPECT_EQ(failed, std::vector<std::string>{"HitsPlusToEx"});
    EXPECT_TRUE(form->RdBtnAtkHitsToExA.checked());
    // The element said enable="true" and toEx="44", yet neither remains. One bad part returns the
    // whole element to the defaults: box off, value 10.
    EXPECT_FALSE(form->CkBxAtkHitsToEx.checked());
    EXPECT_EQ(form->EdAtkHitsToEx.text(), "10");
}

TEST_F(TacticsSettings, CounterTableAndSeriesReadByName)
{
    // Each cell's value spells its own column and row, so a transposed table shows up at once:
    // cell (2, 5) must be 2.5 and cell (5, 2) must be 5.2.
    std::string counters;
    for (int c = 1; c <= 8; ++c)
        for (int r = 1; r <= 8; ++r)
            counters += " AvsA" + std::to_string(c) + std::to_string(r) + "=\"" + std::to_string(c) + "." +
                        std::to_string(r) + "\"";
    read(R"(<ArmyVsArmy enable="true" scen="1")" + counters + " />");
    EXPECT_TRUE(failed.empty());
    EXPECT_TRUE(form->CkBxArmyVsArmy.checked());
    EXPECT_EQ(form->CbBxArmyVsArmyScen.itemIndex(), 1);
    EXPECT_EQ(form->GridArmyVsArmy.cell(2, 5), "2.5") << "AvsA25: column 2, row 5";
    EXPECT_EQ(form->GridArmyVsArmy.cell(5, 2), "5.2");
    EXPECT_EQ(form->GridArmyVsArmy.cell(0, 1), "枪") << "headers are not written";

    // An empty value is a value; Atk05 is not Atk5, so without Atk5 the
    // element fails and its rows hold the form's defaults.
    auto rates = [](const char *fifth) {
        std::string e = "<BaseHits enable=\"true\"";
        for (int i = 0; i < 32; ++i)
            e += i == 5 ? std::string(" ") + fifth : " Atk" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
        return e + " />";
    };
    read(rates("Atk5=\"\""));
    EXPECT_TRUE(failed.empty());
    // Atk5 belongs to row 6, since attributes count from 0 and rows from 1. By the same rule row
    // 32 holds Atk31.
    EXPECT_EQ(form->VLEAtkBHits.value(6), "");
    EXPECT_EQ(form->VLEAtkBHits.value(32), "31");
    read(rates("Atk05=\"9\""));
    EXPECT_EQ(failed, std::vector<std::string>{"BaseHits"});
    EXPECT_EQ(form->VLEAtkBHits.value(6), "65") << "the form's defaults";
    // Atk31="31" was present and valid, but the row shows 0 again, so no value from a failed
    // element is kept.
    EXPECT_EQ(form->VLEAtkBHits.value(32), "0");
}

TEST_F(TacticsSettings, WriteReadWriteKeepsEveryValue)
{
    // The first function changes the form before it is written, and the second checks the form
    // that was read back. Comparing the bytes of the two writes covers the controls that the
    // second function does not name.
    expectSameBytesAfterReadingBack(
        [](app::TMainForm &f) {
            // Has to come first, because the lines after it replace some of the texts and choices
            // it leaves behind.
            tickEveryBoxAndLengthenEveryEdit(f);
            f.EdCaptureBase.setText("-5");
            // Characters with a meaning in XML, a quotation mark and text outside ASCII, so the
            // value survives only if it is escaped and encoded correctly both ways.
            f.EdNormalAtk.setText("<&\"> 中文");
            f.RdBtnAtkHitsToExB.setChecked(true);
            // Includes first items, higher items and -1, which means that nothing is selected. An
            // empty selection has to survive the round trip as well.
            const std::pair<forms::ComboBox *, int> choices[] = {
                {&f.CbBxAtkHitsPlusLv, 15}, {&f.CbBxAtkHitsPlusAttr, -1}, {&f.CbBxAtkBurstPlus2Attr, 4},
                {&f.CbBxDamagePlusAttr, 0}, {&f.CbBxDamagePlusFilter, 2}, {&f.CbBxDamagePlusScen, 1},
                {&f.CbBxArmyVsArmyScen, 1}, {&f.CbBxQLevel2Status, 6},    {&f.CbBxQLevel3Status, -1},
                {&f.CbBxQATech3Status, 0},  {&f.CbBxHorseChargeTech, 4},  {&f.CbBxHorseReactionTech, 2},
            };
            for (const auto &[list, index] : choices)
                list->setItemIndex(index);
            f.RdBtnForestNoAtkAll.setChecked(true);
            for (int row = 1; row <= 32; ++row) {
                f.VLEAtkBHits.setValue(row, std::to_string(row));
                // Row 7 is left empty on purpose, because an empty width must come back as empty
                // and not as a default.
                f.VLEBattleFrontWidth.setValue(row, row == 7 ? "" : std::to_string(100 * row));
            }
            for (int c = 1; c <= 8; ++c)
                for (int r = 1; r <= 8; ++r)
                    f.GridArmyVsArmy.setCell(c, r, std::to_string(c) + "." + std::to_string(r));
        },
        [](const app::TMainForm &read) {
            EXPECT_TRUE(read.RdBtnAtkHitsToExB.checked());
            EXPECT_EQ(read.GridArmyVsArmy.cell(3, 4), "3.4");
            EXPECT_EQ(read.EdNormalAtk.text(), "<&\"> 中文");
            EXPECT_TRUE(read.RdBtnForestNoAtkAll.checked());
            EXPECT_EQ(read.CbBxHorseChargeTech.itemIndex(), 4);
            EXPECT_EQ(read.CbBxQLevel3Status.itemIndex(), -1);
            // The default turn is 3, so 37 shows that the lengthened text came back and not the
            // default.
            EXPECT_EQ(read.EdQATech3Turn.text(), "37");
            // These three depend on the free-navy box. Since every box was ticked, they must come
            // back both ticked and enabled.
            for (const forms::CheckBox *box :
                 {&read.CkBxNavyFreeAdv, &read.CkBxNoBoatInSea, &read.CkBxNoShipInStream}) {
                EXPECT_TRUE(box->checked());
                EXPECT_TRUE(box->enabled());
            }
        });
}

TEST_F(TacticsSettings, UnitTypeElementsAsTheFileHasThem)
{
    // The forest choice: 1 is "所有兵种", any other integer "仅弩兵"; no integer fails
    // the element.
    const struct {
        // The integer rule matches the abnormal-status element: 1 picks one button, and 0, 2 and
        // -1 all pick the other. Each case begins from the opposite selection.
        const char *text;
        bool all;
    } cases[] = {{"1", true}, {"0", false}, {"2", false}, {"-1", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        form->RdBtnForestNoAtkAll.setChecked(!c.all);
        form->RdBtnForestNoAtkNU.setChecked(c.all);
        read(std::string(R"(<ForestNoAtk enable="true">)") + c.text + "</ForestNoAtk>");
        EXPECT_TRUE(failed.empty());
        EXPECT_TRUE(form->CkBxForestNoAtk.checked());
        EXPECT_EQ(form->RdBtnForestNoAtkAll.checked(), c.all);
        EXPECT_EQ(form->RdBtnForestNoAtkNU.checked(), !c.all);
    }
    read(R"(<ForestNoAtk enable="true">all</ForestNoAtk>)");
    EXPECT_EQ(failed, std::vector<std::string>{"ForestNoAtk"});
    // Emptied by hand after an expected failure, so that the next check for an empty list speaks
    // only of its own read.
    failed.clear();

    // Texts land as the file has them; an index outside the items selects none.
    read(R"(<QATech3Status enable="false" status="7" prob="x" turn="9" />)"
         R"(<HorseCharge enable="true" tech="5"></HorseCharge>)");
    // The streamed failed.front() is evaluated only when the expectation fails, which is when the
    // list has an entry, so an empty list is never dereferenced.
    EXPECT_TRUE(failed.empty()) << failed.front();
    EXPECT_FALSE(form->CkBxQATech3Status.checked());
    // Status 7 and tech 5 are valid integers, so the elements are accepted even though no such
    // item exists. The result is an empty selection, index -1.
    EXPECT_EQ(form->CbBxQATech3Status.itemIndex(), -1);
    // Edit texts are not checked as numbers on reading, so "x" is kept as it stands. The same
    // holds for the empty HorseCharge text below.
    EXPECT_EQ(form->EdQATech3Prob.text(), "x");
    EXPECT_EQ(form->EdQATech3Turn.text(), "9");
    EXPECT_TRUE(form->CkBxHorseCharge.checked());
    EXPECT_EQ(form->CbBxHorseChargeTech.itemIndex(), -1);
    EXPECT_EQ(form->EdHorseCharge.text(), "");

    // An item's text is no index: the element fails.
    read(R"(<HorseReaction enable="true" tech="骑射" />)");
    // Unlike an index that is out of range, a value that is no integer rejects the element.
    EXPECT_EQ(failed, std::vector<std::string>{"HorseReaction"});
    failed.clear();

    // NaviFree runs the dependency when it changes the box; the dependent boxes
    // take their state while disabled, in either order.
    read(R"(<NoBoatInSea enable="true" /><NaviFree enable="false" /><NaviFreeAdv enable="true" />)");
    EXPECT_TRUE(failed.empty());
    EXPECT_TRUE(form->CkBxNoBoatInSea.checked());
    EXPECT_TRUE(form->CkBxNavyFreeAdv.checked());
    // Turning the box on enables all three dependents, and the read after it turns the box off and
    // disables them again. Both directions are needed, since either state alone could be left over
    // from before.
    read(R"(<NaviFree enable="true" />)");
    for (forms::CheckBox *box : {&form->CkBxNavyFreeAdv, &form->CkBxNoBoatInSea, &form->CkBxNoShipInStream})
        EXPECT_TRUE(box->enabled());
    read(R"(<NaviFree enable="false" />)");
    for (forms::CheckBox *box : {&form->CkBxNavyFreeAdv, &form->CkBxNoBoatInSea, &form->CkBxNoShipInStream})
        EXPECT_FALSE(box->enabled());
}

}  // namespace
