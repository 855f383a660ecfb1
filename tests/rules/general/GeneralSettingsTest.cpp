// The general page's elements of the settings file: each element as written
// from the form's defaults, each read back into its controls, the level
// names, elements that fail, and write -> read -> write.
#include "tests/app/SettingsFixture.h"

#include "rules/general/GeneralPageControls.h"

#include <sstream>

using testsupport::SettingsFixture;

namespace {

class GeneralSettings : public SettingsFixture {
protected:
    // Gives every control of the page a value other than its form default.
    void changeEverything(app::TMainForm &f)
    {
        tickEveryBoxAndLengthenEveryEdit(f);
        f.EdABMaximum.setText("<&\"> 中文");
        f.CbBxLvLimit.setItemIndex(-1);
        f.CbBxLvTrainLimitA.setItemIndex(15);
        f.CbBxLvTrainLimitB.setItemIndex(0);
        f.CbBxAppointGao.setItemIndex(14);
        f.CbBxAppointWen.setItemIndex(0);
        f.CbBxAppointWu.setItemIndex(-1);
        f.CbBxEscapeLocation.setItemIndex(3);
        for (int row = 1; row <= 15; ++row)
            f.VLELvExp.setValue(row, std::to_string(row * 11));
        for (int row = 1; row <= 5; ++row)
            f.VLEABExpGain.setValue(row, std::to_string(-row));
        for (int row = 1; row <= 6; ++row)
            f.VLELvExpGain.setValue(row, row == 3 ? "" : std::to_string(row));
    }
};

std::string levelNamesElement(const std::vector<std::string> &names)
{
    std::string e = "<LevelName";
    for (std::size_t i = 0; i < names.size(); ++i)
        e += " lv" + std::to_string(i) + "name=\"" + names[i] + "\"";
    return e + " />";
}

TEST_F(GeneralSettings, FormDefaultsAsWritten)
{
    std::string levelExp;
    for (int i = 0; i < 15; ++i)
        levelExp += " lv" + std::to_string(i) + "exp=\"" + (i == 0 ? "150" : i == 1 ? "200" : "250") + "\"";
    const std::vector<std::string> expected = {
        R"(<ExpandGeneralName enable="false" />)",
        R"(<AbilityLimit enable="false">100</AbilityLimit>)",
        R"(<AbilityExpLimit enable="false">30</AbilityExpLimit>)",
        R"(<AbilityTrainLimit enable="false">20</AbilityTrainLimit>)",
        levelNamesElement(rules::defaultLevelNames()),
        R"(<LvLimitAndExp enable="false")" + levelExp + ">3</LvLimitAndExp>",
        R"(<ABExpGain enable="false" AB0="0" AB1="0" AB2="0" AB3="0" AB4="0" />)",
        R"(<LvExpGain enable="false" Lv0="0" Lv1="0" Lv2="0" Lv3="0" Lv4="0" Lv5="0" />)",
        R"(<ABTrainLimit enable="false" Low="70" Medium="80" High="95" />)",
        R"(<LvTrainLimit enable="false" A="2" B="1" />)",
        R"(<LvTrainNoCond enable="false" />)",
        R"(<TrainPeriod enable="false">3</TrainPeriod>)",
        R"(<ContribGain enable="false">100</ContribGain>)",
        R"(<ContribLimit enable="false">60000</ContribLimit>)",
        R"(<OfficialRank enable="false">4000</OfficialRank>)",
        R"(<AIAppoint enable="false" Gao="6" Wen="12" Wu="5" />)",
        R"(<LoyaltyDownLimit enable="false">4</LoyaltyDownLimit>)",
        R"(<LoyaltyDownPlus enable="false">2</LoyaltyDownPlus>)",
        R"(<LoyaltyDownProb enable="false">33</LoyaltyDownProb>)",
        R"(<CharmToLoyalty enable="false" />)",
        R"(<CaptiveCost enable="false">50</CaptiveCost>)",
        R"(<EscapeLocation enable="false">1</EscapeLocation>)",
        R"(<EscapeRatio enable="false">60</EscapeRatio>)",
        R"(<EscapeRelation enable="false" />)",
        R"(<TreasureAbility enable="false" />)",
        R"(<TreasureAdaption enable="false" />)",
        R"(<TreasureSkill enable="false" />)",
        R"(<TreasureNoConfiscate enable="false" />)",
    };
    const auto lines = elementLines();
    ASSERT_GE(lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << i;
}

// Each element read into its controls, one flag, text, index and cell form at a time.
TEST_F(GeneralSettings, EachElementReachesItsControls)
{
    struct Case {
        const char *element;
        std::function<void(app::TMainForm &)> check;
    };
    const Case cases[] = {
        {R"(<ExpandGeneralName enable="true"/>)", [](auto &f) { EXPECT_TRUE(f.CkBxExpandGeneralName.checked()); }},
        {R"(<AbilityLimit enable="true">300</AbilityLimit>)",
         [](auto &f) {
             EXPECT_TRUE(f.CkBxABMaximum.checked());
             EXPECT_EQ(f.EdABMaximum.text(), "300") << "a text value is copied, out of range or not";
         }},
        {R"(<AbilityExpLimit enable="true">31</AbilityExpLimit>)",
         [](auto &f) { EXPECT_EQ(f.EdABExpLimit.text(), "31"); }},
        {R"(<AbilityTrainLimit enable="false">abc</AbilityTrainLimit>)",
         [](auto &f) { EXPECT_EQ(f.EdABTrainExpLimit.text(), "abc"); }},
        {R"(<LvLimitAndExp enable="true" lv0exp="1" lv14exp="15" lv1exp="2" lv2exp="3" lv3exp="4" lv4exp="5" )"
         R"(lv5exp="6" lv6exp="7" lv7exp="8" lv8exp="9" lv9exp="10" lv10exp="11" lv11exp="12" lv12exp="13" )"
         R"(lv13exp="14">20</LvLimitAndExp>)",
         [](auto &f) {
             EXPECT_TRUE(f.CkBxLvLimit.checked());
             EXPECT_EQ(f.CbBxLvLimit.itemIndex(), -1) << "an index outside the list selects nothing";
             for (int row = 1; row <= 15; ++row)
                 EXPECT_EQ(f.VLELvExp.value(row), std::to_string(row));
         }},
        {R"(<ABExpGain enable="true" AB0="-1" AB1="2" AB2="" AB3="4" AB4="5" AB5="9"/>)",
         [](auto &f) {
             EXPECT_EQ(f.VLEABExpGain.value(1), "-1");
             EXPECT_EQ(f.VLEABExpGain.value(3), "");
             EXPECT_EQ(f.VLEABExpGain.value(5), "5");
             EXPECT_EQ(f.VLEABExpGain.key(5), "魅力");
         }},
        {R"(<LvExpGain enable="true" Lv0="1" Lv1="2" Lv2="3" Lv3="4" Lv4="5" Lv5="-6"/>)",
         [](auto &f) {
             EXPECT_TRUE(f.CkBxLvExpGain.checked());
             EXPECT_EQ(f.VLELvExpGain.value(6), "-6");
         }},
        {R"(<ABTrainLimit enable="true" Low="1" Medium="2" High="3"/>)",
         [](auto &f) {
             EXPECT_EQ(f.EdABTrainLimitL.text(), "1");
             EXPECT_EQ(f.EdABTrainLimitM.text(), "2");
             EXPECT_EQ(f.EdABTrainLimitH.text(), "3");
         }},
        {R"(<LvTrainLimit enable="true" A="5" B="4"/>)",
         [](auto &f) {
             EXPECT_EQ(f.CbBxLvTrainLimitA.itemIndex(), 5);
             EXPECT_EQ(f.CbBxLvTrainLimitB.itemIndex(), 4);
         }},
        {R"(<LvTrainNoCond enable="true"/>)", [](auto &f) { EXPECT_TRUE(f.CkBxLvTrainNoCond.checked()); }},
        {R"(<TrainPeriod enable="true">5</TrainPeriod>)", [](auto &f) { EXPECT_EQ(f.EdTrainPeriod.text(), "5"); }},
        {R"(<ContribGain enable="true">150</ContribGain>)", [](auto &f) { EXPECT_EQ(f.EdContribGain.text(), "150"); }},
        {R"(<ContribLimit enable="true">1</ContribLimit>)", [](auto &f) { EXPECT_EQ(f.EdContribLimit.text(), "1"); }},
        {R"(<OfficialRank enable="true">2</OfficialRank>)",
         [](auto &f) {
             EXPECT_TRUE(f.CkBxPerOfficialRank.checked());
             EXPECT_EQ(f.EdPerOfficialRank.text(), "2");
         }},
        {R"(<AIAppoint enable="true" Gao="6" Wen="0" Wu="14"/>)",
         [](auto &f) {
             EXPECT_EQ(f.CbBxAppointGao.text(), "统+智");
             EXPECT_EQ(f.CbBxAppointWen.itemIndex(), 0);
             EXPECT_EQ(f.CbBxAppointWu.itemIndex(), 14);
         }},
        {R"(<LoyaltyDownLimit enable="true">9</LoyaltyDownLimit>)",
         [](auto &f) { EXPECT_EQ(f.EdLoyaltyDownLimit.text(), "9"); }},
        {R"(<LoyaltyDownPlus enable="true">8</LoyaltyDownPlus>)",
         [](auto &f) { EXPECT_EQ(f.EdLoyaltyDownPlus.text(), "8"); }},
        {R"(<LoyaltyDownProb enable="true">7</LoyaltyDownProb>)",
         [](auto &f) { EXPECT_EQ(f.EdLoyaltyDownProb.text(), "7"); }},
        {R"(<CharmToLoyalty enable="true"/>)", [](auto &f) { EXPECT_TRUE(f.CkBxCharmToLoyalty.checked()); }},
        {R"(<CaptiveCost enable="true">0</CaptiveCost>)", [](auto &f) { EXPECT_EQ(f.EdCaptiveCost.text(), "0"); }},
        {R"(<EscapeLocation enable="true">0</EscapeLocation>)",
         [](auto &f) { EXPECT_EQ(f.CbBxEscapeLocation.text(), "禁止逃走"); }},
        {R"(<EscapeRatio enable="true">10000</EscapeRatio>)",
         [](auto &f) { EXPECT_EQ(f.EdEscapeRatio.text(), "10000"); }},
        {R"(<EscapeRelation enable="true"/>)", [](auto &f) { EXPECT_TRUE(f.CkBxEscapeRelation.checked()); }},
        {R"(<TreasureAbility enable="true"/>)", [](auto &f) { EXPECT_TRUE(f.CkBxTreasureAbility.checked()); }},
        {R"(<TreasureAdaption enable="true"/>)", [](auto &f) { EXPECT_TRUE(f.CkBxTreasureAdaption.checked()); }},
        {R"(<TreasureSkill enable="true"/>)", [](auto &f) { EXPECT_TRUE(f.CkBxTreasureSkill.checked()); }},
        {R"(<TreasureNoConfiscate enable="true"/>)",
         [](auto &f) { EXPECT_TRUE(f.CkBxTreasureNoConfiscate.checked()); }},
    };
    for (const Case &c : cases) {
        read(c.element);
        EXPECT_TRUE(ui.messages.empty()) << c.element;
        ui.messages.clear();
        c.check(*form);
    }
}

TEST_F(GeneralSettings, LevelNamesRenameEveryLevelList)
{
    form->CbBxLvLimit.setItemIndex(10);
    std::vector<std::string> names;
    for (int i = 0; i < 16; ++i)
        names.push_back("L" + std::to_string(i));
    names[3] = "";
    const std::string element = levelNamesElement(names);
    read(element + element);  // read twice: still 16 items
    EXPECT_TRUE(ui.messages.empty());
    for (const forms::ComboBox *list :
         {&form->CbBxLvLimit, &form->CbBxLvTrainLimitB, &form->CbBxLvTrainLimitA, &form->CbBxAtkHitsPlusLv})
        EXPECT_EQ(list->items(), names) << list->name();
    EXPECT_EQ(form->CbBxLvLimit.itemIndex(), 3);
    EXPECT_EQ(form->CbBxLvTrainLimitB.itemIndex(), 1);
    EXPECT_EQ(form->CbBxLvTrainLimitA.itemIndex(), 2);
    EXPECT_EQ(form->CbBxAtkHitsPlusLv.itemIndex(), 2);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(application->LevelForm->LevelEdits[static_cast<std::size_t>(i)]->text(),
                  names[static_cast<std::size_t>(i)]);
    for (int row = 1; row <= 15; ++row) {
        EXPECT_EQ(form->VLELvExp.key(row), names[static_cast<std::size_t>(row)]);
        EXPECT_EQ(form->VLELvExp.value(row), row == 1 ? "150" : row == 2 ? "200" : "250") << "values are kept";
    }
    // Written back as they were read.
    EXPECT_EQ(elementLines()[4], element);
}

// A LevelName that fails (empty, a name missing) is said to take the
// defaults, and does: the 16 names of the form in every list, the dialog and
// the keys, whatever names were loaded before, and the fixed selections.
TEST_F(GeneralSettings, LevelNamesEmptyOrWithOneMissingTakeTheDefaultsWhole)
{
    std::vector<std::string> names;
    for (int i = 0; i < 16; ++i)
        names.push_back("L" + std::to_string(i));
    for (const char *bad : {"<LevelName />", R"(<LevelName lv0name="a" lv1name="b" lv2name="c"/>)"}) {
        SCOPED_TRACE(bad);
        read(levelNamesElement(names));
        ASSERT_EQ(form->CbBxLvLimit.items(), names);
        form->CbBxLvLimit.setItemIndex(10);
        form->CbBxAtkHitsPlusLv.setItemIndex(9);
        ui.messages.clear();
        read(bad);
        EXPECT_EQ(ui.messages, std::vector<std::string>{"读取配置节点<LevelName>出错，该配置节点使用默认值！"});
        for (const forms::ComboBox *list :
             {&form->CbBxLvLimit, &form->CbBxLvTrainLimitB, &form->CbBxLvTrainLimitA, &form->CbBxAtkHitsPlusLv})
            EXPECT_EQ(list->items(), rules::defaultLevelNames()) << list->name();
        EXPECT_EQ(form->CbBxLvLimit.itemIndex(), 3);
        EXPECT_EQ(form->CbBxAtkHitsPlusLv.itemIndex(), 2);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(application->LevelForm->LevelEdits[static_cast<std::size_t>(i)]->text(),
                      rules::defaultLevelNames()[static_cast<std::size_t>(i)]);
        EXPECT_EQ(form->VLELvExp.key(1), "Ｂ");
        EXPECT_EQ(elementLines()[4], levelNamesElement(rules::defaultLevelNames()));
    }
}

TEST_F(GeneralSettings, LevelSelectionsBeforeLevelNameAreLostToIt)
{
    read(R"(<LvTrainLimit enable="true" A="9" B="9"/>)" + levelNamesElement(rules::defaultLevelNames()));
    EXPECT_EQ(form->CbBxLvTrainLimitA.itemIndex(), 2);
    EXPECT_EQ(form->CbBxLvTrainLimitB.itemIndex(), 1);
}

// A value that fails sets all of its element's controls to the form's
// defaults, so the message tells the truth; the other elements still load.
TEST_F(GeneralSettings, AFailedElementTakesItsDefaultsAndTheRestLoads)
{
    form->CkBxABTrainLimit.setChecked(true);
    form->EdABTrainLimitL.setText("1");
    form->CbBxLvTrainLimitA.setItemIndex(9);
    form->CbBxLvTrainLimitB.setItemIndex(9);
    read(R"(<ABTrainLimit enable="true" Low="11" High="33"/>)"
         R"(<LvTrainLimit enable="true" A="5"/>)"
         R"(<LvLimitAndExp enable="true">x</LvLimitAndExp>)"
         R"(<TrainPeriod enable="true">4</TrainPeriod>)");
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"读取配置节点<ABTrainLimit>出错，该配置节点使用默认值！",
                                                     "读取配置节点<LvTrainLimit>出错，该配置节点使用默认值！",
                                                     "读取配置节点<LvLimitAndExp>出错，该配置节点使用默认值！"}));
    EXPECT_FALSE(form->CkBxABTrainLimit.checked());
    EXPECT_EQ(form->EdABTrainLimitL.text(), "70");
    EXPECT_EQ(form->EdABTrainLimitM.text(), "80");
    EXPECT_FALSE(form->CkBxLvTrainLimit.checked());
    EXPECT_EQ(form->CbBxLvTrainLimitA.itemIndex(), 2);  // "Ａ", the form default
    EXPECT_EQ(form->CbBxLvTrainLimitB.itemIndex(), 1);  // "Ｂ"
    EXPECT_EQ(form->CbBxLvLimit.itemIndex(), 3);        // "Ｓ"
    EXPECT_TRUE(form->CkBxTrainPeriod.checked());
    EXPECT_EQ(form->EdTrainPeriod.text(), "4");
}

TEST_F(GeneralSettings, WriteReadWriteGivesTheSameBytes)
{
    expectSameBytesAfterReadingBack([this](app::TMainForm &f) { changeEverything(f); },
                                    [](const app::TMainForm &read) {
                                        EXPECT_EQ(read.EdABMaximum.text(), "<&\"> 中文");
                                        EXPECT_EQ(read.CbBxLvLimit.itemIndex(), -1);
                                        EXPECT_EQ(read.VLELvExpGain.value(3), "");
                                        EXPECT_TRUE(read.CkBxTreasureNoConfiscate.checked());
                                    });
}

}  // namespace
