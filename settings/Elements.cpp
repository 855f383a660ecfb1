/*
 * Moves values between a form's controls and the elements of a settings document. A table element
 * owns a list of fields, and each field knows one attribute, or the element's text, and usually
 * one control. Binding comes first, as it looks up the controls by name and stores the pointers
 * that writing and applying use. Loading runs in two steps, reading and checking the values of an
 * element before applying them to the controls, so a bad value changes nothing in that element.
 * Values may be views into the document, and are copied when they have to outlive it.
 */
#include "settings/Elements.h"

#include "common/Commonfunction.h"
#include "common/TextCodec.h"
#include "forms/Controls.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <variant>

namespace settings {

// ---- Binding --------------------------------------------------------------

forms::Control &BindControl(forms::Form &form, const std::string &name)
{
    // A missing name is an error in the element table, not in the user's file, hence logic_error
    // and not BadValue.
    forms::Control *control = form.find(name);
    if (!control)
        throw std::logic_error("settings element table: no control named " + name + " in " + form.name());
    return *control;
}

// Never returns. The bind methods rely on this: after their check they use one of their pointers
// without testing it again.
void WrongKind(const std::string &name, const char *wanted)
{
    throw std::logic_error("settings element table: control " + name + " is not of the kind the value needs (" +
                           wanted + ")");
}

// ---- Conversions ------------------------------------------------------------

int ParseInteger(std::string_view text)
{
    // The original text is kept whole for the error messages while this view is shortened.
    std::string_view digits = text;
    // Only leading blanks are skipped; a tab or a trailing blank fails as a non-digit below.
    while (!digits.empty() && digits[0] == ' ')
        digits.remove_prefix(1);
    bool negative = false;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    // Catches an empty text as well as a lone sign.
    if (digits.empty())
        throw BadValue("\"" + std::string(text) + "\" is no integer");
    long long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            throw BadValue("\"" + std::string(text) + "\" is no integer");
        value = value * 10 + (c - '0');
        // Checked after each digit, so value cannot overflow long long however long the text is.
        // The limit is one above the largest int because the sign is applied later and -2147483648
        // is valid.
        if (value > 2147483648LL)
            throw BadValue("\"" + std::string(text) + "\" is outside the 32-bit range");
    }
    if (negative)
        value = -value;
    // Catches the one magnitude the loop lets through without a minus: "2147483648" fails here,
    // "-2147483648" passes.
    if (value > 2147483647LL)
        throw BadValue("\"" + std::string(text) + "\" is outside the 32-bit range");
    return static_cast<int>(value);
}

std::vector<bool> BitString(std::string_view text, std::size_t count)
{
    // ASCII is the same in GBK.
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Positions count bytes of the GBK form. A Chinese character takes two bytes there but three
    // in UTF-8, so without the conversion the flags after it would shift.
    const std::string converted = ascii ? std::string() : common::Utf8ToGbk(text);
    const std::string_view narrow = ascii ? text : std::string_view(converted);
    std::vector<bool> on(count);
    // Exactly count flags result. A short text leaves the rest off, surplus characters are
    // ignored, and anything but '1' is off: "1x1" with count 5 gives on, off, on, off, off.
    for (std::size_t k = 0; k < count; ++k)
        on[k] = k < narrow.size() && narrow[k] == '1';
    return on;
}

