/*
 * Turns a list view's rows into "caption: first sub-item" lines and records in a map which line
 * each caption's number has.
 */
#include "common/Commonfunction.h"

#include "forms/Controls.h"

namespace common {

std::vector<std::string> ListViewToPickList(const forms::ListView &view, TIdMap &map)
{
    std::vector<std::string> lines;
    lines.reserve(view.items().size() + 1);
    lines.emplace_back("无");
    int row = 0;
    for (const forms::ListItem &item : view.items()) {
        lines.push_back(item.Caption + ": " + (item.SubItems.empty() ? std::string() : item.SubItems.front()));
        // The first item gets row 1, because "无" holds row 0.
        map.Set(StrToInt(item.Caption), ++row);
    }
    return lines;
}

}  // namespace common
