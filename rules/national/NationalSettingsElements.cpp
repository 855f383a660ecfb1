/*
 * Builds the table that ties the population and public-order controls to their elements in the
 * settings file. Each entry pairs an element name with the check box that switches it, followed by
 * the edits or combo box holding its values. Controls are named by strings, so a renamed control
 * must be renamed here too, and the compiler won't notice a mismatch. Nothing is read or checked
 * here: the page's applier later takes the values from the controls.
 */
#include "rules/national/NationalSettingsElements.h"

namespace rules {

settings::ElementList NationalSettingsElements()
{
    using settings::element;
    using settings::ElementText;
    using settings::flag;
    using settings::index;
    using settings::text;
    settings::ElementList list;
    // Appends in call order, so the order of the calls below is the order of the list.
    auto add = [&list](settings::ElementPtr e) { list.push_back(std::move(e)); };
    // The master switch: PopulationApply lets the other population values through only while this
    // box is checked. The two labels end up in game fields of 8 bytes each.
    add(element("PopulationOverall", flag("CkBxEnablePopulation"), text("labelA", "EdPopuAText"),
                text("labelB", "EdPopuBText")));
    // These limits also feed the bounds and the recruitment threshold. With a city limit of
    // 2000000 and the village box off (7500000), the threshold is 9500000 * 2 / 100 = 190000.
    add(element("PopulationCitizenUL", flag("CkBxCitizenUL"), text("city", "EdCitizenULCity"),
                text("pass", "EdCitizenULPass"), text("port", "EdCitizenULPort")));
    add(element("PopulationVillageUL", flag("CkBxVillageUL"), text("city", "EdVillageULCity"),
                text("pass", "EdVillageULPass"), text("port", "EdVillageULPort")));
    add(element("IndependentTaxes", flag("CkBxIndependentTaxes")));
    // Rates are whole percentages: 150 reaches the game as the factor 1.5.
    add(element("CitizenTaxRate", flag("CkBxCitizenTaxRate"), text("city", "EdCitizenTaxRateCity"),
                text("pass", "EdCitizenTaxRatePass"), text("port", "EdCitizenTaxRatePort")));
    add(element("VillageTaxRate", flag("CkBxVillageTaxRate"), text("city", "EdVillageTaxRateCity"),
                text("pass", "EdVillageTaxRatePass"), text("port", "EdVillageTaxRatePort")));
    add(element("MarketPopuModifier", flag("CkBxMarketPopuModifier"), text("unit", "EdMarketPopuModifierUnit"),
                text("llimit", "EdMarketPopuModifierLL"), text("ulimit", "EdMarketPopuModifierUL")));
    add(element("FarmPopuModifier", flag("CkBxFarmPopuModifier"), text("unit", "EdFarmPopuModifierUnit"),
                text("llimit", "EdFarmPopuModifierLL"), text("ulimit", "EdFarmPopuModifierUL")));
    // ElementText stands where other entries give an attribute name. The number counts
    // ten-thousandths: 20 becomes 0.002, the ratio also used while this box is off.
    add(element("PopuIncGlobalRatio", flag("CkBxPopuIncGlobalRatio"), text(ElementText, "EdPopuIncGlobalRatio")));
    // Stores a position in the combo box, so reordering its items would change what existing
    // settings select.
    add(element("PopuIncMayorAttr", flag("CkBxPopuIncMayorAttr"), index(ElementText, "CbBxPopuIncMayorAttr")));
    add(element("PopuIncSafety", flag("CkBxPopuIncSafety"), text("citizen", "EdCitizenIncSafety"),
                text("village", "EdVillageIncSafety")));
    add(element("PopuIncDevelop", flag("CkBxPopuIncDevelop"), text("city", "EdPopuIncDevelopCity"),
                text("pass", "EdPopuIncDevelopPass"), text("port", "EdPopuIncDevelopPort")));
    // A bonus on top of 100: entering 20 writes the multiplier 120.
    add(element("PopuIncBigCity", flag("CkBxPopuIncBigCityRatio"), text(ElementText, "EdPopuIncBigCityRatio")));
    add(element("PopuIncTech", flag("CkBxPopuIncTechRatio"), text(ElementText, "EdPopuIncTechRatio")));
    add(element("PopuIncHarvest", flag("CkBxPopuIncHarvestRatio"), text("citizen", "EdCitizenHarvestRatio"),
                text("village", "EdVillageHarvestRatio")));
    add(element("PopuConvert", flag("CkBxPopuConvert"), text("safety", "EdPopuConvertSafety"),
                text("ratio", "EdPopuConvertRatio")));
    add(element("PopuMigrate", flag("CkBxPopuMigrate"), text("scale", "EdPopuMigrateScale"),
                text("ratio", "EdPopuMigrateRatio")));
    add(element("PopuRecruitDec", flag("CkBxPopuRecruitDec"), text("PLY", "EdPopuRecruitDecPLY"),
                text("COM", "EdPopuRecruitDecCOM")));
    add(element("PopuConqDec", flag("CkBxPopuConqDec"), text("mul", "EdPopuConqDecMul"),
                text("min", "EdPopuConqDecMin")));
    add(element("PopuPlunDec", flag("CkBxPopuPlunDec"), text(ElementText, "EdPopuPlunDec")));
    add(element("PopuBesgDec", flag("CkBxPopuBesgDec"), text(ElementText, "EdPopuBesgDec")));
    // Minimum and maximum are kept as entered; the applier turns them into a minimum and a range,
    // and a maximum below the minimum gives range 0.
    add(element("PopuLocustDec", flag("CkBxPopuLocustDec"), text("CitizenMin", "EdCitizenLocustDecMin"),
                text("CitizenMax", "EdCitizenLocustDecMax"), text("VillageMin", "EdVillageLocustDecMin"),
                text("VillageMax", "EdVillageLocustDecMax")));
    add(element("PopuPlagueDec", flag("CkBxPopuPlagueDec"), text("CitizenMin", "EdCitizenPlagueDecMin"),
                text("CitizenMax", "EdCitizenPlagueDecMax"), text("VillageMin", "EdVillagePlagueDecMin"),
                text("VillageMax", "EdVillagePlagueDecMax")));
    add(element("PopuTPRatio", flag("CkBxPopuTPRatio"), text("citizen", "EdCitizenTPRatio"),
                text("village", "EdVillageTPRatio")));
    // PopulationApply reads none of these last three entries.
    add(element("PeaceDownLimit", flag("CkBxPeaceDownLimit"), text(ElementText, "EdPeaceDownLimit")));
    add(element("PatrolEffi", flag("CkBxPatrolEffi"), text(ElementText, "EdPatrolEffi")));
    add(element("PeaceDownProb", flag("CkBxPeaceDownProb"), text(ElementText, "EdPeaceDownProb")));
    return list;
}

}  // namespace rules