std::string FormatFloat(double value, int decimals)
{
    // Infinity and NaN have no decimal digits to work on, so they are refused first.
    // TableElement::write() adds the control's name to this exception.
    if (!std::isfinite(value))
        throw UnwritableValue("a number that is not finite");
    // The value in decimal first (15 places, or one more than asked), then
    // rounded half up to `decimals` places, as a decimal formatter would; so
    // 1.0005 gives "1.001".
    const auto places = static_cast<std::size_t>(std::max(decimals, 0));
    // At least one digit more than asked is produced, so the rounding digit read below exists, and
    // there is always a decimal point to find.
    const int precision = static_cast<int>(std::max<std::size_t>(15, places + 1));
    const std::string digits = common::FixedDecimal(std::fabs(value), precision);
    const std::size_t dot = digits.find('.');
    std::string whole = digits.substr(0, dot);
    std::string fraction = digits.substr(dot + 1, places);
    // Rounding works on the digits as text. For 9.96875 at one place, whole is "9", fraction "9"
    // and the next digit '6'; "99" turns into "00", a '1' goes in front, and "100" splits into
    // "10" and "0".
    if (digits[dot + 1 + places] >= '5') {
        std::string all = whole + fraction;
        int i = static_cast<int>(all.size()) - 1;
        while (i >= 0 && all[static_cast<std::size_t>(i)] == '9')
            all[static_cast<std::size_t>(i--)] = '0';
        if (i < 0)
            all.insert(all.begin(), '1');
        else
            ++all[static_cast<std::size_t>(i)];
        whole = all.substr(0, all.size() - places);
        fraction = all.substr(all.size() - places);
    }
    // Trailing zeros go, and with an empty fraction the point goes too, so the example above ends
    // as "10".
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    std::string out = whole;
    if (!fraction.empty())
        out += "." + fraction;
    // The sign was dropped by fabs and is restored here, except for a result of zero: -0.001 at
    // two places gives "0", not "-0".
    if (value < 0 && out != "0")
        out.insert(out.begin(), '-');
    return out;
}

double ParseFloat(std::string_view text)
{
    std::string copy(text);
    std::size_t separators = 0;
    // Commas count as decimal points, so "1,5" reads as 1.5. A sign is accepted only as the first
    // character, and letters are refused, which rules out "1e5", "inf" and "nan".
    for (char &c : copy) {
        if (c == ',')
            c = '.';
        if (c == '.')
            ++separators;
        else if (!(c >= '0' && c <= '9') && !(&c == &copy[0] && (c == '-' || c == '+')))
            throw BadValue("\"" + std::string(text) + "\" is no number");
    }
    std::string_view body = copy;
    // from_chars accepts a leading minus but no plus.
    if (!body.empty() && body[0] == '+')
        body.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::fixed);
    // The whole text has to be used up. "1.234,5" fails because it has two separators, so digit
    // grouping is not supported, and a lone "-" fails in from_chars.
    if (separators > 1 || body.empty() || ec != std::errc() || end != body.data() + body.size() ||
        !std::isfinite(value))
        throw BadValue("\"" + std::string(text) + "\" is no number");
    return value;
}

namespace {

// An empty attribute name means the element's own text, as in valueOf() and put().
std::string missing(const std::string &attribute)
{
    return attribute.empty() ? "the element's text is missing" : "attribute " + attribute + " is missing";
}

// The text of a value: an attribute (nullopt when missing) or the element's text.
std::optional<std::string_view> valueOf(const ElementReader &in, const std::string &attribute)
{
    if (attribute.empty())
        return in.text();
    return in.attribute(attribute);
}

// Mirrors valueOf(), so a field reads its value from the same place it was written to.
void put(ElementWriter &out, const std::string &attribute, std::string_view value)
{
    if (attribute.empty())
        out.text(value);
    else
        out.attribute(attribute, value);
}

// The text a text value holds, as read or as kept.
std::string_view textOf(const Value &value)
{
    // A view comes straight from load(), a string from a value that own() has converted. Any other
    // kind makes std::get throw.
    if (const auto *view = std::get_if<std::string_view>(&value))
        return *view;
    return std::get<std::string>(value);
}

// Makes the texts a value holds its own, for a value kept after the document.
void own(Value &value)
{
    if (const auto *view = std::get_if<std::string_view>(&value)) {
        // The temporary string is complete before the assignment destroys the view it was copied
        // from. Flags, numbers and bit lists hold their own data and need no conversion.
        value = std::string(*view);
    } else if (const auto *views = std::get_if<std::vector<std::string_view>>(&value)) {
        value = std::vector<std::string>(views->begin(), views->end());
    }
}

// For fields that cannot do without a value. FlagField and WordsField call valueOf() instead,
// because a missing value has a meaning for them.
std::string_view required(const ElementReader &in, const std::string &attribute)
{
    auto value = valueOf(in, attribute);
    if (!value)
        throw BadValue(missing(attribute));
    return *value;
}

// A radio button or a speed button, as a word's button.
struct Button {
    forms::RadioButton *radio = nullptr;
    forms::SpeedButton *speed = nullptr;

