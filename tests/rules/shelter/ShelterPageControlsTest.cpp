// The page's controls and handlers: form defaults, hints and limits, the
// base aura's dependants, the colour panels and the colour dialog, the
// write order over a whole apply, and an apply on the stand-in game.
#include "tests/rules/shelter/ShelterPageFixture.h"

#include "blocks/app.h"
#include "blocks/rules.h"
#include "tests/support/SystemWriteOrder.h"
#include "tests/support/StandInGame.h"
#include "tests/support/WriteOrderCheck.h"

#include <cstring>

namespace {

class ShelterControls : public testsupport::ShelterPage {};

TEST_F(ShelterControls, FormDefaultsHintsAndLimits)
{
    auto &f = *form;
    EXPECT_EQ(f.TSShelter.caption(), "工事");
    EXPECT_EQ(f.EdBuildSpeed.text(), "100");
    EXPECT_EQ(f.EdBuildSpeed.hint(), "范围：0-500");
    // The lengths cap how many characters fit, not the value: three characters still admit 999,
    // above the 500 the hint gives.
    EXPECT_EQ(f.EdBuildSpeed.maxLength(), 3);
    EXPECT_EQ(f.EdBuildLimitFix.maxLength(), 4);
    EXPECT_EQ(f.EdJLARange.maxLength(), 1);
    EXPECT_EQ(f.EdGHRange.maxLength(), 1);
    EXPECT_EQ(f.EdGH6Max.maxLength(), 3);
    EXPECT_EQ(f.EdBuildingSBEffectMax.hint(), "范围：1-5");
    EXPECT_EQ(f.CbBxBuildingTGAttack.itemIndex(), 1);
    EXPECT_EQ(f.CbBxBuildingTGAttack.items().size(), 6u);
    EXPECT_EQ(f.CbBxBuildingSBEffect.items(),
              (std::vector<std::string>{"混乱", "伪报", "----", "----", "----", "----", "----"}));
    // Entry 0 belongs to the base aura and entries 1 to 6 to the extra auras, so extraAura(n) can
    // be compared with props[n] without a shift.
    const int props[] = {0, 1, 1, 2, 2, 3, 4};
    EXPECT_EQ(f.CbBxGHBaseProp.itemIndex(), props[0]);
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(f.extraAura(n).prop.itemIndex(), props[n]) << n;
    // Captions and colours run in the order of colourPanels(), base aura first. The same seven
    // texts are the Color defaults of GHBase and GHPlus1 to GHPlus6 in the settings file, so a
    // changed default has to be changed there too.
    const char *captions[] = {"#80FFFF", "#8080FF", "#55AAFF", "#FFFF80", "#FF8080", "#FF80FF", "#80FF80"};
    const std::uint32_t colours[] = {0x80FFFF, 0x8080FF, 0x55AAFF, 0xFFFF80, 0xFF8080, 0xFF80FF, 0x80FF80};
    for (int k = 0; k < 7; ++k) {
        forms::Panel &panel = *f.colourPanels()[k];
        EXPECT_EQ(panel.caption(), captions[k]);
        EXPECT_EQ(panel.color(), colours[k]);
        // These defaults are bright enough for black text. #8080FF, for example, has the mean (128
        // + 128 + 255) / 3, about 170, which is above the threshold of 128.
        EXPECT_EQ(panel.fontColor(), 0u);
        EXPECT_EQ(panel.hint(), "点击变换颜色");
    }
    // Digits only.
    char32_t key = U'a';
    // The handler takes the key by reference and rejects it by setting it to 0; an accepted key
    // comes back unchanged.
    f.EdGH1Mul.OnKeyPress(key);
    EXPECT_EQ(key, 0u);
    key = U'7';
    f.EdBuildingTGRange.OnKeyPress(key);
    EXPECT_EQ(key, U'7');
}

TEST_F(ShelterControls, BaseAuraBoxEnablesTheExtraAuras)
{
    auto &f = *form;
    // Ticked before the base aura is switched off, so the later check can tell a disabled box from
    // a cleared one.
    f.CkBxGH3.setChecked(true);
    // The base box starts unticked while the group starts enabled. It takes one click on and one
    // click off to run the handler with the box unticked.
    f.CkBxGHBase.click();  // on
    f.CkBxGHBase.click();  // off
    EXPECT_FALSE(f.GroupBox50.enabled());
    for (int n = 1; n <= 6; ++n)
        EXPECT_FALSE(f.extraAura(n).box.enabled()) << n;
    EXPECT_TRUE(f.CkBxGH3.checked()) << "checked states stay";
    f.CkBxGHBase.click();
    EXPECT_TRUE(f.GroupBox50.enabled());
    EXPECT_TRUE(f.CkBxGH6.enabled());
}

TEST_F(ShelterControls, ColourPanelOpensTheDialogAndRepaints)
{
    auto &f = *form;
    // Cancelled: nothing changes.
    ui.colourAnswers.push_back(std::nullopt);
    // A click takes one queued answer from the front, and nullopt stands for a cancelled dialog.
    // Answers therefore have to be queued before the click that uses them.
    f.PnlGH2Color.OnClick();
    EXPECT_EQ(f.PnlGH2Color.caption(), "#55AAFF");
    // A dark colour: white text, its caption blue byte first.
    ui.colourAnswers.push_back(0x00102030);
    f.PnlGH2Color.OnClick();
    EXPECT_EQ(f.PnlGH2Color.caption(), "#102030");
    EXPECT_EQ(f.PnlGH2Color.color(), 0x102030u);
    // The mean of 0x10, 0x20 and 0x30 is 32, well below 128, so the text turns white.
    EXPECT_EQ(f.PnlGH2Color.fontColor(), 0xFFFFFFu);
    // The threshold of the text colour sits at the mean 128.
    ui.colourAnswers.push_back(0x00808080);
    f.PnlGHBaseColor.OnClick();
    EXPECT_EQ(f.PnlGHBaseColor.fontColor(), 0u);
    ui.colourAnswers.push_back(0x007F7F7F);
    f.PnlGHBaseColor.OnClick();
    EXPECT_EQ(f.PnlGHBaseColor.fontColor(), 0xFFFFFFu);
    EXPECT_EQ(f.PnlGHBaseColor.caption(), "#7F7F7F");
    // An answer left over would mean that some click never opened the dialog.
    EXPECT_TRUE(ui.colourAnswers.empty());
    // The new caption reaches the game as 0x00RRGGBB.
    f.CkBxGH2.setChecked(true);
    applyAura();
    // The colour table holds four bytes per aura, so aura 2 sits at offset 8. Its caption #102030
    // reads as blue 10, green 20 and red 30, which gives 0x00302010.
    EXPECT_EQ(memory->peek32(0x00912368 + 8), 0x00302010u);
}

TEST_F(ShelterControls, EveryHookOfTheApplyFollowsItsBlock)
{
    useFakeProcesses();
    // Both passes use the same form: the first applies the untouched defaults, the second ticks
    // the boxes on top of them. The order has to hold in both.
    for (bool everything : {false, true}) {
        SCOPED_TRACE(everything ? "every box on" : "form defaults");
        if (everything) {
            checkEverything();
            checkShelterEverything();
            checkAuraEverything();
        }
        // The lookup below returns the first match, so entries left from the previous pass would
        // hide the order of this one.
        memory->clearLog();
        form->BtnApplyClick();
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        // The description of the violations is compared with an empty text, so a failure prints
        // which writes were out of order.
        auto check = testsupport::SystemWriteOrderCheck();
        EXPECT_EQ(testsupport::Describe(check.run(memory->log())), "");
        // The drum-tower cave comes before the jumps into it; the tables
        // before the patches that read them.
        auto at = [&](std::uint32_t address) {
            // Finds the position of the first write that starts exactly at the address; a longer
            // write that merely covers it does not count. An address that was not written is
            // reported as a failure, and the 0 returned then is just a filler.
            const auto &log = memory->log();
            for (std::size_t k = 0; k < log.size(); ++k)
                if (log[k].address == address)
                    return k;
            ADD_FAILURE() << std::hex << address;
            return std::size_t(0);
        };
        EXPECT_LT(at(0x008EA560), at(0x005AFE1D));
        EXPECT_LT(at(0x008EA560), at(0x005B07D2));
        EXPECT_LT(at(0x005AE234), at(0x005AE155));
        EXPECT_LT(at(0x005B0658), at(0x005B0561));
        // The slot with the speed has to hold its value before the operand at 0x005A3572 is
        // pointed at it.
        EXPECT_LT(at(0x008E8218), at(0x005A3572));
    }
}

class ShelterPageEndToEnd : public testsupport::AppFixture {};

TEST_F(ShelterPageEndToEnd, SettingsReachTheStandInGame)
{
    form->AppPath = dir.string();
    installUiData();
    testsupport::StandInGame game;
    testsupport::OnlyProcesses view{game.pid()};
    // The form keeps a bare pointer to a local object. It is reset after the apply because the
    // form belongs to the fixture and outlives this function's locals.
    form->Processes = &view;
    auto &f = *form;
    f.CkBxBuildingARange.setChecked(true);
    f.EdLNARange.setText("4");
    f.CkBxCampArmyDining.setChecked(true);
    // A saving of 100 percent leaves a factor of 1 - 100/100 = 0.0, which appears below as four
    // zero bytes at 0x0049D32F.
    f.EdArmyDineCamp3.setText("100");
    f.CkBxBuildingTG.setChecked(true);
    f.CbBxBuildingTGAttack.setItemIndex(3);
    f.CkBxFortArchDefend.setChecked(true);
    f.EdArchDefPass.setText("0");
    f.CkBxGHBase.setChecked(true);
    f.CkBxGH4.setChecked(true);
    f.EdGH4Min.setText("9");
    f.CkBxBuildingSBRange.setChecked(true);
    f.EdBuildingSBRange.setText("3");

    form->BtnApplyClick();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
    form->Processes = nullptr;

    auto memory = game.openMemory();
    auto read = [&](std::uint32_t address, std::size_t n) {
        testsupport::Bytes b(n);
        EXPECT_TRUE(memory->read(address, b.data(), n)) << std::hex << address;
        return b;
    };
    EXPECT_EQ(read(0x00585760, 1), testsupport::Bytes{4});
    EXPECT_EQ(read(0x0727BC24, 1), testsupport::Bytes{4});
    EXPECT_EQ(read(0x0049D32F, 4), (testsupport::Bytes{0, 0, 0, 0}));
    // Byte 10 of the cave is the first of its two multiplier bytes, and list index 3 is stored as
    // 3.
    EXPECT_EQ(read(0x008EA560 + 10, 1), testsupport::Bytes{3});
    EXPECT_EQ(read(0x005AFE1D, 5), (testsupport::Bytes{0xE9, 0x3E, 0xA7, 0x33, 0x00}));
    // The maze takes its positions from the ring list, over range 3.
    EXPECT_EQ(read(0x005A085E, 11), (testsupport::Bytes{0xB9, 0x00, 0xFE, 0x99, 0x00, 0x51, 0xE8, 0xEF, 0x81, 0x34, 0x00}));
    EXPECT_EQ(read(0x005A0A2F, 1), testsupport::Bytes{0x4A});
    EXPECT_EQ(read(0x005A0859, 1), testsupport::Bytes{3});
    // The call inside the maze block starts at 0x005A0864 and ends at 0x005A0869. Adding its
    // displacement 0x003481EF gives 0x008E8A58, the address read here.
    EXPECT_EQ(read(0x008E8A58, 2), (testsupport::Bytes{0x55, 0x53})) << "the ring list";
    EXPECT_EQ(read(0x005B0658 + 4, 4), (testsupport::Bytes{0x00, 0x00, 0x80, 0x3F}));  // 1.0
    // One byte per aura: the base aura has index 0, aura 4 its default index 2, and auras that are
    // off hold 0xFF. The eighth byte is a filler.
    EXPECT_EQ(read(0x00912340, 8), (testsupport::Bytes{0, 0xFF, 0xFF, 0xFF, 2, 0xFF, 0xFF, 0}));
    // Auras that are off get 5 whatever their edits say: aura 1 shows 4 on the form and aura 5
    // shows 10, yet both bytes are 5. Aura 4 is on, so its 9 gets through.
    EXPECT_EQ(read(0x00912358, 8), (testsupport::Bytes{5, 5, 5, 5, 9, 5, 5, 0}));
    // #80FFFF is blue 80, green FF, red FF, so the value is 0x00FFFF80 and its lowest byte comes
    // first in memory.
    EXPECT_EQ(read(0x00912368, 4), (testsupport::Bytes{0x80, 0xFF, 0xFF, 0x00}));
}

}  // namespace
