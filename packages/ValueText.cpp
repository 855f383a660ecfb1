/*
 * Turns parameter values into the texts of a comma-separated line and back. The parameter's Type
 * picks the field in both directions, so StoredValueText and SetStoredValue must handle the same
 * names. StoredValueRefusal checks a value before it is written, StoredValueMisfit a text before
 * it is taken, and neither changes the parameter.
 */
#include "packages/ValueText.h"

#include "common/Commonfunction.h"
#include "common/TextCodec.h"

#include <algorithm>

namespace packages {

const char *SplittingCharacter(std::string_view text)
{
    if (text.find(',') != std::string_view::npos)
        return "半角逗号";
    if (text.find_first_of("\r\n") != std::string_view::npos)
        return "换行符";
    return nullptr;
}

std::optional<std::string> StoredValueText(const TCustomModifyParam &p)
{
    if (p.Type == "Number" || p.Type == "ValueList")
        return std::to_string(p.Value);
    if (p.Type == "Float")
        return ExactFloatText(p.FloatValue);
    if (p.Type == "String") {
        if (SplittingCharacter(p.StringValue))
            return std::nullopt;
        return p.StringValue;
    }
    if (p.Type == "MultiCheck") {
        std::string text;
        // One digit per item: values "1", "0", "1" give "101", and anything other than "1" is
        // stored as 0.
        for (const std::string &v : p.ItemValues)
            text += v == "1" ? '1' : '0';
        return text;
    }
    return std::string();
}

std::string StoredValueRefusal(const TCustomModifyParam &p, const std::string &owner, const std::string &verb)
{
    // Nothing comes back only for a String with a splitting character, so SplittingCharacter
    // cannot return nullptr in the message below.
    const std::optional<std::string> value = StoredValueText(p);
    if (!value)
        return "参数" + p.Name + "的值含有" + SplittingCharacter(p.StringValue) + "，无法" + verb + "！";
    // The files are GBK: a character it lacks would come back as "?".
    if (!common::GbkHolds(*value))
        return owner + "的参数" + p.Name + "的值“" + *value + "”含有GBK编码没有的字符，无法" + verb + "！";
    return {};
}

bool SetStoredValue(TCustomModifyParam &p, const std::string &text)
{
    if (p.Type == "Number" || p.Type == "ValueList") {
        try {
            p.Value = common::StrToInt(text);
        } catch (const common::ConvertError &) {
            return false;
        }
        return true;
    }
    if (p.Type == "Float") {
        // Parsed into a local first, so that a failed parse leaves FloatValue as it was.
        float v = 0;
        if (!ParseFloat(text, v))
            return false;
        p.FloatValue = v;
        return true;
    }
    if (p.Type == "String") {
        p.StringValue = text;
        return true;
    }
    if (p.Type == "MultiCheck") {
        // The item names set the length: with three names "10" gives "1", "0", "0", and characters
        // past the third are ignored.
        p.ItemValues.resize(p.ItemNames.size());
        for (std::size_t i = 0; i < p.ItemNames.size(); ++i)
            p.ItemValues[i].assign(1, i < text.size() && text[i] == '1' ? '1' : '0');
        return true;
    }
    return false;
}

std::optional<std::string> StoredValueMisfit(const TCustomModifyParam &param, const std::string &text)
{
    // Sorted out first, because SetStoredValue returns false for an unknown Type too, which would
    // read as a misfit below.
    static const std::string types[] = {"Number", "ValueList", "Float", "String", "MultiCheck"};
    if (std::find(std::begin(types), std::end(types), param.Type) == std::end(types))
        return std::nullopt;
    TCustomModifyParam taken = param;
    if (!SetStoredValue(taken, text))
        return "参数" + param.Name + "的值“" + text + "”" + (param.Type == "Float" ? "不是数" : "不是整数");
    return ValueMisfit(taken);
}

std::vector<std::string> SplitValues(const std::string &rest)
{
    std::vector<std::string> values;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = rest.find(',', start);
        if (comma == std::string::npos)
            break;
        values.push_back(rest.substr(start, comma - start));
        start = comma + 1;
    }
    // A trailing comma adds no value: "1,,2," gives "1", "" and "2", and an empty rest gives none.
    if (start < rest.size())
        values.push_back(rest.substr(start));
    return values;
}

}  // namespace packages