    // Afterwards exactly one of the two pointers is set, and down() and setDown() choose by it.
    // Both need bind() to have run.
    void bind(forms::Form &form, const std::string &name)
    {
        forms::Control &control = BindControl(form, name);
        radio = dynamic_cast<forms::RadioButton *>(&control);
        speed = dynamic_cast<forms::SpeedButton *>(&control);
        if (!radio && !speed)
            WrongKind(name, "radio button or speed button");
    }
    bool down() const { return radio ? radio->checked() : speed->down(); }
    void setDown(bool on) const
    {
        if (radio)
            radio->setChecked(on);
        else
            speed->setDown(on);
    }
};

// An on/off control stored as "true" or "false".
class FlagField : public Field {
public:
    FlagField(std::string control, std::string attribute, bool deriving)
        : control_(std::move(control)), attribute_(std::move(attribute)), deriving_(deriving)
    {
    }
    void bind(forms::Form &form) override
    {
        forms::Control &c = BindControl(form, control_);
        box_ = dynamic_cast<forms::CheckBox *>(&c);
        radio_ = dynamic_cast<forms::RadioButton *>(&c);
        if (!box_ && !radio_)
            WrongKind(control_, "check box or radio button");
    }
    void write(ElementWriter &out) const override
    {
        put(out, attribute_, (box_ ? box_->checked() : radio_->checked()) ? "true" : "false");
    }
    void read(const ElementReader &in, Value &out) const override
    {
        // Never throws: a missing value and any text other than exactly "true", such as "True" or
        // "1", switch the control off.
        const auto value = valueOf(in, attribute_);
        out = value && *value == "true";
    }
    void apply(const Value &value) const override
    {
        const bool on = std::get<bool>(value);
        if (box_)
            box_->setChecked(on);
        else
            radio_->setChecked(on);
    }
    bool derives() const override { return deriving_; }
    bool isFlag() const override { return true; }
    void afterLoad() const override
    {
        // Runs the box's own click handler, if one is set, so that whatever depends on the box
        // follows the loaded state. Radio buttons are left out even when the field derives.
        if (deriving_ && box_ && box_->OnClick)
            box_->OnClick();
    }

    std::string_view control() const override { return control_; }

private:
    std::string control_, attribute_;
    bool deriving_;
    forms::CheckBox *box_ = nullptr;
    forms::RadioButton *radio_ = nullptr;
};

// The text of an edit or the caption of a panel, stored unchanged and without a check of its
// content. An empty text is valid; a missing one is an error.
class TextField : public Field {
public:
    TextField(std::string attribute, std::string control)
        : attribute_(std::move(attribute)), control_(std::move(control))
    {
    }
    void bind(forms::Form &form) override
    {
        forms::Control &c = BindControl(form, control_);
        edit_ = dynamic_cast<forms::Edit *>(&c);
        panel_ = dynamic_cast<forms::Panel *>(&c);
        if (!edit_ && !panel_)
            WrongKind(control_, "edit or panel");
    }
    void write(ElementWriter &out) const override { put(out, attribute_, edit_ ? edit_->text() : panel_->caption()); }
    void read(const ElementReader &in, Value &out) const override { out = required(in, attribute_); }
    void apply(const Value &value) const override
    {
        // A text that stays is not copied.
        const std::string_view text = textOf(value);
        if (edit_ && edit_->text() != text)
            edit_->setText(std::string(text));
        else if (panel_ && panel_->caption() != text)
            panel_->setCaption(std::string(text));
    }

    std::string_view control() const override { return control_; }

private:
    std::string attribute_, control_;
    forms::Edit *edit_ = nullptr;
    forms::Panel *panel_ = nullptr;
};

// The item index is stored as a plain integer. Neither reading nor applying compares it with the
// number of items in the list.
class IndexField : public Field {
public:
    IndexField(std::string attribute, std::string control)
        : attribute_(std::move(attribute)), control_(std::move(control))
    {
    }
    void bind(forms::Form &form) override { combo_ = &Bind<forms::ComboBox>(form, control_); }
    void write(ElementWriter &out) const override { put(out, attribute_, std::to_string(combo_->itemIndex())); }
    void read(const ElementReader &in, Value &out) const override { out = ParseInteger(required(in, attribute_)); }
    void apply(const Value &value) const override { combo_->setItemIndex(std::get<int>(value)); }

