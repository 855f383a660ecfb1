// The army page's elements of the settings file: each element as written from
// the form's defaults, each read back into its controls, the landform bits,
// the split's handler, elements that fail, and write -> read -> write.
#include "tests/app/SettingsFixture.h"

#include <algorithm>
#include <functional>

using testsupport::SettingsFixture;

namespace {

// The tests share one pattern: read() hands the form a piece of settings text, after which a test
// looks at the controls, at ui.messages for what the user was told, or at the text written back.
// References to the form taken before a read stay in use after it, so state left by one read is
// the starting point of the next.
class ArmySettings : public SettingsFixture {
protected:
    // The written line of one element.
    std::string line(const std::string &element)
    {
        // rfind with start 0 can match only at the beginning of the line. The name must be
        // followed by a blank or by ">", so a longer name that begins with the same letters is not
        // taken for this element.
        for (const std::string &l : elementLines())
            if (l.rfind("<" + element + " ", 0) == 0 || l.rfind("<" + element + ">", 0) == 0)
                return l;
        // An absent element gives the empty string, which fails the caller's comparison with the
        // expected line instead of stopping the test.
        return "";
    }
};

// Pins names, attribute order, number texts and the order of the elements at once. A box that is
// off still has its values written, so a changed default shows up here even for a rule that is
// disabled.
TEST_F(ArmySettings, FormDefaultsAsWrittenInOutlineOrder)
{
    // ArmyAtk and ArmyDef carry "use" in place of "enable", since radio buttons and not a box
    // choose between their two modes. In MoraleDecLandform the area has one character per list
    // item, so the single 1 in fifth place means that item 4 is checked by default.
    const std::vector<std::string> expected = {
        R"(<ArmyMandatory enable="false">1</ArmyMandatory>)",
        R"(<ArmyInnovation enable="false">3000</ArmyInnovation>)",
        R"(<AMLimit enable="false">10000</AMLimit>)",
        R"(<ARLimit enable="false">50000</ARLimit>)",
        R"(<TSLimit enable="false">60000</TSLimit>)",
        R"(<TEqLimit enable="false">100000</TEqLimit>)",
        R"(<TMLimit enable="false">100000</TMLimit>)",
        R"(<TRLimit enable="false">500000</TRLimit>)",
        R"(<ArmyAtk Attr1="0" Attr2="1" use="0" Po1="0" Po2="100" Threshold="5000" />)",
        R"(<ArmyDef Attr1="0" Attr2="1" use="0" Po1="100" Po2="0" Threshold="5000" />)",
        R"(<MoralePlusA enable="false" Threshold="100">50</MoralePlusA>)",
        R"(<MoralePlusD enable="false" Threshold="100">50</MoralePlusD>)",
        R"(<ArmyBuild enable="false" Attr="3" Po="67" Plus="50" />)",
        R"(<BattleBuild enable="false">100</BattleBuild>)",
        R"(<TransmitBuild enable="false">40</TransmitBuild>)",
        R"(<TransitBaseMov enable="false">16</TransitBaseMov>)",
        R"(<MovePlus enable="false" mp0="3" mp1="4" mp2="4" mp3="6" mp4="6" mp5="6" mp6="2" />)",
        R"(<NoAdaptionADPlus enable="false">60</NoAdaptionADPlus>)",
        R"(<TransitPlus enable="false">40</TransitPlus>)",
        R"(<EliteADPlus enable="false">10</EliteADPlus>)",
        R"(<LvADPlus enable="false">10</LvADPlus>)",
        R"(<ArmyShareAbility enable="false" />)",
        R"(<SoldierEat enable="false">1000</SoldierEat>)",
        R"(<TransmitEatNoHalf enable="false" />)",
        R"(<FortEat enable="false">25</FortEat>)",
        R"(<HorseEat enable="false">0</HorseEat>)",
        R"(<Logistic enable="false" range="20" remain="20000" rate="50" />)",
        R"(<MoraleAndCommand enable="false" />)",
        R"(<MoraleText enable="false">士气</MoraleText>)",
        R"(<MoraleLimit enable="false" tech="120">100</MoraleLimit>)",
        R"(<MoraleInc enable="false" attack="2" burst="1" destroy="5" />)",
        R"(<MoraleDecTurn enable="false" rate="20" begin="5" limit="20" />)",
        R"(<MoraleDecSeason enable="false" winter="2" winter-y="99" summer="2" summer-y="100" />)",
        R"(<MoraleDecLandform enable="false" fire="5" landform="5" area="00001000000000000000" />)",
        R"(<MoraleDecLogistic enable="false" nof="10" nol="3" />)",
        R"(<CommandText enable="false">战力</CommandText>)",
        R"(<CommandLimit enable="false">100</CommandLimit>)",
        R"(<CommandRecover enable="false" attr="3">10</CommandRecover>)",
        R"(<CommandInitial enable="false" tech="20" build="10" attr="3" morale="15">20</CommandInitial>)",
    };
    // Kept in a local, so that the iterators below all point into one and the same list.
    const auto lines = elementLines();
    // The page's elements follow the general page's last one, in this order.
    auto first = std::find(lines.begin(), lines.end(), expected.front());
    // Both checks must stop the test: first is dereferenced below, and first - 1 would lie before
    // the list if the page's first element opened the file.
    ASSERT_NE(first, lines.end());
    ASSERT_NE(first, lines.begin());
    EXPECT_EQ(*(first - 1), R"(<TreasureNoConfiscate enable="false" />)");
    // Guards the indexed loop against running past the end. More lines may follow the expected
    // ones, hence "at least" and not "equal".
    ASSERT_GE(lines.end() - first, static_cast<long>(expected.size()));
    // A mismatch does not end the loop, so one missing element reports the shifted lines after it
    // too. The index printed tells where it began, for example 8 for ArmyAtk.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(*(first + static_cast<long>(i)), expected[i]) << i;
}

// Runs all cases on one form without resetting it in between. The order matters for the radio
// buttons: the case with use="2" comes after the one with use="1", so finding RdBtnAtk1 checked
// shows that the reader switched back and did not merely leave the start state alone. ArmyDef does
// the same with 1 and then -1.
TEST_F(ArmySettings, EachElementReachesItsControls)
{
    struct Case {
        const char *element;
        // The cases pass generic lambdas, and this signature is what fixes their "auto &f" to the
        // main form.
        std::function<void(app::TMainForm &)> check;
    };
    const Case cases[] = {
        {R"(<ArmyMandatory enable="true">0</ArmyMandatory>)",
         [](auto &f) {
             EXPECT_TRUE(f.CkBxArmyMandatory.checked());
             EXPECT_EQ(f.EdArmyMandatory.text(), "0") << "out of range, copied as it is";
         }},
        {R"(<ArmyInnovation enable="true">1</ArmyInnovation>)",
         [](auto &f) { EXPECT_EQ(f.EdArmyInnovation.text(), "1"); }},
        {R"(<AMLimit enable="true">2</AMLimit>)", [](auto &f) { EXPECT_EQ(f.EdAMLimit.text(), "2"); }},
        {R"(<ARLimit enable="true">3</ARLimit>)", [](auto &f) { EXPECT_EQ(f.EdARLimit.text(), "3"); }},
        {R"(<TSLimit enable="true">4</TSLimit>)", [](auto &f) { EXPECT_EQ(f.EdTSLimit.text(), "4"); }},
        {R"(<TEqLimit enable="true">5</TEqLimit>)", [](auto &f) { EXPECT_EQ(f.EdTEqLimit.text(), "5"); }},
        {R"(<TMLimit enable="true">6</TMLimit>)", [](auto &f) { EXPECT_EQ(f.EdTMLimit.text(), "6"); }},
        {R"(<TRLimit enable="true">7</TRLimit>)", [](auto &f) { EXPECT_TRUE(f.CkBxTRLimit.checked()); }},
        {R"(<ArmyAtk enable="true" Attr1="4" Attr2="2" use="1" Po1="7" Po2="8" Threshold="9"/>)",
         [](auto &f) {
             // Attr1 and Attr2 are item indexes and the check is on the text shown: 4 is 魅 and 2
             // is 智 here, 3 is 政 and 0 is 统 in the ArmyDef case. Reordering the items of the box
             // would therefore change the meaning of existing settings files.
             EXPECT_EQ(f.CbBxAtkAttr1.text(), "魅");
             EXPECT_EQ(f.CbBxAtkAttr2.text(), "智");
             EXPECT_TRUE(f.RdBtnAtk2.checked());
             EXPECT_FALSE(f.RdBtnAtk1.checked());
             // The numbers 7, 8 and 9 differ from each other and from the defaults, so two
             // attributes swapped in the reader cannot pass unnoticed. The other cases with
             // several values pick theirs the same way.
             EXPECT_EQ(f.EdAtkPoAttr1.text(), "7");
             EXPECT_EQ(f.EdAtkPoAttr2.text(), "8");
             EXPECT_EQ(f.EdAtkThreshold.text(), "9");
         }},
        {R"(<ArmyAtk Attr1="0" Attr2="1" use="2" Po1="0" Po2="100" Threshold="5000"/>)",
         [](auto &f) { EXPECT_TRUE(f.RdBtnAtk1.checked()) << "any use but 1 is the static choice"; }},
        {R"(<ArmyDef Attr1="3" Attr2="0" use="1" Po1="1" Po2="2" Threshold="3"/>)",
         [](auto &f) {
             EXPECT_EQ(f.CbBxDefAttr1.text(), "政");
             EXPECT_EQ(f.CbBxDefAttr2.text(), "统");
             EXPECT_TRUE(f.RdBtnDef2.checked());
             EXPECT_EQ(f.EdDefPoAttr1.text(), "1");
             EXPECT_EQ(f.EdDefPoAttr2.text(), "2");
             EXPECT_EQ(f.EdDefThreshold.text(), "3");
         }},
        {R"(<ArmyDef Attr1="0" Attr2="1" use="-1" Po1="100" Po2="0" Threshold="5000"/>)",
         [](auto &f) { EXPECT_TRUE(f.RdBtnDef1.checked()); }},
        {R"(<MoralePlusA enable="true" Threshold="60">30</MoralePlusA>)",
         [](auto &f) {
             EXPECT_TRUE(f.CkBxMoralePlusA.checked());
             EXPECT_EQ(f.EdMPAThreshold.text(), "60");
             EXPECT_EQ(f.EdMoralePlusA.text(), "30");
         }},
        {R"(<MoralePlusD enable="true" Threshold="70">40</MoralePlusD>)",
         [](auto &f) {
             EXPECT_TRUE(f.CkBxMoralePlusD.checked());
             EXPECT_EQ(f.EdMPDThreshold.text(), "70");
             EXPECT_EQ(f.EdMoralePlusD.text(), "40");
         }},
        {R"(<SoldierEat enable="true">8</SoldierEat>)", [](auto &f) { EXPECT_EQ(f.EdSoldierEat.text(), "8"); }},
        {R"(<TransmitEatNoHalf enable="true"/>)", [](auto &f) { EXPECT_TRUE(f.CkBxTransmitEatNoHalf.checked()); }},
        {R"(<FortEat enable="true">9</FortEat>)",
         [](auto &f) {
             EXPECT_TRUE(f.CkBxFortEatRate.checked());
             EXPECT_EQ(f.EdFortEatRate.text(), "9");
         }},
        {R"(<HorseEat enable="true">10</HorseEat>)", [](auto &f) { EXPECT_EQ(f.EdHorseEatRate.text(), "10"); }},
        {R"(<Logistic rate="13" remain="12" range="11" enable="true"/>)",
         [](auto &f) {
             // The attributes stand in the reverse of the written order in this case, which shows
             // that they are looked up by name: range 11, remain 12 and rate 13 still reach their
             // own edits.
             EXPECT_TRUE(f.CkBxLogistic.checked());
             EXPECT_EQ(f.EdLogisticRange.text(), "11");
             EXPECT_EQ(f.EdLogisticRemain.text(), "12");
             EXPECT_EQ(f.EdLogisticRate.text(), "13");
         }},
        {R"(<MoraleText enable="true">士气值高</MoraleText>)",
         [](auto &f) { EXPECT_EQ(f.EdMoraleText.text(), "士气值高") << "longer than the hint asks, as it is"; }},
        {R"(<MoraleLimit enable="true" tech="250">200</MoraleLimit>)",
         [](auto &f) {
             EXPECT_EQ(f.EdMoraleLimit.text(), "200");
             EXPECT_EQ(f.EdMoraleLimitT.text(), "250");
         }},
        {R"(<MoraleInc enable="true" attack="3" burst="4" destroy="6"/>)",
         [](auto &f) {
             EXPECT_EQ(f.EdMoraleIncA.text(), "3");
             EXPECT_EQ(f.EdMoraleIncB.text(), "4");
             EXPECT_EQ(f.EdMoraleIncD.text(), "6");
         }},
        {R"(<MoraleDecTurn enable="true" rate="21" begin="6" limit="22"/>)",
         [](auto &f) {
             EXPECT_EQ(f.EdMoraleDecTurnRate.text(), "21");
             EXPECT_EQ(f.EdMoraleDecTurnBegin.text(), "6");
             EXPECT_EQ(f.EdMoraleDecTurnLimit.text(), "22");
         }},
        {R"(<MoraleDecSeason enable="false" winter="3" winter-y="-1" summer="4" summer-y="200"/>)",
         [](auto &f) {
             // With the box off the four values are loaded all the same, so a user who turns the
             // rule on later finds the numbers from the file. The -1 arrives as text, sign
             // included.
             EXPECT_FALSE(f.CkBxMoraleDecSeason.checked());
             EXPECT_EQ(f.EdMoraleDecWinter.text(), "3");
             EXPECT_EQ(f.EdMoraleDecWinterY.text(), "-1");
             EXPECT_EQ(f.EdMoraleDecSummer.text(), "4");
             EXPECT_EQ(f.EdMoraleDecSummerY.text(), "200");
         }},
        {R"(<MoraleDecLandform enable="true" fire="100" landform="7" area="10000000000000000001"/>)",
         [](auto &f) {
             EXPECT_EQ(f.EdMoraleDecInFire.text(), "100");
             EXPECT_EQ(f.EdMoraleDecLandform.text(), "7");
             // Asks all 20 items and not just the two that are set. Item 4, checked in the form's
             // defaults, must have been unchecked by its 0.
             for (int i = 0; i < 20; ++i)
                 EXPECT_EQ(f.CkLstMoraleDecArea.checked(i), i == 0 || i == 19) << i;
         }},
        {R"(<MoraleDecLogistic enable="true" nof="11" nol="12"/>)",
         [](auto &f) {
             EXPECT_EQ(f.EdMoraleDecNoFood.text(), "11");
             EXPECT_EQ(f.EdMoraleDecNoLogistic.text(), "12");
         }},
        {R"(<CommandText enable="true">兵</CommandText>)", [](auto &f) { EXPECT_EQ(f.EdCommandText.text(), "兵"); }},
        {R"(<CommandLimit enable="true">120</CommandLimit>)",
         [](auto &f) { EXPECT_EQ(f.EdCommandLimit.text(), "120"); }},
        {R"(<CommandRecover enable="true" attr="4">5</CommandRecover>)",
         [](auto &f) {
             EXPECT_EQ(f.EdCommandRecover.text(), "5");
             EXPECT_EQ(f.CbBxCommandRecoverAttr.text(), "魅");
         }},
        {R"(<CommandInitial enable="true" tech="1" build="2" attr="0" morale="3">4</CommandInitial>)",
         [](auto &f) {
             EXPECT_EQ(f.EdCommandInitial.text(), "4");
             EXPECT_EQ(f.EdCommandInitialT.text(), "1");
             EXPECT_EQ(f.EdCommandInitialB.text(), "2");
             EXPECT_EQ(f.CbBxCommandInitialAttr.text(), "统");
             EXPECT_EQ(f.EdCommandInitialM.text(), "3");
         }},
    };
    for (const Case &c : cases) {
        read(c.element);
        // The element is named in the failure because the loop gives no other hint at which case
        // it was.
        EXPECT_TRUE(ui.messages.empty()) << c.element;
        // Without this a message from one case would be reported again for all that follow.
        ui.messages.clear();
        c.check(*form);
    }
}

// Takes each area text through both directions: read into the check list, then written out again.
// The written area has 20 characters of 0 and 1 whatever the length of the text read, so "1" comes
// back as a 1 followed by nineteen zeros.
TEST_F(ArmySettings, LandformBits)
{
    const struct {
        const char *area;
        // Serves twice, as the expected state of the list and as the area expected in the written
        // line.
        std::string checked;  // one character per item
    } cases[] = {
        {"1", "10000000000000000000"},
        {"", "00000000000000000000"},
        {"11111111111111111111", "11111111111111111111"},
        {"0000100000000000000011111", "00001000000000000000"},  // beyond the 20th ignored
        {"2 1", "00100000000000000000"},                        // anything but "1" unchecks
    };
    for (const auto &c : cases) {
        // The text is split around the area because the raw string holds the quotes. The other
        // attributes keep their default numbers, which lets the written line below be compared
        // whole.
        read(std::string(R"(<MoraleDecLandform enable="true" fire="5" landform="5" area=")") + c.area + "\"/>");
        EXPECT_TRUE(ui.messages.empty());
        std::string got;
        for (int i = 0; i < 20; ++i)
            got += form->CkLstMoraleDecArea.checked(i) ? '1' : '0';
        EXPECT_EQ(got, c.checked) << c.area;
        EXPECT_EQ(line("MoraleDecLandform"),
                  R"(<MoraleDecLandform enable="true" fire="5" landform="5" area=")" + c.checked + "\" />");
    }
}

