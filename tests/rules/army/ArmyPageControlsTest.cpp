// The army page's controls as the window starts, its key filters, its
// floating table panels, and the morale/command split's dependency with the
// morale/command pair.
#include "tests/rules/army/ArmyPageFixture.h"

#include "rules/army/ArmyPageControls.h"

namespace {

// These tests read and click the controls of a freshly built form and never apply the page, so no
// fake memory is attached. Controls are found by name and type, and a failed lookup ends the test
// before the pointer is used. The first tests pin captions, defaults, hints and lengths; the later
// ones drive handlers through click, type or a direct call and then read the controls and
// ui.messages. Steps within a test build on each other, since the form keeps its state until the
// test ends.
class ArmyPageControls : public testsupport::ArmyPage {};

TEST_F(ArmyPageControls, EveryCheckBoxStartsUncheckedWithItsCaption)
{
    // The last two boxes carry the same caption, so a box has to be identified by its name. The
    // caption alone would not tell the attack correction from the defence one.
    const std::pair<const char *, const char *> boxes[] = {
        {"CkBxArmyMandatory", "部队出征最小兵力"},
        {"CkBxArmyInnovation", "军改增加兵力上限"},
        {"CkBxAMLimit", "携带金钱上限"},
        {"CkBxARLimit", "携带兵粮上限"},
        {"CkBxTMLimit", "运输金钱上限"},
        {"CkBxTRLimit", "运输兵粮上限"},
        {"CkBxTSLimit", "运输兵力上限"},
        {"CkBxTEqLimit", "运输兵装上限"},
        {"CkBxSoldierEat", "10000士兵耗粮基数"},
        {"CkBxFortEatRate", "据点中士兵耗粮倍率"},
        {"CkBxHorseEatRate", "马匹耗粮倍率"},
        {"CkBxTransmitEatNoHalf", "运输队耗粮不减半"},
        {"CkBxLogistic", "开启粮道:"},
        {"CkBxMoraleAndCommand", "气力拆分为士气和战力"},
        {"CkBxCommandText", "战力标签"},
        {"CkBxCommandLimit", "战力上限"},
        {"CkBxCommandInitial", "出征初始化:"},
        {"CkBxCommandRecover", "每回合恢复:"},
        {"CkBxMoraleText", "士气标签"},
        {"CkBxMoraleLimit", "士气上限"},
        {"CkBxMoraleInc", "攻击影响:"},
        {"CkBxMoraleDecTurn", "出征影响:"},
        {"CkBxMoraleDecSeason", "季节影响:"},
        {"CkBxMoraleDecLandform", "地形影响:"},
        {"CkBxMoraleDecLogistic", "后勤影响:"},
        {"CkBxMoralePlusA", "士气低于"},
        {"CkBxMoralePlusD", "士气低于"},
    };
    for (auto [name, caption] : boxes) {
        // The lookup asks for a check box, so a control that was turned into another type fails
        // here as well as one that was renamed.
        auto *box = form->find<forms::CheckBox>(name);
        ASSERT_TRUE(box) << name;
        EXPECT_FALSE(box->checked()) << name;
        EXPECT_EQ(box->caption(), caption) << name;
    }
}

TEST_F(ArmyPageControls, EditsHoldTheirDefaultsHintsAndLengths)
{
    // The hint joins both bounds with a hyphen, so "-1-200" reads as -1 to 200. Where a length is
    // set it matches the digits of the upper bound: 3 for 250, 2 for 50 and 5 for 30000.
    const struct {
        const char *name, *text, *hint;
        int maxLength;
    } edits[] = {
        {"EdArmyMandatory", "1", "范围：1-5000", 0},
        {"EdArmyInnovation", "3000", "范围：0-10000", 0},
        {"EdAMLimit", "10000", "范围：0-100000", 0},
        {"EdARLimit", "50000", "范围：0-1000000", 0},
        {"EdTMLimit", "100000", "范围：0-1000000", 0},
        {"EdTRLimit", "500000", "范围：0-10000000", 0},
        {"EdTSLimit", "60000", "范围：0-60000", 0},
        {"EdTEqLimit", "100000", "范围：0-500000", 0},
        {"EdSoldierEat", "1000", "范围：1-5000", 0},
        {"EdFortEatRate", "25", "范围：0-500", 0},
        {"EdHorseEatRate", "0", "范围：0-500", 0},
        {"EdLogisticRange", "20", "范围：10-50", 0},
        {"EdLogisticRemain", "20000", "范围：0-100000", 0},
        {"EdLogisticRate", "50", "范围：0-100", 0},
        {"EdCommandText", "战力", "最长2个汉字", 0},
        {"EdCommandLimit", "100", "范围：0-120", 0},
        {"EdCommandInitial", "20", "范围：0-100", 0},
        {"EdCommandInitialT", "20", "范围：0-100", 0},
        {"EdCommandInitialB", "10", "范围：0-100", 0},
        {"EdCommandInitialM", "15", "范围：0-100", 0},
        {"EdCommandRecover", "10", "范围：0-100", 0},
        {"EdMoraleText", "士气", "最长2个汉字", 0},
        {"EdMoraleLimit", "100", "范围：1-250", 3},
        {"EdMoraleLimitT", "120", "范围：1-250", 3},
        {"EdMoraleIncA", "2", "范围：0-100", 3},
        {"EdMoraleIncB", "1", "范围：0-100", 3},
        {"EdMoraleIncD", "5", "范围：0-100", 3},
        {"EdMoraleDecTurnRate", "20", "范围：0-100", 3},
        {"EdMoraleDecTurnBegin", "5", "范围：0-50", 2},
        {"EdMoraleDecTurnLimit", "20", "范围：0-100", 3},
        {"EdMoraleDecWinter", "2", "范围：0-100", 3},
        {"EdMoraleDecWinterY", "99", "范围：-1-200", 3},
        {"EdMoraleDecSummer", "2", "范围：0-100", 3},
        {"EdMoraleDecSummerY", "100", "范围：-1-200", 3},
        {"EdMoraleDecInFire", "5", "范围：0-100", 3},
        {"EdMoraleDecLandform", "5", "范围：0-100", 3},
        {"EdMoraleDecNoFood", "10", "范围：0-100", 3},
        {"EdMoraleDecNoLogistic", "3", "范围：0-100", 3},
        {"EdAtkPoAttr1", "0", "范围：0-120", 0},
        {"EdAtkPoAttr2", "100", "范围：0-120", 0},
        {"EdAtkThreshold", "5000", "范围：0-30000", 5},
        {"EdMPAThreshold", "100", "范围：1-250", 0},
        {"EdMoralePlusA", "50", "范围：0-100", 0},
        {"EdDefPoAttr1", "100", "范围：0-120", 0},
        {"EdDefPoAttr2", "0", "范围：0-120", 0},
        {"EdDefThreshold", "5000", "范围：0-30000", 5},
        {"EdMPDThreshold", "100", "范围：1-250", 0},
        {"EdMoralePlusD", "50", "范围：0-100", 0},
    };
    for (const auto &e : edits) {
        auto *edit = form->find<forms::Edit>(e.name);
        ASSERT_TRUE(edit) << e.name;
        EXPECT_EQ(edit->text(), e.text) << e.name;
        EXPECT_EQ(edit->hint(), e.hint) << e.name;
        // The length is part of the table because it differs between edits with the same range:
        // EdMoraleLimit has 3 and EdMPAThreshold 0, though both go from 1 to 250.
        EXPECT_EQ(edit->maxLength(), e.maxLength) << e.name;
    }
    // The position in this list is the stored choice, so its order matters as much as its
    // contents: index 3 is 政, and moving an entry would change what a saved index means.
    const std::vector<std::string> attributes = {"统", "武", "智", "政", "魅"};
    for (const char *name : {"CbBxCommandInitialAttr", "CbBxCommandRecoverAttr"}) {
        auto *combo = form->find<forms::ComboBox>(name);
        ASSERT_TRUE(combo) << name;
        EXPECT_EQ(combo->items(), attributes);
        EXPECT_EQ(combo->itemIndex(), 3) << "政";
    }
    // Attack and defence start with the same two attributes, 统 and 武. What differs is the
    // percentages above: 0 and 100 for attack, 100 and 0 for defence, so attack rests on 武 and
    // defence on 统.
    const std::pair<const char *, int> formulaAttributes[] = {
        {"CbBxAtkAttr1", 0}, {"CbBxAtkAttr2", 1}, {"CbBxDefAttr1", 0}, {"CbBxDefAttr2", 1}};
    for (auto [name, index] : formulaAttributes) {
        auto *combo = form->find<forms::ComboBox>(name);
        ASSERT_TRUE(combo) << name;
        EXPECT_EQ(combo->items(), attributes);
        EXPECT_EQ(combo->itemIndex(), index) << name;
    }
}

TEST_F(ArmyPageControls, FormulaButtonsStartOnTheStaticProportions)
{
    // The static buttons start down, which is why their four percentage fields are read even when
    // nothing on the page was changed.
    const struct {
        const char *name, *caption;
        bool checked;
    } buttons[] = {{"RdBtnAtk1", "静态比例:", true},
                   {"RdBtnAtk2", "动态调整:", false},
                   {"RdBtnDef1", "静态比例:", true},
                   {"RdBtnDef2", "动态调整:", false}};
    for (const auto &b : buttons) {
        auto *button = form->find<forms::RadioButton>(b.name);
        ASSERT_TRUE(button) << b.name;
        EXPECT_EQ(button->caption(), b.caption) << b.name;
        EXPECT_EQ(button->checked(), b.checked) << b.name;
    }
    // Each sheet's pair is its own group.
    form->RdBtnAtk2.click();
    EXPECT_FALSE(form->RdBtnAtk1.checked());
    EXPECT_TRUE(form->RdBtnDef1.checked());
    // The same check from the other side: the attack choice made above has to survive a click in
    // the defence pair.
    form->RdBtnDef2.click();
    EXPECT_FALSE(form->RdBtnDef1.checked());
    EXPECT_TRUE(form->RdBtnAtk2.checked());
}

TEST_F(ArmyPageControls, PanelsAndTheirTables)
{
    // Ties each floating panel to the button that opens it and the one that closes it. Both panels
    // must start hidden.
    const struct {
        const char *panel, *title, *show, *showCaption, *close;
    } panels[] = {
        {"PnlMovePlus", "自定义科技增加移动力", "SpBtnMovePlusShow", "增加移动力", "SpBtnMovePlusClose"},
        {"PnlMoraleDecArea", "自定义减气地形", "SpBtnMoraleDecAreaShow", "减气地形", "SpBtnMoraleDecAreaClose"},
    };
    for (const auto &p : panels) {
        auto *panel = form->find<forms::Panel>(p.panel);
        ASSERT_TRUE(panel) << p.panel;
        EXPECT_FALSE(panel->visible());
        EXPECT_EQ(panel->caption(), p.title);
        // Both buttons are checked in one assertion, because the lines below use the lookups
        // without testing them again.
        ASSERT_TRUE(form->find<forms::SpeedButton>(p.show) && form->find<forms::SpeedButton>(p.close));
        EXPECT_EQ(form->find<forms::SpeedButton>(p.show)->caption(), p.showCaption);
        EXPECT_EQ(form->find<forms::SpeedButton>(p.close)->caption(), "×");
    }
    using Rows = std::vector<std::pair<std::string, std::string>>;
    // Compares names, values and order at once. The order matters because other code addresses the
    // table by row number.
    EXPECT_EQ(form->VLEMovePlus.entries(), (Rows{{"木牛流马(运输)", "3"},
                                                 {"强化车轴(兵器)", "4"},
                                                 {"出产良马(骑兵)", "4"},
                                                 {"精锐枪兵(枪兵)", "6"},
                                                 {"精锐戟兵(戟兵)", "6"},
                                                 {"精锐弩兵(弩兵)", "6"},
                                                 {"精锐骑兵(骑兵)", "2"}}));
    // Row 0 is the title row and is not among the entries. The first entry is therefore row 1, and
    // row 3 is 出产良马(骑兵) with its 4.
    EXPECT_EQ(form->VLEMovePlus.key(0), "势力科技");
    EXPECT_EQ(form->VLEMovePlus.value(0), "增加");
    EXPECT_EQ(form->VLEMovePlus.hint(), "范围：0-10");
    // An assertion, since the loop and the lookup of item 19 below rely on there being 20 items.
    ASSERT_EQ(form->CkLstMoraleDecArea.count(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(form->CkLstMoraleDecArea.checked(i), i == 4) << i << " (毒泉 checked)";
    // Checks the last item, so that together with the count a shifted list would be noticed.
    EXPECT_EQ(form->CkLstMoraleDecArea.items()[19], "小径");
}

TEST_F(ArmyPageControls, OpeningAPanelHidesTheOtherOfThePage)
{
    auto &f = *form;
    // Lists the visible panels in a fixed order, each name followed by a space. If both were open
    // the text would hold two names, so the comparison also catches a panel that failed to hide.
    auto shown = [&] {
        std::string s;
        for (forms::Panel *p : {&f.PnlMovePlus, &f.PnlMoraleDecArea})
            s += p->visible() ? p->name() + " " : "";
        return s;
    };
    f.SpBtnLvExpShow.click();  // the general page's panels are another group
    // The steps form one sequence, and each expected text depends on the panels the steps before
    // left open. A new step has to fit the state at its place.
    const struct {
        forms::SpeedButton *click;
        const char *shown;
    } steps[] = {
        {&f.SpBtnMovePlusShow, "PnlMovePlus "},
        {&f.SpBtnMoraleDecAreaShow, "PnlMoraleDecArea "},
        {&f.SpBtnMovePlusClose, "PnlMoraleDecArea "},  // closing a hidden panel changes nothing
        {&f.SpBtnMoraleDecAreaClose, ""},
        {&f.SpBtnMoraleDecAreaShow, "PnlMoraleDecArea "},
        {&f.SpBtnMovePlusShow, "PnlMovePlus "},
        {&f.SpBtnMovePlusClose, ""},
    };
    for (const auto &step : steps) {
        // Clicks the button as a user would, so the handlers that are really attached to the form
        // are run.
        step.click->click();
        EXPECT_EQ(shown(), step.shown) << step.click->name();
    }
    // The panel opened before the steps is still visible, so opening and closing panels here never
    // reached the general page's group.
    EXPECT_TRUE(f.PnlLvExp.visible());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ArmyPageControls, KeyFiltersLetOnlyDigitsThrough)
{
    auto &f = *form;
    const struct {
        // Points at the handler stored in the control, so the row tests what the form connected
        // and not a filter built for the test. The movement table has such a handler too, although
        // it is not an edit.
        forms::KeyPressHandler *filter;
        const char *field;
        // Key 8 is backspace. It has to pass along with the digits, or a typed number could not be
        // corrected.
        char32_t key;
        bool passes;
    } cases[] = {
        {&f.EdTRLimit.OnKeyPress, "EdTRLimit", U'7', true},
        {&f.EdTRLimit.OnKeyPress, "EdTRLimit", 8, true},
        {&f.EdCommandInitialM.OnKeyPress, "EdCommandInitialM", U'-', false},
        {&f.EdMoraleDecSummerY.OnKeyPress, "EdMoraleDecSummerY", U'-', false},
        {&f.EdLogisticRemain.OnKeyPress, "EdLogisticRemain", U'中', false},
        {&f.VLEMovePlus.OnKeyPress, "VLEMovePlus", U'5', true},
        {&f.VLEMovePlus.OnKeyPress, "VLEMovePlus", U'.', false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(static_cast<unsigned>(c.key)));
        ui.messages.clear();
        // The handler is called directly below, so one that was never connected must stop the test
        // here.
        ASSERT_TRUE(*c.filter);
        // The filter takes the key by reference and sets it to 0 to swallow it. The copy gives it
        // something to change, as the table is constant.
        char32_t key = c.key;
        (*c.filter)(key);
        // A passed key must come back unchanged: U'7' stays U'7', while U'-' becomes 0 and brings
        // the message of the next line.
        EXPECT_EQ(key, c.passes ? c.key : 0);
        EXPECT_EQ(ui.messages, c.passes ? std::vector<std::string>{} : std::vector<std::string>{"只能输入数字！"});
    }
    // The page's edits in the list of the digits-only filter.
    const char *digitEdits[] = {"EdAMLimit",
                                "EdARLimit",
                                "EdArmyInnovation",
                                "EdArmyMandatory",
                                "EdTSLimit",
                                "EdTMLimit",
                                "EdTEqLimit",
                                "EdTRLimit",
                                "EdSoldierEat",
                                "EdFortEatRate",
                                "EdHorseEatRate",
                                "EdLogisticRange",
                                "EdLogisticRate",
                                "EdLogisticRemain",
                                "EdMoraleLimit",
                                "EdMoraleLimitT",
                                "EdCommandInitial",
                                "EdCommandInitialT",
                                "EdCommandInitialB",
                                "EdCommandLimit",
                                "EdCommandRecover",
                                "EdMoraleDecNoLogistic",
                                "EdMoraleIncA",
                                "EdMoraleIncB",
                                "EdMoraleIncD",
                                "EdMoraleDecTurnRate",
                                "EdMoraleDecTurnBegin",
                                "EdMoraleDecTurnLimit",
                                "EdMoraleDecWinter",
                                "EdMoraleDecSummer",
                                "EdMoraleDecSummerY",
                                "EdMoraleDecInFire",
                                "EdMoraleDecLandform",
                                "EdMoraleDecNoFood",
                                "EdCommandInitialM"};
    // Here the key goes through type, so the edit's own reaction to the filter is tested too. A
    // refused key has to leave the text alone and show the message once.
    for (const char *name : digitEdits) {
        auto *edit = f.find<forms::Edit>(name);
        ASSERT_TRUE(edit) << name;
        // Each edit holds a different default, so the text is noted first and compared after the
        // refused key.
        const std::string before = edit->text();
        ui.messages.clear();
        EXPECT_FALSE(edit->type(U'-')) << name;
        EXPECT_EQ(edit->text(), before);
        EXPECT_EQ(ui.messages, std::vector<std::string>{"只能输入数字！"}) << name;
    }
    // The row limit of winter takes -1 and the labels take any text: no filter.
    for (forms::Edit *edit :
         std::initializer_list<forms::Edit *>{&f.EdMoraleDecWinterY, &f.EdCommandText, &f.EdMoraleText})
        EXPECT_FALSE(edit->OnKeyPress) << edit->name();
}

TEST_F(ArmyPageControls, MoraleAndCommandPairFollowsTheSplit)
{
    auto &f = *form;
    // Describes the pair in one text: which button is down, the colour of each caption, and
    // whether the command button can be used. Colour 0 counts as black and any other as grey, so
    // the exact grey is checked on its own below.
    auto state = [&] {
        return std::string(f.SpBtnMorale.down() ? "morale" : "command") +
               (f.SpBtnMorale.fontColor() == 0 ? " black" : " grey") +
               (f.SpBtnCommand.fontColor() == 0 ? " black" : " grey") +
               (f.SpBtnCommand.enabled() ? " enabled" : " disabled");
    };
    // The window starts with the morale button down, the command button grey
    // and (as every dependent control) enabled.
    EXPECT_EQ(f.SpBtnMorale.caption(), "士气");
    EXPECT_EQ(f.SpBtnCommand.caption(), "战力");
    // Both buttons carry the same group index, which makes pressing one release the other.
    EXPECT_EQ(f.SpBtnMorale.groupIndex(), 1);
    EXPECT_EQ(f.SpBtnCommand.groupIndex(), 1);
    EXPECT_EQ(f.SpBtnCommand.fontColor(), 0x808080u);
    EXPECT_EQ(state(), "morale black grey enabled");

    // This first click checks the split. The text does not change, because the command button was
    // already enabled and the split alone does not press it.
    f.CkBxMoraleAndCommand.click();
    EXPECT_EQ(state(), "morale black grey enabled");
    f.SpBtnCommand.click();
    EXPECT_EQ(state(), "command grey black enabled");
    f.SpBtnCommand.click();  // a group that may not be all up stays as it is
    EXPECT_EQ(state(), "command grey black enabled");
    // Going back swaps the two colours again: the caption of the pressed button is black and the
    // other one grey.
    f.SpBtnMorale.click();
    EXPECT_EQ(state(), "morale black grey enabled");
    // Leaves the command button down, since only then does unchecking the split have to move the
    // choice back to morale.
    f.SpBtnCommand.click();
    // Unchecking the split while the command button is down puts the morale
    // button down and disables the command button.
    f.CkBxMoraleAndCommand.click();
    EXPECT_EQ(state(), "morale black grey disabled");
    // As the settings reader does: setting the state that the box has runs nothing.
    f.CkBxMoraleAndCommand.setChecked(false);
    EXPECT_EQ(state(), "morale black grey disabled");
    // This call does change the box, so the dependency runs as it would after a click and enables
    // the command button. The morale button stays down; the earlier command choice does not
    // return.
    f.CkBxMoraleAndCommand.setChecked(true);
    EXPECT_EQ(state(), "morale black grey enabled");
}

}  // namespace
