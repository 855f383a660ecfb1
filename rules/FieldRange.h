// The numeric fields of the rule pages and how appliers read them.
//
// A field carries what belongs to it: a RangedEdit holds its range (the hint
// that tells it and the check the applier makes, from the same constant) and
// its form default (its starting text, and the value an applier writes while
// the field's check box is off). A RangedValueList holds the range of its
// rows, whose starting values are its form defaults. A combo box remembers
// its form-default item (forms::ComboBox::defaultIndex).
//
// Appliers read them through their ApplyContext (rules/Page.h) in one call:
//   context.value(edit)              the checked value
//   context.valueOr(box, edit)       the checked value when box is on, else
//                                    the form default (the text is not read)
//   context.item(combo, count)       the selected item, the form default
//                                    when none of the first count is selected
//   context.itemOr(box, combo, count) the same when box is on, else the form default
// A failed check refuses the field (ApplyContext::refused): its message,
// then common::ValidationFailed; in a footprint run the form default stands
// in.
#pragma once

#include "common/Commonfunction.h"
#include "forms/Controls.h"
#include "rules/KeyFilters.h"

#include <string>
#include <utility>
#include <vector>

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

// The key filter a numeric field takes unless its page says otherwise: digits,
// and "-" as well where the range has negative values.
inline forms::KeyPressHandler NumberKeyFilter(const FieldRange &range)
{
    return range.min < 0 ? forms::KeyPressHandler(SignedDigitKeyFilter) : forms::KeyPressHandler(DigitKeyFilter);
}

// An edit of a whole number in a range, with its form default.
class RangedEdit : public forms::Edit {
public:
    // Starts with the form default as its text and the range as its hint;
    // typing goes through `filter` (NumberKeyFilter(range) when not given;
    // an empty handler for none).
    RangedEdit(forms::Form *owner, std::string name, int formDefault, FieldRange range)
        : RangedEdit(owner, std::move(name), formDefault, range, NumberKeyFilter(range))
    {
    }
    RangedEdit(forms::Form *owner, std::string name, int formDefault, FieldRange range, forms::KeyPressHandler filter)
        : forms::Edit(owner, std::move(name), std::to_string(formDefault)), range_(range), formDefault_(formDefault)
    {
        setHint(RangeHint(range));
        OnKeyPress = std::move(filter);
    }
    const FieldRange &range() const { return range_; }
    int formDefault() const { return formDefault_; }

private:
    FieldRange range_;
    int formDefault_;
};

// Key/value rows whose values are whole numbers in one range; the starting
// value of each row is its form default.
class RangedValueList : public forms::ValueListEditor {
public:
    RangedValueList(forms::Form *owner, std::string name, std::string keyTitle, std::string valueTitle,
                    std::vector<std::pair<std::string, int>> rows, FieldRange range)
        : RangedValueList(owner, std::move(name), std::move(keyTitle), std::move(valueTitle), std::move(rows), range,
                          NumberKeyFilter(range))
    {
    }
    RangedValueList(forms::Form *owner, std::string name, std::string keyTitle, std::string valueTitle,
                    std::vector<std::pair<std::string, int>> rows, FieldRange range, forms::KeyPressHandler filter)
        : forms::ValueListEditor(owner, std::move(name), std::move(keyTitle), std::move(valueTitle), texts(rows)),
          range_(range)
    {
        for (const auto &row : rows)
            formDefaults_.push_back(row.second);
        setHint(RangeHint(range));
        OnKeyPress = std::move(filter);
    }
    const FieldRange &range() const { return range_; }
    // The form default of data row `row` (1 .. rowCount() - 1).
    int formDefault(int row) const { return formDefaults_.at(static_cast<std::size_t>(row - 1)); }

private:
    static std::vector<std::pair<std::string, std::string>> texts(const std::vector<std::pair<std::string, int>> &rows)
    {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto &[key, value] : rows)
            out.emplace_back(key, std::to_string(value));
        return out;
    }
    FieldRange range_;
    std::vector<int> formDefaults_;
};

// The selected item of a combo box when it is one of the first `count` items
// (the entries of the table it indexes), otherwise `fallback`: a combo box
// without a selection never indexes a table.
inline int ItemOr(const forms::ComboBox &combo, int count, int fallback)
{
    const int index = combo.itemIndex();
    return index >= 0 && index < count ? index : fallback;
}

}  // namespace rules
