// The element tables of the settings file.
//
// Each page declares its elements once, as a table of fields: the attribute
// (or the element's text), the control by its name, and the value form. The
// writer and the reader both walk that table, so they cannot disagree:
//
//   settings::element("AbilityLimit",
//       settings::flag("CkBxABMaximum"),               // enable="true"/"false"
//       settings::text(settings::ElementText, "EdABMaximum")),
//   settings::element("ABTrainLimit", settings::flag("CkBxABTrainLimit"),
//       settings::text("Low", "EdABTrainLimitL"), ...),
//   settings::element("LvLimitAndExp", settings::flag("CkBxLvLimit"),
//       settings::index(settings::ElementText, "CbBxLvLimit"),
//       settings::cells("lv", "exp", 0, 14, "VLELvExp")),
//
// An element is read whole before any control changes: reading gives the list
// of changes, and only an element whose every value was sound is applied.
// Elements whose form does not fit a table (the list elements, the level
// names) derive from Element and write and read themselves.
#pragma once

#include "settings/SettingsXml.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

namespace forms {
class Form;
class Control;
}  // namespace forms

namespace settings {

// The attribute name that stands for the element's own text.
inline const std::string ElementText{};

// One change of a control, made when the whole element has been read.
using Change = std::function<void()>;
using Changes = std::vector<Change>;

// A value as a field has read it, before it reaches its control. Texts are
// read as views into the document; a value kept after the document is gone
// holds them as strings (see TableElement::read).
using Value = std::variant<bool, int, std::string, std::vector<std::string>, std::vector<bool>, Change,
                           std::string_view, std::vector<std::string_view>>;

// One attribute or the text of an element (or, for a series, several
// attributes), with the control(s) behind it.
class Field {
public:
    virtual ~Field() = default;
    // Finds the controls by name; throws std::logic_error naming a control
    // that is missing or of another kind.
    virtual void bind(forms::Form &form) = 0;
    virtual void write(ElementWriter &out) const = 0;
    // Checks the element's value(s) into `value`; throws BadValue.
    virtual void read(const ElementReader &in, Value &value) const = 0;
    // Puts the value that read() gave into the control(s).
    virtual void apply(const Value &value) const = 0;
    // Whether the field runs afterLoad(): one that derives states from its
    // control after every load (flagDeriving).
    virtual bool derives() const { return false; }
    virtual void afterLoad() const {}
    // The one control behind the field; empty for a field of several or none.
    virtual std::string_view control() const { return {}; }
    // Whether the field is the element's flag: the box that switches the
    // rule whose settings the element holds.
    virtual bool isFlag() const { return false; }
};
using FieldPtr = std::unique_ptr<Field>;

class Element {
public:
    explicit Element(std::string name) : name_(std::move(name)) {}
    virtual ~Element() = default;
    const std::string &name() const { return name_; }

