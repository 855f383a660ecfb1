/*
 * Builds the list that ties the controls of the general page to elements of the settings file.
 * Nearly every entry is put together from generic parts, a check box with the edits, combo boxes
 * or table rows that go with it, each named by its control's name. The level names have a class of
 * their own because one set of names feeds several controls: it looks them up in bind, writes the
 * names from one combo box, and on reading returns a change that spreads the names to all of them.
 * That change also resets selections, so the order of the list matters.
 */
#include "rules/general/GeneralSettingsElements.h"

#include "forms/Controls.h"
#include "rules/general/GeneralPageControls.h"

namespace rules {

namespace {

using settings::ElementText;
using settings::flag;
using settings::index;
using settings::text;

constexpr int LevelCount = 16;

// LevelName: the 16 aptitude-level names, lv0name … lv15name. They are the
// items of the four level combo boxes, the keys of VLELvExp's rows 1–15 and
// the texts of the level-name dialog. Reading checks all 16 names before it
// changes anything; a bad element (an empty one, a name missing) takes the
// 16 names of the form whole, as every failed element takes its defaults.
// The combo boxes then select their fixed levels again (Ｓ, Ｂ, Ａ, Ａ with
// the initial names), which is why LevelName stands before the elements that
// select levels.
class LevelNameElement : public settings::Element {
public:
    LevelNameElement() : Element("LevelName")
    {
        for (int i = 0; i < LevelCount; ++i)
            attributes_.push_back("lv" + std::to_string(i) + "name");
    }

    void bind(forms::Form &form) override
    {
        // The order counts: write takes the names from entry 0, and apply gives entries 0 to 2
        // their default index but entry 3 a fixed one.
        const char *names[] = {"CbBxLvLimit", "CbBxLvTrainLimitB", "CbBxLvTrainLimitA", "CbBxAtkHitsPlusLv"};
        for (int k = 0; k < 4; ++k)
            lists_[k] = &settings::Bind<forms::ComboBox>(form, names[k]);
        levelExp_ = &settings::Bind<forms::ValueListEditor>(form, "VLELvExp");
    }

    void write(settings::ElementWriter &out) const override
    {
        const auto &items = lists_[0]->items();
        // A combo box with fewer items than attributes still gives 16 attributes: with 10 items,
        // lv10name to lv15name are written as empty strings.
        for (std::size_t i = 0; i < attributes_.size(); ++i)
            out.attribute(attributes_[i], i < items.size() ? items[i] : std::string());
    }

    // Throws before any control is touched, for instance when lv7name is missing. The returned
    // change holds its own copy of the names but also captures this, so the element must outlive
    // it.
    settings::Changes read(const settings::ElementReader &in) const override
    {
        std::vector<std::string> names;
        for (const std::string &a : attributes_) {
            auto name = in.attribute(a);
            if (!name)
                throw settings::BadValue("attribute " + a + " is missing");
            names.emplace_back(*name);
        }
        return {[this, names = std::move(names)] { apply(names); }};
    }

private:
    void apply(const std::vector<std::string> &names) const
    {
        for (forms::ComboBox *list : lists_)
            list->setItems(names);
        // Starts at 1 because the level rows of the table are 1 to 15: names[1] becomes the key of
        // row 1, names[15] that of row 15, and names[0] is used in the combo boxes alone.
        for (int i = 1; i < LevelCount; ++i)
            levelExp_->setKey(i, names[static_cast<std::size_t>(i)]);
        // Done after setItems so that the index applies to the new items. It is a position, not a
        // text, so a renamed level keeps its place.
        for (int k = 0; k < 3; ++k)
            lists_[k]->setItemIndex(lists_[k]->defaultIndex());
        lists_[3]->setItemIndex(2);
    }

