#include "packages/PackageSettingsElements.h"

#include "common/Commonfunction.h"
#include "packages/RowIndex.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace packages {

namespace {

// A Float of the settings file, as it was written: a value beyond a limit the
// package gives by no more than the rounding of the decimals it was written
// with (files of earlier versions keep three: 1.235 for a Max of 1.2345, 0
// for a Min of 0.0001) is that limit, so that every file saved loads back
// whole; one beyond it by more (1.2354 for a Max of 1.2345) stays as read,
// and so does not fit.
float SettingsFloat(const TCustomModifyParam &p, std::string_view text)
{
    const double read = settings::ParseFloat(text);
    const float value = common::NearestFloat(read);
    // Past 60 decimals no two floats differ within the rounding.
    const std::size_t point = text.find_first_of(".,");
    const int decimals =
        point == std::string_view::npos ? 0 : static_cast<int>(std::min<std::size_t>(text.size() - point - 1, 60));
    const auto savedAs = [&](float limit) {
        return settings::FormatFloat(limit, decimals) == settings::FormatFloat(read, decimals);
    };
    if (p.MinStated && value < p.FloatMin && savedAs(p.FloatMin))
        return p.FloatMin;
    if (p.MaxStated && value > p.FloatMax && savedAs(p.FloatMax))
        return p.FloatMax;
    return value;
}

constexpr std::string_view EffectChildPrefix = "SkillEffect";

// The number of an effect as a settings file's child "SkillEffect<n>" names
// it, the way the save writes it; nothing for any other name.
std::optional<int> EffectOfChild(std::string_view name)
{
    if (!name.starts_with(EffectChildPrefix))
        return std::nullopt;
    const std::string_view digits = name.substr(EffectChildPrefix.size());
    if (digits.empty() || digits.size() > 5 || (digits.size() > 1 && digits[0] == '0') ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int n = std::stoi(std::string(digits));
    return n < SkillEffectTableSize ? std::optional<int>(n) : std::nullopt;
}

// The values of the children that name an effect without a row (its package
// did not load), each attribute as the file holds it; the first child of a
// number counts, as it does for a loaded effect. `rows` are the effect
// list's rows by caption.
std::map<int, std::vector<std::pair<std::string, std::string>>>
WaitingValues(const std::vector<settings::ElementReader> &children, const RowIndex &rows)
{
    std::map<int, std::vector<std::pair<std::string, std::string>>> waiting;
    for (const settings::ElementReader &child : children) {
        const std::optional<int> n = EffectOfChild(child.name());
        if (!n || waiting.contains(*n) || rows.first(std::to_string(*n)) >= 0)
            continue;
        std::vector<std::pair<std::string, std::string>> values;
        child.eachAttribute([&](const char *name, const settings::AttributeValue &value) {
            try {
                values.emplace_back(name, value.text());
            } catch (const settings::BadValue &) {
                // A value the file could not hold again is not kept.
            }
        });
        if (!values.empty())
            waiting.emplace(*n, std::move(values));
    }
    return waiting;
}

// A Float as the settings file keeps it: in the fewest decimals that read
// back as the same value.
std::string SettingsFloatText(float value)
{
    if (!std::isfinite(value))
        throw settings::UnwritableValue("a number that is not finite");
    return ShownFloatText(value);
}

class SkillEffectElement : public settings::Element {
public:
    SkillEffectElement() : settings::Element("SkillEffect") {}
    void bind(forms::Form &form) override { pages_ = &dynamic_cast<TPackagePages &>(form); }

    void write(settings::ElementWriter &out) const override
    {
        // The values that wait for their effect stand among the rows by
        // number, as they stood in the file they came from.
        const RowIndex rows(pages_->LstVwSkillEffect);
        auto waiting = pages_->EffectValuesWaiting.begin();
        const auto writeWaiting = [&](int below) {
            for (; waiting != pages_->EffectValuesWaiting.end() && waiting->first < below; ++waiting) {
                if (rows.first(std::to_string(waiting->first)) >= 0)
                    continue;
                settings::ElementWriter child = out.child("SkillEffect" + std::to_string(waiting->first));
                for (const auto &[name, value] : waiting->second)
                    child.attribute(name, value);
            }
        };
        for (const forms::ListItem &row : pages_->LstVwSkillEffect.items()) {
            if (waiting != pages_->EffectValuesWaiting.end()) {
                if (const std::optional<int> n = EffectOfChild("SkillEffect" + row.Caption))
                    writeWaiting(*n);
            }
            settings::ElementWriter child = out.child("SkillEffect" + row.Caption);
            const TSkillEffectItem *item = pages_->EffectOfCaption(row.Caption);
            if (!item)
                continue;
            for (std::size_t j = 0; j < item->Params.size(); ++j)
                if (const std::optional<std::string> text = EffectSettingsText(*item->Params[j]))
                    child.attribute("prop" + std::to_string(j), *text);
        }
        writeWaiting(SkillEffectTableSize);
    }

    settings::Changes read(const settings::ElementReader &in) const override
    {
        std::vector<settings::ElementReader> children = in.children();
        // The first child of each name, by what follows "SkillEffect" in it:
        // the caption of the row it is for.
        std::unordered_map<std::string_view, const settings::ElementReader *> childOf;
        childOf.reserve(children.size());
        for (const settings::ElementReader &c : children)
            if (const std::string_view name = c.name(); name.starts_with(EffectChildPrefix))
                childOf.try_emplace(name.substr(EffectChildPrefix.size()), &c);
        settings::Changes changes;
        pages_->EffectValuesNotTaken.clear();
        forms::ListView &list = pages_->LstVwSkillEffect;
        // How far the load has come: half of it reading the rows, half
        // taking their values.
        const auto &progress = pages_->SettingsLoadProgress;
        const int rows = list.count();
        for (int r = 0; r < rows; ++r) {
            if (progress) {
                if (r > 0)
                    progress(50 * r / rows);
                changes.push_back([pages = pages_, r, rows] {
                    if (pages->SettingsLoadProgress)
                        pages->SettingsLoadProgress(50 + 50 * r / rows);
                });
            }
            const std::string &caption = list.item(r).Caption;
            const auto found = childOf.find(caption);
            if (found == childOf.end())
                continue;
            const settings::ElementReader *child = found->second;
            TSkillEffectItem *item = pages_->EffectOfCaption(caption);
            if (!item)
                continue;
            for (std::size_t i = 0; i < item->Params.size(); ++i) {
                TCustomModifyParam *p = item->Params[i].get();
                std::optional<std::string_view> text;
                try {
                    text = child->attribute("prop" + std::to_string(i));
                } catch (const settings::BadValue &) {
                    continue;
                }
                if (!text)
                    continue;
                // A value not taken leaves the parameter its value, and the
                // next one is still read.
                std::optional<TCustomModifyParam> read =
                    EffectValueToTake(*p, *text, caption, pages_->EffectValuesNotTaken);
                if (!read)
                    continue;
                changes.push_back([&list, r, i, p, taken = std::move(*read)] {
                    TakeValue(*p, taken);
                    if (r < list.count()) {
                        auto &sub = list.mutableItem(r).SubItems;
                        if (i + 2 < sub.size())
                            sub[i + 2] = ParamCellText(*p);
                    }
                });
            }
        }
        if (progress && rows > 0)
            progress(50);
        changes.push_back([pages = pages_, waiting = WaitingValues(children, RowIndex(list))] {
            pages->EffectValuesWaiting = waiting;
            if (pages->SettingsLoadProgress)
                pages->SettingsLoadProgress(100);
        });
        return changes;
    }
    bool resetsOnFailure() const override { return false; }

private:
    TPackagePages *pages_ = nullptr;
};

class AutoOrderElement : public settings::Element {
public:
    AutoOrderElement() : settings::Element("CMPAutoOrder") {}
    void bind(forms::Form &form) override { pages_ = &dynamic_cast<TPackagePages &>(form); }

    void write(settings::ElementWriter &out) const override
    {
        // The list keeps the order of the numbers after a save.
        std::vector<std::pair<int, std::string>> order = pages_->AutoOrderToSave();
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            out.child("Order" + std::to_string(it->first)).text(it->second);
    }

    settings::Changes read(const settings::ElementReader &in) const override
    {
        // Every Order<n> child counts, whatever gaps or repeats the numbers
        // have: the packages are numbered 1, 2, ... in the order of n.
        std::vector<std::pair<int, std::string>> entries;
        for (const settings::ElementReader &child : in.children()) {
            std::string_view name = child.name();
            if (name.substr(0, 5) != "Order" || name.size() == 5 || name.size() > 14)
                continue;
            std::string_view digits = name.substr(5);
            if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
                continue;
            entries.emplace_back(std::stoi(std::string(digits)), std::string(child.text()));
        }
        return {[this, entries] { pages_->SetAutoOrder(entries); }};
    }
    bool resetsOnFailure() const override { return false; }

private:
    TPackagePages *pages_ = nullptr;
};

}  // namespace

std::optional<std::string> EffectSettingsText(const TCustomModifyParam &p)
{
    if (p.Type == "Number" || p.Type == "ValueList")
        return std::to_string(p.Value);
    if (p.Type == "Float")
        return SettingsFloatText(p.FloatValue);
    if (p.Type == "String")
        return p.StringValue;
    if (p.Type == "MultiCheck") {
        std::string bits;
        for (const std::string &v : p.ItemValues)
            bits += v;
        return bits;
    }
    return std::nullopt;
}

std::optional<TCustomModifyParam> EffectSettingsValue(const TCustomModifyParam &p, std::string_view text)
{
    TCustomModifyParam taken = p;
    try {
        if (p.Type == "Number" || p.Type == "ValueList") {
            taken.Value = settings::ParseInteger(text);
        } else if (p.Type == "Float") {
            taken.FloatValue = SettingsFloat(p, text);
        } else if (p.Type == "String") {
            taken.StringValue = std::string(text);
        } else if (p.Type == "MultiCheck") {
            const std::vector<bool> on = settings::BitString(text, p.ItemNames.size());
            taken.ItemValues.resize(on.size());
            for (std::size_t j = 0; j < on.size(); ++j)
                taken.ItemValues[j] = on[j] ? "1" : "0";
        } else {
            return std::nullopt;
        }
    } catch (const settings::BadValue &) {
        return std::nullopt;
    }
    return taken;
}

std::optional<TCustomModifyParam> EffectValueToTake(const TCustomModifyParam &p, std::string_view text,
                                                    const std::string &effect, std::vector<std::string> &notTaken)
{
    std::optional<TCustomModifyParam> read = EffectSettingsValue(p, text);
    if (!read)
        return std::nullopt;
    if (std::optional<std::string> why = ValueMisfit(*read)) {
        notTaken.push_back("特技效果" + effect + "的" + *why);
        return std::nullopt;
    }
    return read;
}

settings::ElementList PackageSettingsElements()
{
    settings::ElementList list;
    list.push_back(std::make_unique<SkillEffectElement>());
    list.push_back(std::make_unique<AutoOrderElement>());
    return list;
}

}  // namespace packages