    std::string_view control() const override { return control_; }

private:
    std::string attribute_, control_;
    forms::ComboBox *combo_ = nullptr;
};

// An integer kept in a spin edit, where the text is what counts.
class NumberField : public Field {
public:
    NumberField(std::string attribute, std::string control)
        : attribute_(std::move(attribute)), control_(std::move(control))
    {
    }
    void bind(forms::Form &form) override { spin_ = &Bind<forms::SpinEdit>(form, control_); }
    void write(ElementWriter &out) const override
    {
        // The minimum is the fallback when the text is no integer, for instance while the edit is
        // empty, so writing does not fail on it. A number that parses is written as it is.
        int value = spin_->minValue;
        try {
            value = ParseInteger(spin_->text());
        } catch (const BadValue &) {
        }
        put(out, attribute_, std::to_string(value));
    }
    void read(const ElementReader &in, Value &out) const override { out = ParseInteger(required(in, attribute_)); }
    void apply(const Value &value) const override { spin_->setText(std::to_string(std::get<int>(value))); }

    std::string_view control() const override { return control_; }

private:
    std::string attribute_, control_;
    forms::SpinEdit *spin_ = nullptr;
};

// A run of lines of a value list, one attribute per line, named prefix, number, suffix. The names
// are built once, as write() hands out references to them.
class CellsField : public Field {
public:
    CellsField(std::string prefix, std::string suffix, int first, int last, std::string control)
        : control_(std::move(control)), first_(first), last_(last)
    {
        for (int i = first; i <= last; ++i)
            names_.push_back(prefix + std::to_string(i) + suffix);
    }
    void bind(forms::Form &form) override
    {
        list_ = &Bind<forms::ValueListEditor>(form, control_);
        // Row 0 is not a data row, so line i needs row i + 1 to exist. With last_ at 31 the list
        // must have at least 33 rows.
        if (first_ < 0 || last_ + 1 >= list_->rowCount())
            throw std::logic_error("settings element table: " + control_ + " has fewer lines than its cells");
    }
    void write(ElementWriter &out) const override
    {
        // Line i is data row i + 1, entry i.
        const auto &entries = list_->entries();
        // Both callbacks return references into lists that stay in place during the call, so no
        // text is copied. k counts from the first stored line, so entry first_ + k belongs to name
        // k.
        out.attributes(
            names_.size(), [this](std::size_t k) -> const std::string & { return names_[k]; },
            [&](std::size_t k) -> const std::string & { return entries[static_cast<std::size_t>(first_) + k].second; });
    }
    void read(const ElementReader &in, Value &out) const override
    {
        // Read over the cells a value already holds, for their room.
        auto *cells = std::get_if<std::vector<std::string_view>>(&out);
        if (!cells)
            cells = &out.emplace<std::vector<std::string_view>>();
        // The slot may come from a longer or shorter field, so its size is set each time; every
        // cell is then overwritten or required() throws.
        cells->resize(names_.size());
        for (std::size_t k = 0; k < names_.size(); ++k)
            (*cells)[k] = required(in, names_[k]);
    }
    void apply(const Value &value) const override
    {
        // A cell that stays is not copied.
        const auto put = [this](const auto &cells) {
            // Generic because the cells are views during load() and strings in a change kept from
            // read(). entries() counts from 0 while setValue() takes the row, hence the + 1.
            for (std::size_t k = 0; k < cells.size(); ++k) {
                const std::size_t entry = static_cast<std::size_t>(first_) + k;
                if (list_->entries()[entry].second != cells[k])
                    list_->setValue(static_cast<int>(entry) + 1, std::string(cells[k]));
            }
        };
        if (const auto *views = std::get_if<std::vector<std::string_view>>(&value))
            put(*views);
        else
            put(std::get<std::vector<std::string>>(value));
    }

