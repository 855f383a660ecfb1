// The rows of a list view by one of their texts, for a command that looks up
// many texts in one list: built once, in one pass over the rows, each lookup
// then costs the same whatever the number of rows.
#pragma once

#include "forms/Controls.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace packages {

class RowIndex {
public:
    // By the caption (letter case included), or by another text of the rows
    // (&forms::ListItem::Data: the package list's file names). The index
    // stands for the rows as they are: it must be built again once rows are
    // added, removed or sorted, or that text changes.
    explicit RowIndex(const forms::ListView &list, std::string forms::ListItem::*text = &forms::ListItem::Caption)
        : next_(list.items().size(), -1)
    {
        const std::vector<forms::ListItem> &rows = list.items();
        first_.reserve(rows.size());
        // From the last row up, so that each text leads to its first row and
        // every row to the next one of the same text.
        for (std::size_t r = rows.size(); r-- > 0;) {
            auto [at, added] = first_.try_emplace(rows[r].*text, static_cast<int>(r));
            if (!added) {
                next_[r] = at->second;
                at->second = static_cast<int>(r);
            }
        }
    }

    // The first row whose text is `text`; -1 when none.
    int first(std::string_view text) const
    {
        const auto at = first_.find(text);
        return at == first_.end() ? -1 : at->second;
    }
    // The next row after `row` (a row the index gave) with the same text; -1
    // after the last.
    int next(int row) const { return next_[static_cast<std::size_t>(row)]; }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, int, Hash, std::equal_to<>> first_;
    std::vector<int> next_;
};

}  // namespace packages
