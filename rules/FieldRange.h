// Reading a page's fields for its applier.
//
// The range and message of a validated numeric field. One constant per field
// gives both the field's hint (set with its control) and the check that the
// applier makes just before it writes the value, so the two never drift.
#pragma once

#include "common/Commonfunction.h"
#include "forms/Controls.h"

#include <string>

namespace rules {

struct FieldRange {
    int min;
    int max;
    const char *message;  // shown when the text is no whole number in [min, max]
};

// The hint that tells the range: "范围：1-250".
inline std::string RangeHint(const FieldRange &range)
{
    return "范围：" + std::to_string(range.min) + "-" + std::to_string(range.max);
}

// The value of a text within the range; on failure shows the field's message
// and throws common::ValidationFailed (see common/Commonfunction.h).
inline int Validated(const std::string &text, const FieldRange &range)
{
    return common::ValidatedInt(text, range.min, range.max, range.message);
}
inline int Validated(const forms::Edit &edit, const FieldRange &range)
{
    return Validated(edit.text(), range);
}

// The selected item of a combo box when it is one of the first `count` items
// (the entries of the table it indexes), otherwise `fallback`, the form
// default: a combo box without a selection never indexes a table.
inline int ItemOr(const forms::ComboBox &combo, int count, int fallback)
{
    const int index = combo.itemIndex();
    return index >= 0 && index < count ? index : fallback;
}

}  // namespace rules