    std::string_view control() const override { return control_; }

private:
    std::string control_;
    int first_, last_;
    std::vector<std::string> names_;
    forms::ValueListEditor *list_ = nullptr;
};

// One cell of a string grid, addressed column first.
class GridCellField : public Field {
public:
    GridCellField(std::string attribute, std::string control, int column, int row)
        : attribute_(std::move(attribute)), control_(std::move(control)), column_(column), row_(row)
    {
    }
    void bind(forms::Form &form) override
    {
        grid_ = &Bind<forms::StringGrid>(form, control_);
        // Checked once at binding, so the later cell accesses rely on it and test nothing.
        if (column_ < 0 || row_ < 0 || column_ >= grid_->colCount() || row_ >= grid_->rowCount())
            throw std::logic_error("settings element table: " + control_ + " has no cell " + std::to_string(column_) +
                                   ", " + std::to_string(row_));
    }
    void write(ElementWriter &out) const override { put(out, attribute_, grid_->cell(column_, row_)); }
    void read(const ElementReader &in, Value &out) const override { out = required(in, attribute_); }
    void apply(const Value &value) const override { grid_->setCell(column_, row_, std::string(textOf(value))); }

    std::string_view control() const override { return control_; }

private:
    std::string attribute_, control_;
    int column_, row_;
    forms::StringGrid *grid_ = nullptr;
};

// The check marks of a list as one text of '0' and '1', the first item first.
class BitsField : public Field {
public:
    BitsField(std::string attribute, std::string control, int count)
        : attribute_(std::move(attribute)), control_(std::move(control)), count_(count)
    {
    }
    void bind(forms::Form &form) override
    {
        list_ = &Bind<forms::CheckListBox>(form, control_);
        // The list may have more items than bits; the extra items are neither written nor changed.
        if (list_->count() < count_)
            throw std::logic_error("settings element table: " + control_ + " has fewer items than its bits");
    }
    void write(ElementWriter &out) const override
    {
        std::string bits;
        // Only the fully checked state counts as '1'; any other state is stored as '0'.
        for (int k = 0; k < count_; ++k)
            bits += list_->state(k) == forms::CheckState::Checked ? '1' : '0';
        put(out, attribute_, bits);
    }
    void read(const ElementReader &in, Value &out) const override
    {
        out = BitString(required(in, attribute_), static_cast<std::size_t>(count_));
    }
    void apply(const Value &value) const override
    {
        const auto &on = std::get<std::vector<bool>>(value);
        // on has count_ entries whatever the length of the text, so a short text also clears the
        // items it does not mention.
        for (std::size_t k = 0; k < on.size(); ++k)
            list_->setChecked(static_cast<int>(k), on[k]);
    }

