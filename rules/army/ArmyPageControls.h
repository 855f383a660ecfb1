// Controls of the army page (TSArmy): what a unit may carry, what it eats,
// the supply line, the split of the game's energy into morale and command,
// the command and morale rules.
//
// The page's groups, in the order the applier writes them:
//   " 部队容量规则 "  minimum troops, army reform, what combat units and
//                     transports may carry
//   " 部队耗粮规则 "  food per soldier, in a base, of horses, transports, and
//                     the supply line (CkBxLogistic)
//   " 部队气力规则 "  the morale/command split, the command label, limit,
//                     set-out and recovery rules, the morale label, limits,
//                     gains and losses (the landform set in PnlMoraleDecArea)
//   (the unit ability formulas, the build and movement rules with their
//   panel table VLEMovePlus, and the troop-status list " 部队状态 " follow
//   these groups and are the page's second half)
// and the two floating table panels PnlMovePlus and PnlMoraleDecArea.
// Every check box is unchecked in the form.
#pragma once

#include "forms/Controls.h"
#include "rules/FieldRange.h"
#include "rules/TablePanels.h"

#include <string>
#include <vector>

namespace rules {

// The items of the attribute combo boxes: a general's five attributes.
inline std::vector<std::string> attributeItems() { return {"统", "武", "智", "政", "魅"}; }

// The rows of the movement table: the seven technologies and the movement
// each adds, as the window starts.
inline std::vector<std::pair<std::string, int>> movePlusRows()
{
    return {{"木牛流马(运输)", 3}, {"强化车轴(兵器)", 4}, {"出产良马(骑兵)", 4}, {"精锐枪兵(枪兵)", 6},
            {"精锐戟兵(戟兵)", 6}, {"精锐弩兵(弩兵)", 6}, {"精锐骑兵(骑兵)", 2}};
}

// The rows of the troop-status list as the window starts: name, checked,
// attack, defence, animation, mask and the four per-turn changes.
struct StatusRowDefault {
    const char *name;
    bool checked;
    int attack, defence, animation, mask;
    int changes[4];
};
inline constexpr StatusRowDefault StatusRowDefaults[] = {
    {"混乱", true, 80, 80, 1, 4089, {0, 0, 0, 0}},    {"伪报", true, 100, 100, 2, 3451, {0, 0, 0, 0}},
    {"禁锢", false, 100, 100, 13, 128, {0, 0, 0, 0}}, {"沉默", false, 100, 100, 9, 2168, {0, 0, 0, 0}},
    {"激怒", false, 120, 80, 10, 1349, {0, 0, 0, 0}}, {"破甲", false, 100, 50, 6, 0, {0, 0, 0, 0}},
    {"中毒", false, 50, 100, 3, 2048, {-2, 0, 0, 0}},
};
inline constexpr int StatusRows = 7;
// Rows 0 and 1 are always checked.
inline constexpr int FixedStatusRows = 2;

// The label texts of the page, as the window starts: the form defaults of the
// two label edits; the morale label is also what the applier writes while
// its box is off.
inline constexpr const char *CommandTextDefault = "战力";
inline constexpr const char *MoraleTextDefault = "士气";

// The pair's text colours (0x00BBGGRR): the button that is down is black.
inline constexpr std::uint32_t ToggleDownColor = 0x00000000;
inline constexpr std::uint32_t ToggleUpColor = 0x00808080;

struct TArmyPageControls {
    explicit TArmyPageControls(forms::Form *f);

    forms::TabSheet TSArmy;

    // " 部队容量规则 "
    forms::CheckBox CkBxArmyMandatory;
    RangedEdit EdArmyMandatory;
    forms::CheckBox CkBxArmyInnovation;
    RangedEdit EdArmyInnovation;
    forms::CheckBox CkBxAMLimit;
    RangedEdit EdAMLimit;
    forms::CheckBox CkBxARLimit;
    RangedEdit EdARLimit;
    forms::CheckBox CkBxTMLimit;
    RangedEdit EdTMLimit;
    forms::CheckBox CkBxTRLimit;
    RangedEdit EdTRLimit;
    forms::CheckBox CkBxTSLimit;
    RangedEdit EdTSLimit;
    forms::CheckBox CkBxTEqLimit;
    RangedEdit EdTEqLimit;

    // " 部队耗粮规则 "
    forms::CheckBox CkBxSoldierEat;
    RangedEdit EdSoldierEat;
    forms::CheckBox CkBxFortEatRate;
    RangedEdit EdFortEatRate;
    forms::CheckBox CkBxHorseEatRate;
    RangedEdit EdHorseEatRate;
    forms::CheckBox CkBxTransmitEatNoHalf;
    forms::CheckBox CkBxLogistic;
    RangedEdit EdLogisticRange;
    RangedEdit EdLogisticRemain;
    RangedEdit EdLogisticRate;