// The file holds nothing about the two speed buttons. Their state has to come from the box's
// handler, which runs when a load changes the box, and the test follows that through on, off and
// on again.
TEST_F(ArmySettings, SplitRunsItsHandler)
{
    auto &f = *form;
    // The box has to be on before the click, since the command button is disabled without the
    // split.
    f.CkBxMoraleAndCommand.setChecked(true);
    f.SpBtnCommand.click();
    // Fatal, because the next check, that the button stays down, would say nothing if the click
    // had not put it down.
    ASSERT_TRUE(f.SpBtnCommand.down());
    // "true" on a checked box changes nothing.
    read(R"(<MoraleAndCommand enable="true"/>)");
    EXPECT_TRUE(f.SpBtnCommand.down());
    EXPECT_TRUE(f.SpBtnCommand.enabled());
    // "false" puts the morale button down (black) and disables the command button.
    read(R"(<MoraleAndCommand enable="false"/>)");
    EXPECT_FALSE(f.CkBxMoraleAndCommand.checked());
    EXPECT_TRUE(f.SpBtnMorale.down());
    EXPECT_EQ(f.SpBtnMorale.fontColor(), 0x000000u);
    // The command button's caption goes grey as the morale button's goes black, so the colours
    // show which of the two is chosen.
    EXPECT_EQ(f.SpBtnCommand.fontColor(), 0x808080u);
    EXPECT_FALSE(f.SpBtnCommand.enabled());
    // "true" again enables it, the morale button staying down.
    read(R"(<MoraleAndCommand enable="true"/>)");
    EXPECT_TRUE(f.SpBtnCommand.enabled());
    EXPECT_TRUE(f.SpBtnMorale.down());
    EXPECT_TRUE(ui.messages.empty());
}

