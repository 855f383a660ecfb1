#include "rules/army/ArmySettingsElements.h"

namespace rules {

settings::ElementList ArmySettingsElements()
{
    using settings::element;
    using settings::ElementText;
    using settings::flag;
    using settings::index;
    using settings::text;
    settings::ElementList list;
    auto add = [&list](settings::ElementPtr e) { list.push_back(std::move(e)); };
    // " 部队容量规则 "
    add(element("ArmyMandatory", flag("CkBxArmyMandatory"), text(ElementText, "EdArmyMandatory")));
    add(element("ArmyInnovation", flag("CkBxArmyInnovation"), text(ElementText, "EdArmyInnovation")));
    add(element("AMLimit", flag("CkBxAMLimit"), text(ElementText, "EdAMLimit")));
    add(element("ARLimit", flag("CkBxARLimit"), text(ElementText, "EdARLimit")));
    add(element("TSLimit", flag("CkBxTSLimit"), text(ElementText, "EdTSLimit")));
    add(element("TEqLimit", flag("CkBxTEqLimit"), text(ElementText, "EdTEqLimit")));
    add(element("TMLimit", flag("CkBxTMLimit"), text(ElementText, "EdTMLimit")));
    add(element("TRLimit", flag("CkBxTRLimit"), text(ElementText, "EdTRLimit")));
    // " 部队耗粮规则 "
    add(element("SoldierEat", flag("CkBxSoldierEat"), text(ElementText, "EdSoldierEat")));
    add(element("TransmitEatNoHalf", flag("CkBxTransmitEatNoHalf")));
    add(element("FortEat", flag("CkBxFortEatRate"), text(ElementText, "EdFortEatRate")));
    add(element("HorseEat", flag("CkBxHorseEatRate"), text(ElementText, "EdHorseEatRate")));
    add(element("Logistic", flag("CkBxLogistic"), text("range", "EdLogisticRange"), text("remain", "EdLogisticRemain"),
                text("rate", "EdLogisticRate")));
    // " 部队气力规则 ": the split (its click handler derives the morale/command
    // pair again after every load), morale, command.
    add(element("MoraleAndCommand", settings::flagDeriving("CkBxMoraleAndCommand")));
    add(element("MoraleText", flag("CkBxMoraleText"), text(ElementText, "EdMoraleText")));
    add(element("MoraleLimit", flag("CkBxMoraleLimit"), text(ElementText, "EdMoraleLimit"),
                text("tech", "EdMoraleLimitT")));
    add(element("MoraleInc", flag("CkBxMoraleInc"), text("attack", "EdMoraleIncA"), text("burst", "EdMoraleIncB"),
                text("destroy", "EdMoraleIncD")));
    add(element("MoraleDecTurn", flag("CkBxMoraleDecTurn"), text("rate", "EdMoraleDecTurnRate"),
                text("begin", "EdMoraleDecTurnBegin"), text("limit", "EdMoraleDecTurnLimit")));
    add(element("MoraleDecSeason", flag("CkBxMoraleDecSeason"), text("winter", "EdMoraleDecWinter"),
                text("winter-y", "EdMoraleDecWinterY"), text("summer", "EdMoraleDecSummer"),
                text("summer-y", "EdMoraleDecSummerY")));
    add(element("MoraleDecLandform", flag("CkBxMoraleDecLandform"), text("fire", "EdMoraleDecInFire"),
                text("landform", "EdMoraleDecLandform"), settings::bits("area", "CkLstMoraleDecArea", 20)));
    add(element("MoraleDecLogistic", flag("CkBxMoraleDecLogistic"), text("nof", "EdMoraleDecNoFood"),
                text("nol", "EdMoraleDecNoLogistic")));
    add(element("CommandText", flag("CkBxCommandText"), text(ElementText, "EdCommandText")));
    add(element("CommandLimit", flag("CkBxCommandLimit"), text(ElementText, "EdCommandLimit")));
    add(element("CommandRecover", flag("CkBxCommandRecover"), text(ElementText, "EdCommandRecover"),
                index("attr", "CbBxCommandRecoverAttr")));
    add(element("CommandInitial", flag("CkBxCommandInitial"), text(ElementText, "EdCommandInitial"),
                text("tech", "EdCommandInitialT"), text("build", "EdCommandInitialB"),
                index("attr", "CbBxCommandInitialAttr"), text("morale", "EdCommandInitialM")));
    return list;
}

}  // namespace rules
