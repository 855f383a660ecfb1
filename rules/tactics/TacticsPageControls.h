// Controls of the battle and tactics page (TSTactics).
//
// The page's groups:
//   " 战法成功率规则 "      base success rate per tactic (VLEAtkBHits), aptitude and
//                           attribute corrections, targets in an abnormal status,
//                           lower and upper limit
//   " 战法和普攻暴击率规则 " critical rate: base, per aptitude level, attribute,
//                           relations between the generals, morale
//   " 新伤害计算规则 "      the new damage formula, the front width per terrain
//                           (VLEBattleFrontWidth), ranged attenuation
//   " 伤害修正规则 "        critical damage, attribute bonus, exercised and elite
//                           troops, ladders, reflected damage, combined attack,
//                           decay on the highest difficulty, unit-type counters
//                           (GridArmyVsArmy)
//   " 其它规则 "            capture and assist attacks
//   " 各兵种特效参数 "      the unit-type special effects (PCSpecialEffect, sheets
//                           TS1 to TS6), applied by their own page applier
// and the three floating table panels PnlAtkBHits, PnlBattleFrontWidth,
// PnlArmyVsArmy. Every check box starts unchecked.
#pragma once

#include "forms/Controls.h"
#include "rules/FieldRange.h"

#include <string>
#include <utility>
#include <vector>

