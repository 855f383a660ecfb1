// The castle page's elements of the settings file: each element as written
// from the form's defaults, each read back into its controls, the two radio
// choices (the resource choice may be none and stays none), elements that
// fail, and write -> read -> write.
#include "tests/app/SettingsFixture.h"

#include <functional>

namespace {

class CastleSettings : public testsupport::SettingsFixture {};

// Compares whole lines, so attribute order, spacing and the order of the elements are all fixed by
// this list, not just the values.
TEST_F(CastleSettings, FormDefaultsAsWritten)
{
    // The names are not uniform: the troop limit has a numeric use where the others have enable,
    // and the third place is dock in the two Fort elements but port in ResINC. The reader insists
    // on these spellings, as the failing cases further down show.
    const std::vector<std::string> expected = {
        R"(<CityArmyLimit use="0" NCAL="100000" BCAL="150000" />)",
        R"(<CityMLimit enable="false">100000</CityMLimit>)",
        R"(<CityRLimit enable="false">1000000</CityRLimit>)",
        R"(<CityEqLimit enable="false">100000</CityEqLimit>)",
        R"(<CityWpLimit enable="false">100</CityWpLimit>)",
        R"(<GGALimit enable="false" base="30000" expand="30000" />)",
        R"(<GGMLimit enable="false" base="10000" expand="30000" />)",
        R"(<GGRLimit enable="false" base="100000" expand="300000" />)",
        R"(<GGEqLimit enable="false" base="30000" expand="30000" />)",
        R"(<Strengthen1 enable="false">0</Strengthen1>)",
        R"(<Strengthen2 enable="false">3000</Strengthen2>)",
        R"(<RecoverMul enable="false">9</RecoverMul>)",
        R"(<RecoverPlus enable="false">250</RecoverPlus>)",
        R"(<RecoverMin enable="false">150</RecoverMin>)",
        R"(<RecoverMax enable="false">450</RecoverMax>)",
        R"(<NormalRecover enable="false" />)",
        R"(<AllGGIncome enable="false" />)",
        R"(<NoneIncome enable="false" />)",
        R"(<NormalRecruit enable="false" />)",
        R"(<NoneRunaway enable="false" />)",
        R"(<FortArmyDefend enable="false" city="45" pass="55" dock="40" />)",
        R"(<FortArchDefend enable="false" city="30" pass="40" dock="20" />)",
        R"(<DefenceToSJ enable="false" />)",
        R"(<DefenceToGJ enable="false">20</DefenceToGJ>)",
        R"(<DefEnhenceMul enable="false">200</DefEnhenceMul>)",
        R"(<DefAtkMul enable="false">80</DefAtkMul>)",
        R"(<AreaAutoAttack enable="false" />)",
        R"(<DestoryCity enable="false" mul="10" min="5" />)",
        R"(<DestoryCapture enable="false" />)",
        R"(<ResINC enable="false" select="COM" MINC="1000" RINC="5000" SINC="2000" EINC="1000" HINC="1000" city="100" pass="50" port="50" />)",
    };
    EXPECT_EQ(elementLines("CityArmyLimit", "ResINC"), expected);
    // The run stands between the stratagem page's last element and the
    // field-building page's first (neither page writes its elements yet).
    const std::string document = form->Settings.write();
    // If the first tag were absent, find would return npos, the largest value, and the comparison
    // would fail as well.
    EXPECT_LT(document.find("<TreasureNoConfiscate"), document.find("<CityArmyLimit"));
}

// Every case reads its fragment into a new program, so a control can only have its expected value
// from that fragment or from the form's defaults.
TEST_F(CastleSettings, EachElementReachesItsControls)
{
    struct Case {
        const char *element;
        std::function<void(app::TMainForm &)> check;
    };
    // Values within an element differ from one another, so two swapped controls would show. Some
    // cases also list attributes in another order than the writer does, since they must be found
    // by name.
    const Case cases[] = {
        {R"(<CityArmyLimit use="1" NCAL="1" BCAL="2"/>)",
         [](auto &f) {
             EXPECT_TRUE(f.RdBtnSAL.checked());
             EXPECT_FALSE(f.RdBtnCAL.checked());
             EXPECT_EQ(f.EdNCArmyLimit.text(), "1");
             EXPECT_EQ(f.EdBCArmyLimit.text(), "2");
         }},
        {R"(<CityMLimit enable="true">12345678</CityMLimit>)",
         [](auto &f) {
             EXPECT_TRUE(f.CkBxCityMLimit.checked());
             EXPECT_EQ(f.EdCityMLimit.text(), "12345678") << "longer than typing allows, unchanged";
         }},
        {R"(<GGEqLimit enable="true" expand="" base="x"/>)",
         [](auto &f) {
             // Limits are kept as plain text on reading: neither a letter nor an empty string
             // fails the element or is replaced by the default.
             EXPECT_TRUE(f.CkBxGGEqLimit.checked());
             EXPECT_EQ(f.EdGGEqLimitBase.text(), "x");
             EXPECT_EQ(f.EdGGEqLimitExpand.text(), "");
         }},
        {R"(<RecoverMin enable="yes">1</RecoverMin>)",
         [](auto &f) {
             // Only the box suffers from a word other than true; it stays off and the element
             // still counts as read.
             EXPECT_FALSE(f.CkBxRecoverMin.checked());
             EXPECT_EQ(f.EdRecoverMin.text(), "1") << "the edit is filled whatever the box";
         }},
        {R"(<FortArchDefend enable="true" city="1" pass="2" dock="3"/>)",
         [](auto &f) {
             EXPECT_TRUE(f.CkBxFortArchDefend.checked());
             EXPECT_EQ(f.EdArchDefCity.text() + f.EdArchDefPass.text() + f.EdArchDefPort.text(), "123");
         }},
        {R"(<DefenceToSJ enable="true"/><AreaAutoAttack enable="true"/>)",
         [](auto &f) {
             EXPECT_TRUE(f.CkBxDefenceToSJMul.checked());
             EXPECT_TRUE(f.CkBxAutoAttack.checked());
         }},
        {R"(<DestoryCity enable="true" min="4" mul="6"/>)",
         [](auto &f) { EXPECT_EQ(f.EdDestoryCityMul.text() + f.EdDestoryCityMin.text(), "64"); }},
        {R"(<ResINC enable="true" select="PLY" MINC="1" RINC="2" SINC="3" EINC="4" HINC="5" city="6" pass="7" port="8"/>)",
         [](auto &f) {
             EXPECT_TRUE(f.CkBxAutoResINC.checked());
             EXPECT_TRUE(f.RdBtnPLYResINC.checked());
             EXPECT_FALSE(f.RdBtnCOMResINC.checked());
             // Joining the eight edits in the order of the attributes checks them all at once; a
             // swapped pair would break the rising digits.
             EXPECT_EQ(f.EdMINC.text() + f.EdRINC.text() + f.EdSINC.text() + f.EdEINC.text() + f.EdHINC.text() +
                           f.EdResINCCity.text() + f.EdResINCPass.text() + f.EdResINCPort.text(),
                       "12345678");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.element);
        app::Application fresh;
        // form points into fresh, which lives for one round only, so it must be set again before
        // each read and not be used after the loop without a new window.
        form = fresh.MainForm.get();
        // The list belongs to the fixture and outlives the round, so names from an earlier case
        // would otherwise count against this one.
        failed.clear();
        read(c.element);
        // The message is evaluated only when the expectation fails, so front is not called on an
        // empty list.
        EXPECT_TRUE(failed.empty()) << failed.front();
        c.check(*form);
    }
}

TEST_F(CastleSettings, ResourceChoiceOfNoneStaysNone)
{
    // The computer's button is the one up by default, so putting it down leaves none of the three
    // up.
    form->RdBtnCOMResINC.setChecked(false);
    const std::string first = form->Settings.write();
    EXPECT_NE(first.find(R"(<ResINC enable="false" MINC="1000")"), std::string::npos) << "no select attribute";
    const auto other = readByAFreshProgram(first);
    // The second program starts with this button up, so reading an element without select has to
    // put it down rather than leave the default.
    EXPECT_FALSE(other->MainForm->RdBtnCOMResINC.checked());
    EXPECT_FALSE(other->MainForm->RdBtnPLYResINC.checked());
    EXPECT_FALSE(other->MainForm->RdBtnALLResINC.checked());
    EXPECT_EQ(other->MainForm->Settings.write(), first);
}

TEST_F(CastleSettings, FailedElementTakesItsDefaults)
{
    // Each fragment has one defect and otherwise usable values: a choice that is not a number, a
    // missing choice, port where dock is needed, and dock where port is needed.
    const struct {
        const char *element;
        const char *name;
    } cases[] = {
        {R"(<CityArmyLimit use="x" NCAL="1" BCAL="2"/>)", "CityArmyLimit"},
        {R"(<CityArmyLimit NCAL="1" BCAL="2"/>)", "CityArmyLimit"},
        {R"(<FortArmyDefend enable="true" city="1" pass="2" port="3"/>)", "FortArmyDefend"},
        {R"(<ResINC enable="true" select="ALL" MINC="1" RINC="2" SINC="3" EINC="4" HINC="5" city="6" pass="7" dock="8"/>)",
         "ResINC"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.element);
        app::Application fresh;
        form = fresh.MainForm.get();
        // These controls are moved off their defaults first; otherwise a reader that left them
        // alone on failure would pass too.
        form->RdBtnSAL.setChecked(true);
        form->EdArmyDefCity.setText("9");
        form->RdBtnALLResINC.setChecked(true);
        form->EdMINC.setText("9");
        failed.clear();
        read(c.element);
        // Exactly one entry is expected, so a failing element is reported once and by its own
        // name.
        EXPECT_EQ(failed, std::vector<std::string>{c.name});
        // Reads as an implication: the default button must be up if the troop limit was the
        // failing element. In the other cases the button set above stays as it was.
        EXPECT_TRUE(form->RdBtnCAL.checked() || std::string(c.name) != "CityArmyLimit");
        // For the troop limit this shows that NCAL="1" did not get through, even where only use is
        // wrong; for the other elements the edit was never touched.
        EXPECT_EQ(form->EdNCArmyLimit.text(), "100000");
        if (std::string(c.name) == "FortArmyDefend") {
            // 45 is the form's default, neither the 9 set beforehand nor the 1 in the element, so
            // a failed element is not applied in part.
            EXPECT_EQ(form->EdArmyDefCity.text(), "45");
        }
        if (std::string(c.name) == "ResINC") {
            // The element asks for ALL and that button was already up, so only a return to the
            // default can bring this one up.
            EXPECT_TRUE(form->RdBtnCOMResINC.checked());
            EXPECT_EQ(form->EdMINC.text(), "1000");
        }
    }
}

// A troop-limit choice other than 0 and 1 leaves both buttons as they are; a
// resource choice other than the three words leaves all three up. Neither
// fails the element.
TEST_F(CastleSettings, OtherChoicesLeaveTheButtonsOrPutThemAllUp)
{
    // This is not the default choice, so the checks below can tell a button left alone from one
    // reset.
    form->RdBtnSAL.setChecked(true);
    form->RdBtnALLResINC.setChecked(true);
    read(
        R"(<CityArmyLimit use="-1" NCAL="1" BCAL="2"/>)"
        R"(<ResINC enable="true" select="all" MINC="1" RINC="2" SINC="3" EINC="4" HINC="5" city="6" pass="7" port="8"/>)");
    EXPECT_TRUE(failed.empty()) << failed.front();
    EXPECT_TRUE(form->RdBtnSAL.checked());
    EXPECT_FALSE(form->RdBtnCAL.checked());
    EXPECT_EQ(form->EdNCArmyLimit.text() + form->EdBCArmyLimit.text(), "12");
    EXPECT_FALSE(form->RdBtnCOMResINC.checked() || form->RdBtnPLYResINC.checked() || form->RdBtnALLResINC.checked());
    EXPECT_EQ(form->EdResINCPort.text(), "8");
}

// Equal bytes alone would not reveal a value lost in both writes, so the second function also
// looks at the controls after reading.
TEST_F(CastleSettings, WriteReadWriteGivesTheSameBytes)
{
    expectSameBytesAfterReadingBack(
        [](app::TMainForm &f) {
            // This comes first because it changes every edit; the special texts set below would
            // otherwise be altered.
            tickEveryBoxAndLengthenEveryEdit(f);
            // Both choices differ from the defaults, so a reader that ignored them would be
            // noticed.
            f.RdBtnSAL.setChecked(true);
            f.RdBtnALLResINC.setChecked(true);
            // Holds the characters that have to be escaped inside an attribute, together with text
            // outside ASCII.
            f.EdGGMLimitBase.setText("<&\"> 中文");
            // An empty element must come back as empty text and not as the default 450, or the
            // second write would differ.
            f.EdRecoverMax.setText("");
        },
        [](const app::TMainForm &read) {
            EXPECT_TRUE(read.RdBtnSAL.checked());
            EXPECT_TRUE(read.RdBtnALLResINC.checked());
            EXPECT_EQ(read.EdGGMLimitBase.text(), "<&\"> 中文");
            EXPECT_TRUE(read.CkBxDestoryCapture.checked());
        });
}

}  // namespace
