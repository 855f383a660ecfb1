// Controls of the politics and action-point page (TSPolitic).
//
// The page's groups, top to bottom and left to right in the window:
//   " 内政设施建设规则 "  construction speed and time limit, absorb-merge,
//                         automatic upgrade, shipyards, additional facilities
//   " 经济收入规则 "      mint and granary reach, merchant grain limit
//   " 军备生产规则 "      barracks, smithy and stable rates, siege weapon and
//                         ship production, training, recruiting fee, discount
//   " 计略与外交规则 "    ruse effects, rumour bonus, amicable cost
//   " 技巧研究规则 "      technique points, military gain, research duration
//   " 行动力规则 "        recovery, 符节台 bonus, command costs, city limit
//   " 其它规则 "          search, adviser and delegated corps
// and the floating table panel PnlAdminCost (a group of its own).
// Every check box is unchecked in the form; of the three radio buttons
// "正常" is checked. The numeric fields hold their ranges and form defaults
// (rules/FieldRange.h) and take digits only.
#pragma once

#include "forms/Controls.h"
#include "rules/FieldRange.h"
#include "rules/TablePanels.h"
#include "rules/army/ArmyPageControls.h"  // attributeItems(): the attribute numbers 0-4

#include <string>
#include <vector>

namespace rules {

struct TPoliticPageControls {
    explicit TPoliticPageControls(forms::Form *f);

    forms::TabSheet TSPolitic;

    // " 内政设施建设规则 "
    forms::CheckBox CkBxDevelopSpeed;
    RangedEdit EdDevelopSpeed;
    forms::CheckBox CkBxDevelopLimit;
    forms::CheckBox CkBxCombineForbidden;
    forms::CheckBox CkBxDirectBuild;
    forms::CheckBox CkBxDockOnlyAtPort;
    forms::CheckBox CkBxPlusBuilding;

    // " 经济收入规则 "
    forms::CheckBox CkBxBigMarketMul;
    forms::CheckBox CkBxAllEcoMul;
    forms::CheckBox CkBxArmyStoreMul;
    forms::CheckBox CkBxAllAgrMul;
    forms::CheckBox CkBxSoldLimit;
    RangedEdit EdSoldLimit;

    // " 军备生产规则 "
    forms::CheckBox CkBxBarracks;
    RangedEdit EdBarracksBC;
    RangedEdit EdBarracksNC;
    forms::CheckBox CkBxSmithProduce;
    RangedEdit EdSmithSpecial;
    RangedEdit EdSmithNoneSpec;
    forms::CheckBox CkBxHorseProduce;
    RangedEdit EdHorseSpecial;
    RangedEdit EdHorseNoneSpec;
    forms::CheckBox CkBxMachDockBase;
    RangedEdit EdMachDockBase;
    forms::CheckBox CkBxMachDockPlus;
    RangedEdit EdMachDockPlus;
    forms::CheckBox CkBxMachDockProd;
    RangedEdit EdMachDockProd;
    forms::CheckBox CkBxTraining;
    RangedEdit EdTraining;
    forms::CheckBox CkBxTrainingPlus;
    RangedEdit EdTrainingPlus;
    forms::CheckBox CkBxRecruitFee;
    RangedEdit EdRecruitFee;
    forms::CheckBox CkBxSpecialOff;
    RangedEdit EdSpecialOff;
    forms::CheckBox CkBxProdByPolitics;

    // " 计略与外交规则 "
    forms::CheckBox CkBxRuseEffect;
    RangedEdit EdRumor;
    RangedEdit EdRebell;
    RangedEdit EdFaction;
    forms::CheckBox CkBxRumorPlus;
    RangedEdit EdRumorPlus;
    forms::CheckBox CkBxAmicableCost;
    RangedEdit EdAmicableCost;
    forms::CheckBox CkBxAmicableCostReduce;
    RangedEdit EdAmicableCostReduce;

    // " 技巧研究规则 "
    forms::CheckBox CkBxSPGain;
    RangedEdit EdSPGain;
    forms::CheckBox CkBxSPLimit;
    RangedEdit EdSPLimit;
    forms::CheckBox CkBxSPAutoGain;
    RangedEdit EdHDSkill;
    RangedEdit EdYXSkill;
    RangedEdit EdTQSkill;
    forms::CheckBox CkBxMilitarySPGain;
    forms::RadioButton RdBtnMilitarySPGainNrml;
    forms::RadioButton RdBtnMilitarySPGainHalf;
    forms::RadioButton RdBtnMilitarySPGainZero;
    forms::CheckBox CkBxResearchDuration;
    RangedEdit EdResearchDuration;
    forms::CheckBox CkBxRapidResearch;
    RangedEdit EdRapidResearch;

    // " 行动力规则 "
    forms::CheckBox CkBxAdminRecover;
    RangedEdit EdAdminRecoverBase;
    forms::ComboBox CbBxAdminRecoverLeaderAttr;
    RangedEdit EdAdminRecoverLeaderRate;
    forms::CheckBox CkBxAdminRecoverAdvisor;
    forms::ComboBox CbBxAdminRecoverAdvisorAttr;
    RangedEdit EdAdminRecoverAdvisorThd;
    RangedEdit EdAdminRecoverAdvisorRate;
    forms::CheckBox CkBxAdminBuilding;
    RangedEdit EdAdminBuilding;
    forms::CheckBox CkBxAdminCost;
    forms::SpeedButton SpBtnAdminCostShow;
    RangedEdit EdAdminCostPunish;
    forms::CheckBox CkBxAdminCityLimit;
    RangedEdit EdAdminCityLimit;

    // " 其它规则 "
    forms::CheckBox CkBxSearchLocalOnly;
    forms::CheckBox CkBxMultiSearch;
    forms::CheckBox CkBxAdviseNoLimit;
    forms::CheckBox CkBxCommission;
    forms::CheckBox CkBxKeepGeneral;
    forms::CheckBox CkBxKeepBuilding;

    // Floating table panel (hidden in the form); its caption is the caption
    // of its title bar.
    forms::Panel PnlAdminCost;
    RangedValueList VLEAdminCost;  // rows 1-20: the base cost of commands 0-19
    forms::SpeedButton SpBtnAdminCostClose;

    // The page's one floating table panel, a group of its own: opening it
    // hides no other panel.
    std::vector<TablePanel> politicTablePanels()
    {
        return {{&PnlAdminCost, &SpBtnAdminCostShow, &SpBtnAdminCostClose, &VLEAdminCost}};
    }
};

}  // namespace rules
