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
#include "rules/TablePanels.h"

#include <string>
#include <utility>
#include <vector>

namespace rules {

// The counter factors of GridArmyVsArmy: decimals greater than 0 and at most 5.
namespace tactics {
inline constexpr double ArmyVsArmyMax = 5.0;
inline constexpr const char *ArmyVsArmyMessage = "请正确填写兵种相克的伤害倍率【0～5】!";
}  // namespace tactics

// The five attribute letters of the page's attribute lists.
inline std::vector<std::string> attributeLetters() { return {"统", "武", "智", "政", "魅"}; }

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
    RangedEdit EdAtkHitsPlusLv;
    forms::CheckBox CkBxAtkHitsToEx;
    forms::RadioButton RdBtnAtkHitsToExA;
    forms::RadioButton RdBtnAtkHitsToExB;
    RangedEdit EdAtkHitsToEx;
    forms::CheckBox CkBxAtkHitsPlusAttr;
    forms::ComboBox CbBxAtkHitsPlusAttr;
    RangedEdit EdAtkHitsPlusAttrH;
    RangedEdit EdAtkHitsPlusAttrL;
    forms::CheckBox CkBxAtkHitsLL;
    RangedEdit EdAtkHitsLL;
    forms::CheckBox CkBxAtkHitsUL;
    RangedEdit EdAtkHitsUL;

    // " 战法和普攻暴击率规则 "
    forms::CheckBox CkBxAtkBBurst;
    RangedEdit EdAtkBBurst;
    forms::CheckBox CkBxAtkBurstPlus1;
    RangedEdit EdAtkBurstPlus1;
    forms::CheckBox CkBxAtkBurstPlus2;
    forms::ComboBox CbBxAtkBurstPlus2Attr;
    RangedEdit EdAtkBurstPlus2Threshold;
    RangedEdit EdAtkBurstPlus2Mul;
    forms::CheckBox CkBxAtkBurstPlus3;
    RangedEdit EdAtkBurstPlus3QM;
    RangedEdit EdAtkBurstPlus3ZJ;
    RangedEdit EdAtkBurstPlus3YW;
    forms::CheckBox CkBxAtkBurstPlus4;
    RangedEdit EdAtkBurstPlus4Threshold;
    RangedEdit EdAtkBurstPlus4Mul;

    // " 新伤害计算规则 "
    forms::CheckBox CkBxNewDamageRule;
    RangedEdit EdGlobalDamageRatio;
    RangedEdit EdGlobalDamageSlope;
    RangedEdit EdGlobalDamageFloor;
    RangedEdit EdNormalAtk;
    forms::SpeedButton SpBtnBattleFrontWidthShow;
    RangedEdit EdRangeDamageReduce;

    // " 伤害修正规则 "
    forms::CheckBox CkBxBurstDamage;
    RangedEdit EdBurstDamage2Army;
    RangedEdit EdBurstDamage2Arch;
    forms::CheckBox CkBxDamagePlus;
    forms::ComboBox CbBxDamagePlusAttr;
    RangedEdit EdDamagePlusThreshold;
    RangedEdit EdDamagePlusMul;
    forms::ComboBox CbBxDamagePlusScen;
    forms::ComboBox CbBxDamagePlusFilter;
    forms::CheckBox CkBxExerPlus;
    RangedEdit EdExerPlus;
    forms::CheckBox CkBxElitePlus;
    RangedEdit EdElitePlus;
    forms::CheckBox CkBxSLadderPlus;
    RangedEdit EdSLadderPlusNormal;
    RangedEdit EdSLadderPlusWeapon;
    forms::CheckBox CkBxReflectDamage;
    RangedEdit EdReflectDamage2Tactis;
    RangedEdit EdReflectDamage2Normal;
    forms::CheckBox CkBxCoAtk;
    RangedEdit EdCoAtk;
    forms::CheckBox CkBxHardDec;
    RangedEdit EdHardDec;
    forms::CheckBox CkBxArmyVsArmy;
    forms::ComboBox CbBxArmyVsArmyScen;
    forms::SpeedButton SpBtnArmyVsArmyShow;

    // " 其它规则 "
    forms::CheckBox CkBxCaptureNoHalf;
    forms::CheckBox CkBxCaptureBase;
    RangedEdit EdCaptureBase;
    forms::CheckBox CkBxHelpAttack;
    RangedEdit EdHelpAttackQM;
    RangedEdit EdHelpAttackZJ;
    RangedEdit EdHelpAttackYZ;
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