// After every load, also one of a file without the split, the command
// button's enabled state follows the box again.
TEST_F(ArmySettings, TheCommandButtonFollowsTheSplitAfterEveryLoad)
{
    auto &f = *form;
    // Both values are needed: a load that simply enabled or simply disabled the button would pass
    // one of them.
    for (const bool split : {true, false}) {
        f.CkBxMoraleAndCommand.setChecked(split);
        // Puts the button in the state opposite to the box, and after the box is set, so that a
        // handler run by setChecked cannot undo it. For split = true the box is on and the button
        // disabled, and the load has to enable it.
        f.SpBtnCommand.setEnabled(!split);
        // An empty text changes no box, so no change of the box can bring the button back in line
        // here; the load has to do it by itself.
        read("");
        EXPECT_EQ(f.SpBtnCommand.enabled(), split);
    }
}

// Mixes elements that fail with ones that load, to show that a failure stays within its own
// element.
TEST_F(ArmySettings, AFailedElementTakesItsDefaultsAndTheRestLoads)
{
    // 33 is neither the default 20 nor the 11 in the file. Finding 20 afterwards therefore rules
    // out both that the old text was kept and that the range was copied before the failure.
    form->EdLogisticRange.setText("33");
    // Logistic fails for its missing "remain", and CommandRecover because its attr is the item's
    // text where a number is expected. MoraleLimit has no content but is complete, and
    // CommandLimit stands last to show that reading went on after the failures.
    read(R"(<Logistic enable="true" range="11" rate="13"/>)"
         R"(<MoraleLimit enable="true" tech="9"/>)"
         R"(<CommandRecover enable="true" attr="政">5</CommandRecover>)"
         R"(<CommandLimit enable="true">110</CommandLimit>)");
    // Comparing the whole list also shows that MoraleLimit raised no message and that the messages
    // come in the order of the elements.
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"读取配置节点<Logistic>出错，该配置节点使用默认值！",
                                                     "读取配置节点<CommandRecover>出错，该配置节点使用默认值！"}));
    // The file said enable="true", so the box too was set back to its default and not just the
    // numbers.
    EXPECT_FALSE(form->CkBxLogistic.checked());
    EXPECT_EQ(form->EdLogisticRange.text(), "20");
    // An element without content reads as the empty text.
    EXPECT_EQ(form->EdMoraleLimit.text(), "");
    EXPECT_EQ(form->EdMoraleLimitT.text(), "9");
    EXPECT_EQ(form->CbBxCommandRecoverAttr.itemIndex(), 3);
    EXPECT_TRUE(form->CkBxCommandLimit.checked());
    EXPECT_EQ(form->EdCommandLimit.text(), "110");
}

