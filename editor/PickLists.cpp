// The pick lists of the property dialogs: forces, legions, bases and
// locations, built from the entity tables as they stand.
#include "editor/EditorUnit.h"

namespace editor {

namespace t = gamedata::tables;

namespace {

constexpr const char *kNone = "无";

template <class Name> std::vector<std::string> mappedList(int count, common::TIdMap &map, Name name)
{
    std::vector<std::string> lines{kNone};
    for (int n = 0; n < count; ++n) {
        std::string text = name(n);
        if (text.empty())
            continue;
        lines.push_back(std::move(text));
        map.Set(n, static_cast<int>(lines.size()) - 1);
    }
    return lines;
}

}  // namespace

std::vector<std::string> TEditorForm::BuildForcePickList(common::TIdMap &map) const
{
    return mappedList(t::kForces, map, [this](int n) { return ForceRulerName(n); });
}

std::vector<std::string> TEditorForm::BuildLegionPickList(common::TIdMap &map) const
{
    return mappedList(t::kLegions, map, [this](int n) { return LegionLeaderName(n); });
}

std::vector<std::string> TEditorForm::BuildBasePickList() const
{
    std::vector<std::string> lines{kNone};
    lines.reserve(t::kBuildings + 1);
    // Without a map, building b has to stand on line b + 1, so one with an empty name still gets
    // its line.
    for (int b = 0; b < t::kBuildings; ++b)
        lines.push_back(BaseNameById(b));
    return lines;
}

std::vector<std::string> TEditorForm::BuildLocationPickList() const
{
    std::vector<std::string> lines = BuildBasePickList();
    lines.reserve(lines.size() + t::kArmies);
    for (int u = 0; u < t::kArmies; ++u)
        lines.push_back(LocationNameById(t::kBuildings + u));
    return lines;
}

}  // namespace editor
