/*
 * Builds the list that ties the tactics page's controls to named elements of the settings file. An
 * entry usually pairs the check box that switches a rule on with the fields holding its
 * parameters, each naming a control by its string name. Nothing touches the form while the list is
 * built: the names are resolved when the elements are bound, and a wrong name throws there. Values
 * that no ready field kind covers, a pair of radio buttons and the grid of counter factors, get
 * their own builders ahead of the list. Element and attribute names are the keys of the file, so
 * renaming one cuts the link to settings already saved.
 */
#include "rules/tactics/TacticsSettingsElements.h"

#include "forms/Controls.h"

#include <string>

namespace rules {

namespace {

using settings::ElementText;
using settings::flag;
using settings::index;
using settings::text;

// An element text choosing one of two radio buttons: "1" while `second` is
// checked, else "0" (HitsPlusToEx, ForestNoAtk). Reading: an integer; 1
// checks `second`, any other `first`.
settings::FieldPtr RadioChoice(const char *first, const char *second)
{
    // The bind, write and read closures outlive this function, so they share the two pointers
    // through a shared_ptr. Bind fills the pair, and the other two may run only after it.
    struct Buttons {
        forms::RadioButton *first = nullptr, *second = nullptr;
    };
    auto buttons = std::make_shared<Buttons>();
    settings::CustomValue value;
    value.bind = [buttons, first, second](forms::Form &form) {
        buttons->first = &settings::Bind<forms::RadioButton>(form, first);
        buttons->second = &settings::Bind<forms::RadioButton>(form, second);
    };
    // Only the second button is asked, so "0" is also written when neither is checked.
    value.write = [buttons]() -> std::optional<std::string> { return buttons->second->checked() ? "1" : "0"; };
    value.read = [buttons](std::optional<std::string_view> text) -> settings::Change {
        // Throwing here, before any change is returned, leaves both buttons as they were.
        if (!text)
            throw settings::BadValue("the element's text is missing");
        // The text is parsed now and the button is set later, in the returned change. For example
        // "1" picks the second button, "0" and "7" pick the first, and "x" throws BadValue.
        const bool chooseSecond = settings::ParseInteger(*text) == 1;
        return [buttons, chooseSecond] { (chooseSecond ? buttons->second : buttons->first)->setChecked(true); };
    };
    return settings::custom(ElementText, std::move(value));
}

// One cell of GridArmyVsArmy as the attribute AvsA<column><row>, its text unchanged.
settings::FieldPtr CounterCell(int column, int row)
{
    // The column comes before the row, so column 2, row 7 is "AvsA27", while kArmyVsArmyDefaults
    // is indexed row first. The names are unambiguous only while both numbers have a single digit.
    return settings::gridCell("AvsA" + std::to_string(column) + std::to_string(row), "GridArmyVsArmy", column, row);
}

// Made directly as a TableElement because its fields are collected in a loop.
settings::ElementPtr CounterElement()
{
    // The flag, where the factors apply, then the 64 factors column by column.
    std::vector<settings::FieldPtr> fields;
    fields.push_back(flag("CkBxArmyVsArmy"));
    fields.push_back(index("scen", "CbBxArmyVsArmyScen"));
    // Both loops start at 1 since row 0 and column 0 hold the kind names. The fields run AvsA11,
    // AvsA12 up to AvsA18, then AvsA21, and end with AvsA88.
    for (int c = 1; c <= 8; ++c)
        for (int r = 1; r <= 8; ++r)
            fields.push_back(CounterCell(c, r));
    return std::make_unique<settings::TableElement>("ArmyVsArmy", std::move(fields));
}

}  // namespace

settings::ElementList TacticsSettingsElements()
{
    using settings::element;
    // Elements stay in the order they are added. In BaseHits the cells call yields the attributes
    // Atk0 to Atk31, and Atk0 stands for data row 1 of the value list; the empty row after the 32
    // tactics is not stored.
    settings::ElementList list;
    auto add = [&list](settings::ElementPtr e) { list.push_back(std::move(e)); };
    // Success rates and critical hits.
    add(element("BaseHits", flag("CkBxAtkBHits"), settings::cells("Atk", "", 0, 31, "VLEAtkBHits")));
    add(element("HitsLowerLmt", flag("CkBxAtkHitsLL"), text(ElementText, "EdAtkHitsLL")));
    add(element("HitsUpperLmt", flag("CkBxAtkHitsUL"), text(ElementText, "EdAtkHitsUL")));
    // A combo box is stored as its item index, not its caption, so reordering the items of such a
    // list changes what a saved file means.
    add(element("HitsPlusLv", flag("CkBxAtkHitsPlusLv"), index("lv", "CbBxAtkHitsPlusLv"),
                text("unit", "EdAtkHitsPlusLv")));
    add(element("HitsPlusAttr", flag("CkBxAtkHitsPlusAttr"), index("attr", "CbBxAtkHitsPlusAttr"),
                text("higher", "EdAtkHitsPlusAttrH"), text("lower", "EdAtkHitsPlusAttrL")));
    // The radio choice takes the element's text, so the number beside it has to be an attribute.
    add(element("HitsPlusToEx", flag("CkBxAtkHitsToEx"), RadioChoice("RdBtnAtkHitsToExA", "RdBtnAtkHitsToExB"),
                text("toEx", "EdAtkHitsToEx")));
    add(element("BaseBurst", flag("CkBxAtkBBurst"), text(ElementText, "EdAtkBBurst")));
    add(element("BurstPlus1", flag("CkBxAtkBurstPlus1"), text(ElementText, "EdAtkBurstPlus1")));
    add(element("BurstPlus2", flag("CkBxAtkBurstPlus2"), index("attr", "CbBxAtkBurstPlus2Attr"),
                text("threshold", "EdAtkBurstPlus2Threshold"), text("mul", "EdAtkBurstPlus2Mul")));
    add(element("BurstPlus3", flag("CkBxAtkBurstPlus3"), text("QM", "EdAtkBurstPlus3QM"),
                text("ZJ", "EdAtkBurstPlus3ZJ"), text("YW", "EdAtkBurstPlus3YW")));
    add(element("BurstPlus4", flag("CkBxAtkBurstPlus4"), text("threshold", "EdAtkBurstPlus4Threshold"),
                text("mul", "EdAtkBurstPlus4Mul")));
    // Damage, assist attacks and capture.
    add(element("NewDamage", flag("CkBxNewDamageRule"), text("ratio", "EdGlobalDamageRatio"),
                text("slope", "EdGlobalDamageSlope"), text("floor", "EdGlobalDamageFloor"),
                text("normal-attack", "EdNormalAtk"), text("range-reduce", "EdRangeDamageReduce"),
                settings::cells("Landform", "", 0, 31, "VLEBattleFrontWidth")));
    // The third key is YZ here but YW in BurstPlus3; the two are not interchangeable.
    add(element("HelpAttack", flag("CkBxHelpAttack"), text("ZJ", "EdHelpAttackZJ"), text("QM", "EdHelpAttackQM"),
                text("YZ", "EdHelpAttackYZ")));
    add(element("HelpAttackNoHalf", flag("CkBxHelpAttackNoHalf")));
    add(element("HelpAttackNoBase", flag("CkBxHelpAttackNoBase")));
    add(element("ExerPlus", flag("CkBxExerPlus"), text(ElementText, "EdExerPlus")));
    add(element("ElitePlus", flag("CkBxElitePlus"), text(ElementText, "EdElitePlus")));
    // The keys differ from the control names: SPEQ belongs to the edit ending in Normal, SPWP to
    // the one ending in Weapon.
    add(element("SLadderPlus", flag("CkBxSLadderPlus"), text("SPEQ", "EdSLadderPlusNormal"),
                text("SPWP", "EdSLadderPlusWeapon")));
    add(element("ArrowShield", flag("CkBxArrowShield"), text(ElementText, "EdArrowShield")));
    add(element("BigShield", flag("CkBxBigShield"), text(ElementText, "EdBigShield")));
    add(element("QATactisDamage", flag("CkBxQATactisDamage"), text("Rate1", "EdQATactisDamageRate1"),
                text("Rate2", "EdQATactisDamageRate2")));
    add(element("QATech3Status", flag("CkBxQATech3Status"), index("status", "CbBxQATech3Status"),
                text("prob", "EdQATech3Prob"), text("turn", "EdQATech3Turn")));
    // Two combo boxes are easily swapped here: "general" stores the Filter list and "scen" the
    // Scen list.
    add(element("DamagePlus", flag("CkBxDamagePlus"), index("attr", "CbBxDamagePlusAttr"),
                text("threshold", "EdDamagePlusThreshold"), text("mul", "EdDamagePlusMul"),
                index("general", "CbBxDamagePlusFilter"), index("scen", "CbBxDamagePlusScen")));
    add(element("BurstDamage", flag("CkBxBurstDamage"), text("army", "EdBurstDamage2Army"),
                text("arch", "EdBurstDamage2Arch")));
    add(element("ReflectDamage", flag("CkBxReflectDamage"), text("tactis", "EdReflectDamage2Tactis"),
                text("normal", "EdReflectDamage2Normal")));
    add(element("CoAtk", flag("CkBxCoAtk"), text(ElementText, "EdCoAtk")));
    add(element("HardDec", flag("CkBxHardDec"), text(ElementText, "EdHardDec")));
    add(element("TSvsJD", flag("CkBxTSvsJD"), text(ElementText, "EdTSvsJD")));
    add(element("JLvsJD", flag("CkBxJLvsJD"), text(ElementText, "EdJLvsJD")));
    add(element("QBvsSS", flag("CkBxQBvsSS"), text(ElementText, "EdQBvsSS")));
    add(element("QBvsJD", flag("CkBxQBvsJD"), text(ElementText, "EdQBvsJD")));
    // The only entry not made by element(); it holds 66 fields, the flag, the scope index and 64
    // factors.
    add(CounterElement());
    add(element("CaptureBase", flag("CkBxCaptureBase"), text(ElementText, "EdCaptureBase")));
    add(element("CaptureNoHalf", flag("CkBxCaptureNoHalf")));
    // The unit-type sheets.
    add(element("SpecialKillPlus", flag("CkBxSpecialKillPlus"), text("Burst", "EdSpecialKillBurst"),
                text("HDM", "EdSpecialKillHDM")));
    add(element("SpecialKillBase", flag("CkBxSpecialKillBase"), text("Base1", "EdSpecialKillBase1"),
                text("Base2", "EdSpecialKillBase2")));
    add(element("SpecialPKWithoutCond", flag("CkBxSpecialPKWithoutCond")));
    add(element("SpecialPKBase", flag("CkBxSpecialPKBase"), text(ElementText, "EdSpecialPKBase")));
    add(element("ForestNoAtk", flag("CkBxForestNoAtk"), RadioChoice("RdBtnForestNoAtkNU", "RdBtnForestNoAtkAll")));
    add(element("SpecialInjBurst", flag("CkBxSpecialInjBurst"), text(ElementText, "EdSpecialInjBurst")));
    add(element("SpecialInjBase", flag("CkBxSpecialInjBase"), text("Base1", "EdSpecialInjBase1"),
                text("Base2", "EdSpecialInjBase2"), text("Base3", "EdSpecialInjBase3")));
    add(element("SpecialCapJI", flag("CkBxSpecialCapJI"), text(ElementText, "EdSpecialCapJI")));
    add(element("QLevel3Chaos", flag("CkBxQLevel3Chaos"), index("status", "CbBxQLevel3Status"),
                text("base", "EdQLevel3ChaosBase"), text("burst", "EdQLevel3ChaosBurst")));
    add(element("QLevel2Chaos", flag("CkBxQLevel2Chaos"), index("status", "CbBxQLevel2Status"),
                text("base", "EdQLevel2ChaosBase"), text("burst", "EdQLevel2ChaosBurst")));
    add(element("SameSpread", flag("CkBxSameSpread")));
    // The tech index is an attribute and the edit is the element's text.
    add(element("HorseCharge", flag("CkBxHorseCharge"), index("tech", "CbBxHorseChargeTech"),
                text(ElementText, "EdHorseCharge")));
    add(element("HorseReaction", flag("CkBxHorseReaction"), index("tech", "CbBxHorseReactionTech")));
    add(element("SpecAreaAllowed", flag("CkBxSpecAreaAllowed")));
    add(element("NoShipInStream", flag("CkBxNoShipInStream")));
    add(element("NoBoatInSea", flag("CkBxNoBoatInSea")));
    // The file's key is spelled Navi while the control is spelled Navy; both spellings have to
    // stay as they are.
    add(element("NaviFreeAdv", flag("CkBxNavyFreeAdv")));
    // This flag derives: its afterLoad() runs the box's OnClick, so that the boxes depending on
    // CkBxNavyFree follow the loaded state. A plain flag would set the check mark without that
    // step.
    add(element("NaviFree", settings::flagDeriving("CkBxNavyFree")));
    return list;
}

}  // namespace rules