// The first lambda fills the form with values that are hard to carry through the file, and the
// second looks at what came back. Equal bytes alone would not be enough, as a value lost in both
// writes would compare equal.
TEST_F(ArmySettings, WriteReadWriteGivesTheSameBytes)
{
    expectSameBytesAfterReadingBack(
        [](app::TMainForm &f) {
            // Must come first: it touches every box and edit, and the lines after it replace some
            // of those texts with particular ones.
            tickEveryBoxAndLengthenEveryEdit(f);
            f.EdMoraleDecWinterY.setText("-1");
            f.EdLogisticRate.setText("");
            // Holds the characters that XML has to escape, a blank inside the text and a Chinese
            // character. The Caption of the status rows below gets such characters too.
            f.EdCommandText.setText("<&\"> 中");
            f.EdMoraleText.setText("气");
            // -1 is "nothing selected", which has to come back as such and not as item 0.
            f.CbBxCommandInitialAttr.setItemIndex(-1);
            f.CbBxCommandRecoverAttr.setItemIndex(0);
            // Checks items 0, 3, 6 and so on up to 18, the one looked at after reading.
            for (int i = 0; i < 20; ++i)
                f.CkLstMoraleDecArea.setChecked(i, i % 3 == 0);
            for (int r = 0; r < 7; ++r) {
                auto &item = f.LstVwStatus.mutableItem(r);
                item.Caption = "状" + std::to_string(r) + "<&>";
                // Checks rows 0, 1, 2, 4 and 6 and leaves 3 and 5 unchecked. A fixed row such as 0
                // must not be written as unchecked: the change handler would check it again on
                // reading, and the second write would differ.
                item.Checked = r % 2 == 0 || r < 2;
                // Starts at 1 because SubItems[0] is the description, not one of the values. The
                // cells get different numbers, for example "23" for row 2 and k = 3, so a column
                // mixed up with another is noticed.
                for (std::size_t k = 1; k < item.SubItems.size(); ++k)
                    item.SubItems[k] = std::to_string(r * 10 + static_cast<int>(k));
                item.SubItems[0] = f.LstVwStatus.item(r).SubItems[0];
            }
            // Replaces the "34" from the loop in the mask column. 12 is 4 + 8, bits 2 and 3, and
            // gives the two-part description set for this row further down.
            f.LstVwStatus.mutableItem(3).SubItems[4] = "12";
            f.VLEMovePlus.setValue(7, "9");
            f.CbBxBuildAttr.setItemIndex(0);
            f.RdBtnAtk2.setChecked(true);
            f.RdBtnDef2.setChecked(true);
            f.CbBxAtkAttr1.setItemIndex(4);
            f.CbBxDefAttr2.setItemIndex(-1);
            // Has to agree with the mask 12 set above, because reading makes the description anew
            // from the mask.
            f.LstVwStatus.mutableItem(3).SubItems[0] = "强制攻击|反击/还射不可";
        },
        [](const app::TMainForm &read) {
            EXPECT_EQ(read.EdCommandText.text(), "<&\"> 中");
            EXPECT_EQ(read.EdLogisticRate.text(), "");
            EXPECT_EQ(read.CbBxCommandInitialAttr.itemIndex(), -1);
            EXPECT_TRUE(read.CkLstMoraleDecArea.checked(18));
            EXPECT_TRUE(read.CkBxMoraleAndCommand.checked());
            EXPECT_EQ(read.LstVwStatus.item(3).Caption, "状3<&>");
            EXPECT_EQ(read.VLEMovePlus.value(7), "9");
            EXPECT_EQ(read.CbBxBuildAttr.itemIndex(), 0);
            EXPECT_TRUE(read.CkBxShareAb.checked());
            EXPECT_TRUE(read.RdBtnAtk2.checked());
            EXPECT_TRUE(read.RdBtnDef2.checked());
            EXPECT_EQ(read.CbBxAtkAttr1.itemIndex(), 4);
            // The default "50" with the 7 that the lengthening added, so the edit's text went
            // through the file and is not the default.
            EXPECT_EQ(read.EdMoralePlusD.text(), "507");
            EXPECT_EQ(read.LstVwStatus.item(3).SubItems[0], "强制攻击|反击/还射不可");
            // Row 3 was left unchecked, so the status choices show a placeholder numbered from 1,
            // here 4. Row 4 is checked and shows its name.
            EXPECT_EQ(read.CkLstCalmStatus.items()[3], "- 4 -");
            EXPECT_EQ(read.CkLstCalmStatus.items()[4], "状4<&>");
        });
}

