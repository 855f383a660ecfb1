// The settings file's element SkillCombine: one child per row of the skill
// list, named "Skill" and the row's caption, with the sub-items as prop0 ...
#include "common/TextCodec.h"
#include "packages/SkillPage.h"

#include <unordered_map>

namespace packages {

namespace {

class SkillCombineElement : public settings::Element {
public:
    SkillCombineElement() : settings::Element("SkillCombine") {}
    void bind(forms::Form &form) override { page_ = &dynamic_cast<TSkillPage &>(form); }

    void write(settings::ElementWriter &out) const override
    {
        for (const forms::ListItem &row : page_->LstVwSkill.items()) {
            settings::ElementWriter child = out.child("Skill" + row.Caption);
            for (std::size_t j = 0; j < row.SubItems.size(); ++j)
                child.attribute("prop" + std::to_string(j), row.SubItems[j]);
        }
    }

    settings::Changes read(const settings::ElementReader &in) const override
    {
        // The first child of each number 0-999.
        std::unordered_map<int, std::vector<std::string>> listed;
        for (const settings::ElementReader &child : in.children()) {
            std::string_view name = child.name();
            if (name.substr(0, 5) != "Skill")
                continue;
            auto number = SkillNumber(std::string(name.substr(5)));
            if (!number || listed.count(*number))
                continue;
            std::vector<std::string> subItems;
            for (int j = 0; j < SkillSubItems; ++j) {
                std::string text;
                try {
                    if (auto value = child.attribute("prop" + std::to_string(j)))
                        text = common::GbkToUtf8(common::Utf8ToGbk(*value));
                } catch (const settings::BadValue &) {
                }
                subItems.push_back(std::move(text));
            }
            listed.emplace(*number, std::move(subItems));
        }
        return {[this, listed = std::move(listed)] { page_->SetSkillRows(listed); }};
    }
    bool resetsOnFailure() const override { return false; }

private:
    TSkillPage *page_ = nullptr;
};

}  // namespace

void TSkillPage::SetSkillRows(const std::unordered_map<int, std::vector<std::string>> &listed)
{
    for (int k = 0; k <= MaxSkillNumber; ++k) {
        const std::string caption = std::to_string(k);
        int row = -1;
        for (int r = 0; r < LstVwSkill.count() && row < 0; ++r)
            if (LstVwSkill.item(r).Caption == caption)
                row = r;
        auto it = listed.find(k);
        if (it != listed.end()) {
            if (row < 0) {
                LstVwSkill.add().Caption = caption;
                row = LstVwSkill.count() - 1;
            }
            LstVwSkill.mutableItem(row).SubItems = it->second;
        } else if (row >= 0 && k >= 100) {
            // The game's own skills 0-99 keep their rows.
            LstVwSkill.remove(row);
        }
    }
    LstVwSkill.sort();
}

settings::ElementList SkillSettingsElements()
{
    settings::ElementList list;
    list.push_back(std::make_unique<SkillCombineElement>());
    return list;
}

}  // namespace packages