namespace rules {

// The validated fields of the page, with their ranges and messages.
namespace tactics {
// Success rates.
inline constexpr FieldRange AtkBHits{0, 100, "请正确填写战法基本成功率【0～100】!"};
inline constexpr FieldRange AtkHitsPlusLv{0, 20, "请正确填写每级适性提升战法成功率【0～20】!"};
inline constexpr FieldRange AtkHitsToEx{0, 100, "请正确填写异常状态部队增加战法成功率【0～100】!"};
inline constexpr FieldRange AtkHitsPlusAttrH{0, 100,
                                             "请正确填写属性较高时，属性差对对战法成功率的加成比例【0～100】!"};
inline constexpr FieldRange AtkHitsPlusAttrL{0, 100, "请正确填写属性较低时，属性差对战法成功率的衰减比例【0～100】!"};
inline constexpr FieldRange AtkHitsLL{0, 100, "请正确填写战法成功率下限【0～100】!"};
inline constexpr FieldRange AtkHitsUL{0, 100, "请正确填写战法成功率上限【0～100】!"};
// Critical rate and damage.
inline constexpr FieldRange AtkBBurst{0, 100, "请正确填写基本暴击率【0～100】!"};
inline constexpr FieldRange AtkBurstPlus1{0, 10, "请正确填写每级兵科适性所增加的暴击率【0～10】!"};
inline constexpr FieldRange AtkBurstPlus2Threshold{0, 250, "请正确填写部队属性对暴击率加成阈值【0～250】!"};
inline constexpr FieldRange AtkBurstPlus2Mul{0, 100, "请正确填写部队属性对暴击率的加成比例【0～100】!"};
inline constexpr FieldRange AtkBurstPlus3QM{0, 100, "请正确填写副将亲爱主将所增加的暴击率【0～100】!"};
inline constexpr FieldRange AtkBurstPlus3ZJ{0, 100, "请正确填写主将与副将仲介所增加的暴击率【0～100】!"};
inline constexpr FieldRange AtkBurstPlus3YW{0, 100, "请正确填写副将厌恶主将所减少的暴击率【0～100】!"};
inline constexpr FieldRange AtkBurstPlus4Threshold{0, 120, "请正确填写部队气力对暴击率加成阈值【0～120】!"};
inline constexpr FieldRange AtkBurstPlus4Mul{0, 100, "请正确填写部队气力对暴击率的加成比例【0～100】!"};
inline constexpr FieldRange BurstDamage2Army{0, 200, "请正确填写对部队暴击伤害加成【0～200】!"};
inline constexpr FieldRange BurstDamage2Arch{0, 200, "请正确填写对建筑暴击伤害加成【0～200】!"};
// New damage formula.
inline constexpr FieldRange GlobalDamageRatio{0, 1000, "请正确填写新伤害公式的系数K【0～1000】!"};
inline constexpr FieldRange GlobalDamageSlope{0, 1000, "请正确填写新伤害公式的常数C【0～1000】!"};
inline constexpr FieldRange GlobalDamageFloor{0, 100, "请正确填写新伤害公式的常数P【0～100】!"};
inline constexpr FieldRange NormalAtk{0, 250, "请正确填写新伤害公式的普攻威力【0～250】!"};
inline constexpr FieldRange BattleFrontWidth{1, 25000, "请正确填写地形对应的战线宽度【1～25000】!"};
inline constexpr FieldRange RangeDamageReduce{0, 50, "请正确填写新伤害公式的远程衰减【0～50】!"};
// Damage corrections.
inline constexpr FieldRange DamagePlusThreshold{0, 250, "请正确填写造成伤害加成的属性阈值【0～250】!"};
inline constexpr FieldRange DamagePlusMul{0, 100, "请正确填写属性造成伤害加成的比例【0～100】!"};
inline constexpr FieldRange ExerPlus{0, 100, "请正确填写锻炼X兵伤害加成【0～100】!"};
inline constexpr FieldRange ElitePlus{0, 100, "请正确填写精锐X兵伤害加成【0～100】!"};
inline constexpr FieldRange SLadderPlusNormal{0, 100, "请正确填写一般部队云梯伤害加成【0～100】!"};
inline constexpr FieldRange SLadderPlusWeapon{0, 100, "请正确填写攻城武器云梯伤害加成【0～100】!"};
inline constexpr FieldRange ReflectDamage2Tactis{0, 200, "请正确填写战法反伤倍率【0～200】!"};
inline constexpr FieldRange ReflectDamage2Normal{0, 200, "请正确填写普攻反伤倍率【0～200】!"};
inline constexpr FieldRange CoAtk{0, 200, "请正确填写齐攻伤害倍率【0～200】!"};
inline constexpr FieldRange HardDec{0, 100, "请正确填写超级难度玩家伤害衰减【0～100】!"};
// Unit-type counters: decimals greater than 0 and at most 5.
inline constexpr double ArmyVsArmyMax = 5.0;
inline constexpr const char *ArmyVsArmyMessage = "请正确填写兵种相克的伤害倍率【0～5】!";
// Capture and assist attacks.
inline constexpr FieldRange CaptureBase{-100, 100, "请正确填写击破部队基本捕获概率【-100～100】!"};
inline constexpr FieldRange HelpAttackZJ{0, 100, "请正确填写仲介关系的辅助攻击率【0～100】!"};
inline constexpr FieldRange HelpAttackQM{0, 100, "请正确填写亲密关系的辅助攻击率【0～100】!"};
inline constexpr FieldRange HelpAttackYZ{0, 100, "请正确填写一族关系的辅助攻击率【0～100】!"};

// Form defaults of the combo boxes, also written when one has no selection.
inline constexpr int AtkHitsPlusLvDefault = 1;     // game level 1 ("Ｂ")
inline constexpr int AtkHitsPlusAttrDefault = 0;   // "统"
inline constexpr int AtkBurstPlus2AttrDefault = 1; // "武"
inline constexpr int DamagePlusAttrDefault = 1;    // "武"
inline constexpr int DamagePlusScenDefault = 0;    // "仅战法"
inline constexpr int DamagePlusFilterDefault = 0;  // "所有武将"
inline constexpr int ArmyVsArmyScenDefault = 0;    // "仅战法"

// Base success rate of tactics 0 to 31 as the form starts.
inline constexpr int kTacticCount = 32;
inline constexpr int kDefaultTacticRate[kTacticCount] = {70, 70, 60, 70, 70, 65, 75, 70, 65, 70, 65,
                                                         60, 100, 100, 100, 100, 100, 65, 100};
// Front width of terrains 0 to 31 as the form starts.
inline constexpr int kTerrainCount = 32;
inline constexpr int kDefaultFrontWidth[kTerrainCount] = {
    4000, 4000, 4000, 3000, 3000, 3000, 3000, 4000, 4000, 4000, 4000, 1000, 3000, 3000, 3000, 1000,
    4000, 4000, 4000, 2000, 4000, 4000, 4000, 4000, 4000, 4000, 4000, 4000, 4000, 4000, 4000, 4000};
}  // namespace tactics

// The five attribute letters of the page's attribute lists.
inline std::vector<std::string> attributeLetters()
{
    return {"统", "武", "智", "政", "魅"};
}

// The army-versus-army factors as the window starts: cell (column c, row r)
// is kArmyVsArmyDefaults[r][c]; row 0 and column 0 are the kind names.
extern const char *const kArmyVsArmyDefaults[9][9];

struct TTacticsPageControls {
    explicit TTacticsPageControls(forms::Form *f);

    forms::TabSheet TSTactics;

    // " 战法成功率规则 "
    forms::CheckBox CkBxAtkBHits;
    forms::SpeedButton SpBtnAtkBHitsShow;
    forms::CheckBox CkBxAtkHitsPlusLv;
    forms::ComboBox CbBxAtkHitsPlusLv;  // its 16 items are the level names
    forms::Edit EdAtkHitsPlusLv;
    forms::CheckBox CkBxAtkHitsToEx;
    forms::RadioButton RdBtnAtkHitsToExA;
    forms::RadioButton RdBtnAtkHitsToExB;
    forms::Edit EdAtkHitsToEx;
    forms::CheckBox CkBxAtkHitsPlusAttr;
    forms::ComboBox CbBxAtkHitsPlusAttr;
    forms::Edit EdAtkHitsPlusAttrH;
    forms::Edit EdAtkHitsPlusAttrL;
    forms::CheckBox CkBxAtkHitsLL;
    forms::Edit EdAtkHitsLL;
    forms::CheckBox CkBxAtkHitsUL;
    forms::Edit EdAtkHitsUL;

