/*
 * Describes how the page's controls are stored in the settings file, as a list of named elements
 * whose values are tied to controls by name. Plain values use the shared flag, text and index
 * helpers, while an aura's colour and the sixth aura's type have custom values of their own. A
 * custom value is first bound to a form, which fills a slot that its functions share; after that
 * it can be written, or read. Reading checks the text at once but returns the change to the
 * controls as a function, so a bad value throws before that value has altered anything.
 */
#include "rules/shelter/ShelterSettingsElements.h"

#include "common/Commonfunction.h"
#include "forms/Controls.h"
#include "rules/shelter/ShelterPageControls.h"

#include <array>
#include <memory>
#include <string>

namespace rules {

namespace {

// An aura's `Color`: the panel's caption as it stands. Reading: the text
// becomes the caption as written, and the colour of its characters 2 to 7
// (ColourOfText: "#FFF" gives 0x000FFF, "" and "#" give 0) the panel's
// colour, with its text black or white; a character other than a
// hexadecimal digit among them fails the element.
settings::CustomValue ColourCaption(std::string panelName)
{
    // The functions below are made before any form is known, so they share this slot and bind
    // fills it later. It is null until then: bind has to run before write or before the change
    // that read returns.
    auto panel = std::make_shared<forms::Panel *>(nullptr);
    return {
        .bind = [panel, panelName](forms::Form &form) { *panel = &settings::Bind<forms::Panel>(form, panelName); },
        .write = [panel]() -> std::optional<std::string> { return (*panel)->caption(); },
        .read = [panel](std::optional<std::string_view> text) -> settings::Change {
            // A missing attribute is an error, but an empty one is not: it gives an empty caption
            // and colour 0.
            if (!text)
                throw settings::BadValue("attribute Color is missing");
            // An owned copy, because the change may run after the viewed text is gone.
            const std::string caption(*text);
            std::uint32_t colour = 0;
            try {
                // Parsed here and not in the change, so that a wrong digit fails while the panel
                // is still untouched.
                colour = ColourOfText(caption);
            } catch (const common::HexFormatError &bad) {
                // Passes the parser's message on as the error type that this function also uses
                // for a missing attribute.
                throw settings::BadValue(bad.what());
            }
            // The caption is kept as written and not rebuilt from the colour, so "#80ffff" is
            // saved again in lower case although its colour is 0x80FFFF.
            return [panel, caption, colour] {
                (*panel)->setCaption(caption);
                PaintColourPanel(colour, **panel);
            };
        },
        .control = panelName,
    };
}

// GHPlus6's `Type`: "m" while SpBtnMorale is down, else "c". Reading: "c"
// puts SpBtnCommand down, anything else (or nothing) SpBtnMorale; then the
// pair's fonts follow (SpBtnMorale's click handler), whatever
// CkBxMoraleAndCommand says: "c" stays down also while the split is off and
// SpBtnCommand disabled, so the file comes back as it was saved.
settings::CustomValue AuraSixType()
{
    // Slot 0 is SpBtnMorale and slot 1 SpBtnCommand; the index chosen in the change below relies
    // on this order. Both are null until bind runs.
    auto buttons = std::make_shared<std::array<forms::SpeedButton *, 2>>();
    return {
        .bind =
            [buttons](forms::Form &form) {
                (*buttons)[0] = &settings::Bind<forms::SpeedButton>(form, "SpBtnMorale");
                (*buttons)[1] = &settings::Bind<forms::SpeedButton>(form, "SpBtnCommand");
            },
        .write = [buttons]() -> std::optional<std::string> { return (*buttons)[0]->down() ? "m" : "c"; },
        .read = [buttons](std::optional<std::string_view> text) -> settings::Change {
            // The comparison is exact, so "C", an empty text and a missing attribute all choose
            // SpBtnMorale.
            const bool command = text && *text == "c";
            return [buttons, command] {
                (*buttons)[command ? 1 : 0]->setDown(true);
                // Called after the button is set, so the handler sees the new state. It is
                // SpBtnMorale's handler for either choice, and is skipped when none is attached.
                if ((*buttons)[0]->OnClick)
                    (*buttons)[0]->OnClick();
            };
        },
    };
}

}  // namespace

// Each call builds a new list with its own unbound slots. Controls appear only as strings, so the
// compiler does not notice a name that differs from the one in the page's constructor.
settings::ElementList ShelterSettingsElements()
{
    using settings::element;
    using settings::ElementText;
    using settings::flag;
    using settings::index;
    using settings::text;
    settings::ElementList list;
    auto add = [&list](settings::ElementPtr e) { list.push_back(std::move(e)); };
    add(element("BADamage", flag("CkBxBuildingADamage"), text("JL", "EdJLADamage"), text("LN", "EdLNADamage"),
                text("TS", "EdTSADamage")));
    add(element("BARange", flag("CkBxBuildingARange"), text("JL", "EdJLARange"), text("LN", "EdLNARange"),
                text("TS", "EdTSARange")));
    add(element("BCDamage", flag("CkBxBuildingCDamage"), text("ZH", "EdZHCDamage"), text("ZI", "EdZICDamage"),
                text("CS", "EdCSCDamage")));
    // The camp fields are numbered where the counter damage fields are lettered: ZH, ZI and CS are
    // Camp1, Camp2 and Camp3, that is 阵, 砦 and 城塞.
    add(element("CampArmyDefend", flag("CkBxCampArmyDefend"), text("ZH", "EdArmyDefCamp1"),
                text("ZI", "EdArmyDefCamp2"), text("CS", "EdArmyDefCamp3")));
    add(element("CampArmyDining", flag("CkBxCampArmyDining"), text("ZH", "EdArmyDineCamp1"),
                text("ZI", "EdArmyDineCamp2"), text("CS", "EdArmyDineCamp3")));
    add(element("CampArchDefend", flag("CkBxCampArchDefend"), text("ZH", "EdArchDefCamp1"),
                text("ZI", "EdArchDefCamp2"), text("CS", "EdArchDefCamp3")));
    add(element("WallArchDefend", flag("CkBxWallArchDefend"), text("TL", "EdArchDefEarth"),
                text("SQ", "EdArchDefStone")));
    add(element("BuildingTG", flag("CkBxBuildingTG"), text("range", "EdBuildingTGRange"),
                text("effect", "EdBuildingTGEffect"), index("attack", "CbBxBuildingTGAttack")));
    add(element("BuildingJY", flag("CkBxBuildingJY"), text("range", "EdBuildingJYRange"),
                text("effect", "EdBuildingJYEffect")));
    // An element with a single value besides its flag keeps it under ElementText instead of a
    // named attribute.
    add(element("SBRange", flag("CkBxBuildingSBRange"), text(ElementText, "EdBuildingSBRange")));
    add(element("SBProb", flag("CkBxBuildingSBProb"), text(ElementText, "EdBuildingSBProb")));
    add(element("SBEffect", flag("CkBxBuildingSBEffect"), index(ElementText, "CbBxBuildingSBEffect")));
    add(element("SBEffectMax", flag("CkBxBuildingSBEffectMax"), text(ElementText, "EdBuildingSBEffectMax")));
    add(element("CancelDistance", flag("CkBxCancelDistance")));
    add(element("BuildSpeed", flag("CkBxBuildSpeed"), text(ElementText, "EdBuildSpeed")));
    add(element("BuildLimit", flag("CkBxBuildLimit"), text(ElementText, "EdBuildLimitFix")));

    // CkBxGHBase is the one box tied through flagDeriving, as other controls depend on it: it
    // enables GroupBox50 and the six extra auras' boxes.
    add(element("GHBase", settings::flagDeriving("CkBxGHBase"), index("Prop", "CbBxGHBaseProp"),
                text("Range", "EdGHRange"), text("Threshold1", "EdGHThreshold1"), text("Threshold2", "EdGHThreshold2"),
                text("Threshold3", "EdGHThreshold3"), text("Mul", "EdGHBaseMul"), text("Min", "EdGHBaseMin"),
                text("Max", "EdGHBaseMax"), settings::custom("Color", ColourCaption("PnlGHBaseColor"))));
    // The names follow from the number: n = 3 gives GHPlus3 with CkBxGH3, CbBxGH3Prop,
    // EdGH3Threshold and PnlGH3Color. The loop ends at 5 because the sixth aura carries an
    // additional value.
    for (int n = 1; n <= 5; ++n) {
        const std::string k = std::to_string(n);
        add(element("GHPlus" + k, flag("CkBxGH" + k), index("Prop", "CbBxGH" + k + "Prop"),
                    text("Threshold", "EdGH" + k + "Threshold"), text("Mul", "EdGH" + k + "Mul"),
                    text("Min", "EdGH" + k + "Min"), text("Max", "EdGH" + k + "Max"),
                    settings::custom("Color", ColourCaption("PnlGH" + k + "Color"))));
    }
    // Repeats the values of the loop and adds Type, so a value added to the extra auras has to be
    // added in both places.
    add(element("GHPlus6", flag("CkBxGH6"), index("Prop", "CbBxGH6Prop"), text("Threshold", "EdGH6Threshold"),
                text("Mul", "EdGH6Mul"), text("Min", "EdGH6Min"), text("Max", "EdGH6Max"),
                settings::custom("Color", ColourCaption("PnlGH6Color")), settings::custom("Type", AuraSixType())));
    return list;
}

}  // namespace rules
