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

#include <string>
#include <vector>

namespace rules {

// The items of the attribute combo boxes: a general's five attributes.
inline std::vector<std::string> attributeItems()
{
    return {"统", "武", "智", "政", "魅"};
}

// The rows of the movement table: the seven technologies and the movement
// each adds, as the window starts.
inline std::vector<std::pair<std::string, std::string>> movePlusRows()
{
    return {{"木牛流马(运输)", "3"}, {"强化车轴(兵器)", "4"}, {"出产良马(骑兵)", "4"}, {"精锐枪兵(枪兵)", "6"},
            {"精锐戟兵(戟兵)", "6"}, {"精锐弩兵(弩兵)", "6"}, {"精锐骑兵(骑兵)", "2"}};
}

// The validated fields of the page, with their ranges and messages, and the
// value each setting writes while its check box is off (the form default).
namespace army {
// " 部队容量规则 "
inline constexpr FieldRange ArmyMandatory{1, 5000, "请正确填写部队出征最小要求兵力【1～5000】!"};
inline constexpr FieldRange ArmyInnovation{0, 10000, "请正确填写军制改革增加的兵力上限【0～10000】!"};
inline constexpr FieldRange AMLimit{0, 100000, "请正确填写部队金钱上限【0～100000】!"};
inline constexpr FieldRange ARLimit{0, 1000000, "请正确填写部队粮草上限【0～1000000】!"};
inline constexpr FieldRange TMLimit{0, 1000000, "请正确填写运输队金钱上限【0～1000000】!"};
inline constexpr FieldRange TRLimit{0, 10000000, "请正确填写运输队粮草上限【0～10000000】!"};
inline constexpr FieldRange TSLimit{0, 60000, "请正确填写运输队兵力上限【0～60000】!"};
inline constexpr FieldRange TEqLimit{0, 500000, "请正确填写运输队兵装上限【0～500000】!"};
inline constexpr int ArmyMandatoryDefault = 1;
inline constexpr int ArmyInnovationDefault = 3000;
inline constexpr int AMLimitDefault = 10000;
inline constexpr int ARLimitDefault = 50000;
inline constexpr int TMLimitDefault = 100000;
inline constexpr int TRLimitDefault = 500000;
inline constexpr int TSLimitDefault = 60000;
inline constexpr int TEqLimitDefault = 100000;

// " 部队耗粮规则 "
inline constexpr FieldRange SoldierEat{1, 5000, "请正确填写10000士兵耗粮基数【1～5000】!"};
inline constexpr FieldRange FortEatRate{0, 500, "请正确填写据点中士兵耗粮倍率【0～500】!"};
inline constexpr FieldRange HorseEatRate{0, 500, "请正确填写马匹耗粮倍率【0～500】!"};
inline constexpr FieldRange LogisticRange{10, 50, "请正确填写粮道范围（最久运输回合数）【10～50】!"};
inline constexpr FieldRange LogisticRemain{0, 100000, "请正确填写据点保留粮草【0～100000】!"};
inline constexpr FieldRange LogisticRate{0, 100, "请正确填写据点供给粮草百分比【0～100】!"};
inline constexpr int SoldierEatDefault = 1000;
inline constexpr int FortEatRateDefault = 25;
inline constexpr int HorseEatRateDefault = 0;
inline constexpr int LogisticRangeDefault = 20;
inline constexpr int LogisticRemainDefault = 20000;
inline constexpr int LogisticRateDefault = 50;

// " 部队气力规则 ": command
inline constexpr const char *CommandTextDefault = "战力";
inline constexpr FieldRange CommandLimit{0, 120, "请正确填写战力上限【0～120】!"};
inline constexpr FieldRange CommandInitial{0, 100, "请正确填写战力初始化系数【0～100】!"};
inline constexpr FieldRange CommandInitialT{0, 100, "请正确填写战力初始化（熟练兵）系数【0～100】!"};
inline constexpr FieldRange CommandInitialB{0, 100, "请正确填写战力初始化（军事府）系数【0～100】!"};
inline constexpr FieldRange CommandInitialM{0, 100, "请正确填写战力初始化士气系数【0～100】!"};
inline constexpr FieldRange CommandRecover{0, 100, "请正确填写战力每回合恢复系数【0～100】!"};
inline constexpr int CommandLimitDefault = 100;
inline constexpr int CommandInitialDefault = 20;
inline constexpr int CommandInitialTDefault = 20;
inline constexpr int CommandInitialBDefault = 10;
inline constexpr int CommandInitialMDefault = 15;
inline constexpr int CommandInitialAttrDefault = 3;  // "政"
inline constexpr int CommandRecoverDefault = 10;
inline constexpr int CommandRecoverAttrDefault = 3;  // "政"

// " 部队气力规则 ": morale
inline constexpr const char *MoraleTextDefault = "士气";
inline constexpr FieldRange MoraleLimit{1, 250, "请正确填写士气上限【1～250】!"};
inline constexpr FieldRange MoraleLimitT{1, 250, "请正确填写士气（熟练兵）上限【1～250】!"};
inline constexpr FieldRange MoraleIncA{0, 100, "请正确填写战法成功加士气【0～100】!"};
inline constexpr FieldRange MoraleIncB{0, 100, "请正确填写暴击加士气【0～100】!"};
inline constexpr FieldRange MoraleIncD{0, 100, "请正确填写灭队加士气【0～100】!"};
inline constexpr FieldRange MoraleDecTurnRate{0, 100, "请正确填写减士气的回合数比例【0～100】!"};
inline constexpr FieldRange MoraleDecTurnBegin{0, 50, "请正确填写开始减士气的回合数【0～50】!"};
inline constexpr FieldRange MoraleDecTurnLimit{0, 100, "请正确填写减士气的上限【0～100】!"};
inline constexpr FieldRange MoraleDecWinter{0, 100, "请正确填写冬天减士气【0～100】!"};
inline constexpr FieldRange MoraleDecSummer{0, 100, "请正确填写夏天减士气【0～100】!"};
inline constexpr FieldRange MoraleDecWinterY{-1, 200, "请正确填写冬天减士气的纵坐标界限值【-1～200】!"};
inline constexpr FieldRange MoraleDecSummerY{-1, 200, "请正确填写夏天减士气的纵坐标界限值【-1～200】!"};
inline constexpr FieldRange MoraleDecInFire{0, 100, "请正确填写火格中减士气【0～100】!"};
inline constexpr FieldRange MoraleDecLandform{0, 100, "请正确填写特殊地形减士气【0～100】!"};
inline constexpr FieldRange MoraleDecNoFood{0, 100, "请正确填写断粮减士气【0～100】!"};
inline constexpr FieldRange MoraleDecNoLogistic{0, 100, "请正确填写粮道不通减士气【0～100】!"};
inline constexpr int MoraleLimitDefault = 100;
inline constexpr int MoraleLimitTDefault = 120;
// Gains and losses write 0 while their box is off (not the form's texts).
inline constexpr int MoraleDecWinterYDefault = 99;
inline constexpr int MoraleDecSummerYDefault = 100;
inline constexpr int MoraleDecAreaDefaultItem = 4;  // "毒泉", checked by the window at start

// The movement table (second half of the page; its panel is built here).
inline constexpr FieldRange MovePlus{0, 10, "请正确填写移动力增加范围【0～10】!"};
}  // namespace army

struct TArmyPageControls {
    explicit TArmyPageControls(forms::Form *f);

