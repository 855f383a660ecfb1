// Controls of the city, gate and port page (TSCastle).
//
// The page's groups, as the window shows them:
//   " 城市兵力上限规则 "      fixed soldier limits of ordinary and big cities, or
//                             the scenario's (RdBtnCAL / RdBtnSAL)
//   " 城市钱粮兵器上限规则 "  what a city can store
//   " 港关容量规则 "          what a gate or port holds, base and expansion
//   " 据点耐久规则 "          durability bonuses and recovery
//   " 据点攻防规则 "          damage reductions, attack multipliers, automatic attack
//   " 其它规则 "              income and siege rules, destroyed cities, the
//                             resources added every turn
// Every check box is unchecked in the form. The numeric fields hold their
// ranges and form defaults (rules/FieldRange.h), take digits only and are
// cut to their maximum length while typing. The two damage-reduction rows of
// " 据点攻防规则 " are written by the field-building page's applier.
#pragma once

#include "forms/Controls.h"
#include "rules/FieldRange.h"

namespace rules {

struct TCastlePageControls {
    explicit TCastlePageControls(forms::Form *f);

    forms::TabSheet TSCastle;

    // " 城市兵力上限规则 "
    forms::RadioButton RdBtnCAL;  // checked in the form
    RangedEdit EdNCArmyLimit;
    RangedEdit EdBCArmyLimit;
    forms::RadioButton RdBtnSAL;

    // " 城市钱粮兵器上限规则 "
    forms::CheckBox CkBxCityMLimit;
    RangedEdit EdCityMLimit;
    forms::CheckBox CkBxCityRLimit;
    RangedEdit EdCityRLimit;
    forms::CheckBox CkBxCityEqLimit;
    RangedEdit EdCityEqLimit;
    forms::CheckBox CkBxCityWpLimit;
    RangedEdit EdCityWpLimit;

    // " 港关容量规则 ": base value, extra for an expanded gate or port
    forms::CheckBox CkBxGGALimit;
    RangedEdit EdGGALimitBase;
    RangedEdit EdGGALimitExpand;
    forms::CheckBox CkBxGGMLimit;
    RangedEdit EdGGMLimitBase;
    RangedEdit EdGGMLimitExpand;
    forms::CheckBox CkBxGGRLimit;
    RangedEdit EdGGRLimitBase;
    RangedEdit EdGGRLimitExpand;
    forms::CheckBox CkBxGGEqLimit;
    RangedEdit EdGGEqLimitBase;
    RangedEdit EdGGEqLimitExpand;

    // " 据点耐久规则 "
    forms::CheckBox CkBxStrengthen1;
    RangedEdit EdStrengthen1;
    forms::CheckBox CkBxStrengthen2;
    RangedEdit EdStrengthen2;
    forms::CheckBox CkBxRecoverMul;
    RangedEdit EdRecoverMul;
    forms::CheckBox CkBxRecoverPlus;
    RangedEdit EdRecoverPlus;
    forms::CheckBox CkBxRecoverMax;
    RangedEdit EdRecoverMax;
    forms::CheckBox CkBxRecoverMin;
    RangedEdit EdRecoverMin;
    forms::CheckBox CkBxNormalRecover;

    // " 据点攻防规则 " (columns 城, 关, 港)
    forms::CheckBox CkBxFortArmyDefend;
    RangedEdit EdArmyDefCity;
    RangedEdit EdArmyDefPass;
    RangedEdit EdArmyDefPort;
    forms::CheckBox CkBxFortArchDefend;
    RangedEdit EdArchDefCity;
    RangedEdit EdArchDefPass;
    RangedEdit EdArchDefPort;
    forms::CheckBox CkBxDefAtkMul;
    RangedEdit EdDefAtkMul;
    forms::CheckBox CkBxDefEnhenceMul;
    RangedEdit EdDefEnhenceMul;
    forms::CheckBox CkBxDefenceToGJMul;
    RangedEdit EdDefenceToGJMul;
    forms::CheckBox CkBxDefenceToSJMul;
    forms::CheckBox CkBxAutoAttack;

    // " 其它规则 "
    forms::CheckBox CkBxAllGGIncome;
    forms::CheckBox CkBxNoneIncome;
    forms::CheckBox CkBxNormalRecruit;
    forms::CheckBox CkBxNoneRunaway;
    forms::CheckBox CkBxDestoryCity;
    RangedEdit EdDestoryCityMul;
    RangedEdit EdDestoryCityMin;
    forms::CheckBox CkBxDestoryCapture;
    forms::CheckBox CkBxAutoResINC;
    forms::RadioButton RdBtnPLYResINC;
    forms::RadioButton RdBtnCOMResINC;  // checked in the form
    forms::RadioButton RdBtnALLResINC;
    RangedEdit EdSINC;
    RangedEdit EdMINC;
    RangedEdit EdRINC;
    RangedEdit EdEINC;
    RangedEdit EdHINC;
    RangedEdit EdResINCCity;
    RangedEdit EdResINCPass;
    RangedEdit EdResINCPort;
};

}  // namespace rules
