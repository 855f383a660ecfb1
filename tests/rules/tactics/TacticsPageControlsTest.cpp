// The tactics page's controls as the window starts, its floating panels and
// its key filters.
#include "tests/rules/tactics/TacticsPageFixture.h"

#include "rules/KeyFilters.h"

namespace {

class TacticsPageControls : public testsupport::AppFixture {};

TEST_F(TacticsPageControls, TablesStartWithTheirDefaultRows)
{
    auto &f = *form;
    ASSERT_EQ(f.VLEAtkBHits.rowCount(), 1 + 32 + 1) << "32 tactics and the form's empty line";
    EXPECT_EQ(f.VLEAtkBHits.keyTitle(), "战法");
    EXPECT_EQ(f.VLEAtkBHits.valueTitle(), "成功率");
    EXPECT_EQ(f.VLEAtkBHits.key(1), "00-突刺(枪)");
    EXPECT_EQ(f.VLEAtkBHits.key(18), "17-猛撞(艨艟)");
    EXPECT_EQ(f.VLEAtkBHits.value(18), "65");
    EXPECT_EQ(f.VLEAtkBHits.key(20), "19-保留");
    EXPECT_EQ(f.VLEAtkBHits.value(20), "0");
    EXPECT_EQ(f.VLEAtkBHits.key(32), "31-保留");
    EXPECT_EQ(f.VLEAtkBHits.key(33), "");
    EXPECT_EQ(f.VLEAtkBHits.value(33), "");

    ASSERT_EQ(f.VLEBattleFrontWidth.rowCount(), 1 + 32);
    EXPECT_EQ(f.VLEBattleFrontWidth.key(1), "0-草地 ");
    EXPECT_EQ(f.VLEBattleFrontWidth.key(12), "11-栈道 ");
    EXPECT_EQ(f.VLEBattleFrontWidth.value(12), "1000");
    EXPECT_EQ(f.VLEBattleFrontWidth.value(20), "2000");
    EXPECT_EQ(f.VLEBattleFrontWidth.key(21), "20-地20 ");
    EXPECT_EQ(f.VLEBattleFrontWidth.key(32), "31-地31 ");
    EXPECT_EQ(f.VLEBattleFrontWidth.value(32), "4000");

    EXPECT_EQ(f.GridArmyVsArmy.cell(6, 8), "0.8");
    EXPECT_EQ(f.GridArmyVsArmy.cell(4, 1), "1.15");
    EXPECT_EQ(f.GridArmyVsArmy.cell(5, 0), "冲/木");
}

TEST_F(TacticsPageControls, ListsAndEditsStartAsTheFormHasThem)
{
    auto &f = *form;
    ASSERT_EQ(f.CbBxAtkHitsPlusLv.items().size(), 16u) << "all level names, so that the index is the game's level";
    EXPECT_EQ(f.CbBxAtkHitsPlusLv.items()[0], "Ｃ");
    EXPECT_EQ(f.CbBxAtkHitsPlusLv.itemIndex(), 1);
    EXPECT_EQ(f.CbBxAtkBurstPlus2Attr.text(), "武");
    EXPECT_EQ(f.CbBxDamagePlusFilter.items(), (std::vector<std::string>{"所有武将", "仅主将", "仅副将"}));
    EXPECT_EQ(f.CbBxArmyVsArmyScen.text(), "仅战法");
    EXPECT_TRUE(f.RdBtnAtkHitsToExA.checked());
    EXPECT_FALSE(f.RdBtnAtkHitsToExB.checked());
    f.RdBtnAtkHitsToExB.setChecked(true);
    EXPECT_FALSE(f.RdBtnAtkHitsToExA.checked()) << "one group";
    EXPECT_EQ(f.EdAtkHitsPlusAttrH.hint(), "范围：1-100");
    EXPECT_EQ(f.EdReflectDamage2Normal.hint(), "范围：0-100");
    EXPECT_EQ(f.EdCaptureBase.hint(), "范围：-100-100");
    EXPECT_EQ(f.EdGlobalDamageRatio.maxLength(), 4);
    EXPECT_EQ(f.EdRangeDamageReduce.maxLength(), 2);
    EXPECT_EQ(f.EdBurstDamage2Arch.text(), "15");
    std::vector<std::string> sheets;
    for (forms::TabSheet *sheet : f.PCSpecialEffect.pages())
        sheets.push_back(sheet->caption());
    EXPECT_EQ(sheets, (std::vector<std::string>{"枪兵", "戟兵", "弩兵", "骑兵", "攻具", "水军"}));
}

TEST_F(TacticsPageControls, OpeningAPanelHidesTheOthersOfThePage)
{
    auto &f = *form;
    EXPECT_FALSE(f.PnlAtkBHits.visible());
    f.SpBtnAtkBHitsShow.click();
    f.SpBtnBattleFrontWidthShow.click();
    EXPECT_FALSE(f.PnlAtkBHits.visible());
    EXPECT_TRUE(f.PnlBattleFrontWidth.visible());
    f.SpBtnArmyVsArmyShow.click();
    EXPECT_TRUE(f.PnlArmyVsArmy.visible());
    EXPECT_FALSE(f.PnlBattleFrontWidth.visible());
    f.SpBtnLvExpShow.click();
    EXPECT_TRUE(f.PnlArmyVsArmy.visible()) << "another page's panel";
    f.SpBtnArmyVsArmyClose.click();
    f.SpBtnArmyVsArmyClose.click();
    EXPECT_FALSE(f.PnlArmyVsArmy.visible());
    EXPECT_FALSE(f.PnlAtkBHits.visible());
}

TEST_F(TacticsPageControls, KeyFilters)
{
    auto &f = *form;
    EXPECT_TRUE(f.EdAtkHitsPlusLv.type(U'7'));
    EXPECT_FALSE(f.EdNormalAtk.type(U'.'));
    EXPECT_FALSE(f.EdCoAtk.type(U'战'));
    EXPECT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages.back(), rules::KeyRejectedMessage);
    ui.messages.clear();

    char32_t key = U'.';
    f.GridArmyVsArmy.OnKeyPress(key);
    EXPECT_EQ(key, U'.');
    key = U'-';
    f.GridArmyVsArmy.OnKeyPress(key);
    EXPECT_EQ(key, 0u);
    key = U'.';
    f.VLEAtkBHits.OnKeyPress(key);
    EXPECT_EQ(key, 0u);
    key = 8;
    f.VLEBattleFrontWidth.OnKeyPress(key);
    EXPECT_EQ(key, 8u);
    EXPECT_EQ(ui.messages, (std::vector<std::string>(2, rules::KeyRejectedMessage)));

    // The edits without a filter of the window's own take digits as typed
    // and drop anything else without a message.
    ui.messages.clear();
    for (forms::Edit *edit : {&f.EdAtkHitsToEx, &f.EdAtkBurstPlus3QM, &f.EdCaptureBase, &f.EdHelpAttackYZ}) {
        SCOPED_TRACE(edit->name());
        edit->setText("");
        EXPECT_FALSE(edit->type(U'-'));
        EXPECT_FALSE(edit->type(U'a'));
        EXPECT_TRUE(edit->type(U'4'));
        EXPECT_EQ(edit->text(), "4");
    }
    EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
