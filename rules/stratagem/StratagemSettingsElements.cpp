/*
 * Builds the list that ties each stratagem rule's element in the settings file to the page
 * controls holding its values. An element starts with the flag of its check box, followed by the
 * fields for its edits, lists or tables, if it has them. Nothing is read or written here: the
 * functions only assemble descriptions and hand them to the caller. Controls are named by strings,
 * so the compiler won't notice when a control is renamed in TStratagemPageControls and not here.
 */
#include "rules/stratagem/StratagemSettingsElements.h"

#include <utility>
#include <vector>

namespace rules {

namespace {

using settings::ElementText;
using settings::flag;
using settings::index;
using settings::text;

// FireTrapDamage: DamageA0, DamageB0, DamageA1, … DamageB6, the rows of VLEFDA
// and VLEFDB in step.
settings::ElementPtr FireTrapElement()
{
    std::vector<settings::FieldPtr> fields;
    fields.push_back(flag("CkBxFireTrapDamage"));
    for (int i = 0; i <= 6; ++i) {
        // Equal bounds make each call cover one row, which lets A and B alternate; a single call
        // over 0 to 6 would put all seven A values before the first B. With the flag this gives 1
        // + 7 * 2 = 15 fields.
        fields.push_back(settings::cells("DamageA", "", i, i, "VLEFDA"));
        fields.push_back(settings::cells("DamageB", "", i, i, "VLEFDB"));
    }
    return std::make_unique<settings::TableElement>("FireTrapDamage", std::move(fields));
}

}  // namespace

settings::ElementList StratagemSettingsElements()
{
    using settings::element;
    settings::ElementList list;
    // Takes the element by value and moves it into the list, so ownership passes to the list.
    auto add = [&list](settings::ElementPtr e) { list.push_back(std::move(e)); };
    add(element("StraHitsLL", flag("CkBxStraHitsLL"), text(ElementText, "EdStraHitsLL")));
    add(element("StraHitsUL", flag("CkBxStraHitsUL"), text(ElementText, "EdStraHitsUL")));
    add(element("StraHitsToEx", flag("CkBxStraHitsToEx"), text(ElementText, "EdStraHitsToEx")));
    add(element("StraFireHitsPlus1", flag("CkBxStraFireHitsPlus1")));
    add(element("StraFireHitsPlus2", flag("CkBxStraFireHitsPlus2")));
    // Both bounds count: 0 to 8 are nine cells, one for each of the table's rows 1-9.
    add(element("StraPoint", flag("CkBxStraPoint"), settings::cells("Stra", "", 0, 8, "VLEStraPoint")));
    add(element("StraRange", flag("CkBxStraRange"), settings::cells("Range", "", 0, 8, "VLEStraRange")));
    add(element("RemoteFire", flag("CkBxFarFireRange"), text(ElementText, "EdFarFireRange")));
    add(element("StraNHNoLimit", flag("CkBxStraNHNoLimit")));
    // Seven items, as many as formStatusNames() returns; item i is troop status i + 1.
    add(element("CalmStatus", flag("CkBxCalmStatus"), settings::bits(ElementText, "CkLstCalmStatus", 7)));
    add(element("StraFBDamage", flag("CkBxStraFBDamage"), text(ElementText, "EdStraFBDamage")));
    add(element("StraFBMorale", flag("CkBxStraFBMorale"), text(ElementText, "EdStraFBMorale")));
    add(element("StraFBStatus", flag("CkBxStraFBStatus"), index("stat", "CbBxStraFBStat"),
                text("prob", "EdStraFBProb")));
    // Twenty items, terrain types 0 to 19; unlike the status list, item and type number are equal
    // here.
    add(element("StraFBArea", flag("CkBxStraFBArea"), settings::bits(ElementText, "CkLstStraFBArea", 20)));
    add(element("FireBaseDamage", flag("CkBxFireBaseDamage"), text("DamageA", "EdFireBaseDamageA"),
                text("DamageB", "EdFireBaseDamageB")));
    add(element("FireTechDamage", flag("CkBxFireTechDamage"), text("DamageA", "EdFireTechDamageA"),
                text("DamageB", "EdFireTechDamageB")));
    add(FireTrapElement());
    add(element("FireDamageReduce1", flag("CkBxFireDamageReduce1"), text(ElementText, "EdFireDamageReduce1")));
    // Two values besides the flag: the combo's choice under a name of its own, the edit as the
    // element's text.
    add(element("FireDamageReduce2", flag("CkBxFireDamageReduce2"), index("Property", "CbBxFireDamageReduce2"),
                text(ElementText, "EdFireDamageReduce2")));
    add(element("HQExtend", flag("CkBxHQExtend"), text("HQ1", "EdHQExtend1"), text("HQ2", "EdHQExtend2"),
                text("HQ3", "EdHQExtend3")));
    add(element("HZExtend", flag("CkBxHZExtend"), text("HZ1", "EdHZExtend1"), text("HZ2", "EdHZExtend2")));
    add(element("StoneDamage", flag("CkBxStoneDamage"), text("DamageA", "EdStoneDamageA"),
                text("DamageB", "EdStoneDamageB")));
    add(element("ThunderDamage", flag("CkBxThunderDamage"), text("DamageA", "EdThunderDamageA"),
                text("DamageB", "EdThunderDamageB")));
    // The remaining fire elements come after stone and thunder, so the list doesn't follow the
    // page's grouping.
    add(element("FireChaos", flag("CkBxFireChaos"), text("YHZ", "EdFireChaosYHZ"), text("HC", "EdFireChaosHC")));
    add(element("FireChaosYHQ", flag("CkBxFireChaosYHQ")));
    add(element("FireDeath", flag("CkBxFireDeath"), text("NDM", "EdFireDeathNDM"), text("HDM", "EdFireDeathHDM")));
    add(element("FireInjure", flag("CkBxFireInjure"), text(ElementText, "EdFireInjure")));
    return list;
}

}  // namespace rules
