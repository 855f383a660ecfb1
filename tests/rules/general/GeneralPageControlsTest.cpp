// The general page's controls as the window starts (every control the
// settings file names, by name, with its form default), its key filters and
// its floating table panels.
#include "tests/rules/general/GeneralPageFixture.h"

#include "rules/KeyFilters.h"
#include "rules/general/GeneralPageControls.h"

namespace {

// Nothing is added to the shared fixture; the class only groups these tests. GoogleTest builds a
// new fixture object and runs SetUp again for each test, so a test must not count on clicks or
// typing done in another one.
class GeneralPageControls : public testsupport::GeneralPage {};

TEST_F(GeneralPageControls, EveryCheckBoxStartsUncheckedWithItsCaption)
{
    // The first string of a row is the key the form is searched by, so a control renamed in the
    // form has to be renamed here too. Captions are compared whole, with their full-width signs
    // and trailing colons.
    const std::pair<const char *, const char *> boxes[] = {
        {"CkBxExpandGeneralName", "扩展武将姓名为各4个汉字"},
        {"CkBxABMaximum", "能力最大上限"},
        {"CkBxABExpLimit", "能力成长上限"},
        {"CkBxABTrainExpLimit", "能力培养上限"},
        {"CkBxLvLimit", "适性成长上限"},
        {"CkBxABExpGain", "能力经验获取增益／衰减"},
        {"CkBxLvExpGain", "适性经验获取增益／衰减"},
        {"CkBxABTrainLimit", "能力培养相应上限:"},
        {"CkBxLvTrainLimit", "适性培养相应上限:"},
        {"CkBxLvTrainNoCond", "可以跨越多个适性等级进行适性培养"},
        {"CkBxTrainPeriod", "能力、适性和特技培养周期"},
        {"CkBxContribGain", "功绩获取倍率"},
        {"CkBxContribLimit", "功绩上限"},
        {"CkBxPerOfficialRank", "每级官阶所需功绩"},
        {"CkBxAIAppoint", "封官规则:"},
        {"CkBxLoyaltyDownLimit", "忠诚下降基数上限"},
        {"CkBxLoyaltyDownPlus", "符节台附加减忠"},
        {"CkBxLoyaltyDownProb", "有掌握人心则忠诚下降概率为"},
        {"CkBxCharmToLoyalty", "君主魅力对忠诚下降概率有影响"},
        {"CkBxCaptiveCost", "俘虏每月支出"},
        {"CkBxEscapeLocation", "俘虏逃脱:"},
        {"CkBxEscapeRatio", "逃脱概率系数"},
        {"CkBxEscapeRelation", "逃脱概率与被俘时长无关"},
        {"CkBxTreasureAbility", "宝物可以附加能力"},
        {"CkBxTreasureAdaption", "宝物可以附加适性"},
        {"CkBxTreasureSkill", "宝物可以附加特技"},
        {"CkBxTreasureNoConfiscate", "不自动没收被俘武将宝物"},
    };
    for (auto [name, caption] : boxes) {
        auto *box = form->find<forms::CheckBox>(name);
        // A missing control ends the whole test, because the next lines use the pointer. A wrong
        // state or caption is only recorded, so one run can report several.
        ASSERT_TRUE(box) << name;
        EXPECT_FALSE(box->checked()) << name;
        EXPECT_EQ(box->caption(), caption) << name;
    }
}

TEST_F(GeneralPageControls, EditsHoldTheirDefaultsAndRangeHints)
{
    // Text and hint are compared as plain strings. Nothing here checks a default against the range
    // in its hint, so a changed row has to be kept consistent by hand; EdContribLimit, for one,
    // sits right at the top of its range.
    const struct {
        const char *name, *text, *hint;
    } edits[] = {
        {"EdABMaximum", "100", "范围：1-250"},        {"EdABExpLimit", "30", "范围：0-100"},
        {"EdABTrainExpLimit", "20", "范围：0-100"},   {"EdABTrainLimitL", "70", "范围：0-250"},
        {"EdABTrainLimitM", "80", "范围：0-250"},     {"EdABTrainLimitH", "95", "范围：0-250"},
        {"EdTrainPeriod", "3", "范围：1-10"},         {"EdContribGain", "100", "范围：0-500"},
        {"EdContribLimit", "60000", "范围：0-60000"}, {"EdPerOfficialRank", "4000", "范围：0-6000"},
        {"EdLoyaltyDownLimit", "4", "范围：0-100"},   {"EdLoyaltyDownPlus", "2", "范围：0-100"},
        {"EdLoyaltyDownProb", "33", "范围：0-100"},   {"EdCaptiveCost", "50", "范围：0-100"},
        {"EdEscapeRatio", "60", "范围：0-10000"},
    };
    for (const auto &e : edits) {
        auto *edit = form->find<forms::Edit>(e.name);
        ASSERT_TRUE(edit) << e.name;
        EXPECT_EQ(edit->text(), e.text) << e.name;
        EXPECT_EQ(edit->hint(), e.hint) << e.name;
    }
}

TEST_F(GeneralPageControls, ListsHoldTheirItemsAndSelections)
{
    const auto levels = rules::defaultLevelNames();
    // This has to stop the test on a wrong count, since the indexes 3 and 15 and the loop up to
    // level 15 below would otherwise read past the end.
    ASSERT_EQ(levels.size(), 16u);
    EXPECT_EQ(levels[3], "Ｓ");
    EXPECT_EQ(levels[15], "圣");
    // Five single abilities come first, then the ten pairs. The order is part of the contract: the
    // pairs table in ExpectedGroups uses the same positions, so item 6 (统+智) is the pair {0, 2}
    // there.
    const std::vector<std::string> appoint = {"统",    "武",    "智",    "政",    "魅",    "统+武", "统+智", "统+政",
                                              "统+魅", "武+智", "武+政", "武+魅", "智+政", "智+魅", "政+魅"};
    const struct {
        const char *name;
        std::vector<std::string> items;
        // Counted from zero: 3 in CbBxLvLimit selects levels[3], which is Ｓ.
        int index;
    } combos[] = {
        {"CbBxLvLimit", levels, 3},
        {"CbBxLvTrainLimitB", levels, 1},
        {"CbBxLvTrainLimitA", levels, 2},
        {"CbBxAppointGao", appoint, 6},
        {"CbBxAppointWen", appoint, 12},
        {"CbBxAppointWu", appoint, 5},
        {"CbBxEscapeLocation", {"禁止逃走", "仅据点", "仅部队", "都会逃走"}, 1},
    };
    for (const auto &c : combos) {
        auto *combo = form->find<forms::ComboBox>(c.name);
        ASSERT_TRUE(combo) << c.name;
        EXPECT_EQ(combo->items(), c.items) << c.name;
        EXPECT_EQ(combo->itemIndex(), c.index) << c.name;
    }

    using Rows = std::vector<std::pair<std::string, std::string>>;
    // Level 0 gets no row, so the table has fifteen: 150 for level 1, 200 for level 2 and 250 for
    // each of the levels 3 to 15.
    Rows exp;
    for (int level = 1; level < 16; ++level)
        exp.emplace_back(levels[level], level == 1 ? "150" : level == 2 ? "200" : "250");
    EXPECT_EQ(form->VLELvExp.entries(), exp);
    // Row 0 carries the column titles. It is not part of entries(), and the data starts at row 1,
    // which is why checkEverything also counts its rows from 1.
    EXPECT_EQ(form->VLELvExp.key(0), "达到适性");
    EXPECT_EQ(form->VLELvExp.value(0), "需要经验");
    // One zero row for each of the five abilities and, below, for each of the six aptitudes.
    // Together they make the twelve gain bytes of GroupState.
    EXPECT_EQ(form->VLEABExpGain.entries(),
              (Rows{{"统率", "0"}, {"武力", "0"}, {"智力", "0"}, {"政治", "0"}, {"魅力", "0"}}));
    EXPECT_EQ(form->VLELvExpGain.entries(),
              (Rows{{"枪", "0"}, {"戟", "0"}, {"弩", "0"}, {"骑", "0"}, {"攻", "0"}, {"水", "0"}}));
}

TEST_F(GeneralPageControls, FloatingPanelsStartHiddenWithTheirButtons)
{
    const struct {
        const char *panel, *title, *table, *show, *showCaption, *close;
    } panels[] = {
        {"PnlLvExp", "自定义适性升级经验", "VLELvExp", "SpBtnLvExpShow", "适性升级经验", "SpBtnLvExpClose"},
        {"PnlABExpGain", "自定义能力经验获取", "VLEABExpGain", "SpBtnABExpGainShow", "能力经验获取",
         "SpBtnABExpGainClose"},
        {"PnlLvExpGain", "自定义适性经验获取", "VLELvExpGain", "SpBtnLvExpGainShow", "适性经验获取",
         "SpBtnLvExpGainClose"},
    };
    for (const auto &p : panels) {
        auto *panel = form->find<forms::Panel>(p.panel);
        // The table is only looked up, never used further, so this checks that it exists under its
        // name and type, not that it lies on the panel.
        ASSERT_TRUE(panel && form->find<forms::ValueListEditor>(p.table)) << p.panel;
        EXPECT_FALSE(panel->visible());
        EXPECT_EQ(panel->caption(), p.title);
        ASSERT_TRUE(form->find<forms::SpeedButton>(p.show) && form->find<forms::SpeedButton>(p.close));
        EXPECT_EQ(form->find<forms::SpeedButton>(p.show)->caption(), p.showCaption);
        EXPECT_EQ(form->find<forms::SpeedButton>(p.close)->caption(), "×");
    }
    EXPECT_EQ(form->find<forms::Button>("BtnDefineLevelName")->caption(), "适性名称");
}

TEST_F(GeneralPageControls, OpeningAPanelHidesTheOthersOfThePage)
{
    auto &f = *form;
    // Lists the visible panels in a fixed order, each name followed by a space. Two panels open at
    // once would give a longer string, so one comparison proves both that the right panel is open
    // and that the others are closed.
    auto shown = [&] {
        std::string s;
        for (forms::Panel *p : {&f.PnlLvExp, &f.PnlABExpGain, &f.PnlLvExpGain})
            s += p->visible() ? p->name() + " " : "";
        return s;
    };
    // The steps run on one form without a reset, so each expected string depends on the clicks
    // before it and rows can't be reordered freely. The repeated SpBtnLvExpGainShow shows that the
    // button opens its panel and doesn't toggle it.
    const struct {
        forms::SpeedButton *click;
        const char *shown;
    } steps[] = {
        {&f.SpBtnLvExpShow, "PnlLvExp "},
        {&f.SpBtnABExpGainShow, "PnlABExpGain "},
        {&f.SpBtnLvExpGainShow, "PnlLvExpGain "},
        {&f.SpBtnLvExpGainShow, "PnlLvExpGain "},
        {&f.SpBtnLvExpClose, "PnlLvExpGain "},  // closing a hidden panel changes nothing
        {&f.SpBtnLvExpGainClose, ""},
        {&f.SpBtnABExpGainShow, "PnlABExpGain "},
        {&f.SpBtnABExpGainClose, ""},
    };
    for (const auto &step : steps) {
        step.click->click();
        EXPECT_EQ(shown(), step.shown) << step.click->name();
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(GeneralPageControls, KeyFiltersLetOnlyTheirCharactersThrough)
{
    auto &f = *form;
    const struct {
        // Points at the handler held by the control itself, so a case fails when the wrong filter
        // is attached, not only when a filter is wrong.
        forms::KeyPressHandler *filter;
        const char *field;
        // Code 8 is backspace, which has to pass or typed digits couldn't be deleted. The minus
        // sign passes in the two gain tables, whose values may be negative, but not in the edits
        // or the experience table.
        char32_t key;
        bool passes;
    } cases[] = {
        {&f.EdABMaximum.OnKeyPress, "EdABMaximum", U'7', true},
        {&f.EdABMaximum.OnKeyPress, "EdABMaximum", 8, true},
        {&f.EdABMaximum.OnKeyPress, "EdABMaximum", U'-', false},
        {&f.EdABMaximum.OnKeyPress, "EdABMaximum", U'a', false},
        {&f.EdEscapeRatio.OnKeyPress, "EdEscapeRatio", U'中', false},
        {&f.EdContribLimit.OnKeyPress, "EdContribLimit", 0x16, false},  // Ctrl+V
        {&f.EdLoyaltyDownProb.OnKeyPress, "EdLoyaltyDownProb", U'.', false},
        {&f.VLELvExp.OnKeyPress, "VLELvExp", U'-', false},
        {&f.VLELvExp.OnKeyPress, "VLELvExp", U'0', true},
        {&f.VLEABExpGain.OnKeyPress, "VLEABExpGain", U'-', true},
        {&f.VLEABExpGain.OnKeyPress, "VLEABExpGain", U'.', false},
        {&f.VLELvExpGain.OnKeyPress, "VLELvExpGain", U'-', true},
        {&f.VLELvExpGain.OnKeyPress, "VLELvExpGain", U'9', true},
        {&f.VLELvExpGain.OnKeyPress, "VLELvExpGain", U'＋', false},
    };
    for (const auto &c : cases) {
        // The key is shown as a number, since control characters would be unreadable in the
        // failure text.
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(static_cast<unsigned>(c.key)));
        // Messages pile up in the list, so without this a rejected key would still be counted in
        // the next case.
        ui.messages.clear();
        ASSERT_TRUE(*c.filter);
        char32_t key = c.key;
        (*c.filter)(key);
        // The filter takes the key by reference and rejects it by setting it to 0; a key that
        // passes has to come back unchanged.
        EXPECT_EQ(key, c.passes ? c.key : 0);
        // A rejected key gives exactly one message, a passed key none.
        EXPECT_EQ(ui.messages, c.passes ? std::vector<std::string>{} : std::vector<std::string>{"只能输入数字！"});
    }
    // Every edit of the page is filtered.
    for (const char *name :
         {"EdLoyaltyDownLimit", "EdLoyaltyDownProb", "EdLoyaltyDownPlus", "EdCaptiveCost", "EdEscapeRatio",
          "EdABExpLimit", "EdABTrainExpLimit", "EdABMaximum", "EdTrainPeriod", "EdABTrainLimitL", "EdABTrainLimitM",
          "EdABTrainLimitH", "EdContribGain", "EdContribLimit", "EdPerOfficialRank"}) {
        forms::Edit *edit = f.find<forms::Edit>(name);
        ASSERT_TRUE(edit) << name;
        const std::string before = edit->text();
        // Here the key goes through the control's own typing path, so this also proves that a
        // rejected key never reaches the text.
        EXPECT_FALSE(edit->type(U'x')) << edit->name();
        EXPECT_EQ(edit->text(), before);
    }
    // The grid's filter of a later page takes "." as well.
    char32_t dot = U'.';
    // Called directly, with no control involved, so only the function's own rule is checked.
    rules::DecimalDigitKeyFilter(dot);
    EXPECT_EQ(dot, U'.');
}

}  // namespace