    std::string_view control() const override { return control_; }

private:
    std::string attribute_, control_;
    int count_;
    forms::CheckListBox *list_ = nullptr;
};

// A group of buttons stored as the word of the one that is down. No button down is a valid state
// and is stored by leaving the attribute out.
class WordsField : public Field {
public:
    // buttons_ takes its size from the member buttonWords_, as the parameter has been moved from
    // by then. This needs buttonWords_ to stay declared before buttons_.
    WordsField(std::string attribute, std::vector<std::pair<std::string, std::string>> buttonWords)
        : attribute_(std::move(attribute)), buttonWords_(std::move(buttonWords)), buttons_(buttonWords_.size())
    {
    }
    void bind(forms::Form &form) override
    {
        for (std::size_t k = 0; k < buttonWords_.size(); ++k)
            buttons_[k].bind(form, buttonWords_[k].first);
    }
    void write(ElementWriter &out) const override
    {
        // The first button that is down wins. If none is, nothing is written, and read() turns the
        // missing value into -1, which lifts every button again.
        for (std::size_t k = 0; k < buttons_.size(); ++k)
            if (buttons_[k].down()) {
                put(out, attribute_, buttonWords_[k].second);
                return;
            }
    }
    // The value: the index of the button to put down, -1 for none.
    void read(const ElementReader &in, Value &out) const override
    {
        const auto value = valueOf(in, attribute_);
        if (!value) {
            out = -1;
            return;
        }
        for (std::size_t k = 0; k < buttons_.size(); ++k)
            if (*value == buttonWords_[k].second) {
                out = static_cast<int>(k);
                return;
            }
        // An unknown word is an error, unlike a missing one.
        throw BadValue("\"" + std::string(*value) + "\" is none of the words of " + attribute_);
    }
    void apply(const Value &value) const override
    {
        // Only the chosen button is pressed; the others are not touched here.
        const int k = std::get<int>(value);
        if (k >= 0)
            buttons_[static_cast<std::size_t>(k)].setDown(true);
        else
            for (const Button &b : buttons_)
                b.setDown(false);
    }

private:
    std::string attribute_;
    std::vector<std::pair<std::string, std::string>> buttonWords_;
    std::vector<Button> buttons_;
};

// Two buttons with a word each. In contrast to WordsField there is no third state, so a missing
// value is an error.
class ChoiceField : public Field {
public:
    ChoiceField(std::string attribute, std::string button, std::string word, std::string otherButton,
                std::string otherWord)
        : attribute_(std::move(attribute)),
          names_{std::move(button), std::move(otherButton)},
          words_{std::move(word), std::move(otherWord)}
    {
    }
    void bind(forms::Form &form) override
    {
        buttons_[0].bind(form, names_[0]);
        buttons_[1].bind(form, names_[1]);
    }
    // The second word is written whenever the first button is not down, even if the second is not
    // down either.
    void write(ElementWriter &out) const override { put(out, attribute_, buttons_[0].down() ? words_[0] : words_[1]); }
    void read(const ElementReader &in, Value &out) const override
    {
        const std::string_view value = required(in, attribute_);
        for (int k = 0; k < 2; ++k)
            if (value == words_[k]) {
                out = k;
                return;
            }
        throw BadValue("\"" + std::string(value) + "\" is neither " + words_[0] + " nor " + words_[1]);
    }
    void apply(const Value &value) const override { buttons_[std::get<int>(value)].setDown(true); }

private:
    std::string attribute_;
    std::string names_[2];
    std::string words_[2];
    Button buttons_[2];
};

// A value whose handling is supplied as functions. bind may be left empty, but write and read are
// called without a test and have to be set.
class CustomField : public Field {
public:
    CustomField(std::string attribute, CustomValue value) : attribute_(std::move(attribute)), value_(std::move(value))
    {
    }
    void bind(forms::Form &form) override
    {
        if (value_.bind)
            value_.bind(form);
    }
    void write(ElementWriter &out) const override
    {
        // A write that returns nullopt leaves the attribute or text out.
        if (auto text = value_.write())
            put(out, attribute_, *text);
    }
    // The function gets nullopt for a missing value and decides itself whether that is an error.
    // It should only check and return the change, since fields read after it may still fail.
    void read(const ElementReader &in, Value &out) const override { out = value_.read(valueOf(in, attribute_)); }
    void apply(const Value &value) const override
    {
        // An empty change is allowed and does nothing.
        if (const auto &change = std::get<Change>(value))
            change();
    }
    std::string_view control() const override { return value_.control; }

private:
    std::string attribute_;
    CustomValue value_;
};

}  // namespace

// ---- Table elements ---------------------------------------------------------

TableElement::TableElement(std::string name, std::vector<FieldPtr> fields)
    : Element(std::move(name)), fields_(std::move(fields))
{
    // These are plain pointers to fields owned by fields_, so that list must not lose or replace
    // fields after construction.
    for (const FieldPtr &f : fields_)
        if (f->derives())
            deriving_.push_back(f.get());
}

// Has to run before write(), load() or a change from read(), since the fields hold null control
// pointers until then.
void TableElement::bind(forms::Form &form)
{
    for (const FieldPtr &f : fields_)
        f->bind(form);
}

void TableElement::write(ElementWriter &out) const
{
    for (const FieldPtr &f : fields_) {
        try {
            f->write(out);
        } catch (UnwritableValue &bad) {
            // The field that threw does not know its place in the form for the message, so the
            // control is added here. The bare throw passes on the same exception object with that
            // addition.
            bad.control = f->control();
            throw;
        }
    }
}

void TableElement::load(const ElementReader &in) const
{
    // One list of values serves every table: it stays at hand from one
    // element to the next.
    thread_local std::vector<Value> values;
    // The list only grows. Slots beyond this element's fields may hold old values, views into an
    // earlier document included, but they are never applied. As the list is shared per thread,
    // applying a value must not start another load() on the same thread.
    values.resize(std::max(values.size(), fields_.size()));
    // All fields are read before the first is applied, so a BadValue leaves the element's controls
    // unchanged. The views are used up within this call and need no own().
    for (std::size_t k = 0; k < fields_.size(); ++k)
        fields_[k]->read(in, values[k]);
    for (std::size_t k = 0; k < fields_.size(); ++k)
        fields_[k]->apply(values[k]);
}

