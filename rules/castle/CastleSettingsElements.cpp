#include "rules/castle/CastleSettingsElements.h"

namespace rules {

settings::ElementList CastleSettingsElements()
{
    using settings::element;
    using settings::ElementText;
    using settings::flag;
    using settings::text;
    settings::ElementList list;
    auto add = [&list](settings::ElementPtr e) { list.push_back(std::move(e)); };
    // "0": the fixed limits (RdBtnCAL down), "1": the scenario's.
    add(element("CityArmyLimit", settings::choice("use", "RdBtnCAL", "0", "RdBtnSAL", "1"),
                text("NCAL", "EdNCArmyLimit"), text("BCAL", "EdBCArmyLimit")));
    add(element("CityMLimit", flag("CkBxCityMLimit"), text(ElementText, "EdCityMLimit")));
    add(element("CityRLimit", flag("CkBxCityRLimit"), text(ElementText, "EdCityRLimit")));
    add(element("CityEqLimit", flag("CkBxCityEqLimit"), text(ElementText, "EdCityEqLimit")));
    add(element("CityWpLimit", flag("CkBxCityWpLimit"), text(ElementText, "EdCityWpLimit")));
    add(element("GGALimit", flag("CkBxGGALimit"), text("base", "EdGGALimitBase"), text("expand", "EdGGALimitExpand")));
    add(element("GGMLimit", flag("CkBxGGMLimit"), text("base", "EdGGMLimitBase"), text("expand", "EdGGMLimitExpand")));
    add(element("GGRLimit", flag("CkBxGGRLimit"), text("base", "EdGGRLimitBase"), text("expand", "EdGGRLimitExpand")));
    add(element("GGEqLimit", flag("CkBxGGEqLimit"), text("base", "EdGGEqLimitBase"),
                text("expand", "EdGGEqLimitExpand")));
    add(element("Strengthen1", flag("CkBxStrengthen1"), text(ElementText, "EdStrengthen1")));
    add(element("Strengthen2", flag("CkBxStrengthen2"), text(ElementText, "EdStrengthen2")));
    add(element("RecoverMul", flag("CkBxRecoverMul"), text(ElementText, "EdRecoverMul")));
    add(element("RecoverPlus", flag("CkBxRecoverPlus"), text(ElementText, "EdRecoverPlus")));
    add(element("RecoverMin", flag("CkBxRecoverMin"), text(ElementText, "EdRecoverMin")));
    add(element("RecoverMax", flag("CkBxRecoverMax"), text(ElementText, "EdRecoverMax")));
    add(element("NormalRecover", flag("CkBxNormalRecover")));
    add(element("AllGGIncome", flag("CkBxAllGGIncome")));
    add(element("NoneIncome", flag("CkBxNoneIncome")));
    add(element("NormalRecruit", flag("CkBxNormalRecruit")));
    add(element("NoneRunaway", flag("CkBxNoneRunaway")));
    add(element("FortArmyDefend", flag("CkBxFortArmyDefend"), text("city", "EdArmyDefCity"),
                text("pass", "EdArmyDefPass"), text("dock", "EdArmyDefPort")));
    add(element("FortArchDefend", flag("CkBxFortArchDefend"), text("city", "EdArchDefCity"),
                text("pass", "EdArchDefPass"), text("dock", "EdArchDefPort")));
    add(element("DefenceToSJ", flag("CkBxDefenceToSJMul")));
    add(element("DefenceToGJ", flag("CkBxDefenceToGJMul"), text(ElementText, "EdDefenceToGJMul")));
    add(element("DefEnhenceMul", flag("CkBxDefEnhenceMul"), text(ElementText, "EdDefEnhenceMul")));
    add(element("DefAtkMul", flag("CkBxDefAtkMul"), text(ElementText, "EdDefAtkMul")));
    add(element("AreaAutoAttack", flag("CkBxAutoAttack")));
    add(element("DestoryCity", flag("CkBxDestoryCity"), text("mul", "EdDestoryCityMul"),
                text("min", "EdDestoryCityMin")));
    add(element("DestoryCapture", flag("CkBxDestoryCapture")));
    // `select` is left out while none of the three buttons is down, and a
    // file without it leaves all three up.
    add(element(
        "ResINC", flag("CkBxAutoResINC"),
        settings::words("select", {{"RdBtnCOMResINC", "COM"}, {"RdBtnPLYResINC", "PLY"}, {"RdBtnALLResINC", "ALL"}}),
        text("MINC", "EdMINC"), text("RINC", "EdRINC"), text("SINC", "EdSINC"), text("EINC", "EdEINC"),
        text("HINC", "EdHINC"), text("city", "EdResINCCity"), text("pass", "EdResINCPass"),
        text("port", "EdResINCPort")));
    return list;
}

}  // namespace rules