// Searches the whole text because the rows are children nested in ArmyStatus. prop1 to prop8 are
// SubItems[1] to [8]; the description in SubItems[0] is not written, being derivable from the mask
// in prop4.
TEST_F(ArmySettings, StatusRowsAsWritten)
{
    const std::string text = form->Settings.write();
    const auto at = text.find("<ArmyStatus>");
    ASSERT_NE(at, std::string::npos);
    // Searching from "at" keeps an equal text earlier in the file from counting. The mask 4089 is
    // 4095 - 6, that is all twelve effects but bits 1 and 2.
    EXPECT_NE(text.find(R"(<Status0 name="混乱" enable="true" prop1="80" prop2="80" prop3="1" prop4="4089" )"
                        R"(prop5="0" prop6="0" prop7="0" prop8="0" />)",
                        at),
              std::string::npos);
    // An unchecked row is written with its values in full, so turning it off loses nothing.
    EXPECT_NE(text.find(R"(<Status6 name="中毒" enable="false" prop1="50" prop2="100" prop3="3" prop4="2048" )"
                        R"(prop5="-2" prop6="0" prop7="0" prop8="0" />)",
                        at),
              std::string::npos);
    EXPECT_LT(text.find("<Status0 ", at), text.find("<Status6 ", at)) << "rows in order";
    // The element follows the army page's last one of its run (CommandInitial).
    EXPECT_LT(text.find("<CommandInitial "), at);
}