Changes TableElement::read(const ElementReader &in) const
{
    // A list of its own, not the shared one of load(), because the returned change keeps it.
    std::vector<Value> values(fields_.size());
    for (std::size_t k = 0; k < fields_.size(); ++k) {
        fields_[k]->read(in, values[k]);
        // The change may run after the document is gone, so its texts must not stay views.
        own(values[k]);
    }
    Changes changes;
    // One change covers the whole element. It captures this, so the element has to live until the
    // change has run.
    changes.emplace_back([this, values = std::move(values)] {
        for (std::size_t k = 0; k < fields_.size(); ++k)
            fields_[k]->apply(values[k]);
    });
    return changes;
}

std::string_view TableElement::boxOf(std::string_view control) const
{
    // Finds the flag that governs a control: the first flag field, provided the control belongs to
    // another field of the same element. In the ArmyVsArmy element "CbBxArmyVsArmyScen" gives
    // "CkBxArmyVsArmy". The flag itself, an empty name and a foreign control give an empty result.
    const auto flag = std::ranges::find_if(fields_, [](const FieldPtr &f) { return f->isFlag(); });
    if (flag == fields_.end() || control.empty() || (*flag)->control() == control ||
        std::ranges::none_of(fields_, [&](const FieldPtr &f) { return f->control() == control; }))
        return {};
    return (*flag)->control();
}

void TableElement::afterLoad() const
{
    // Neither load() nor the change from read() calls this; the caller has to, once the values are
    // applied.
    for (const Field *f : deriving_)
        f->afterLoad();
}

// Like the other factories below, this returns an unbound field; a wrong control name shows only
// at bind().
FieldPtr flag(std::string control, std::string attribute)
{
    return std::make_unique<FlagField>(std::move(control), std::move(attribute), false);
}

// For a check box whose click handler must run after loading, because other controls depend on its
// state.
FieldPtr flagDeriving(std::string control, std::string attribute)
{
    return std::make_unique<FlagField>(std::move(control), std::move(attribute), true);
}

FieldPtr text(std::string attribute, std::string control)
{
    return std::make_unique<TextField>(std::move(attribute), std::move(control));
}

FieldPtr index(std::string attribute, std::string control)
{
    return std::make_unique<IndexField>(std::move(attribute), std::move(control));
}

FieldPtr number(std::string attribute, std::string control)
{
    return std::make_unique<NumberField>(std::move(attribute), std::move(control));
}

// last is included: 0 and 31 make 32 cells.
FieldPtr cells(std::string prefix, std::string suffix, int first, int last, std::string valueList)
{
    return std::make_unique<CellsField>(std::move(prefix), std::move(suffix), first, last, std::move(valueList));
}

FieldPtr gridCell(std::string attribute, std::string grid, int column, int row)
{
    return std::make_unique<GridCellField>(std::move(attribute), std::move(grid), column, row);
}

// count fixes the length of the text, independent of how many items the list has.
FieldPtr bits(std::string attribute, std::string checkList, int count)
{
    return std::make_unique<BitsField>(std::move(attribute), std::move(checkList), count);
}

// Each pair is the button's control name first, then its word in the file. If two buttons share a
// word, reading picks the earlier.
FieldPtr words(std::string attribute, std::vector<std::pair<std::string, std::string>> buttonWords)
{
    return std::make_unique<WordsField>(std::move(attribute), std::move(buttonWords));
}

// The order matters: the first button decides on writing, and the second word stands for every
// other state.
FieldPtr choice(std::string attribute, std::string button, std::string word, std::string otherButton,
                std::string otherWord)
{
    return std::make_unique<ChoiceField>(std::move(attribute), std::move(button), std::move(word),
                                         std::move(otherButton), std::move(otherWord));
}

// The functions are moved into the field, so whatever they capture must stay valid as long as it
// does.
FieldPtr custom(std::string attribute, CustomValue value)
{
    return std::make_unique<CustomField>(std::move(attribute), std::move(value));
}

}  // namespace settings
