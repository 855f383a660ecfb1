/*
 * Creates the controls of the population page and gives them their starting state. The constructor
 * works in two stages: the initializer list makes every control on the form with its name, its
 * caption or default and, for numeric fields, the permitted range with the message for a bad
 * entry; the body then limits how many characters each edit takes. Those limits follow from the
 * upper bounds in the initializer list, so the two stages have to be changed together. Nothing is
 * checked or applied here; the code only sets up what the user sees and the ranges that entries
 * are measured against.
 */
#include "rules/national/NationalPageControls.h"

namespace rules {

namespace {

// The order is the meaning: a selection is a position in this list, so 统 is 0 and 魅 is 4. The
// combo box below starts at index 3, and inserting or moving an entry would make that default, and
// any index stored elsewhere, point at another attribute.
std::vector<std::string> attributeLetters() { return {"统", "武", "智", "政", "魅"}; }

}  // namespace

// A numeric field reads as name, default, then lowest value, highest value and message:
// EdCitizenULCity starts at 1500000 and accepts 0 to 10000000. The message spells the range out as
// text, so a changed bound has to be changed in the message too, and in the length limits below if
// the number of digits changes. Each default must lie within its own range. The village defaults
// for limits and tax are five times the city ones, as in 7500000 against 1500000 and 500 against
// 100. Members are initialized in the order the class declares them, whatever the order written
// here.
TNationalPageControls::TNationalPageControls(forms::Form *f)
    : TSNational(f, "TSNational", "人口"),
      CkBxEnablePopulation(f, "CkBxEnablePopulation", "开启人口系统:"),
      EdPopuAText(f, "EdPopuAText", "城市人口"),
      EdPopuBText(f, "EdPopuBText", "农村人口"),
      CkBxCitizenUL(f, "CkBxCitizenUL", "城市人口上限:"),
      EdCitizenULCity(f, "EdCitizenULCity", 1500000, {0, 10000000, "请正确填写城市人口（城）上限【0～10000000】!"}),
      EdCitizenULPass(f, "EdCitizenULPass", 100000, {0, 10000000, "请正确填写城市人口（关）上限【0～10000000】!"}),
      EdCitizenULPort(f, "EdCitizenULPort", 500000, {0, 10000000, "请正确填写城市人口（港）上限【0～10000000】!"}),
      CkBxVillageUL(f, "CkBxVillageUL", "农村人口上限:"),
      EdVillageULCity(f, "EdVillageULCity", 7500000, {0, 10000000, "请正确填写农村人口（城）上限【0～10000000】!"}),
      EdVillageULPass(f, "EdVillageULPass", 500000, {0, 10000000, "请正确填写农村人口（关）上限【0～10000000】!"}),
      EdVillageULPort(f, "EdVillageULPort", 2500000, {0, 10000000, "请正确填写农村人口（港）上限【0～10000000】!"}),
      CkBxCitizenTaxRate(f, "CkBxCitizenTaxRate", "城市人口税收系数:"),
      EdCitizenTaxRateCity(f, "EdCitizenTaxRateCity", 100, {0, 1000, "请正确填写城市人口（城）税收系数【0-1000】!"}),
      EdCitizenTaxRatePass(f, "EdCitizenTaxRatePass", 100, {0, 1000, "请正确填写城市人口（关）税收系数【0-1000】!"}),
      EdCitizenTaxRatePort(f, "EdCitizenTaxRatePort", 100, {0, 1000, "请正确填写城市人口（港）税收系数【0-1000】!"}),
      CkBxVillageTaxRate(f, "CkBxVillageTaxRate", "农村人口税收系数:"),
      EdVillageTaxRateCity(f, "EdVillageTaxRateCity", 500, {0, 1000, "请正确填写农村人口（城）税收系数【0-1000】!"}),
      EdVillageTaxRatePass(f, "EdVillageTaxRatePass", 500, {0, 1000, "请正确填写农村人口（关）税收系数【0-1000】!"}),
      EdVillageTaxRatePort(f, "EdVillageTaxRatePort", 500, {0, 1000, "请正确填写农村人口（港）税收系数【0-1000】!"}),
      CkBxMarketPopuModifier(f, "CkBxMarketPopuModifier", "市场修正:"),
      EdMarketPopuModifierUnit(f, "EdMarketPopuModifierUnit", 1000,
                               {0, 10000, "请正确填写普通市场人口修正的单位城市人口【0-10000】!"}),
      EdMarketPopuModifierLL(f, "EdMarketPopuModifierLL", 10, {0, 100, "请正确填写普通市场人口修正的下限【0-100】!"}),
      EdMarketPopuModifierUL(f, "EdMarketPopuModifierUL", 150, {0, 500, "请正确填写普通市场人口修正的上限【0～500】!"}),
      CkBxFarmPopuModifier(f, "CkBxFarmPopuModifier", "农场修正:"),
      EdFarmPopuModifierUnit(f, "EdFarmPopuModifierUnit", 4000,
                             {0, 10000, "请正确填写普通农场人口修正的单位农村人口【0～10000】!"}),
      EdFarmPopuModifierLL(f, "EdFarmPopuModifierLL", 10, {0, 100, "请正确填写普通农场人口修正的下限【0-100】!"}),
      EdFarmPopuModifierUL(f, "EdFarmPopuModifierUL", 150, {0, 500, "请正确填写普通农场人口修正的上限【0～500】!"}),
      CkBxIndependentTaxes(f, "CkBxIndependentTaxes", "港关独立税收"),
      CkBxPopuIncDevelop(f, "CkBxPopuIncDevelop", "开发系数:"),
      EdPopuIncDevelopCity(f, "EdPopuIncDevelopCity", 100, {0, 100, "请正确填写城市发展度系数【0-100】!"}),
      EdPopuIncDevelopPass(f, "EdPopuIncDevelopPass", 0, {0, 100, "请正确填写关隘发展度系数【0-100】!"}),
      EdPopuIncDevelopPort(f, "EdPopuIncDevelopPort", 20, {0, 100, "请正确填写港口发展度系数【0-100】!"}),
      CkBxPopuIncMayorAttr(f, "CkBxPopuIncMayorAttr", "太守关联属性"),
      CbBxPopuIncMayorAttr(f, "CbBxPopuIncMayorAttr", attributeLetters(), 3),  // "政"
      CkBxPopuIncBigCityRatio(f, "CkBxPopuIncBigCityRatio", "大城市增益"),
      EdPopuIncBigCityRatio(f, "EdPopuIncBigCityRatio", 20, {0, 200, "请正确填写大城市人口增长修正比例【0-200】!"}),
      CkBxPopuIncHarvestRatio(f, "CkBxPopuIncHarvestRatio", "丰收增益:"),
      EdCitizenHarvestRatio(f, "EdCitizenHarvestRatio", 5, {0, 200, "请正确填写丰收城市人口增长修正比例【0-200】!"}),
      EdVillageHarvestRatio(f, "EdVillageHarvestRatio", 25, {0, 200, "请正确填写丰收农村人口增长修正比例【0-200】!"}),
      CkBxPopuIncTechRatio(f, "CkBxPopuIncTechRatio", "掌握人心增益"),
      EdPopuIncTechRatio(f, "EdPopuIncTechRatio", 20, {0, 200, "请正确填写掌握人心人口增长修正比例【0-200】!"}),
      CkBxPopuIncSafety(f, "CkBxPopuIncSafety", "治安基线:"),
      EdCitizenIncSafety(f, "EdCitizenIncSafety", 80, {0, 100, "请正确填写城市人口增长治安基线【0-100】!"}),
      EdVillageIncSafety(f, "EdVillageIncSafety", 60, {0, 100, "请正确填写农村人口增长治安基线【0-100】!"}),
      CkBxPopuIncGlobalRatio(f, "CkBxPopuIncGlobalRatio", "全局增长系数"),
      EdPopuIncGlobalRatio(f, "EdPopuIncGlobalRatio", 20, {0, 1000, "请正确填写人口全局增长系数【0-1000】!"}),
      CkBxPopuConvert(f, "CkBxPopuConvert", "城市农村人口互转:"),
      EdPopuConvertSafety(f, "EdPopuConvertSafety", 80, {0, 100, "请正确填写人口互转治安临界值【0-100】!"}),
      EdPopuConvertRatio(f, "EdPopuConvertRatio", 10, {0, 100, "请正确填写人口互转的转换系数【0-100】!"}),
      CkBxPopuMigrate(f, "CkBxPopuMigrate", "港关人口迁徙入城:"),
      EdPopuMigrateScale(f, "EdPopuMigrateScale", 20, {0, 100, "请正确填写人口迁徙比例临界值【0-100】!"}),
      EdPopuMigrateRatio(f, "EdPopuMigrateRatio", 10, {0, 100, "请正确填写人口迁徙的转换系数【0-100】!"}),
      CkBxPopuTPRatio(f, "CkBxPopuTPRatio", "人口技巧系数:"),
      EdCitizenTPRatio(f, "EdCitizenTPRatio", 5, {0, 100, "请正确填写城市人口技巧系数【0-100】!"}),
      EdVillageTPRatio(f, "EdVillageTPRatio", 2, {0, 100, "请正确填写农村人口技巧系数【0-100】!"}),
      CkBxPopuRecruitDec(f, "CkBxPopuRecruitDec", "征兵损耗倍率:"),
      EdPopuRecruitDecPLY(f, "EdPopuRecruitDecPLY", 100, {0, 100, "请正确填写玩家征兵损耗倍率【0-100】!"}),
      EdPopuRecruitDecCOM(f, "EdPopuRecruitDecCOM", 50, {0, 100, "请正确填写电脑征兵损耗倍率【0-100】!"}),
      CkBxPopuConqDec(f, "CkBxPopuConqDec", "破城保留城市人口比例: 部队魅力的"),
      EdPopuConqDecMul(f, "EdPopuConqDecMul", 30, {0, 100, "请正确填写破城保留城市人口魅力比例【0～100】!"}),
      EdPopuConqDecMin(f, "EdPopuConqDecMin", 50, {0, 100, "请正确填写破城保留城市人口基础比例【0～100】!"}),
      CkBxPopuPlunDec(f, "CkBxPopuPlunDec", "破坏设施农村人口损耗比例"),
      EdPopuPlunDec(f, "EdPopuPlunDec", 2, {0, 20, "请正确填写内政设施被破坏时农村人口损耗倍率【0-20】!"}),
      CkBxPopuBesgDec(f, "CkBxPopuBesgDec", "围城断粮城市人口损耗比例"),
      EdPopuBesgDec(f, "EdPopuBesgDec", 5, {0, 20, "请正确填写被围城且断粮时城市人口损耗倍率【0-20】!"}),
      CkBxPopuPlagueDec(f, "CkBxPopuPlagueDec", "瘟疫损耗:"),
      EdCitizenPlagueDecMin(f, "EdCitizenPlagueDecMin", 2, {0, 20, "请正确填写瘟疫人口损耗比例【0-20】!"}),
      EdCitizenPlagueDecMax(f, "EdCitizenPlagueDecMax", 4, {0, 20, "请正确填写瘟疫人口损耗比例【0-20】!"}),
      EdVillagePlagueDecMin(f, "EdVillagePlagueDecMin", 4, {0, 20, "请正确填写瘟疫人口损耗比例【0-20】!"}),
      EdVillagePlagueDecMax(f, "EdVillagePlagueDecMax", 8, {0, 20, "请正确填写瘟疫人口损耗比例【0-20】!"}),
      CkBxPopuLocustDec(f, "CkBxPopuLocustDec", "蝗灾损耗:"),
      EdCitizenLocustDecMin(f, "EdCitizenLocustDecMin", 0, {0, 20, "请正确填写蝗灾人口损耗比例【0-20】!"}),
      EdCitizenLocustDecMax(f, "EdCitizenLocustDecMax", 2, {0, 20, "请正确填写蝗灾人口损耗比例【0-20】!"}),
      EdVillageLocustDecMin(f, "EdVillageLocustDecMin", 0, {0, 20, "请正确填写蝗灾人口损耗比例【0-20】!"}),
      EdVillageLocustDecMax(f, "EdVillageLocustDecMax", 4, {0, 20, "请正确填写蝗灾人口损耗比例【0-20】!"}),
      CkBxPatrolEffi(f, "CkBxPatrolEffi", "巡查效果倍率"),
      EdPatrolEffi(f, "EdPatrolEffi", 100, {0, 500, "请正确填写巡查速度倍率【0～500】!"}),
      CkBxPeaceDownLimit(f, "CkBxPeaceDownLimit", "换季治安下降上限"),
      EdPeaceDownLimit(f, "EdPeaceDownLimit", 5, {0, 100, "请正确填写治安下降上限【0～100】!"}),
      CkBxPeaceDownProb(f, "CkBxPeaceDownProb", "有整备政令则治安下降概率为"),
      EdPeaceDownProb(f, "EdPeaceDownProb", 50, {0, 100, "请正确填写整备政令的治安下降概率【0～100】!"})
{
    // The two names are free text, so they have no range and this length is their one limit here.
    // The default texts 城市人口 and 农村人口 are four characters long and fill it exactly. The hint
    // states the same number to the user, so limit and hint have to change together.
    EdPopuAText.setMaxLength(4);
    EdPopuAText.setHint("最长4个汉字");
    EdPopuBText.setMaxLength(4);
    EdPopuBText.setHint("最长4个汉字");
    // Eight characters are what the upper bound 10000000 needs; with seven, the largest permitted
    // value could not be typed. The length does not replace the range, since 99999999 also fits in
    // eight characters and only the range rules it out.
    for (RangedEdit *edit :
         {&EdCitizenULCity, &EdCitizenULPass, &EdCitizenULPort, &EdVillageULCity, &EdVillageULPass, &EdVillageULPort})
        edit->setMaxLength(8);
    // These fields go up to 1000, hence four digits. EdPopuIncGlobalRatio belongs here and not
    // with the other growth ratios, whose bound is 200 and which need just three.
    for (RangedEdit *edit : {&EdCitizenTaxRateCity, &EdCitizenTaxRatePass, &EdCitizenTaxRatePort, &EdVillageTaxRateCity,
                             &EdVillageTaxRatePass, &EdVillageTaxRatePort, &EdPopuIncGlobalRatio})
        edit->setMaxLength(4);
    // The units of population per step of the market and farm modifiers reach 10000, five digits,
    // although their defaults 1000 and 4000 have four.
    for (RangedEdit *edit : {&EdMarketPopuModifierUnit, &EdFarmPopuModifierUnit})
        edit->setMaxLength(5);
    // The fields with an upper bound of 100, 200 or 500 share one limit, because what counts is
    // the number of digits and not the bound itself: 500 fits, and so would 999, which the range
    // then excludes. A field whose bound is raised to 1000 or more has to move to one of the
    // groups above.
    for (RangedEdit *edit :
         {&EdMarketPopuModifierLL, &EdMarketPopuModifierUL, &EdFarmPopuModifierLL, &EdFarmPopuModifierUL,
          &EdPopuIncDevelopCity,   &EdPopuIncDevelopPass,   &EdPopuIncDevelopPort, &EdPopuIncBigCityRatio,
          &EdCitizenHarvestRatio,  &EdVillageHarvestRatio,  &EdPopuIncTechRatio,   &EdCitizenIncSafety,
          &EdVillageIncSafety,     &EdPopuConvertSafety,    &EdPopuConvertRatio,   &EdPopuMigrateScale,
          &EdPopuMigrateRatio,     &EdCitizenTPRatio,       &EdVillageTPRatio,     &EdPopuRecruitDecPLY,
          &EdPopuRecruitDecCOM,    &EdPopuConqDecMul,       &EdPopuConqDecMin,     &EdPatrolEffi,
          &EdPeaceDownLimit,       &EdPeaceDownProb})
        edit->setMaxLength(3);
    // The loss percentages end at 20, so two digits are enough. Every numeric field of the page
    // stands in exactly one of these five groups; a new one has to be added to the group that
    // matches the digits of its upper bound, or it keeps whatever length the control starts with.
    for (RangedEdit *edit : {&EdPopuPlunDec, &EdPopuBesgDec, &EdCitizenPlagueDecMin, &EdCitizenPlagueDecMax,
                             &EdVillagePlagueDecMin, &EdVillagePlagueDecMax, &EdCitizenLocustDecMin,
                             &EdCitizenLocustDecMax, &EdVillageLocustDecMin, &EdVillageLocustDecMax})
        edit->setMaxLength(2);
}

}  // namespace rules
