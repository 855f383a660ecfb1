/*
 * Describes how the politics page is saved and loaded, as a list of named settings elements tied
 * to controls by name. Each element pairs the flag of one check box with the values that belong to
 * it, if there are any: number fields, a combo box index, a table's cells or the chosen radio
 * button. The radio buttons have no ready-made field kind here, so a custom field supplies its own
 * bind, write and read steps. Binding has to come first, because the other two steps go through
 * the pointers it stores.
 */
#include "rules/politic/PoliticSettingsElements.h"

#include "forms/Controls.h"

#include <memory>
#include <string>
#include <utility>

namespace rules {

namespace {

using settings::ElementText;
using settings::flag;
using settings::index;
using settings::text;

// MilitarySPGain's select: the word of the radio button that is checked, left
// out when none is. Reading sets each button checked exactly when select
// names it, so any other word, and a missing select, leaves all three
// unchecked; it never fails.
settings::FieldPtr MilitaryGainWord()
{
    struct Buttons {
        forms::RadioButton *normal = nullptr, *half = nullptr, *zero = nullptr;
    };
    // The three lambdas below share this one object: bind fills the pointers, write and read use
    // them. Each lambda holds a shared_ptr copy, so the object outlives this function. The
    // pointers are null until bind has run, and neither write nor read checks for that.
    auto buttons = std::make_shared<Buttons>();
    return settings::custom(
        "select", {.bind =
                       [buttons](forms::Form &form) {
                           // The name must equal the one the page's constructor gives the button.
                           buttons->normal = &settings::Bind<forms::RadioButton>(form, "RdBtnMilitarySPGainNrml");
                           buttons->half = &settings::Bind<forms::RadioButton>(form, "RdBtnMilitarySPGainHalf");
                           buttons->zero = &settings::Bind<forms::RadioButton>(form, "RdBtnMilitarySPGainZero");
                       },
                   .write = [buttons]() -> std::optional<std::string> {
                       // Starts without a value, so that no checked button yields no word rather
                       // than an empty one.
                       std::optional<std::string> word;
                       if (buttons->normal->checked())
                           word = "nrml";
                       if (buttons->half->checked())
                           word = "half";
                       if (buttons->zero->checked())
                           word = "zero";
                       return word;
                   },
                   .read = [buttons](std::optional<std::string_view> word) -> settings::Change {
                       // Copies the word into a string of its own, because the view may no longer
                       // be valid when the returned change runs. A missing word becomes an empty
                       // string, which equals none of the three names.
                       const std::string w = word ? std::string(*word) : std::string();
                       // Reading touches no button yet; it hands back a change that does so when
                       // called. For "half" that change clears the normal button, checks the half
                       // button and clears the zero button.
                       return [buttons, w] {
                           buttons->normal->setChecked(w == "nrml");
                           buttons->half->setChecked(w == "half");
                           buttons->zero->setChecked(w == "zero");
                       };
                   }});
}

}  // namespace

settings::ElementList PoliticSettingsElements()
{
    using settings::element;
    settings::ElementList list;
    // Takes the pointer by value and moves it on, so the list ends up holding the element without
    // an extra copy of the pointer.
    auto add = [&list](settings::ElementPtr e) { list.push_back(std::move(e)); };
    // An element with a single number passes ElementText in place of a field name; those with
    // several numbers name each one.
    add(element("DevelopSpeed", flag("CkBxDevelopSpeed"), text(ElementText, "EdDevelopSpeed")));
    add(element("DevelopLimit", flag("CkBxDevelopLimit")));
    add(element("CombineForbidden", flag("CkBxCombineForbidden")));
    add(element("DirectBuild", flag("CkBxDirectBuild")));
    add(element("BigMarketMul", flag("CkBxBigMarketMul")));
    add(element("AllEcoMul", flag("CkBxAllEcoMul")));
    add(element("ArmyStoreMul", flag("CkBxArmyStoreMul")));
    add(element("AllAgrMul", flag("CkBxAllAgrMul")));
    add(element("DockOnlyAtPort", flag("CkBxDockOnlyAtPort")));
    add(element("PlusBuilding", flag("CkBxPlusBuilding")));
    add(element("SoldLimit", flag("CkBxSoldLimit"), text(ElementText, "EdSoldLimit")));
    // Element and control names are separate: BarracksProduce belongs to CkBxBarracks. Renaming a
    // control means changing only the control name here.
    add(element("BarracksProduce", flag("CkBxBarracks"), text("BigCity", "EdBarracksBC"),
                text("NormalCity", "EdBarracksNC")));
    add(element("SmithProduce", flag("CkBxSmithProduce"), text("Spec", "EdSmithSpecial"),
                text("NonSpec", "EdSmithNoneSpec")));
    add(element("HorseProduce", flag("CkBxHorseProduce"), text("Spec", "EdHorseSpecial"),
                text("NonSpec", "EdHorseNoneSpec")));
    add(element("MachDockProduce", flag("CkBxMachDockProd"), text(ElementText, "EdMachDockProd")));
    add(element("MachDockBase", flag("CkBxMachDockBase"), text(ElementText, "EdMachDockBase")));
    add(element("MachDockPlus", flag("CkBxMachDockPlus"), text(ElementText, "EdMachDockPlus")));
    add(element("RecruitFee", flag("CkBxRecruitFee"), text(ElementText, "EdRecruitFee")));
    add(element("SpecialOff", flag("CkBxSpecialOff"), text(ElementText, "EdSpecialOff")));
    add(element("ProdByPolitics", flag("CkBxProdByPolitics")));
    add(element("Training", flag("CkBxTraining"), text(ElementText, "EdTraining")));
    add(element("TrainingPlus", flag("CkBxTrainingPlus"), text(ElementText, "EdTrainingPlus")));
    // The fields are told apart by name, so their order may differ from the page, where EdRebell
    // comes before EdFaction.
    add(element("RuseEffect", flag("CkBxRuseEffect"), text("Rumor", "EdRumor"), text("Faction", "EdFaction"),
                text("Rebell", "EdRebell")));
    add(element("RumorPlus", flag("CkBxRumorPlus"), text(ElementText, "EdRumorPlus")));
    add(element("AmicableCostReduce", flag("CkBxAmicableCostReduce"), text(ElementText, "EdAmicableCostReduce")));
    add(element("AmicableCost", flag("CkBxAmicableCost"), text(ElementText, "EdAmicableCost")));
    add(element("SPGain", flag("CkBxSPGain"), text(ElementText, "EdSPGain")));
    add(element("SPLimit", flag("CkBxSPLimit"), text(ElementText, "EdSPLimit")));
    add(element("SPAutoGain", flag("CkBxSPAutoGain"), text("HDSkill", "EdHDSkill"), text("YXSkill", "EdYXSkill"),
                text("TQSkill", "EdTQSkill")));
    add(element("MilitarySPGain", flag("CkBxMilitarySPGain"), MilitaryGainWord()));
    add(element("ResearchDuration", flag("CkBxResearchDuration"), text(ElementText, "EdResearchDuration")));
    add(element("RapidResearch", flag("CkBxRapidResearch"), text(ElementText, "EdRapidResearch")));
    // The attribute goes through index instead of text because its control is a combo box.
    add(element("AdminRecover", flag("CkBxAdminRecover"), text("base", "EdAdminRecoverBase"),
                index("attr", "CbBxAdminRecoverLeaderAttr"), text("rate", "EdAdminRecoverLeaderRate")));
    // The adviser part has its own check box and so its own element, which lets it reuse the names
    // "attr" and "rate".
    add(element("AdminRecoverAdvisor", flag("CkBxAdminRecoverAdvisor"), index("attr", "CbBxAdminRecoverAdvisorAttr"),
                text("thd", "EdAdminRecoverAdvisorThd"), text("rate", "EdAdminRecoverAdvisorRate")));
    add(element("AdminCityLimit", flag("CkBxAdminCityLimit"), text(ElementText, "EdAdminCityLimit")));
    add(element("AdminBuilding", flag("CkBxAdminBuilding"), text(ElementText, "EdAdminBuilding")));
    // The cells run from 0 to 19, one for each of the table's 20 rows: cell 0 is "开发", cell 19
    // "撤除". Changing the number of rows means changing this range as well.
    add(element("AdminCost", flag("CkBxAdminCost"), settings::cells("Admin", "", 0, 19, "VLEAdminCost"),
                text("punish", "EdAdminCostPunish")));
    add(element("MultipleSearch", flag("CkBxMultiSearch")));
    add(element("SearchLocalOnly", flag("CkBxSearchLocalOnly")));
    add(element("AdviseNoLimit", flag("CkBxAdviseNoLimit")));
    add(element("Commission", flag("CkBxCommission")));
    add(element("KeepGeneral", flag("CkBxKeepGeneral")));
    add(element("KeepBuilding", flag("CkBxKeepBuilding")));
    return list;
}

}  // namespace rules
