/*
 * Builds the ordered list of elements that carry the army page's controls to and from the settings
 * file. Most entries join a check box with text, index or cell fields that are found by control
 * name; the troop-status list, the formula's radio pair and the morale/command split have code of
 * their own. These keep pointers taken in bind, so bind has to run before they read or write. The
 * status and formula readers parse first and return changes, and the controls are touched only
 * when those changes run.
 */
#include "rules/army/ArmySettingsElements.h"

#include "common/Commonfunction.h"
#include "forms/Ui.h"
#include "rules/army/ArmyPage.h"
#include "rules/army/StatusForm.h"

#include <array>
#include <charconv>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace rules {

namespace {

// The troop statuses: one child "Status<row>" per row, with the row's name,
// check mark and its sub-items 1 to 8 as "prop<j>" (the description is not
// stored: the reader describes the mask again). A missing child leaves its
// row; a missing prop becomes the empty text; a mask that is no number is
// described as "无". Rows whose name or check mark change run the list's
// change handler, which keeps rows 0 and 1 checked and copies the names to
// the other pages' status choices.
class ArmyStatusElement : public settings::Element {
public:
    ArmyStatusElement() : Element("ArmyStatus") {}

    void bind(forms::Form &form) override
    {
        // The addresses are kept for later reads and writes, so the form must outlive this
        // element. On a form that is not a TArmyPage, page_ is null and apply leaves out the
        // change handler.
        list_ = &settings::Bind<forms::ListView>(form, "LstVwStatus");
        page_ = dynamic_cast<TArmyPage *>(&form);
    }

    void write(settings::ElementWriter &out) const override
    {
        // Both buffers start with a fixed prefix and the number is written right behind it, at
        // offset 6 for "Status" and 4 for "prop", so only the digits change from turn to turn.
        // std::to_chars adds no terminating zero, hence the views are cut at end: row 3 gives
        // "Status3".
        char childName[32] = "Status", prop[32] = "prop";
        for (int r = 0; r < list_->count(); ++r) {
            const forms::ListItem &item = list_->item(r);
            const char *end = std::to_chars(childName + 6, std::end(childName), r).ptr;
            settings::ElementWriter child =
                out.child(std::string_view(childName, static_cast<std::size_t>(end - childName)));
            child.attribute("name", item.Caption);
            child.attribute("enable", item.Checked ? "true" : "false");
            // Starts behind the description in sub-item 0. A row whose sub-items are empty or hold
            // just the description writes no prop at all.
            for (std::size_t j = 1; j < item.SubItems.size(); ++j) {
                end = std::to_chars(prop + 4, std::end(prop), j).ptr;
                child.attribute(std::string_view(prop, static_cast<std::size_t>(end - prop)), item.SubItems[j]);
            }
        }
    }

    settings::Changes read(const settings::ElementReader &in) const override
    {
        // props[k] takes the attribute prop<k+1> and goes to sub-item k + 1, so props[3] is the
        // mask and props[4] to props[7] are the per-turn changes.
        struct RowValues {
            std::string name;
            bool checked = false;
            std::array<std::string, 8> props;
        };
        static const std::array<std::string, 8> propNames = {"prop1", "prop2", "prop3", "prop4",
                                                             "prop5", "prop6", "prop7", "prop8"};
        // One slot for each row. A slot that stays empty tells apply that the file had no child
        // for the row, which differs from a child whose props are all missing: that one empties
        // the texts.
        std::vector<std::optional<RowValues>> rows(StatusRows);
        // The first child of each row counts.
        for (const settings::ElementReader &child : in.children()) {
            // rowOf returns only values below StatusRows, so the index is in range. Foreign names
            // and repeated rows are passed over before their attributes are read, so a second
            // "Status2" without a name does not fail the element.
            const std::optional<std::size_t> r = rowOf(child.name());
            if (!r || rows[*r])
                continue;
            RowValues values;
            const auto name = child.attribute("name");
            // The name is the one attribute that has to be there. The throw comes while the rows
            // are still being gathered, so none of this element's rows has been changed by then.
            if (!name)
                throw settings::BadValue(std::string(child.name()) + " has no name");
            values.name = std::string(*name);
            const auto enable = child.attribute("enable");
            // Only the exact text "true" checks the row; "True", "1" or a missing attribute leave
            // it unchecked.
            values.checked = enable && *enable == "true";
            for (std::size_t j = 0; j < values.props.size(); ++j) {
                const auto prop = child.attribute(propNames[j]);
                values.props[j] = prop ? std::string(*prop) : std::string();
            }
            rows[*r] = std::move(values);
        }
        // Moved in: a list of changes given by braces would copy the rows.
        settings::Changes changes;
        // The closure owns copies of the texts, so it does not depend on the reader when it runs.
        // It does hold this, so the element has to live until the change has been applied.
        changes.emplace_back([this, rows = std::move(rows)] { apply(rows); });
        return changes;
    }

private:
    // The row r of a child named "Status<r>" (r in decimal as written, below
    // StatusRows); nullopt for any other name.
    static std::optional<std::size_t> rowOf(std::string_view name)
    {
        // A name shorter than six characters gives a shorter piece here and fails the comparison,
        // so the substr(6) below cannot throw.
        if (name.substr(0, 6) != "Status")
            return std::nullopt;
        const std::string_view digits = name.substr(6);
        // Each row has exactly one spelling: "Status0" passes, while "Status", "Status00" and
        // "Status07" do not. The limit of three digits keeps the sum below at 999 or less, so it
        // cannot overflow.
        if (digits.empty() || digits.size() > 3 || (digits.size() > 1 && digits[0] == '0'))
            return std::nullopt;
        std::size_t r = 0;
        for (char c : digits) {
            if (c < '0' || c > '9')
                return std::nullopt;
            r = r * 10 + static_cast<std::size_t>(c - '0');
        }
        // This keeps the caller's index inside its vector. "Status12" adds up to 1 * 10 + 2 = 12
        // and is refused, as is "Status7", because the last row is 6.
        if (r >= static_cast<std::size_t>(StatusRows))
            return std::nullopt;
        return r;
    }