    forms::TabSheet TSArmy;

    // " 部队容量规则 "
    forms::CheckBox CkBxArmyMandatory;
    forms::Edit EdArmyMandatory;
    forms::CheckBox CkBxArmyInnovation;
    forms::Edit EdArmyInnovation;
    forms::CheckBox CkBxAMLimit;
    forms::Edit EdAMLimit;
    forms::CheckBox CkBxARLimit;
    forms::Edit EdARLimit;
    forms::CheckBox CkBxTMLimit;
    forms::Edit EdTMLimit;
    forms::CheckBox CkBxTRLimit;
    forms::Edit EdTRLimit;
    forms::CheckBox CkBxTSLimit;
    forms::Edit EdTSLimit;
    forms::CheckBox CkBxTEqLimit;
    forms::Edit EdTEqLimit;

    // " 部队耗粮规则 "
    forms::CheckBox CkBxSoldierEat;
    forms::Edit EdSoldierEat;
    forms::CheckBox CkBxFortEatRate;
    forms::Edit EdFortEatRate;
    forms::CheckBox CkBxHorseEatRate;
    forms::Edit EdHorseEatRate;
    forms::CheckBox CkBxTransmitEatNoHalf;
    forms::CheckBox CkBxLogistic;
    forms::Edit EdLogisticRange;
    forms::Edit EdLogisticRemain;
    forms::Edit EdLogisticRate;

