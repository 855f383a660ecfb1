/*
 * Builds the ordered list that ties the castle page's controls, looked up by their form names, to
 * named settings elements. Most entries pair a check box with the edits it goes with. The two
 * radio-button choices have no ready-made value kind here, so each supplies its own bind, write
 * and read functions. Bind has to run first, because it fills the button array that the other two
 * share. Read only checks or copies the text and returns a change; no button moves until that
 * change is run.
 */
#include "rules/castle/CastleSettingsElements.h"

#include "forms/Controls.h"

#include <array>
#include <memory>
#include <string>

namespace rules {

namespace {

// CityArmyLimit's `use`: "0" while RdBtnCAL is down, else "1". Reading: an
// integer; 0 puts RdBtnCAL down, 1 RdBtnSAL, any other leaves both as they
// are. A missing or non-integer value fails the element.
settings::CustomValue ArmyLimitChoice()
{
    // The three lambdas each hold this pointer, so the array outlives the function. Its slots are
    // null until bind fills them, so neither write nor a 0 or 1 read may come earlier.
    auto buttons = std::make_shared<std::array<forms::RadioButton *, 2>>();
    return {
        .bind =
            [buttons](forms::Form &form) {
                (*buttons)[0] = &settings::Bind<forms::RadioButton>(form, "RdBtnCAL");
                (*buttons)[1] = &settings::Bind<forms::RadioButton>(form, "RdBtnSAL");
            },
        .write = [buttons]() -> std::optional<std::string> { return (*buttons)[0]->checked() ? "0" : "1"; },
        .read = [buttons](std::optional<std::string_view> text) -> settings::Change {
            if (!text)
                throw settings::BadValue("attribute use is missing");
            const int use = settings::ParseInteger(*text);
            // Also guards the index below: the array has two slots, so a value such as 2 must end
            // here, as a change that does nothing.
            if (use != 0 && use != 1)
                return [] {};
            // The button is looked up now, not when the change runs: 1 picks slot 1, RdBtnSAL. The
            // change keeps a plain pointer, so the form's button must still exist when it runs.
            return [button = (*buttons)[use]] { button->setChecked(true); };
        },
    };
}

// ResINC's `select`: the word of the button that is down, left out while none
// is. Reading: each button is down exactly when the value is its word, so a
// missing value or any other word leaves all three up.
settings::CustomValue ResourceChoice()
{
    // Parallel to kWords: slot k of both arrays describes the same button, so reorder or extend
    // them together.
    static constexpr std::array<const char *, 3> kNames = {"RdBtnCOMResINC", "RdBtnPLYResINC", "RdBtnALLResINC"};
    static constexpr std::array<const char *, 3> kWords = {"COM", "PLY", "ALL"};
    auto buttons = std::make_shared<std::array<forms::RadioButton *, 3>>();
    return {
        .bind =
            [buttons](forms::Form &form) {
                for (std::size_t k = 0; k < kNames.size(); ++k)
                    (*buttons)[k] = &settings::Bind<forms::RadioButton>(form, kNames[k]);
            },
        .write = [buttons]() -> std::optional<std::string> {
            // The first button found down wins, in the order COM, PLY, ALL.
            for (std::size_t k = 0; k < kWords.size(); ++k)
                if ((*buttons)[k]->checked())
                    return kWords[k];
            return std::nullopt;
        },
        .read = [buttons](std::optional<std::string_view> text) -> settings::Change {
            // Copied because a string_view does not keep its characters alive, and the change may
            // run after the source text is gone.
            const std::string word(text.value_or(""));
            return [buttons, word] {
                // The match is exact and case-sensitive: "PLY" sets the slots to up, down, up,
                // while "ply" leaves all three up.
                for (std::size_t k = 0; k < kWords.size(); ++k)
                    (*buttons)[k]->setChecked(word == kWords[k]);
            };
        },
    };
}

}  // namespace

settings::ElementList CastleSettingsElements()
{
    using settings::element;
    using settings::ElementText;
    using settings::flag;
    using settings::text;
    settings::ElementList list;
    // Takes the pointer by value and moves it into the list, so the order of the calls below is
    // the order of the elements.
    auto add = [&list](settings::ElementPtr e) { list.push_back(std::move(e)); };
    // Has no check box: the pair of radio buttons itself decides whether the fixed limits apply.
    add(element("CityArmyLimit", settings::custom("use", ArmyLimitChoice()), text("NCAL", "EdNCArmyLimit"),
                text("BCAL", "EdBCArmyLimit")));
    // A lone number is kept as the element's own text; elements with several numbers name an
    // attribute for each.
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
    // The port column is stored as "dock" here and in FortArchDefend, but as "port" in ResINC.
    add(element("FortArmyDefend", flag("CkBxFortArmyDefend"), text("city", "EdArmyDefCity"),
                text("pass", "EdArmyDefPass"), text("dock", "EdArmyDefPort")));
    add(element("FortArchDefend", flag("CkBxFortArchDefend"), text("city", "EdArchDefCity"),
                text("pass", "EdArchDefPass"), text("dock", "EdArchDefPort")));
    // Check box only: the page has no edit for this multiplier, unlike DefenceToGJ.
    add(element("DefenceToSJ", flag("CkBxDefenceToSJMul")));
    add(element("DefenceToGJ", flag("CkBxDefenceToGJMul"), text(ElementText, "EdDefenceToGJMul")));
    add(element("DefEnhenceMul", flag("CkBxDefEnhenceMul"), text(ElementText, "EdDefEnhenceMul")));
    add(element("DefAtkMul", flag("CkBxDefAtkMul"), text(ElementText, "EdDefAtkMul")));
    add(element("AreaAutoAttack", flag("CkBxAutoAttack")));
    add(element("DestoryCity", flag("CkBxDestoryCity"), text("mul", "EdDestoryCityMul"),
                text("min", "EdDestoryCityMin")));
    add(element("DestoryCapture", flag("CkBxDestoryCapture")));
    add(element("ResINC", flag("CkBxAutoResINC"), settings::custom("select", ResourceChoice()), text("MINC", "EdMINC"),
                text("RINC", "EdRINC"), text("SINC", "EdSINC"), text("EINC", "EdEINC"), text("HINC", "EdHINC"),
                text("city", "EdResINCCity"), text("pass", "EdResINCPass"), text("port", "EdResINCPort")));
    return list;
}

}  // namespace rules