// The children stand out of order, one name occurs twice and some rows have none, which together
// show that rows are found by child name and not by position.
TEST_F(ArmySettings, StatusRowsReachTheListAndTheStatusChoices)
{
    auto &f = *form;
    // A copy and not a reference, as it has to hold the row as it was before the load.
    const forms::ListItem row5 = f.LstVwStatus.item(5);
    read(
        R"(<ArmyStatus>)"
        R"(<Status0 name="乱" enable="false" prop1="90" prop2="90" prop3="1" prop4="7" prop5="1" prop6="2" prop7="3" prop8="4"/>)"
        R"(<Status4 name="狂" enable="true" prop1="120" prop3="10" prop4="x"/>)"
        R"(<Status4 name="second" enable="true"/>)"
        R"(<Status3 name="默" enable="true" prop1="1" prop2="2" prop3="3" prop4="2048" prop5="5" prop6="6" prop7="7" prop8="8"/>)"
        R"(</ArmyStatus>)");
    EXPECT_TRUE(ui.messages.empty());
    // Row 0: its values; the change handler checks it again.
    EXPECT_EQ(f.LstVwStatus.item(0).Caption, "乱");
    EXPECT_TRUE(f.LstVwStatus.item(0).Checked);
    // 7 is 1 + 2 + 4 and gives all three texts. The editor dialog would turn the same mask into 5,
    // because return and attack exclude each other there; loading applies no such rule.
    EXPECT_EQ(f.LstVwStatus.item(0).SubItems,
              (std::vector<std::string>{"不可控制|强制回城|强制攻击", "90", "90", "1", "7", "1", "2", "3", "4"}))
        << "the description follows the mask as it stands in the file";
    EXPECT_EQ(f.CkLstCalmStatus.items()[0], "乱");
    // Row 4: the first child of that name; missing props are empty; a mask
    // that is no number is described as "无".
    EXPECT_EQ(f.LstVwStatus.item(4).Caption, "狂");
    // Nine cells in any case: the description, then prop1 to prop8. prop2 is absent and leaves its
    // cell empty, without moving prop3's 10 forward.
    EXPECT_EQ(f.LstVwStatus.item(4).SubItems, (std::vector<std::string>{"无", "120", "", "10", "x", "", "", "", ""}));
    EXPECT_EQ(f.CkLstCalmStatus.items()[4], "狂");
    EXPECT_EQ(f.CkLstCalmStatus.items()[3], "默");
    // Rows without a child keep what they had.
    EXPECT_EQ(f.LstVwStatus.item(5), row5);
    // Still the text from before the load. Had the change handler run for this unchecked row, it
    // would read "- 6 -".
    EXPECT_EQ(f.CkLstCalmStatus.items()[5], "----");
}

// One bad row undoes the element as a whole: the user gets a single message, naming ArmyStatus and
// not Status2.
TEST_F(ArmySettings, AStatusWithoutNameFailsTheElement)
{
    auto &f = *form;
    // Changed from its default name, so that finding 禁锢 afterwards proves the row was reset and
    // not just left alone.
    f.LstVwStatus.mutableItem(2).Caption = "改";
    read(R"(<ArmyStatus><Status1 name="x" enable="true"/><Status2 enable="true"/></ArmyStatus>)");
    EXPECT_EQ(ui.messages, std::vector<std::string>{"读取配置节点<ArmyStatus>出错，该配置节点使用默认值！"});
    // Status1 was complete and came before the failing row, yet its "x" is gone and the default
    // name is back.
    EXPECT_EQ(f.LstVwStatus.item(1).Caption, "伪报");
    EXPECT_EQ(f.LstVwStatus.item(2).Caption, "禁锢");
}

}  // namespace