    virtual void bind(forms::Form &form) = 0;
    virtual void write(ElementWriter &out) const = 0;
    // Reads the whole element without changing a control; throws BadValue.
    virtual Changes read(const ElementReader &in) const = 0;
    // Reads the whole element and then applies it; throws BadValue before any
    // control changes.
    virtual void load(const ElementReader &in) const
    {
        for (const Change &change : read(in))
            change();
    }
    // Whether an element that fails sets its controls to the form's defaults
    // (true) or leaves them as they are (false).
    virtual bool resetsOnFailure() const { return true; }
    // Runs after every load, whether or not the file held the element: states
    // that follow from others are derived again.
    virtual void afterLoad() const {}
    // Whether afterLoad() does anything.
    virtual bool derives() const { return true; }
    // The box (its control's name) that switches the rule whose setting the
    // control `control` is, when this element holds both; empty otherwise.
    virtual std::string_view boxOf(std::string_view /*control*/) const { return {}; }

private:
    std::string name_;
};
using ElementPtr = std::unique_ptr<Element>;
using ElementList = std::vector<ElementPtr>;

// An element made of fields, written and read in table order.
class TableElement : public Element {
public:
    TableElement(std::string name, std::vector<FieldPtr> fields);
    void bind(forms::Form &form) override;
    void write(ElementWriter &out) const override;
    Changes read(const ElementReader &in) const override;
    void load(const ElementReader &in) const override;
    void afterLoad() const override;
    // A derived table may add to afterLoad(): it counts as deriving.
    bool derives() const override { return typeid(*this) != typeid(TableElement) || !deriving_.empty(); }
    std::string_view boxOf(std::string_view control) const override;

private:
    std::vector<FieldPtr> fields_;
    std::vector<const Field *> deriving_;  // the fields whose afterLoad() does something
};

template <class... F> ElementPtr element(std::string name, F &&...fields)
{
    std::vector<FieldPtr> list;
    list.reserve(sizeof...(fields));
    (list.push_back(std::forward<F>(fields)), ...);
    return std::make_unique<TableElement>(std::move(name), std::move(list));
}

// ---- Value forms ----------------------------------------------------------

// flag: "true" when the check box (or radio button) is checked, else "false".
// Reading: "true" checks it, any other value and a missing attribute uncheck it.
FieldPtr flag(std::string control, std::string attribute = "enable");
// The same flag; after every load the box's click handler runs once, so that
// the states it derives (enabled boxes) follow the box again.
FieldPtr flagDeriving(std::string control, std::string attribute = "enable");

// text: an edit's text or a panel's caption, unchanged. Reading: a missing
// attribute fails; an empty one and an element without content give "".
FieldPtr text(std::string attribute, std::string control);

// index: a combo box's item index in decimal, "-1" without a selection.
// Reading: a signed 32-bit decimal integer (ParseInteger); an index outside
// the items leaves no item selected.
FieldPtr index(std::string attribute, std::string control);

// number: a spin edit's value (its text as an integer, its minimum when the
// text is none) in decimal. Reading: a signed 32-bit decimal integer.
FieldPtr number(std::string attribute, std::string control);

// cell series: attributes prefix + i + suffix for i = first … last, each the
// value column of line i of a value-list editor (data row i + 1). Reading:
// text values, as `text`.
FieldPtr cells(std::string prefix, std::string suffix, int first, int last, std::string valueList);

// grid cell: the text of cell (column, row) of a string grid, unchanged.
// Reading: as `text`.
FieldPtr gridCell(std::string attribute, std::string grid, int column, int row);

// bits: one "0"/"1" per item of a check-list box, `count` items; a greyed item
// is written as "0". Reading: item k is checked when byte k of the text in
// GBK is '1' (BitString); a shorter text unchecks the rest.
FieldPtr bits(std::string attribute, std::string checkList, int count);

// word of a group: each button (radio or speed button) stands for one word;
// the attribute holds the word of the button that is down and is left out
// when none is. Reading: a known word puts its button down; a missing
// attribute leaves the group all up; any other word fails.
FieldPtr words(std::string attribute, std::vector<std::pair<std::string, std::string>> buttonWords);

// word of a pair: `word` when `button` is down, else `otherWord` (the other
// button of its group is then down). Reading: `word` puts `button` down,
// `otherWord` puts `otherButton` down, anything else fails.
FieldPtr choice(std::string attribute, std::string button, std::string word, std::string otherButton,
                std::string otherWord);

// A value with its own conversion. `write` gives the text (nullopt: the
// attribute is left out); `read` checks the text (nullopt: missing) and
// returns the change, or throws BadValue.
struct CustomValue {
    std::function<void(forms::Form &)> bind;
    std::function<std::optional<std::string>()> write;
    std::function<Change(std::optional<std::string_view>)> read;
    // The one control behind the value, when there is one (Field::control).
    std::string control = {};
};
FieldPtr custom(std::string attribute, CustomValue value);

// ---- Conversions shared by the value forms and the list elements ----------

// A signed 32-bit decimal integer: blanks before it are skipped, then an
// optional sign and digits; nothing may follow the last digit.
int ParseInteger(std::string_view text);
// A bit string: entry k is true when byte k of the text in GBK is '1' (a
// character outside ASCII takes two bytes); `count` entries, a shorter text
// gives false for the rest.
std::vector<bool> BitString(std::string_view text, std::size_t count);
// The "#0.###" form: at most three decimals (or `decimals`), rounded half
// up, no trailing zeros, "." as the separator whatever the locale.
std::string FormatFloat(double value, int decimals = 3);
// A decimal number with "." or "," as the separator.
double ParseFloat(std::string_view text);

// The control of a form by name and kind; throws std::logic_error otherwise.
template <class T> T &Bind(forms::Form &form, const std::string &name);
forms::Control &BindControl(forms::Form &form, const std::string &name);
[[noreturn]] void WrongKind(const std::string &name, const char *wanted);

}  // namespace settings

#include "forms/Control.h"

#include <typeinfo>

template <class T> T &settings::Bind(forms::Form &form, const std::string &name)
{
    auto *control = dynamic_cast<T *>(&BindControl(form, name));
    if (!control)
        WrongKind(name, typeid(T).name());
    return *control;
}