    // " 战法和普攻暴击率规则 "
    forms::CheckBox CkBxAtkBBurst;
    forms::Edit EdAtkBBurst;
    forms::CheckBox CkBxAtkBurstPlus1;
    forms::Edit EdAtkBurstPlus1;
    forms::CheckBox CkBxAtkBurstPlus2;
    forms::ComboBox CbBxAtkBurstPlus2Attr;
    forms::Edit EdAtkBurstPlus2Threshold;
    forms::Edit EdAtkBurstPlus2Mul;
    forms::CheckBox CkBxAtkBurstPlus3;
    forms::Edit EdAtkBurstPlus3QM;
    forms::Edit EdAtkBurstPlus3ZJ;
    forms::Edit EdAtkBurstPlus3YW;
    forms::CheckBox CkBxAtkBurstPlus4;
    forms::Edit EdAtkBurstPlus4Threshold;
    forms::Edit EdAtkBurstPlus4Mul;

    // " 新伤害计算规则 "
    forms::CheckBox CkBxNewDamageRule;
    forms::Edit EdGlobalDamageRatio;
    forms::Edit EdGlobalDamageSlope;
    forms::Edit EdGlobalDamageFloor;
    forms::Edit EdNormalAtk;
    forms::SpeedButton SpBtnBattleFrontWidthShow;
    forms::Edit EdRangeDamageReduce;

    // " 伤害修正规则 "
    forms::CheckBox CkBxBurstDamage;
    forms::Edit EdBurstDamage2Army;
    forms::Edit EdBurstDamage2Arch;
    forms::CheckBox CkBxDamagePlus;
    forms::ComboBox CbBxDamagePlusAttr;
    forms::Edit EdDamagePlusThreshold;
    forms::Edit EdDamagePlusMul;
    forms::ComboBox CbBxDamagePlusScen;
    forms::ComboBox CbBxDamagePlusFilter;
    forms::CheckBox CkBxExerPlus;
    forms::Edit EdExerPlus;
    forms::CheckBox CkBxElitePlus;
    forms::Edit EdElitePlus;
    forms::CheckBox CkBxSLadderPlus;
    forms::Edit EdSLadderPlusNormal;
    forms::Edit EdSLadderPlusWeapon;
    forms::CheckBox CkBxReflectDamage;
    forms::Edit EdReflectDamage2Tactis;
    forms::Edit EdReflectDamage2Normal;
    forms::CheckBox CkBxCoAtk;
    forms::Edit EdCoAtk;
    forms::CheckBox CkBxHardDec;
    forms::Edit EdHardDec;
    forms::CheckBox CkBxArmyVsArmy;
    forms::ComboBox CbBxArmyVsArmyScen;
    forms::SpeedButton SpBtnArmyVsArmyShow;

    // " 其它规则 "
    forms::CheckBox CkBxCaptureNoHalf;
    forms::CheckBox CkBxCaptureBase;
    forms::Edit EdCaptureBase;
    forms::CheckBox CkBxHelpAttack;
    forms::Edit EdHelpAttackQM;
    forms::Edit EdHelpAttackZJ;
    forms::Edit EdHelpAttackYZ;
    forms::CheckBox CkBxHelpAttackNoHalf;
    forms::CheckBox CkBxHelpAttackNoBase;

    // " 各兵种特效参数 ": one sheet per unit type; their controls belong to the
    // unit-type effects page.
    forms::PageControl PCSpecialEffect;
    forms::TabSheet TS1;
    forms::TabSheet TS2;
    forms::TabSheet TS3;
    forms::TabSheet TS4;
    forms::TabSheet TS5;
    forms::TabSheet TS6;

    // Floating table panels (hidden in the form); a panel's caption is the
    // caption of its title bar.
    forms::Panel PnlAtkBHits;
    forms::ValueListEditor VLEAtkBHits;  // rows 1-32: tactics 0 to 31, then one empty row
    forms::SpeedButton SpBtnAtkBHitsClose;
    forms::Panel PnlBattleFrontWidth;
    forms::ValueListEditor VLEBattleFrontWidth;  // rows 1-32: terrains 0 to 31
    forms::SpeedButton SpBtnBattleFrontWidthClose;
    forms::Panel PnlArmyVsArmy;
    forms::StringGrid GridArmyVsArmy;  // 9 x 9; row 0 and column 0 name the kinds
    forms::SpeedButton SpBtnArmyVsArmyClose;

    // The edits of the page outside the unit-type sheets that take digits only
    // (TMainForm::EdFamousRemarkKeyPress).
    std::vector<forms::Edit *> tacticsDigitEdits();
};

}  // namespace rules
