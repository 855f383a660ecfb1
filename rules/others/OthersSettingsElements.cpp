/*
 * Describes how the other-options page is kept in the settings file, as a list of elements that
 * tie file names to control names. Most elements pair a check box with the fields or combo boxes
 * it governs, and controls are named by string, so the list can be built before a form is at hand.
 * The two event-general spin edits go through boundedNumber, which binds, writes and reads them
 * with its own three callbacks.
 */
#include "rules/others/OthersSettingsElements.h"

#include "forms/Controls.h"
#include "rules/others/OthersPage.h"

#include <algorithm>
#include <string>

namespace rules {

namespace {

using settings::ElementText;
using settings::flag;
using settings::index;
using settings::text;

// An event-general spin edit's value, kept within its bounds both ways: the
// file holds the value the apply would write, which the spin edit then
// shows, and a value from the file is brought into the bounds as the spin
// edit itself does.
settings::FieldPtr boundedNumber(std::string attribute, std::string control)
{
    // The callbacks share this one pointer through the shared_ptr. A plain pointer captured by
    // value would give each callback its own copy, and what bind stores would never reach write
    // and read.
    auto spin = std::make_shared<forms::SpinEdit *>(nullptr);
    settings::CustomValue value;
    // Has to run before write or read: the pointer is null until then and both of them use it
    // unchecked.
    value.bind = [spin, control](forms::Form &form) { *spin = &settings::Bind<forms::SpinEdit>(form, control); };
    // Saving also changes what the page shows: 650 typed into EdSpinEGStart becomes 700 in the
    // control, and 700 is what goes to the file.
    value.write = [spin]() -> std::optional<std::string> {
        (*spin)->clampText();
        // Taken after the clamp, so the text is already within the bounds.
        return (*spin)->text();
    };
    // Parsing happens at once, but the control is touched only when the returned Change is run. A
    // missing attribute throws before this spin edit has been altered.
    value.read = [spin](std::optional<std::string_view> text) -> settings::Change {
        if (!text)
            throw settings::BadValue("the attribute is missing");
        // Kept as an int because the returned closure may run after the text behind the
        // string_view is gone.
        const int read = settings::ParseInteger(*text);
        forms::SpinEdit *target = *spin;
        // An out-of-range number is not refused here; the spin edit pulls it into its bounds, so
        // 900 for EgEnd ends up as 799.
        return [target, read] { target->setValue(read); };
    };
    return settings::custom(std::move(attribute), std::move(value));
}

}  // namespace

// Each control is reached by its name, so the order of elements and attributes need not follow the
// page: RealRandom comes before ShowRate, and High before Medium. A value given with ElementText
// is the element's own text, the others are named attributes.
settings::ElementList OthersSettingsElements()
{
    using settings::element;
    settings::ElementList list;
    // Elements are moved in one at a time; a braced initializer list would have to copy each
    // ElementPtr.
    auto add = [&list](settings::ElementPtr e) { list.push_back(std::move(e)); };
    // Random mode, duels and debates.
    add(element("RealRandom", flag("CkBxRealRandom")));
    add(element("ShowRate", flag("CkBxShowRate")));
    add(element("PerfectRate", flag("CkBxPerfectRate")));
    add(element("DTCapture", flag("CkBxDTCapture"), text(ElementText, "EdDTCapture")));
    add(element("DTDeath", flag("CkBxDTDeath"), text("High", "EdDTDeathHigh"), text("Medium", "EdDTDeathMedium")));
    add(element("DTMorale", flag("CkBxDTMorale"), text("Win", "EdDTMoraleWin"), text("Lost", "EdDTMoraleLost"),
                text("Req", "EdDTMoraleReq"), text("Ref", "EdDTMoraleRef")));
    add(element("SZOption", flag("CkBxSZOption")));
    add(element("SZShowCard", flag("CkBxSZShowCard")));
    // Extension support.
    add(element("EventGeneral", flag("CkBxEventGeneral"), boundedNumber("EgStart", "EdSpinEGStart"),
                boundedNumber("EgEnd", "EdSpinEGEnd")));
    add(element("ExpandGeneral", flag("CkBxExpandGeneral")));
    add(element("ExpandTreasure", flag("CkBxExpandTreasure")));
    add(element("GeneralIntro", flag("CkBxGeneralIntro"), text(ElementText, "EdGeneralIntro")));
    add(element("TreasureIntro", flag("CkBxTreasureIntro"), text(ElementText, "EdTreasureIntro")));
    add(element("SpecialPhoto", flag("CkBxSpecialPhotoExpand")));
    // The file's name differs from the control's here, as it does for SpecialPhoto and the two
    // AISoldierLimit elements, so neither can be derived from the other.
    add(element("TreasurePicture", flag("CkBxTreasureCGExpand"), text(ElementText, "EdTreasureCGExpand")));
    add(element("FamousRemark", flag("CkBxFamousRemark"), text(ElementText, "EdFamousRemark")));
    add(element("EndlessGame", flag("CkBxEndlessGame")));
    add(element("AvailableYear", flag("CkBxAvailableYear")));
    add(element("RemoveSpecial", flag("CkBxRemoveSpecial")));
    add(element("SpecialKidney", flag("CkBxSpecialKidney")));
    // A combo box is stored by index, so the order of its items is part of the file's meaning: 0
    // is 默认有效 and 3 is 禁用无效.
    add(element("UseEditedData", flag("CkBxUseEditedData"), index(ElementText, "CbBxUseEditedData")));
    add(element("UseDefaultCName", flag("CkBxUseDefaultCName")));
    add(element("NGContribution", flag("CkBxNGContribution"), text("Contribution1", "EdNGContribution1"),
                text("Contribution2", "EdNGContribution2")));
    // Uprisings.
    add(element("RebellionCond", flag("CkBxRebellionCond"), text(ElementText, "EdRebellionCond")));
    add(element("NoRebellion", flag("CkBxNoRebellion")));
    add(element("RebellionArmy", flag("CkBxRebellionArmy"), text(ElementText, "EdRebellionArmy")));
    // Geranal1 is the foreign peoples' count (1 to 6) and Geranal2 the bandits' (1 to 16). The
    // spelling is part of the file format; another one would not match files already written.
    add(element("RebellionGeneral", flag("CkBxRebellionGeneral"), text("Geranal1", "EdRebellionGeneral1"),
                text("Geranal2", "EdRebellionGeneral2")));
    // L stands for the land lists and S for the ship lists, with 1 to 5 following the page's
    // columns. Index 5 exists only in TypeL5, whose list has the extra item 随机.
    add(element(
        "RebellionType", flag("CkBxRebellionType"), index("TypeL1", "CbBxRebellionTL1"),
        index("TypeL2", "CbBxRebellionTL2"), index("TypeL3", "CbBxRebellionTL3"), index("TypeL4", "CbBxRebellionTL4"),
        index("TypeL5", "CbBxRebellionTL5"), index("TypeS1", "CbBxRebellionTS1"), index("TypeS2", "CbBxRebellionTS2"),
        index("TypeS3", "CbBxRebellionTS3"), index("TypeS4", "CbBxRebellionTS4"), index("TypeS5", "CbBxRebellionTS5")));
    // AI.
    add(element("AIAtkAndTrans", flag("CkBxAIAtkAndTrans")));
    add(element("AIArmyPolicy", flag("CkBxAIArmyPolicy"), index(ElementText, "CbBxAIArmyPolicy")));
    add(element("AISoldierLimitAtk", flag("CkBxAILimitSoldierAtk"), text(ElementText, "EdAILimitSoldierAtk")));
    add(element("AISoldierLimitDef", flag("CkBxAILimitSoldierDef"), text(ElementText, "EdAILimitSoldierDef")));
    add(element("AIEatDayAtk", flag("CkBxAIEatDayAtk"), text(ElementText, "EdAIEatDayAtk")));
    // The same box and field that TOthersPage::AIDefenceFood reads, so a loaded value also reaches
    // the users of that source.
    add(element("AIEatDayDef", flag("CkBxAIEatDayDef"), text(ElementText, "EdAIEatDayDef")));
    add(element("LeaderAI", flag("CkBxLeaderAI")));
    add(element("AISpecialCity", flag("CkBxAISpecialCity")));
    add(element("AIAbandonPort", flag("CkBxAIAbandonPort")));
    add(element("AIUseReactFeature", flag("CkBxAIUseReactFeature")));
    add(element("AINotPointAtPlayer", flag("CkBxAINotPointAtPlayer")));
    add(element("AISearchAndHire", flag("CkBxAISearchAndHire")));
    add(element("AINotReleaseCaptive", flag("CkBxAINotReleaseCaptive")));
    return list;
}

}  // namespace rules
