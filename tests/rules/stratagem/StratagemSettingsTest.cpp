// The stratagem page's elements of the settings file: the run as written from
// the form's defaults, the bit strings and the interleaved fire-trap series
// read, elements that fail, and write -> read -> write with every value of
// the page changed.
#include "tests/app/SettingsFixture.h"

#include "app/MainUnit.h"

namespace {

class StratagemSettings : public testsupport::SettingsFixture {};

// The comparison covers the order of the elements as well as their text. Elements are written even
// while their box is off, with the values the controls hold, so an unticked setting is not lost on
// saving.
TEST_F(StratagemSettings, FormDefaultsAsWritten)
{
    // In the bit strings the first character is item 0: 1111100 means items 0 to 4 are ticked, and
    // the single 1 in the area string is item 5. The fire-trap element takes its DamageA values
    // from one grid and its DamageB values from the other, in pairs by row.
    const std::vector<std::string> expected = {
        R"(<StraHitsLL enable="false">1</StraHitsLL>)",
        R"(<StraHitsUL enable="false">99</StraHitsUL>)",
        R"(<StraHitsToEx enable="false">10</StraHitsToEx>)",
        R"(<StraFireHitsPlus1 enable="false" />)",
        R"(<StraFireHitsPlus2 enable="false" />)",
        R"(<StraPoint enable="false" Stra0="10" Stra1="10" Stra2="15" Stra3="15" Stra4="10" Stra5="10" Stra6="20" Stra7="50" Stra8="50" />)",
        R"(<StraRange enable="false" Range0="1" Range1="2" Range2="2" Range3="2" Range4="2" Range5="1" Range6="1" Range7="2" Range8="2" />)",
        R"(<RemoteFire enable="false">2</RemoteFire>)",
        R"(<StraNHNoLimit enable="false" />)",
        R"(<CalmStatus enable="false">1111100</CalmStatus>)",
        R"(<StraFBDamage enable="false">30</StraFBDamage>)",
        R"(<StraFBMorale enable="false">10</StraFBMorale>)",
        R"(<StraFBStatus enable="false" stat="0" prob="30" />)",
        R"(<StraFBArea enable="false">00000100000000000000</StraFBArea>)",
        R"(<FireBaseDamage enable="false" DamageA="300" DamageB="100" />)",
        R"(<FireTechDamage enable="false" DamageA="300" DamageB="100" />)",
        R"(<FireTrapDamage enable="false" DamageA0="300" DamageB0="100" DamageA1="400" DamageB1="200" DamageA2="300" DamageB2="200" DamageA3="400" DamageB3="300" DamageA4="400" DamageB4="200" DamageA5="500" DamageB5="400" DamageA6="500" DamageB6="300" />)",
        R"(<FireDamageReduce1 enable="false">500</FireDamageReduce1>)",
        R"(<FireDamageReduce2 enable="false" Property="0">50</FireDamageReduce2>)",
        R"(<HQExtend enable="false" HQ1="3" HQ2="5" HQ3="4" />)",
        R"(<HZExtend enable="false" HZ1="1" HZ2="2" />)",
        R"(<FireChaos enable="false" YHZ="50" HC="25" />)",
        R"(<FireChaosYHQ enable="false" />)",
        R"(<FireDeath enable="false" NDM="2" HDM="4" />)",
        R"(<FireInjure enable="false">2</FireInjure>)",
        R"(<StoneDamage enable="false" DamageA="1500" DamageB="800" />)",
        R"(<ThunderDamage enable="false" DamageA="1500" DamageB="700" />)",
    };
    EXPECT_EQ(elementLines("StraHitsLL", "ThunderDamage"), expected);
}

TEST_F(StratagemSettings, BitStringsSeriesAndIndexesRead)
{
    // The calm string is shorter than its seven items and has a character that is neither 0 nor 1;
    // the area string has 21 characters for 20 items. Neither makes the element fail.
    read(
        std::string(R"(<CalmStatus enable="true">1x1</CalmStatus>)") + "<StraFBArea enable=\"false\">1" +
        std::string(18, '0') + "11</StraFBArea>" +
        R"(<StraFBStatus enable="true" stat="1" prob="abc" />)"
        R"(<FireTrapDamage enable="true" DamageA0="7" DamageB0="8" DamageA1="" DamageB1="9" DamageA2="1" DamageB2="2" DamageA3="3" DamageB3="4" DamageA4="5" DamageB4="6" DamageA5="7" DamageB5="8" DamageA6="9" DamageB6="10" />)"
        R"(<FireDamageReduce2 enable="true" Property="2">12</FireDamageReduce2>)");
    EXPECT_TRUE(failed.empty());
    auto &f = *form;
    EXPECT_TRUE(f.CkBxCalmStatus.checked());
    // Only a 1 ticks an item. The x leaves item 1 off, and items 3 to 6, which have no character,
    // end up off as well, although 3 and 4 are ticked by default.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(f.CkLstCalmStatus.checked(i), i == 0 || i == 2) << i;
    // The list is read even though the element is not enabled. The 21st character has no item and
    // is ignored.
    EXPECT_FALSE(f.CkBxStraFBArea.checked());
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(f.CkLstStraFBArea.checked(i), i == 0 || i == 19) << i;
    EXPECT_EQ(f.CbBxStraFBStat.itemIndex(), 1);
    // Reading keeps the text as it stands; whether it is a number is not checked at this stage.
    EXPECT_EQ(f.EdStraFBProb.text(), "abc");
    EXPECT_EQ(f.VLEFDA.value(1), "7");
    EXPECT_EQ(f.VLEFDB.value(1), "8");
    // An empty attribute empties its cell and does not shift the rows after it.
    EXPECT_EQ(f.VLEFDA.value(2), "");
    EXPECT_EQ(f.VLEFDB.value(7), "10");
    EXPECT_EQ(f.CbBxFireDamageReduce2.itemIndex(), 2);
    EXPECT_EQ(f.EdFireDamageReduce2.text(), "12");
}

TEST_F(StratagemSettings, FailingElementsAreNamed)
{
    // The first element has text where an index is needed, the second only four of its nine costs.
    // One failure does not stop the reading, so both are named.
    read(R"(<StraFBStatus enable="true" stat="混乱" prob="5" />)"
         R"(<StraPoint enable="true" Stra0="1" Stra1="2" Stra2="3" Stra3="4" />)");
    EXPECT_EQ(failed, (std::vector<std::string>{"StraFBStatus", "StraPoint"}));
}

TEST_F(StratagemSettings, WriteReadWriteKeepsEveryValue)
{
    expectSameBytesAfterReadingBack(
        [](app::TMainForm &f) {
            // Runs first because it changes every edit; the values set after it would otherwise be
            // altered.
            tickEveryBoxAndLengthenEveryEdit(f);
            // Characters with a meaning in markup, and text outside ASCII, must survive escaping
            // and encoding in both directions.
            f.EdHQExtend2.setText("<&\"> 中文");
            f.CbBxStraFBStat.setItemIndex(6);
            f.CbBxFireDamageReduce2.setItemIndex(4);
            for (int row = 1; row <= 9; ++row) {
                f.VLEStraPoint.setValue(row, std::to_string(row * 3));
                f.VLEStraRange.setValue(row, std::to_string(row));
            }
            for (int row = 1; row <= 7; ++row) {
                f.VLEFDA.setValue(row, std::to_string(row * 11));
                // One empty cell in the middle of the series shows that a blank is kept in its own
                // row.
                f.VLEFDB.setValue(row, row == 3 ? "" : std::to_string(row * 13));
            }
            for (int i = 0; i < 7; ++i)
                f.CkLstCalmStatus.setChecked(i, i % 2 == 1);
            for (int i = 0; i < 20; ++i)
                f.CkLstStraFBArea.setChecked(i, i % 3 == 0);
        },
        [](const app::TMainForm &read) {
            // Equal bytes alone would not reveal a value that both writes left out, so some are
            // also checked in the form that was read. Item 5 is on by default and must now be off,
            // while item 18 is a multiple of 3 and must be on.
            EXPECT_EQ(read.EdHQExtend2.text(), "<&\"> 中文");
            EXPECT_EQ(read.CbBxStraFBStat.itemIndex(), 6);
            EXPECT_TRUE(read.CkLstStraFBArea.checked(18));
            EXPECT_FALSE(read.CkLstStraFBArea.checked(5));
            EXPECT_EQ(read.VLEFDB.value(3), "");
        });
}

}  // namespace