    // Writes the parsed rows into the list and renews the descriptions. It is a template because
    // RowValues is local to read and cannot be named here.
    template <class Rows> void apply(const Rows &rows) const
    {
        // The dialog describes masks from its captions alone: one serves every load.
        if (!describer_)
            describer_ = std::make_unique<const TStatusForm>();
        const TStatusForm &describer = *describer_;
        // The list may hold fewer rows than StatusRows, so both limits count.
        for (int r = 0; r < StatusRows && r < list_->count(); ++r) {
            // A copy is edited and stored back in one step further down, so the list does not show
            // a half-changed row.
            forms::ListItem item = list_->item(r);
            bool named = false;
            if (const auto &values = rows[static_cast<std::size_t>(r)]) {
                // Compared before the two assignments below; after them the values would be equal
                // and the change handler would not run.
                named = item.Caption != values->name || item.Checked != values->checked;
                item.Caption = values->name;
                item.Checked = values->checked;
                // Nine sub-items result, the description and the eight props. Surplus ones are
                // dropped and missing ones are added, so the loop below can index without a check.
                item.SubItems.resize(1 + values->props.size());
                for (std::size_t j = 0; j < values->props.size(); ++j)
                    item.SubItems[j + 1] = values->props[j];
            }
            // A row that the file leaves out may have no sub-items, and the description needs slot
            // 0.
            if (item.SubItems.empty())
                item.SubItems.resize(1);
            // This also runs for rows without a child, from the mask they already hold. A row with
            // fewer than five sub-items has no mask and passes an empty text. A parse failure is
            // caught for each row, so one bad mask does not stop the rows after it.
            try {
                item.SubItems[0] = describer.GetStatusDescription(
                    common::StrToInt(item.SubItems.size() > 4 ? item.SubItems[4] : std::string()));
            } catch (const std::runtime_error &) {
                item.SubItems[0] = "无";
            }
            list_->mutableItem(r) = std::move(item);
            // Called after the row is stored, because the handler gets only the row number and the
            // new name and check mark have to be in the list by then.
            if (named && page_)
                page_->LstVwStatusChange(r);
            // Pending window messages are handled between rows, so other handlers can run here
            // while later rows still hold their old values.
            forms::ui().processMessages();
        }
    }