    // " 部队气力规则 "
    forms::CheckBox CkBxMoraleAndCommand;  // enables SpBtnCommand (field-building page)
    forms::CheckBox CkBxCommandText;
    forms::Edit EdCommandText;
    forms::CheckBox CkBxCommandLimit;
    forms::Edit EdCommandLimit;
    forms::CheckBox CkBxCommandInitial;
    forms::Edit EdCommandInitial;
    forms::Edit EdCommandInitialT;
    forms::Edit EdCommandInitialB;
    forms::Edit EdCommandInitialM;
    forms::ComboBox CbBxCommandInitialAttr;
    forms::CheckBox CkBxCommandRecover;
    forms::Edit EdCommandRecover;
    forms::ComboBox CbBxCommandRecoverAttr;
    forms::CheckBox CkBxMoraleText;
    forms::Edit EdMoraleText;
    forms::CheckBox CkBxMoraleLimit;
    forms::Edit EdMoraleLimit;
    forms::Edit EdMoraleLimitT;
    forms::CheckBox CkBxMoraleInc;
    forms::Edit EdMoraleIncA;
    forms::Edit EdMoraleIncB;
    forms::Edit EdMoraleIncD;
    forms::CheckBox CkBxMoraleDecTurn;
    forms::Edit EdMoraleDecTurnRate;
    forms::Edit EdMoraleDecTurnBegin;
    forms::Edit EdMoraleDecTurnLimit;
    forms::CheckBox CkBxMoraleDecSeason;
    forms::Edit EdMoraleDecWinter;
    forms::Edit EdMoraleDecWinterY;
    forms::Edit EdMoraleDecSummer;
    forms::Edit EdMoraleDecSummerY;
    forms::CheckBox CkBxMoraleDecLandform;
    forms::Edit EdMoraleDecInFire;
    forms::Edit EdMoraleDecLandform;
    forms::SpeedButton SpBtnMoraleDecAreaShow;
    forms::CheckBox CkBxMoraleDecLogistic;
    forms::Edit EdMoraleDecNoFood;
    forms::Edit EdMoraleDecNoLogistic;

    // (the second half of the page: ability formulas, build and movement
    // with SpBtnMovePlusShow, the troop-status list)
    forms::SpeedButton SpBtnMovePlusShow;

    // Floating table panels (hidden in the form); a panel's caption is the
    // caption of its title bar.
    forms::Panel PnlMovePlus;
    forms::ValueListEditor VLEMovePlus;  // rows 1-7: the seven technologies
    forms::SpeedButton SpBtnMovePlusClose;
    forms::Panel PnlMoraleDecArea;
    forms::CheckListBox CkLstMoraleDecArea;  // the landform set, 20 terrains
    forms::SpeedButton SpBtnMoraleDecAreaClose;

    // The edits that take digits only (TMainForm::EdFamousRemarkKeyPress);
    // EdMoraleDecWinterY (which takes -1) and the two label edits have no filter.
    std::vector<forms::Edit *> armyDigitEdits();
};

}  // namespace rules
