// The other-options page's elements of the settings file: as written from the
// form's defaults, read back into their controls, the bounded spin edits,
// failing elements, and write -> read -> write.
#include "tests/app/SettingsFixture.h"

#include <algorithm>
#include <functional>

namespace {

class OthersSettings : public testsupport::SettingsFixture {};

// Checks the text of the elements and also their order, since the expected lines must appear as
// one unbroken run. Spellings such as Geranal1 are part of the file format and have to stay as
// they are.
TEST_F(OthersSettings, FormDefaultsAsWritten)
{
    const std::vector<std::string> expected = {
        R"(<RealRandom enable="false" />)",
        R"(<ShowRate enable="false" />)",
        R"(<PerfectRate enable="false" />)",
        R"(<DTCapture enable="false">80</DTCapture>)",
        R"(<DTDeath enable="false" High="5" Medium="2" />)",
        R"(<DTMorale enable="false" Win="15" Lost="15" Req="10" Ref="5" />)",
        R"(<SZOption enable="false" />)",
        R"(<SZShowCard enable="false" />)",
        R"(<EventGeneral enable="false" EgStart="700" EgEnd="799" />)",
        R"(<ExpandGeneral enable="false" />)",
        R"(<ExpandTreasure enable="false" />)",
        R"(<GeneralIntro enable="false">10000</GeneralIntro>)",
        R"(<TreasureIntro enable="false">11140</TreasureIntro>)",
        R"(<SpecialPhoto enable="false" />)",
        R"(<TreasurePicture enable="false">2100</TreasurePicture>)",
        R"(<FamousRemark enable="false">20000</FamousRemark>)",
        R"(<EndlessGame enable="false" />)",
        R"(<AvailableYear enable="false" />)",
        R"(<RemoveSpecial enable="false" />)",
        R"(<SpecialKidney enable="false" />)",
        R"(<UseEditedData enable="false">0</UseEditedData>)",
        R"(<UseDefaultCName enable="false" />)",
        R"(<NGContribution enable="false" Contribution1="3000" Contribution2="1000" />)",
        R"(<RebellionCond enable="false">80</RebellionCond>)",
        R"(<NoRebellion enable="false" />)",
        R"(<RebellionArmy enable="false">8000</RebellionArmy>)",
        R"(<RebellionGeneral enable="false" Geranal1="2" Geranal2="1" />)",
        R"(<RebellionType enable="false" TypeL1="4" TypeL2="1" TypeL3="4" TypeL4="2" TypeL5="0" TypeS1="0" )"
        R"(TypeS2="2" TypeS3="0" TypeS4="2" TypeS5="0" />)",
        R"(<AIAtkAndTrans enable="false" />)",
        R"(<AIArmyPolicy enable="false">0</AIArmyPolicy>)",
        R"(<AISoldierLimitAtk enable="false">5000</AISoldierLimitAtk>)",
        R"(<AISoldierLimitDef enable="false">1000</AISoldierLimitDef>)",
        R"(<AIEatDayAtk enable="false">20</AIEatDayAtk>)",
        R"(<AIEatDayDef enable="false">10</AIEatDayDef>)",
        R"(<LeaderAI enable="false" />)",
        R"(<AISpecialCity enable="false" />)",
        R"(<AIAbandonPort enable="false" />)",
        R"(<AIUseReactFeature enable="false" />)",
        R"(<AINotPointAtPlayer enable="false" />)",
        R"(<AISearchAndHire enable="false" />)",
        R"(<AINotReleaseCaptive enable="false" />)",
    };
    const auto lines = elementLines();
    // The run is located by its first element, so whatever the file holds before it does not
    // matter here.
    auto first = std::find(lines.begin(), lines.end(), expected.front());
    ASSERT_NE(first, lines.end());
    // Stops the test before the loop could index past the last line. Lines after the run are
    // allowed, so a new element placed behind the last one goes unnoticed.
    ASSERT_GE(static_cast<std::size_t>(lines.end() - first), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(first[static_cast<std::ptrdiff_t>(i)], expected[i]) << i;
}

// Covers both directions. Writing clamps what the edits hold and puts the result back into them,
// and reading clamps what the file holds. The two edits have different upper bounds, 800 for the
// start and 799 for the end.
TEST_F(OthersSettings, EventGeneralSpinEditsStayWithinTheirBounds)
{
    // Written: the value the apply would use, which the spin edits then show.
    const struct {
        // Each row gives the two texts typed, the attributes expected in the file, and what the
        // edits show afterwards. Text that is empty or not a number counts as the minimum, so ""
        // and "abc" both give 700, while 900 typed in both gives 800 and 799.
        const char *start, *end, *written, *shownStart, *shownEnd;
    } writes[] = {{"750", "760", R"(EgStart="750" EgEnd="760")", "750", "760"},
                  {"", "abc", R"(EgStart="700" EgEnd="700")", "700", "700"},
                  {"900", "900", R"(EgStart="800" EgEnd="799")", "800", "799"},
                  {"5", "0", R"(EgStart="700" EgEnd="700")", "700", "700"}};
    for (const auto &w : writes) {
        form->EdSpinEGStart.setText(w.start);
        form->EdSpinEGEnd.setText(w.end);
        // The call to write() is what corrects the edits, so it has to come before the two text
        // checks.
        EXPECT_NE(form->Settings.write().find(w.written), std::string::npos) << w.written;
        EXPECT_EQ(form->EdSpinEGStart.text(), w.shownStart);
        EXPECT_EQ(form->EdSpinEGEnd.text(), w.shownEnd);
    }
    // Read: brought into the bounds as the spin edit does.
    read(R"(<EventGeneral enable="true" EgStart="650" EgEnd="900"/>)");
    EXPECT_TRUE(form->CkBxEventGeneral.checked());
    EXPECT_EQ(form->EdSpinEGStart.text(), "700");
    EXPECT_EQ(form->EdSpinEGEnd.text(), "799");
    // Each bound is applied on its own: 801 drops to 800 while 750 stays, and a start above the
    // end is accepted.
    read(R"(<EventGeneral enable="true" EgStart="801" EgEnd="750"/>)");
    EXPECT_EQ(form->EdSpinEGStart.text(), "800");
    EXPECT_EQ(form->EdSpinEGEnd.text(), "750");
    read(R"(<EventGeneral enable="true" EgStart="5000" EgEnd="-5"/>)");
    EXPECT_EQ(form->EdSpinEGStart.text(), "800");
    EXPECT_EQ(form->EdSpinEGEnd.text(), "700");
    // Clamping is silent, so none of the reads so far may have left a message. This also lets the
    // next check compare the whole message list.
    EXPECT_TRUE(ui.messages.empty());
    // A number out of bounds is corrected, but an attribute that is not a number fails the whole
    // element, even though EgEnd is valid.
    read(R"(<EventGeneral enable="true" EgStart="x" EgEnd="750"/>)");
    EXPECT_EQ(ui.messages, std::vector<std::string>{"读取配置节点<EventGeneral>出错，该配置节点使用默认值！"});
}

// Reads one element at a time and checks the controls it fills. Element names do not always match
// control names: TreasurePicture sets CkBxTreasureCGExpand, and AISoldierLimitDef sets
// CkBxAILimitSoldierDef.
TEST_F(OthersSettings, EachElementReachesItsControls)
{
    struct Case {
        const char *element;
        std::function<void(app::TMainForm &)> check;
    };
    // The generic lambdas receive the form as app::TMainForm through std::function, so one table
    // can hold a different check for each element.
    const Case cases[] = {
        {R"(<DTDeath enable="true" High="9" Medium="abc"/>)",
         [](auto &f) {
             EXPECT_TRUE(f.CkBxDTDeath.checked());
             EXPECT_EQ(f.EdDTDeathHigh.text(), "9");
             EXPECT_EQ(f.EdDTDeathMedium.text(), "abc") << "text values are not checked";
         }},
        {R"(<UseEditedData enable="true">2</UseEditedData>)",
         [](auto &f) { EXPECT_EQ(f.CbBxUseEditedData.itemIndex(), 2); }},
        {R"(<AIArmyPolicy enable="true">1</AIArmyPolicy>)",
         [](auto &f) { EXPECT_EQ(f.CbBxAIArmyPolicy.itemIndex(), 1); }},
        {R"(<RebellionGeneral enable="true" Geranal1="3" Geranal2="4">999</RebellionGeneral>)",
         [](auto &f) {
             EXPECT_EQ(f.EdRebellionGeneral1.text(), "3");
             EXPECT_EQ(f.EdRebellionGeneral2.text(), "4");
             // The element carries 999 as stray text. The army edit must still show its default of
             // 8000, which no earlier case in the table changes.
             EXPECT_EQ(f.EdRebellionArmy.text(), "8000") << "only RebellionArmy sets the army";
         }},
        {R"(<SpecialPhoto enable="true"/>)", [](auto &f) { EXPECT_TRUE(f.CkBxSpecialPhotoExpand.checked()); }},
        {R"(<TreasurePicture enable="true">123</TreasurePicture>)",
         [](auto &f) {
             EXPECT_TRUE(f.CkBxTreasureCGExpand.checked());
             EXPECT_EQ(f.EdTreasureCGExpand.text(), "123");
         }},
        {R"(<AISoldierLimitDef enable="true">77</AISoldierLimitDef>)",
         [](auto &f) {
             EXPECT_TRUE(f.CkBxAILimitSoldierDef.checked());
             EXPECT_EQ(f.EdAILimitSoldierDef.text(), "77");
         }},
        {R"(<NGContribution enable="true" Contribution1="abc" Contribution2="5"/>)",
         [](auto &f) { EXPECT_EQ(f.EdNGContribution1.text(), "abc"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.element);
        read(c.element);
        // No case may report an error, including those with "abc" in an edit's attribute: edits
        // take text as it stands, and a bad entry fails an element only where a number is needed,
        // as in a list index.
        EXPECT_TRUE(ui.messages.empty());
        c.check(*form);
    }
}

TEST_F(OthersSettings, AFailingElementIsNamedAndTheOthersStillLoad)
{
    // Index 0 differs both from the form's default of 4 and from the 1 in the element. A final 4
    // therefore shows that the default was restored, not that the old choice was kept or the
    // element half applied.
    form->CbBxRebellionTL1.setItemIndex(0);
    // The bad value comes third, after two good ones, so stopping at the error without undoing
    // anything would show. LeaderAI follows to prove that reading goes on after the failure.
    read(R"(<RebellionType enable="true" TypeL1="1" TypeL2="2" TypeL3="x" TypeL4="0" TypeL5="5" TypeS1="1" )"
         R"(TypeS2="1" TypeS3="1" TypeS4="1" TypeS5="1"/><LeaderAI enable="true"/>)");
    EXPECT_EQ(ui.messages, std::vector<std::string>{"读取配置节点<RebellionType>出错，该配置节点使用默认值！"});
    EXPECT_TRUE(form->CkBxLeaderAI.checked());
    // The element is read whole before any control changes; a bad one takes the form's defaults.
    EXPECT_FALSE(form->CkBxRebellionType.checked());
    EXPECT_EQ(form->CbBxRebellionTL1.itemIndex(), 4);
    // The element asked for 5, which is a valid index for this list, so 0 shows that good values
    // in a failed element are dropped too.
    EXPECT_EQ(form->CbBxRebellionTL5.itemIndex(), 0);
}

// The first function fills the form before it is written, and the second inspects the form that
// read the file back. The second is needed because equal bytes alone would not show that the
// values reached their controls.
TEST_F(OthersSettings, WriteReadWriteGivesTheSameBytes)
{
    expectSameBytesAfterReadingBack(
        [](app::TMainForm &f) {
            // This touches every box and edit, so it runs first and the particular values below
            // replace what it left.
            tickEveryBoxAndLengthenEveryEdit(f);
            // Markup characters, a quote and Chinese text must survive escaping on the way out and
            // back.
            f.EdDTCapture.setText("<&\"> 中文");
            f.EdSpinEGStart.setText("745");
            f.EdSpinEGEnd.setText("790");
            f.CbBxUseEditedData.setItemIndex(3);
            // A list with nothing selected is stored as -1 and has to come back as -1, not as the
            // first item.
            f.CbBxAIArmyPolicy.setItemIndex(-1);
            f.CbBxRebellionTL5.setItemIndex(5);
            f.CbBxRebellionTS2.setItemIndex(1);
        },
        [](const app::TMainForm &read) {
            EXPECT_EQ(read.EdDTCapture.text(), "<&\"> 中文");
            EXPECT_EQ(read.EdSpinEGStart.text(), "745");
            EXPECT_EQ(read.CbBxRebellionTL5.itemIndex(), 5);
            EXPECT_EQ(read.CbBxAIArmyPolicy.itemIndex(), -1);
            // This box belongs to the last element in the expected list above, so finding it
            // ticked shows that reading got that far.
            EXPECT_TRUE(read.CkBxAINotReleaseCaptive.checked());
        });
}

}  // namespace