    std::vector<std::string> attributes_;
    // Not owned. The pointers are null until bind has run, so bind must come before write and
    // before a change is carried out.
    forms::ComboBox *lists_[4] = {};
    forms::ValueListEditor *levelExp_ = nullptr;
};

}  // namespace

settings::ElementList GeneralSettingsElements()
{
    using settings::element;
    settings::ElementList list;
    auto add = [&list](settings::ElementPtr e) { list.push_back(std::move(e)); };
    add(element("ExpandGeneralName", flag("CkBxExpandGeneralName")));
    add(element("AbilityLimit", flag("CkBxABMaximum"), text(ElementText, "EdABMaximum")));
    add(element("AbilityExpLimit", flag("CkBxABExpLimit"), text(ElementText, "EdABExpLimit")));
    // Easily mixed up with ABTrainLimit below: this element has one experience limit, that one the
    // three edits Low, Medium and High.
    add(element("AbilityTrainLimit", flag("CkBxABTrainExpLimit"), text(ElementText, "EdABTrainExpLimit")));
    add(std::make_unique<LevelNameElement>());
    // The numbers 0 to 14 make 15 cells, as many as the table has level rows, so they do not run
    // over the same range as the 0 to 15 of LevelName.
    add(element("LvLimitAndExp", flag("CkBxLvLimit"), index(ElementText, "CbBxLvLimit"),
                settings::cells("lv", "exp", 0, 14, "VLELvExp")));
    add(element("ABExpGain", flag("CkBxABExpGain"), settings::cells("AB", "", 0, 4, "VLEABExpGain")));
    add(element("LvExpGain", flag("CkBxLvExpGain"), settings::cells("Lv", "", 0, 5, "VLELvExpGain")));
    add(element("ABTrainLimit", flag("CkBxABTrainLimit"), text("Low", "EdABTrainLimitL"),
                text("Medium", "EdABTrainLimitM"), text("High", "EdABTrainLimitH")));
    add(element("LvTrainLimit", flag("CkBxLvTrainLimit"), index("A", "CbBxLvTrainLimitA"),
                index("B", "CbBxLvTrainLimitB")));
    add(element("LvTrainNoCond", flag("CkBxLvTrainNoCond")));
    add(element("TrainPeriod", flag("CkBxTrainPeriod"), text(ElementText, "EdTrainPeriod")));
    add(element("ContribGain", flag("CkBxContribGain"), text(ElementText, "EdContribGain")));
    add(element("ContribLimit", flag("CkBxContribLimit"), text(ElementText, "EdContribLimit")));
    add(element("OfficialRank", flag("CkBxPerOfficialRank"), text(ElementText, "EdPerOfficialRank")));
    add(element("AIAppoint", flag("CkBxAIAppoint"), index("Gao", "CbBxAppointGao"), index("Wen", "CbBxAppointWen"),
                index("Wu", "CbBxAppointWu")));
    add(element("LoyaltyDownLimit", flag("CkBxLoyaltyDownLimit"), text(ElementText, "EdLoyaltyDownLimit")));
    add(element("LoyaltyDownPlus", flag("CkBxLoyaltyDownPlus"), text(ElementText, "EdLoyaltyDownPlus")));
    add(element("LoyaltyDownProb", flag("CkBxLoyaltyDownProb"), text(ElementText, "EdLoyaltyDownProb")));
    add(element("CharmToLoyalty", flag("CkBxCharmToLoyalty")));
    add(element("CaptiveCost", flag("CkBxCaptiveCost"), text(ElementText, "EdCaptiveCost")));
    add(element("EscapeLocation", flag("CkBxEscapeLocation"), index(ElementText, "CbBxEscapeLocation")));
    add(element("EscapeRatio", flag("CkBxEscapeRatio"), text(ElementText, "EdEscapeRatio")));
    add(element("EscapeRelation", flag("CkBxEscapeRelation")));
    add(element("TreasureAbility", flag("CkBxTreasureAbility")));
    add(element("TreasureAdaption", flag("CkBxTreasureAdaption")));
    add(element("TreasureSkill", flag("CkBxTreasureSkill")));
    add(element("TreasureNoConfiscate", flag("CkBxTreasureNoConfiscate")));
    return list;
}

}  // namespace rules