    // " 部队气力规则 "
    forms::CheckBox CkBxMoraleAndCommand;  // enables SpBtnCommand
    forms::CheckBox CkBxCommandText;
    forms::Edit EdCommandText;
    forms::CheckBox CkBxCommandLimit;
    RangedEdit EdCommandLimit;
    forms::CheckBox CkBxCommandInitial;
    RangedEdit EdCommandInitial;
    RangedEdit EdCommandInitialT;
    RangedEdit EdCommandInitialB;
    RangedEdit EdCommandInitialM;
    forms::ComboBox CbBxCommandInitialAttr;
    forms::CheckBox CkBxCommandRecover;
    RangedEdit EdCommandRecover;
    forms::ComboBox CbBxCommandRecoverAttr;
    forms::CheckBox CkBxMoraleText;
    forms::Edit EdMoraleText;
    forms::CheckBox CkBxMoraleLimit;
    RangedEdit EdMoraleLimit;
    RangedEdit EdMoraleLimitT;
    forms::CheckBox CkBxMoraleInc;
    RangedEdit EdMoraleIncA;
    RangedEdit EdMoraleIncB;
    RangedEdit EdMoraleIncD;
    forms::CheckBox CkBxMoraleDecTurn;
    RangedEdit EdMoraleDecTurnRate;
    RangedEdit EdMoraleDecTurnBegin;
    RangedEdit EdMoraleDecTurnLimit;
    forms::CheckBox CkBxMoraleDecSeason;
    RangedEdit EdMoraleDecWinter;
    RangedEdit EdMoraleDecWinterY;
    RangedEdit EdMoraleDecSummer;
    RangedEdit EdMoraleDecSummerY;
    forms::CheckBox CkBxMoraleDecLandform;
    RangedEdit EdMoraleDecInFire;
    RangedEdit EdMoraleDecLandform;
    forms::SpeedButton SpBtnMoraleDecAreaShow;
    forms::CheckBox CkBxMoraleDecLogistic;
    RangedEdit EdMoraleDecNoFood;
    RangedEdit EdMoraleDecNoLogistic;

    // The morale/command pair of the sixth extra aura (group 1 of GroupBox50,
    // apart from the tool bar's group 1; exactly one down): what that aura
    // restores. The field-building page shows it in its aura group;
    // CkBxMoraleAndCommand enables SpBtnCommand (the window starts with it
    // enabled). The button that is down has black text, the other grey.
    forms::SpeedButton SpBtnMorale;
    forms::SpeedButton SpBtnCommand;

    // " 部队能力计算规则 "
    // "攻击规则" (TSAtk): the attack formula, static proportions or dynamic
    // adjustment (group "Atk", RdBtnAtk1 down in the form), and the morale
    // correction of attack.
    forms::RadioButton RdBtnAtk1;  // EdAtkPoAttr1 and EdAtkPoAttr2
    forms::RadioButton RdBtnAtk2;  // EdAtkThreshold
    forms::ComboBox CbBxAtkAttr1;  // "统"
    forms::ComboBox CbBxAtkAttr2;  // "武"
    RangedEdit EdAtkPoAttr1;
    RangedEdit EdAtkPoAttr2;
    RangedEdit EdAtkThreshold;
    forms::CheckBox CkBxMoralePlusA;
    RangedEdit EdMPAThreshold;
    RangedEdit EdMoralePlusA;
    // "防御规则" (TSDef): the same for defence (group "Def").
    forms::RadioButton RdBtnDef1;  // EdDefPoAttr1 and EdDefPoAttr2
    forms::RadioButton RdBtnDef2;  // EdDefThreshold
    forms::ComboBox CbBxDefAttr1;  // "统"
    forms::ComboBox CbBxDefAttr2;  // "武"
    RangedEdit EdDefPoAttr1;
    RangedEdit EdDefPoAttr2;
    RangedEdit EdDefThreshold;
    forms::CheckBox CkBxMoralePlusD;
    RangedEdit EdMPDThreshold;
    RangedEdit EdMoralePlusD;
    // "修正参数": corrections of attack and defence
    forms::CheckBox CkBxNoAdaptionADPlus;
    RangedEdit EdNoAdaptionADPlus;
    forms::CheckBox CkBxTransitPlus;
    RangedEdit EdTransitPlus;
    forms::CheckBox CkBxEliteADPlus;
    RangedEdit EdEliteADPlus;
    forms::CheckBox CkBxLvADPlus;
    RangedEdit EdLvADPlus;
    forms::CheckBox CkBxShareAb;
    // "建设移动规则": build power and movement
    forms::ComboBox CbBxBuildAttr;  // "政"
    forms::CheckBox CkBxBuild;      // EdBuildPoAttr and EdBuildPlus
    RangedEdit EdBuildPoAttr;
    RangedEdit EdBuildPlus;
    forms::CheckBox CkBxBattleBuild;
    RangedEdit EdBattleBuild;
    forms::CheckBox CkBxTransmitBuild;
    RangedEdit EdTransmitBuild;
    forms::CheckBox CkBxMovePlus;  // VLEMovePlus
    forms::SpeedButton SpBtnMovePlusShow;
    forms::CheckBox CkBxTransitBaseMov;
    RangedEdit EdTransitBaseMov;

    // " 部队状态 ": the seven troop statuses, row r being the game's status
    // r + 1 (status 0, the normal state, has no row). Every cell is text:
    // caption the name; sub-items 0 the description of the mask, 1 attack and
    // 2 defence in percent, 3 the animation's item index, 4 the chief-effect
    // mask, 5-8 the per-turn changes of soldiers, morale, gold and food.
    // Other pages, the settings files and the entity editor find it by name.
    forms::ListView LstVwStatus;

    // Floating table panels (hidden in the form); a panel's caption is the
    // caption of its title bar.
    forms::Panel PnlMovePlus;
    RangedValueList VLEMovePlus;  // rows 1-7: the seven technologies
    forms::SpeedButton SpBtnMovePlusClose;
    forms::Panel PnlMoraleDecArea;
    forms::CheckListBox CkLstMoraleDecArea;  // the landform set, 20 terrains
    forms::SpeedButton SpBtnMoraleDecAreaClose;

    // The floating table panels, one group: opening one hides the other.
    std::vector<TablePanel> armyTablePanels()
    {
        return {{&PnlMovePlus, &SpBtnMovePlusShow, &SpBtnMovePlusClose, &VLEMovePlus},
                {&PnlMoraleDecArea, &SpBtnMoraleDecAreaShow, &SpBtnMoraleDecAreaClose, &CkLstMoraleDecArea}};
    }
};

}  // namespace rules