    // TS1 "枪兵"; the status lists hold the seven troop statuses in the order
    // of the status list (item r: status number r + 1).
    forms::CheckBox CkBxQLevel2Chaos;
    forms::ComboBox CbBxQLevel2Status;
    RangedEdit EdQLevel2ChaosBase;
    RangedEdit EdQLevel2ChaosBurst;
    forms::CheckBox CkBxQLevel3Chaos;
    forms::ComboBox CbBxQLevel3Status;
    RangedEdit EdQLevel3ChaosBase;
    RangedEdit EdQLevel3ChaosBurst;
    forms::CheckBox CkBxQATactisDamage;
    RangedEdit EdQATactisDamageRate1;
    RangedEdit EdQATactisDamageRate2;
    forms::CheckBox CkBxQATech3Status;
    forms::ComboBox CbBxQATech3Status;
    RangedEdit EdQATech3Prob;
    RangedEdit EdQATech3Turn;

    // TS2 "戟兵"
    forms::CheckBox CkBxArrowShield;
    RangedEdit EdArrowShield;
    forms::CheckBox CkBxBigShield;
    RangedEdit EdBigShield;
    forms::CheckBox CkBxSpecialCapJI;
    RangedEdit EdSpecialCapJI;

    // TS3 "弩兵"
    forms::CheckBox CkBxSpecialInjBase;
    RangedEdit EdSpecialInjBase1;
    RangedEdit EdSpecialInjBase2;
    RangedEdit EdSpecialInjBase3;
    forms::CheckBox CkBxSpecialInjBurst;
    RangedEdit EdSpecialInjBurst;
    forms::CheckBox CkBxForestNoAtk;
    forms::RadioButton RdBtnForestNoAtkNU;
    forms::RadioButton RdBtnForestNoAtkAll;

    // TS4 "骑兵"; the tech lists: item i (1-4) is the game's tech i + 11.
    forms::CheckBox CkBxQBvsJD;
    RangedEdit EdQBvsJD;
    forms::CheckBox CkBxQBvsSS;
    RangedEdit EdQBvsSS;
    forms::CheckBox CkBxHorseCharge;
    forms::ComboBox CbBxHorseChargeTech;
    RangedEdit EdHorseCharge;
    forms::CheckBox CkBxSpecialPKBase;
    RangedEdit EdSpecialPKBase;
    forms::CheckBox CkBxSpecialPKWithoutCond;
    forms::CheckBox CkBxSpecialKillBase;
    RangedEdit EdSpecialKillBase1;
    RangedEdit EdSpecialKillBase2;
    forms::CheckBox CkBxSpecialKillPlus;
    RangedEdit EdSpecialKillBurst;
    RangedEdit EdSpecialKillHDM;
    forms::CheckBox CkBxHorseReaction;
    forms::ComboBox CbBxHorseReactionTech;

    // TS5 "攻具"
    forms::CheckBox CkBxJLvsJD;
    RangedEdit EdJLvsJD;
    forms::CheckBox CkBxTSvsJD;
    RangedEdit EdTSvsJD;
    forms::CheckBox CkBxSameSpread;

    // TS6 "水军": the navy rules, applied by their own group. The three boxes
    // after CkBxNavyFree are enabled only while it is on (CkBxNavyFreeClick);
    // CkBxNavyFreeAdv has no caption of its own, LblNavyFreeAdv is its label.
    forms::CheckBox CkBxNavyFree;
    forms::CheckBox CkBxNavyFreeAdv;
    forms::Label LblNavyFreeAdv;
    forms::CheckBox CkBxNoBoatInSea;
    forms::CheckBox CkBxNoShipInStream;
    forms::CheckBox CkBxSpecAreaAllowed;

    // Floating table panels (hidden in the form); a panel's caption is the
    // caption of its title bar.
    forms::Panel PnlAtkBHits;
    RangedValueList VLEAtkBHits;  // rows 1-32: tactics 0 to 31, then one empty row
    forms::SpeedButton SpBtnAtkBHitsClose;
    forms::Panel PnlBattleFrontWidth;
    RangedValueList VLEBattleFrontWidth;  // rows 1-32: terrains 0 to 31
    forms::SpeedButton SpBtnBattleFrontWidthClose;
    forms::Panel PnlArmyVsArmy;
    forms::StringGrid GridArmyVsArmy;  // 9 x 9; row 0 and column 0 name the kinds
    forms::SpeedButton SpBtnArmyVsArmyClose;

    // The page's floating table panels, one group.
    std::vector<TablePanel> tacticsTablePanels()
    {
        return {{&PnlAtkBHits, &SpBtnAtkBHitsShow, &SpBtnAtkBHitsClose, &VLEAtkBHits},
                {&PnlBattleFrontWidth, &SpBtnBattleFrontWidthShow, &SpBtnBattleFrontWidthClose, &VLEBattleFrontWidth},
                {&PnlArmyVsArmy, &SpBtnArmyVsArmyShow, &SpBtnArmyVsArmyClose, &GridArmyVsArmy}};
    }
};

}  // namespace rules
