// Controls of the population page (TSNational).
//
// The page's groups, as the window shows them:
//   " 人口系统基础 "  the population system's master switch, the two label
//                     texts and the population limits per base kind
//   " 人口税收 "      tax coefficients, market and farm corrections,
//                     independent gate and port taxes
//   " 人口增长 "      growth terms and bonuses, safety baselines, global
//                     ratio, conversion and migration
//   " 人口技巧"       technique points from the population
//   " 人口损耗"       recruitment and conquest losses, plunder, siege and
//                     disaster losses
//   " 治安规则 "      public order (written by the driver's politics step)
// Every check box is unchecked in the form. The numeric fields hold their
// ranges and form defaults (rules/FieldRange.h) and take digits only.
#pragma once

#include "forms/Controls.h"
#include "rules/FieldRange.h"

namespace rules {

struct TNationalPageControls {
    explicit TNationalPageControls(forms::Form *f);

    forms::TabSheet TSNational;

    // " 人口系统基础 "
    forms::CheckBox CkBxEnablePopulation;
    forms::Edit EdPopuAText;  // label of the city population (at most 4 characters)
    forms::Edit EdPopuBText;  // label of the village population
    forms::CheckBox CkBxCitizenUL;
    RangedEdit EdCitizenULCity;
    RangedEdit EdCitizenULPass;
    RangedEdit EdCitizenULPort;
    forms::CheckBox CkBxVillageUL;
    RangedEdit EdVillageULCity;
    RangedEdit EdVillageULPass;
    RangedEdit EdVillageULPort;

    // " 人口税收 " (columns 城, 关, 港)
    forms::CheckBox CkBxCitizenTaxRate;
    RangedEdit EdCitizenTaxRateCity;
    RangedEdit EdCitizenTaxRatePass;
    RangedEdit EdCitizenTaxRatePort;
    forms::CheckBox CkBxVillageTaxRate;
    RangedEdit EdVillageTaxRateCity;
    RangedEdit EdVillageTaxRatePass;
    RangedEdit EdVillageTaxRatePort;
    forms::CheckBox CkBxMarketPopuModifier;
    RangedEdit EdMarketPopuModifierUnit;
    RangedEdit EdMarketPopuModifierLL;
    RangedEdit EdMarketPopuModifierUL;
    forms::CheckBox CkBxFarmPopuModifier;
    RangedEdit EdFarmPopuModifierUnit;
    RangedEdit EdFarmPopuModifierLL;
    RangedEdit EdFarmPopuModifierUL;
    forms::CheckBox CkBxIndependentTaxes;

    // " 人口增长 "
    forms::CheckBox CkBxPopuIncDevelop;
    RangedEdit EdPopuIncDevelopCity;
    RangedEdit EdPopuIncDevelopPass;
    RangedEdit EdPopuIncDevelopPort;
    forms::CheckBox CkBxPopuIncMayorAttr;
    forms::ComboBox CbBxPopuIncMayorAttr;  // "政" in the form
    forms::CheckBox CkBxPopuIncBigCityRatio;
    RangedEdit EdPopuIncBigCityRatio;
    forms::CheckBox CkBxPopuIncHarvestRatio;
    RangedEdit EdCitizenHarvestRatio;
    RangedEdit EdVillageHarvestRatio;
    forms::CheckBox CkBxPopuIncTechRatio;
    RangedEdit EdPopuIncTechRatio;
    forms::CheckBox CkBxPopuIncSafety;
    RangedEdit EdCitizenIncSafety;
    RangedEdit EdVillageIncSafety;
    forms::CheckBox CkBxPopuIncGlobalRatio;
    RangedEdit EdPopuIncGlobalRatio;
    forms::CheckBox CkBxPopuConvert;
    RangedEdit EdPopuConvertSafety;
    RangedEdit EdPopuConvertRatio;
    forms::CheckBox CkBxPopuMigrate;
    RangedEdit EdPopuMigrateScale;
    RangedEdit EdPopuMigrateRatio;

    // " 人口技巧"
    forms::CheckBox CkBxPopuTPRatio;
    RangedEdit EdCitizenTPRatio;
    RangedEdit EdVillageTPRatio;

    // " 人口损耗"
    forms::CheckBox CkBxPopuRecruitDec;
    RangedEdit EdPopuRecruitDecPLY;
    RangedEdit EdPopuRecruitDecCOM;
    forms::CheckBox CkBxPopuConqDec;
    RangedEdit EdPopuConqDecMul;
    RangedEdit EdPopuConqDecMin;
    forms::CheckBox CkBxPopuPlunDec;
    RangedEdit EdPopuPlunDec;
    forms::CheckBox CkBxPopuBesgDec;
    RangedEdit EdPopuBesgDec;
    forms::CheckBox CkBxPopuPlagueDec;
    RangedEdit EdCitizenPlagueDecMin;
    RangedEdit EdCitizenPlagueDecMax;
    RangedEdit EdVillagePlagueDecMin;
    RangedEdit EdVillagePlagueDecMax;
    forms::CheckBox CkBxPopuLocustDec;
    RangedEdit EdCitizenLocustDecMin;
    RangedEdit EdCitizenLocustDecMax;
    RangedEdit EdVillageLocustDecMin;
    RangedEdit EdVillageLocustDecMax;

    // " 治安规则 " (written by the driver's politics step)
    forms::CheckBox CkBxPatrolEffi;
    RangedEdit EdPatrolEffi;
    forms::CheckBox CkBxPeaceDownLimit;
    RangedEdit EdPeaceDownLimit;
    forms::CheckBox CkBxPeaceDownProb;
    RangedEdit EdPeaceDownProb;
};

}  // namespace rules
