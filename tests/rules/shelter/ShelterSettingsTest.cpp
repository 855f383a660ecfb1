// The field-building page's elements of the settings file: each element as
// written from the form's defaults, each read back into its controls, the
// colour captions and the sixth aura's type, elements that fail, and
// write -> read -> write.
#include "tests/app/SettingsFixture.h"

#include <functional>

namespace {

class ShelterSettings : public testsupport::SettingsFixture {
protected:
    // Replaces the application under test with a new one at its form defaults. The form pointer is
    // moved at once because the assignment destroys the previous application held here, and the
    // list of failed elements is emptied so that a case reports its own failures.
    void fresh()
    {
        other = std::make_unique<app::Application>();
        form = other->MainForm.get();
        failed.clear();
    }
    // Owns the application whose window the form pointer refers to after fresh(), so it has to
    // live as long as that pointer is used.
    std::unique_ptr<app::Application> other;
};

TEST_F(ShelterSettings, FormDefaultsAsWritten)
{
    // Whole lines are compared, so the order of attributes, the spacing and the order of elements
    // count as well as the values. A changed form default has to be changed here too.
    const std::vector<std::string> expected = {
        R"(<BADamage enable="false" JL="300" LN="500" TS="900" />)",
        R"(<BARange enable="false" JL="2" LN="3" TS="3" />)",
        R"(<BCDamage enable="false" ZH="400" ZI="600" CS="800" />)",
        R"(<CampArmyDefend enable="false" ZH="15" ZI="25" CS="35" />)",
        R"(<CampArmyDining enable="false" ZH="17" ZI="33" CS="50" />)",
        R"(<CampArchDefend enable="false" ZH="20" ZI="30" CS="40" />)",
        R"(<WallArchDefend enable="false" TL="10" SQ="30" />)",
        R"(<BuildingTG enable="false" range="3" effect="20" attack="1" />)",
        R"(<BuildingJY enable="false" range="2" effect="10" />)",
        R"(<SBRange enable="false">1</SBRange>)",
        R"(<SBProb enable="false">100</SBProb>)",
        R"(<SBEffect enable="false">0</SBEffect>)",
        R"(<SBEffectMax enable="false">2</SBEffectMax>)",
        R"(<CancelDistance enable="false" />)",
        R"(<BuildSpeed enable="false">100</BuildSpeed>)",
        R"(<BuildLimit enable="false">410</BuildLimit>)",
        R"(<GHBase enable="false" Prop="0" Range="1" Threshold1="90" Threshold2="96" Threshold3="100" Mul="50" Min="5" Max="50" Color="#80FFFF" />)",
        R"(<GHPlus1 enable="false" Prop="1" Threshold="90" Mul="80" Min="4" Max="50" Color="#8080FF" />)",
        R"(<GHPlus2 enable="false" Prop="1" Threshold="90" Mul="80" Min="4" Max="50" Color="#55AAFF" />)",
        R"(<GHPlus3 enable="false" Prop="2" Threshold="90" Mul="50" Min="5" Max="50" Color="#FFFF80" />)",
        R"(<GHPlus4 enable="false" Prop="2" Threshold="90" Mul="50" Min="5" Max="50" Color="#FF8080" />)",
        R"(<GHPlus5 enable="false" Prop="3" Threshold="90" Mul="100" Min="10" Max="100" Color="#FF80FF" />)",
        R"(<GHPlus6 enable="false" Prop="4" Threshold="90" Mul="40" Min="2" Max="20" Color="#80FF80" Type="m" />)",
    };
    EXPECT_EQ(elementLines("BADamage", "GHPlus6"), expected);
    const std::string document = form->Settings.write();
    // Fixes the place of the page's first element within the whole document: it comes after
    // ResINC.
    EXPECT_LT(document.find("<ResINC"), document.find("<BADamage"));
}

TEST_F(ShelterSettings, WrittenIndexesAndType)
{
    form->CbBxBuildingSBEffect.setItemIndex(2);
    // A list with nothing selected has index -1, and that is written as it is instead of being
    // replaced by the default 2.
    form->CbBxGH3Prop.setItemIndex(-1);
    // The sixth aura's type is not kept in a list but in the pair of buttons: with this one down
    // the element gets c, while the default state gives m.
    form->SpBtnCommand.setDown(true);
    const std::string document = form->Settings.write();
    EXPECT_NE(document.find(R"(<SBEffect enable="false">2</SBEffect>)"), std::string::npos);
    EXPECT_NE(document.find(R"(<GHPlus3 enable="false" Prop="-1")"), std::string::npos);
    EXPECT_NE(document.find(R"(Color="#80FF80" Type="c" />)"), std::string::npos);
}

TEST_F(ShelterSettings, EachElementReachesItsControls)
{
    struct Case {
        const char *element;
        // The checks are lambdas with an auto parameter; storing them in this function type fixes
        // that parameter to the main form.
        std::function<void(app::TMainForm &)> check;
    };
    const Case cases[] = {
        {R"(<BADamage enable="true" JL="1" LN="2" TS="3"/>)",
         [](auto &f) {
             EXPECT_TRUE(f.CkBxBuildingADamage.checked());
             // The texts are joined into one string. Because the digits differ, a value that lands
             // in the wrong edit changes the result, as 213 instead of 123 would.
             EXPECT_EQ(f.EdJLADamage.text() + f.EdLNADamage.text() + f.EdTSADamage.text(), "123");
         }},
        {R"(<WallArchDefend enable="true" TL="1" SQ="x"/>)",
         [](auto &f) { EXPECT_EQ(f.EdArchDefEarth.text() + f.EdArchDefStone.text(), "1x"); }},
        {R"(<BuildingTG enable="true" range="4" effect="5" attack="2"/>)",
         [](auto &f) {
             EXPECT_TRUE(f.CkBxBuildingTG.checked());
             EXPECT_EQ(f.EdBuildingTGRange.text() + f.EdBuildingTGEffect.text(), "45");
             EXPECT_EQ(f.CbBxBuildingTGAttack.itemIndex(), 2);
         }},
        {R"(<SBEffect enable="true" range="3">1</SBEffect><SBProb enable="true">7</SBProb>)",
         [](auto &f) {
             // The index comes from the element's text, 1, and not from the range attribute, whose
             // 3 would be noticed here.
             EXPECT_EQ(f.CbBxBuildingSBEffect.itemIndex(), 1);
             EXPECT_EQ(f.EdBuildingSBProb.text(), "7");
         }},
        {R"(<CancelDistance enable="true"/><BuildLimit enable="true">12</BuildLimit>)",
         [](auto &f) {
             EXPECT_TRUE(f.CkBxCancelDistance.checked());
             EXPECT_EQ(f.EdBuildLimitFix.text(), "12");
         }},
        {R"(<GHBase enable="true" Prop="3" Range="2" Threshold1="1" Threshold2="2" Threshold3="3" Mul="4" Min="5" Max="6" Color="#0000ff"/>)",
         [](auto &f) {
             EXPECT_TRUE(f.CkBxGHBase.checked());
             EXPECT_EQ(f.CbBxGHBaseProp.itemIndex(), 3);
             EXPECT_EQ(f.EdGHRange.text() + f.EdGHThreshold1.text() + f.EdGHThreshold2.text() +
                           f.EdGHThreshold3.text() + f.EdGHBaseMul.text() + f.EdGHBaseMin.text() + f.EdGHBaseMax.text(),
                       "2123456");
             // The lower-case digits survive in the caption while the colour is still parsed from
             // them, so reading doesn't rebuild the caption from the colour.
             EXPECT_EQ(f.PnlGHBaseColor.caption(), "#0000ff") << "the caption as written";
             EXPECT_EQ(f.PnlGHBaseColor.color(), 0x0000FFu);
             EXPECT_EQ(f.PnlGHBaseColor.fontColor(), 0xFFFFFFu) << "mean 85: white text";
         }},
        {R"(<GHPlus4 enable="true" Prop="0" Threshold="1" Mul="2" Min="3" Max="4" Color="#808080"/>)",
         [](auto &f) {
             EXPECT_TRUE(f.CkBxGH4.checked()) << "set while the base aura is off";
             EXPECT_EQ(f.CbBxGH4Prop.itemIndex(), 0);
             EXPECT_EQ(f.EdGH4Threshold.text() + f.EdGH4Mul.text() + f.EdGH4Min.text() + f.EdGH4Max.text(), "1234");
             EXPECT_EQ(f.PnlGH4Color.fontColor(), 0u) << "mean 128: black text";
         }},
        {R"(<GHPlus5 enable="false" Prop="1" Threshold="1" Mul="2" Min="3" Max="4" Color="#7F7F7F"/>)",
         [](auto &f) { EXPECT_EQ(f.PnlGH5Color.fontColor(), 0xFFFFFFu) << "mean 127: white text"; }},
        {R"(<MoraleAndCommand enable="true"/>)"
         R"(<GHPlus6 enable="true" Prop="2" Threshold="1" Mul="2" Min="3" Max="4" Color="#80FF80" Type="c"/>)",
         [](auto &f) {
             // Reading has to set both buttons and both fonts: black for the one that is down,
             // grey 0x808080 for the other.
             EXPECT_TRUE(f.SpBtnCommand.down());
             EXPECT_FALSE(f.SpBtnMorale.down());
             EXPECT_EQ(f.SpBtnCommand.fontColor(), 0u);
             EXPECT_EQ(f.SpBtnMorale.fontColor(), 0x808080u);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.element);
        // A new application for each case keeps values read by an earlier one from satisfying a
        // later check.
        fresh();
        read(c.element);
        // Checked before the controls, because a failed element takes the form's defaults and the
        // checks after it would then be misleading.
        EXPECT_TRUE(failed.empty()) << failed.front();
        c.check(*form);
    }
}

// "c" puts 战力 down also without the morale/command split (战力 stays
// disabled); any other type puts 士气 down.
TEST_F(ShelterSettings, SixthAuraTypeChoosesTheButtonWhateverTheSplit)
{
    fresh();
    read(R"(<GHPlus6 enable="true" Prop="2" Threshold="1" Mul="2" Min="3" Max="4" Color="#80FF80" Type="c"/>)");
    EXPECT_TRUE(form->SpBtnCommand.down());
    EXPECT_FALSE(form->SpBtnMorale.down());
    // The button is down although it is disabled, so the type is taken over without regard to
    // whether the user could press it at that moment.
    EXPECT_FALSE(form->SpBtnCommand.enabled());

    // The capital C shows that the comparison is case-sensitive, and the last entry leaves the
    // attribute out altogether. Both end up like m.
    for (const char *type : {R"( Type="m")", R"( Type="C")", ""}) {
        SCOPED_TRACE(type);
        fresh();
        // Starts from the opposite button and an odd font colour, so the checks can't pass on the
        // form's own defaults; the result has to come from reading the element.
        form->SpBtnCommand.setDown(true);
        form->SpBtnMorale.setFontColor(0x123456);
        read(std::string(R"(<GHPlus6 enable="true" Prop="2" Threshold="1" Mul="2" Min="3" Max="4" Color="#80FF80")") +
             type + "/>");
        EXPECT_TRUE(failed.empty());
        EXPECT_TRUE(form->SpBtnMorale.down());
        EXPECT_EQ(form->SpBtnMorale.fontColor(), 0u) << "the pair's fonts follow";
        EXPECT_EQ(form->SpBtnCommand.fontColor(), 0x808080u);
    }
}

TEST_F(ShelterSettings, BaseAuraBoxEnablesTheExtraAuras)
{
    fresh();
    EXPECT_TRUE(form->GroupBox50.enabled()) << "enabled when the window starts";
    read(
        R"(<GHBase enable="false" Prop="0" Range="1" Threshold1="90" Threshold2="96" Threshold3="100" Mul="50" Min="5" Max="50" Color="#80FFFF"/>)");
    // The box was already unticked before this read, yet the group changes from enabled to
    // disabled. Reading therefore updates the dependants even when the tick itself stays the same.
    EXPECT_FALSE(form->GroupBox50.enabled());
    EXPECT_FALSE(form->CkBxGH6.enabled());
    read(
        R"(<GHBase enable="true" Prop="0" Range="1" Threshold1="90" Threshold2="96" Threshold3="100" Mul="50" Min="5" Max="50" Color="#80FFFF"/>)");
    // A second read on the same form shows the way back: ticking the base aura through the file
    // enables the group and its boxes again.
    EXPECT_TRUE(form->GroupBox50.enabled());
    EXPECT_TRUE(form->CkBxGH1.enabled());
}

// A colour text with a character other than a hexadecimal digit among its
// characters 2 to 7 fails its element: the element takes the form's
// defaults, and the panel's caption and colour stay in step.
TEST_F(ShelterSettings, BadColourTextFailsTheElement)
{
    // The bad character sits at different places: G and the non-ASCII character are the sixth, the
    // space and the minus sign the second. Space and sign matter because common number parsers
    // skip or accept them at the start, so a plain conversion would let these texts pass.
    const char *colours[] = {"#80FFGF", "# 80FFF", "#-80FFF", "#80FF色"};
    for (const char *colour : colours) {
        SCOPED_TRACE(colour);
        fresh();
        // Caption, colour and multiplier are moved away from the defaults first. Otherwise the
        // checks couldn't tell a reset element from one that was left alone.
        form->PnlGH2Color.setCaption("#000000");
        form->PnlGH2Color.setColor(0);
        form->EdGH2Mul.setText("9");
        read(std::string(R"(<GHPlus2 enable="true" Prop="1" Threshold="1" Mul="2" Min="3" Max="4" Color=")") + colour +
             R"("/>)");
        // The element's name is reported once, although its other attributes are valid.
        EXPECT_EQ(failed, std::vector<std::string>{"GHPlus2"});
        EXPECT_EQ(form->PnlGH2Color.caption(), "#55AAFF");
        EXPECT_EQ(form->PnlGH2Color.color(), 0x55AAFFu);
        // The result is the default 80, neither the 9 set before nor the 2 from the file, so
        // nothing of a failed element stays behind.
        EXPECT_EQ(form->EdGH2Mul.text(), "80");
        // The element says enable="true", but the box falls back to its default along with the
        // rest.
        EXPECT_FALSE(form->CkBxGH2.checked());
    }
    // A bad attribute index fails its element too.
    fresh();
    read(R"(<BuildingTG enable="true" range="4" effect="5" attack="x"/><SBEffect enable="true">y</SBEffect>)");
    // Both names appear in document order, which shows that a failed element doesn't stop the
    // reading of the next one.
    EXPECT_EQ(failed, (std::vector<std::string>{"BuildingTG", "SBEffect"}));
    // The range 4 was valid, but it falls back to the default 3 because attack in the same element
    // is not a number.
    EXPECT_EQ(form->EdBuildingTGRange.text(), "3");
}

TEST_F(ShelterSettings, WriteReadWriteGivesTheSameBytes)
{
    // The first function changes the form before it is written. The second looks at the form that
    // was read back, since equal bytes alone would not show that the values reached the controls.
    expectSameBytesAfterReadingBack(
        [](app::TMainForm &f) {
            tickEveryBoxAndLengthenEveryEdit(f);
            // The lists are set to indexes away from their defaults, here 5 instead of 1, so an
            // index lost on the way would change the second document.
            f.CbBxBuildingTGAttack.setItemIndex(5);
            f.CbBxBuildingSBEffect.setItemIndex(6);
            f.CbBxGHBaseProp.setItemIndex(2);
            f.CbBxGH6Prop.setItemIndex(0);
            // Lower-case digits have to come back as they were: a reader that turned them into
            // capitals would change the bytes of the second document.
            f.PnlGHBaseColor.setCaption("#a0b0c0");
            f.PnlGH6Color.setCaption("#123456");
            f.SpBtnCommand.setDown(true);
            // Holds the characters that have a meaning in XML, a space and text outside ASCII, so
            // escaping and encoding both have to survive the round trip.
            f.EdBuildSpeed.setText("<&\"> 中文");
            // An empty text has to stay empty and not turn into the default 50.
            f.EdGH3Max.setText("");
        },
        [](const app::TMainForm &read) {
            EXPECT_TRUE(read.SpBtnCommand.down());
            // The writing side set just the caption, so this colour can only come from the caption
            // text parsed while reading.
            EXPECT_EQ(read.PnlGH6Color.color(), 0x123456u);
            EXPECT_EQ(read.EdBuildSpeed.text(), "<&\"> 中文");
            EXPECT_TRUE(read.CkBxGH5.checked());
        });
}

}  // namespace