    forms::ListView *list_ = nullptr;
    TArmyPage *page_ = nullptr;
    // Built at the first apply and kept. It is mutable because read and apply are const.
    mutable std::unique_ptr<const TStatusForm> describer_;
};

// ArmyAtk's and ArmyDef's `use`: "1" while the dynamic-adjustment button is
// down, else "0" (its partner is not read). Reading: an integer; 1 puts the
// dynamic button down, any other integer the static one. A missing or
// non-integer value fails the element.
settings::CustomValue FormulaChoice(std::string staticButton, std::string dynamicButton)
{
    // bind fills this pair after the three closures have been made. Sharing one array lets write
    // and read see the pointers; with a copy each, they would keep the null pointers it starts
    // with.
    auto buttons = std::make_shared<std::array<forms::RadioButton *, 2>>();
    return {
        .bind =
            [buttons, staticButton, dynamicButton](forms::Form &form) {
                (*buttons)[0] = &settings::Bind<forms::RadioButton>(form, staticButton);
                (*buttons)[1] = &settings::Bind<forms::RadioButton>(form, dynamicButton);
            },
        .write = [buttons]() -> std::optional<std::string> { return (*buttons)[1]->checked() ? "1" : "0"; },
        .read = [buttons](std::optional<std::string_view> text) -> settings::Change {
            // Missing or malformed text throws here, while the file is being read, and not in the
            // returned change, so a failing element has not yet moved a button.
            if (!text)
                throw settings::BadValue("attribute use is missing");
            const int use = settings::ParseInteger(*text);
            // The button is picked now and its pointer is copied into the change, so running the
            // change needs neither the text nor the pair.
            return [button = (*buttons)[use == 1 ? 1 : 0]] { button->setChecked(true); };
        },
    };
}

// MoraleAndCommand: the split's flag. A load that changes the box runs its
// click handler (switched off, it puts 士气 down). After every load only
// SpBtnCommand's enabled state follows the box again: the choice between
// 士气 and 战力 is GHPlus6's, which comes later in the file.
class SplitElement : public settings::TableElement {
public:
    // fields is static, so it can supply the base's argument before the base and the members of
    // this object exist.
    SplitElement() : TableElement("MoraleAndCommand", fields()) {}
    void bind(forms::Form &form) override
    {
        // The base binds the flag's own field; the two pointers below are extra handles for
        // afterLoad, which would dereference null without them.
        TableElement::bind(form);
        box_ = &settings::Bind<forms::CheckBox>(form, "CkBxMoraleAndCommand");
        command_ = &settings::Bind<forms::SpeedButton>(form, "SpBtnCommand");
    }
    void afterLoad() const override { command_->setEnabled(box_->checked()); }

private:
    static std::vector<settings::FieldPtr> fields()
    {
        std::vector<settings::FieldPtr> list;
        list.push_back(settings::flag("CkBxMoraleAndCommand"));
        return list;
    }
    forms::CheckBox *box_ = nullptr;
    forms::SpeedButton *command_ = nullptr;
};

}  // namespace

// The element and attribute names are the keys of the settings file, so renaming one cuts off
// values saved under the old name. The control names are plain strings that are looked up on the
// form, so the compiler does not notice when a control is renamed and its string here is not.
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
    // " 部队气力规则 ": the split, morale, command.
    add(std::make_unique<SplitElement>());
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
    // The 20 is the number of terrains in CkLstMoraleDecArea and has to change together with that
    // list.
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
    // " 部队能力计算规则 ": attack and defence, their morale corrections,
    // build and movement, corrections
    add(element("ArmyAtk", index("Attr1", "CbBxAtkAttr1"), index("Attr2", "CbBxAtkAttr2"),
                settings::custom("use", FormulaChoice("RdBtnAtk1", "RdBtnAtk2")), text("Po1", "EdAtkPoAttr1"),
                text("Po2", "EdAtkPoAttr2"), text("Threshold", "EdAtkThreshold")));
    // Each FormulaChoice call makes its own pair of button pointers, so binding the defence
    // buttons leaves those of ArmyAtk alone.
    add(element("ArmyDef", index("Attr1", "CbBxDefAttr1"), index("Attr2", "CbBxDefAttr2"),
                settings::custom("use", FormulaChoice("RdBtnDef1", "RdBtnDef2")), text("Po1", "EdDefPoAttr1"),
                text("Po2", "EdDefPoAttr2"), text("Threshold", "EdDefThreshold")));
    add(element("MoralePlusA", flag("CkBxMoralePlusA"), text("Threshold", "EdMPAThreshold"),
                text(ElementText, "EdMoralePlusA")));
    add(element("MoralePlusD", flag("CkBxMoralePlusD"), text("Threshold", "EdMPDThreshold"),
                text(ElementText, "EdMoralePlusD")));
    add(element("ArmyBuild", flag("CkBxBuild"), index("Attr", "CbBxBuildAttr"), text("Po", "EdBuildPoAttr"),
                text("Plus", "EdBuildPlus")));
    add(element("BattleBuild", flag("CkBxBattleBuild"), text(ElementText, "EdBattleBuild")));
    add(element("TransmitBuild", flag("CkBxTransmitBuild"), text(ElementText, "EdTransmitBuild")));
    add(element("TransitBaseMov", flag("CkBxTransitBaseMov"), text(ElementText, "EdTransitBaseMov")));
    // Cells 0 to 6 are the seven technologies of movePlusRows; a further row there needs a higher
    // last cell here.
    add(element("MovePlus", flag("CkBxMovePlus"), settings::cells("mp", "", 0, 6, "VLEMovePlus")));
    add(element("NoAdaptionADPlus", flag("CkBxNoAdaptionADPlus"), text(ElementText, "EdNoAdaptionADPlus")));
    add(element("TransitPlus", flag("CkBxTransitPlus"), text(ElementText, "EdTransitPlus")));
    add(element("EliteADPlus", flag("CkBxEliteADPlus"), text(ElementText, "EdEliteADPlus")));
    add(element("LvADPlus", flag("CkBxLvADPlus"), text(ElementText, "EdLvADPlus")));
    add(element("ArmyShareAbility", flag("CkBxShareAb")));
    // " 部队状态 "
    add(std::make_unique<ArmyStatusElement>());
    return list;
}

}  // namespace rules
