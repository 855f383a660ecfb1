#include "packages/Custommodifyitem.h"

#include "common/Commonfunction.h"
#include "common/TextCodec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace packages {

namespace {

// The errors of a parameter's transform, as the user reads them.
constexpr const char *InvalidOperationMessage = "无效的浮点运算";
constexpr const char *DivisionByZeroMessage = "浮点数除以零";
constexpr const char *OverflowMessage = "浮点数溢出";

std::string trimControl(const std::string &text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= 0x20)
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 0x20)
        --e;
    return text.substr(b, e - b);
}

// A text of the package as a message shows it: whole, or its first 32
// characters and "…".
std::string shownPart(std::string_view text)
{
    std::size_t at = 0;
    for (int characters = 0; at < text.size(); ++at)
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && characters++ == 32)
            return std::string(text.substr(0, at)) + "…";
    return std::string(text);
}

// The text of a required element; throws PackageError(message) when absent or unreadable.
std::string requiredText(const pugi::xml_node &node, const char *name, const char *message)
{
    std::string text;
    if (ChildText(node, name, text) != TextState::Readable)
        throw PackageError(message);
    return text;
}

// A required integer element. One that is there but no 32-bit integer fails
// the package named: `who` (the item and the parameter), `what` the element
// is to it, the text and why.
std::int32_t requiredInt(const pugi::xml_node &node, const char *name, const char *message, const std::string &who,
                         const std::string &what)
{
    std::string text = requiredText(node, name, message);
    try {
        return common::StrToInt(text);
    } catch (const std::exception &) {
        const std::string digits = trimControl(text);
        const std::size_t sign = !digits.empty() && (digits[0] == '-' || digits[0] == '+') ? 1 : 0;
        const bool decimal =
            digits.size() > sign && std::all_of(digits.begin() + static_cast<std::ptrdiff_t>(sign), digits.end(),
                                                [](char c) { return c >= '0' && c <= '9'; });
        throw PackageError(message, who + "的" + what + "“" + shownPart(text) + "”" +
                                        (decimal ? "超出32位整数的范围-2147483648～2147483647" : "不是整数"));
    }
}

float requiredFloat(const pugi::xml_node &node, const char *name, const char *message, const std::string &who)
{
    const std::string text = requiredText(node, name, message);
    float v = 0;
    if (!ParseFloat(text, v))
        throw PackageError(message, who + "的值“" + shownPart(text) + "”不是32位浮点数范围内的数");
    return v;
}

// An optional integer element: when present its value, or `fallback` when
// unreadable. Whether the element gave a value.
bool optionalInt(const pugi::xml_node &node, const char *name, std::int32_t &member, std::int32_t fallback)
{
    std::string text;
    TextState state = ChildText(node, name, text);
    if (state == TextState::Absent)
        return false;
    member = fallback;
    if (state == TextState::Readable) {
        try {
            member = common::StrToInt(text);
            return true;
        } catch (const std::exception &) {
        }
    }
    return false;
}

bool optionalFloat(const pugi::xml_node &node, const char *name, float &member, float fallback)
{
    std::string text;
    TextState state = ChildText(node, name, text);
    if (state == TextState::Absent)
        return false;
    member = fallback;
    float v = 0;
    if (state == TextState::Readable && ParseFloat(text, v)) {
        member = v;
        return true;
    }
    return false;
}

void floatAttribute(const pugi::xml_node &node, const char *name, float &member)
{
    pugi::xml_attribute a = node.attribute(name);
    float v = 0;
    if (a && ParseFloat(a.value(), v))
        member = v;
}

// The options of a list; one without a name or a value fails the package,
// named after `who` (the item and the parameter).
void readItems(const pugi::xml_node &list, TCustomModifyParam &p, const std::string &who)
{
    constexpr const char *message = "Create Config Item Error";
    for (pugi::xml_node child = list.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element || std::string_view(child.name()) != "Item")
            continue;
        pugi::xml_attribute name = child.attribute("name");
        const std::string option = "的第" + std::to_string(p.ItemNames.size() + 1) + "个选项";
        if (!name)
            throw PackageError(message, who + option + "没有name属性");
        std::string value;
        if (!OwnText(child, value))
            throw PackageError(message, who + option + "“" + shownPart(name.value()) + "”没有值");
        p.ItemNames.emplace_back(name.value());
        p.ItemValues.push_back(std::move(value));
    }
}

// Why a parameter's value from its package does not fit, as the user is
// told after its item.
std::string packageValueMisfit(const std::string &why) { return why + "（包中<Value>给出的值）"; }

// Why a text of bytes (a code, a list option) is not whole bytes, after the
// run named (common::CodeBytes).
constexpr const char *NotCodeBytes = "，不是以空白、逗号或分号分开的成对十六进制数字";

// The item a Code or Param element belongs to, as the writers' messages
// name it, and "的"; nothing for an element outside an item.
std::string ownerOf(const pugi::xml_node &entry)
{
    const pugi::xml_node item = entry.parent().parent();
    std::string caption, index;
    if (std::string_view(item.name()) == "CustomModifyItem" &&
        ChildText(item, "Caption", caption) == TextState::Readable)
        return "修改项[" + caption + "]的";
    if (std::string_view(item.name()) == "SkillEffectItem" &&
        ChildText(item, "SkillEffectIndex", index) == TextState::Readable &&
        ChildText(item, "SkillEffectName", caption) == TextState::Readable) {
        try {
            index = std::to_string(common::StrToInt(index));  // as the effect list shows it
        } catch (const common::ConvertError &) {
        }
        return "特技效果[" + index + "-" + caption + "]的";
    }
    return {};
}

// Every address entry is read as the writers read it (an empty one is
// passed over); one they could not read fails the package here, naming
// `who` and the address, before anything of the package reaches the game.
void checkAddresses(const std::vector<std::string> &addresses, const char *message, const std::string &who)
{
    for (const std::string &address : addresses) {
        try {
            common::HexToInt(address);
        } catch (const common::HexFormatError &) {
            throw PackageError(message, who + "的地址“" + shownPart(address) + "”不是十六进制的32位地址");
        }
    }
}

}  // namespace

void RethrowAs(const char *message)
{
    try {
        throw;
    } catch (const PackageError &e) {
        throw PackageError(message, e.detail());
    } catch (const std::exception &) {
        throw PackageError(message);
    }
}

bool OwnText(const pugi::xml_node &element, std::string &text)
{
    pugi::xml_node only = element.first_child();
    if (!only || only.next_sibling())
        return false;
    if (only.type() != pugi::node_pcdata && only.type() != pugi::node_cdata)
        return false;
    std::string_view value = only.value();
    if (value.empty())
        return false;
    text.assign(value);
    return true;
}

TextState ChildText(const pugi::xml_node &node, const char *name, std::string &text)
{
    pugi::xml_node child = node.child(name);
    if (!child)
        return TextState::Absent;
    return OwnText(child, text) ? TextState::Readable : TextState::Unreadable;
}

std::vector<std::string> SplitAddresses(const std::string &text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t semi = text.find(';', start);
        if (semi == std::string::npos) {
            out.push_back(trimControl(text.substr(start)));
            return out;
        }
        out.push_back(trimControl(text.substr(start, semi - start)));
        start = semi + 1;
    }
}

TCustomModifyParam::TCustomModifyParam(const pugi::xml_node &node)
{
    constexpr const char *message = "Create Config Item Error";
    Name = requiredText(node, "Name", message);
    const std::string who = ownerOf(node) + "参数" + Name;

    std::string address;
    switch (ChildText(node, "Address", address)) {
    case TextState::Absent:
        throw PackageError(message);
    case TextState::Unreadable:
        break;
    case TextState::Readable:
        Addresses = SplitAddresses(address);
        checkAddresses(Addresses, message, who);
        break;
    }

    Length = requiredInt(node, "Length", message, who, "长度");
    // A count of bytes the writers cannot honour is refused here, before any
    // of it could reach the game.
    if (Length < 0 || Length > MaxParamLength)
        throw PackageError(message, who + "的长度" + std::to_string(Length) + "不在0～" +
                                        std::to_string(MaxParamLength) + "字节之内");
    Type = requiredText(node, "Type", message);

    if (Type == "Number" || Type == "Float") {
        if (Type == "Number")
            Value = requiredInt(node, "Value", message, who, "值");
        else
            FloatValue = requiredFloat(node, "Value", message, who);
        pugi::xml_node value = node.child("Value");
        if (pugi::xml_attribute a = value.attribute("calc"))
            Calc = a.value();
        floatAttribute(value, "c", CalcC);
        floatAttribute(value, "k", CalcK);
        floatAttribute(value, "i", CalcI);
        if (pugi::xml_attribute a = value.attribute("unit"))
            Unit = a.value();
        // A limit that is missing, or unreadable, is left out: the editors
        // offer 0 or 65535 there, and the value may be what its place holds.
        if (Type == "Number") {
            MinStated = optionalInt(node, "Min", Min, 0);
            MaxStated = optionalInt(node, "Max", Max, 65535);
        } else {
            MinStated = optionalFloat(node, "Min", FloatMin, 0.0f);
            MaxStated = optionalFloat(node, "Max", FloatMax, 65535.0f);
        }
    } else if (Type == "ValueList") {
        Value = requiredInt(node, "Value", message, who, "值");
        pugi::xml_node list = node.child("ValueList");
        if (!list)
            throw PackageError(message);
        if (pugi::xml_attribute a = list.attribute("prelist"))
            PreList = a.value();
        readItems(list, *this, who);
        // An option's bytes go into the game as a code's do, whole: one
        // that is not whole bytes fails the package, named.
        for (std::size_t k = 0; k < ItemValues.size(); ++k) {
            std::string_view bad;
            if (!common::CodeBytes(ItemValues[k], &bad))
                throw PackageError(message,
                                   who + "的选项“" + ItemNames[k] + "”含有“" + shownPart(bad) + "”" + NotCodeBytes);
        }
    } else if (Type == "MultiCheck") {
        pugi::xml_node list = node.child("CheckList");
        if (!list)
            throw PackageError(message);
        readItems(list, *this, who);
    } else if (Type == "String") {
        StringValue = requiredText(node, "Value", message);
    }
    // A package's own value that does not fit its place fails the package
    // as a bad Length does, both named for the user: the item, and that the
    // value is the package's own. A status list's options are not its
    // element's: its value is checked once it has them (BuildStatusLists).
    if (IsStatusList(*this))
        return;
    if (std::optional<std::string> why = ValueMisfit(*this))
        throw PackageError(message, ownerOf(node) + packageValueMisfit(*why));
}

TCustomModifyCode::TCustomModifyCode(const pugi::xml_node &node)
{
    constexpr const char *message = "Create Codes Error";
    Description = requiredText(node, "Description", message);
    std::string text;
    if (ChildText(node, "Address", text) == TextState::Readable)
        Addresses = SplitAddresses(text);
    if (ChildText(node, "EnableCode", text) == TextState::Readable)
        EnableCode = text;
    if (ChildText(node, "DisableCode", text) == TextState::Readable)
        DisableCode = text;
    // A code goes into the game as written or not at all: one that is not
    // whole bytes fails its package, as an address the writers cannot read.
    const std::string who = ownerOf(node) + "代码“" + Description + "”";
    checkAddresses(Addresses, message, who);
    for (const auto &[code, which] : {std::pair{&EnableCode, "启用代码"}, std::pair{&DisableCode, "禁用代码"}}) {
        std::string_view bad;
        if (!common::CodeBytes(*code, &bad))
            throw PackageError(message, who + "的" + which + "含有“" + shownPart(bad) + "”" + NotCodeBytes);
    }
}

void ReadCodesAndParams(const pugi::xml_node &item, std::vector<std::unique_ptr<TCustomModifyCode>> &codes,
                        std::vector<std::unique_ptr<TCustomModifyParam>> &params)
{
    if (pugi::xml_node list = item.child("Codes"))
        for (pugi::xml_node c = list.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element && std::string_view(c.name()) == "Code")
                codes.push_back(std::make_unique<TCustomModifyCode>(c));
    if (pugi::xml_node list = item.child("Params"))
        for (pugi::xml_node c = list.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element && std::string_view(c.name()) == "Param")
                params.push_back(std::make_unique<TCustomModifyParam>(c));
}

TCustomModifyItem::TCustomModifyItem(const pugi::xml_node &node)
{
    constexpr const char *message = "Create CustomModifyItem Error";
    try {
        Caption = requiredText(node, "Caption", message);
        std::string enabled = trimControl(requiredText(node, "Enabled", message));
        for (char &c : enabled)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        Enabled = enabled == "true";
        ReadCodesAndParams(node, Codes, Params);
    } catch (const std::exception &) {
        RethrowAs(message);
    }
}

TCustomModifyPackage::TCustomModifyPackage(const pugi::xml_node &root)
{
    try {
        ReadPackage(root, PackageName, PackageAuthor, PackageDiscription, "CustomModifyItems", "CustomModifyItem",
                    Items);
    } catch (const std::exception &) {
        RethrowAs("Create CustomModifyPackage Error");
    }
}

// ---- Values ----

namespace {

// The transform in integer form; a step outside the signed 32-bit range gives
// -2147483648 and sets `overflow`.
std::int32_t calcInt(const TCustomModifyParam &param, std::int32_t value, bool &overflow)
{
    std::size_t n = std::min<std::size_t>(param.Calc.size(), 3);
    std::int32_t v = value;
    for (std::size_t i = 0; i < n; ++i) {
        double r = v;
        switch (param.Calc[i]) {
        case 'c':
            r = static_cast<double>(v) + param.CalcC;
            break;
        case 'k':
            r = static_cast<double>(v) * param.CalcK;
            break;
        case 'i':
            if (v == 0)
                throw CalcError(param.CalcI == 0.0f ? InvalidOperationMessage : DivisionByZeroMessage);
            r = param.CalcI / static_cast<double>(v);
            break;
        default:
            continue;
        }
        double t = std::trunc(r);
        if (!std::isfinite(t) || t < -2147483648.0 || t > 2147483647.0) {
            v = std::numeric_limits<std::int32_t>::min();
            overflow = true;
        } else {
            v = static_cast<std::int32_t>(t);
        }
    }
    return v;
}

}  // namespace

std::int32_t ApplyCalcInt(const TCustomModifyParam &param, std::int32_t value)
{
    bool overflow = false;
    return calcInt(param, value, overflow);
}

std::optional<std::int32_t> CheckedCalcInt(const TCustomModifyParam &param, std::int32_t value)
{
    bool overflow = false;
    const std::int32_t v = calcInt(param, value, overflow);
    if (overflow)
        return std::nullopt;
    return v;
}

float ApplyCalcFloat(const TCustomModifyParam &param, float value)
{
    std::size_t n = std::min<std::size_t>(param.Calc.size(), 3);
    float v = value;
    for (std::size_t i = 0; i < n; ++i) {
        switch (param.Calc[i]) {
        case 'c':
            v = v + param.CalcC;
            break;
        case 'k':
            v = v * param.CalcK;
            break;
        case 'i':
            if (v == 0.0f)
                throw CalcError(param.CalcI == 0.0f ? InvalidOperationMessage : DivisionByZeroMessage);
            v = param.CalcI / v;
            break;
        default:
            continue;
        }
        if (std::isnan(v))
            throw CalcError(InvalidOperationMessage);
        if (std::isinf(v))
            throw CalcError(OverflowMessage);
    }
    return v;
}

std::string FormatFloat3(float value)
{
    std::string text = common::FixedDecimal(value, 3);
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    if (text == "-0")
        text = "0";
    return text;
}

bool ParseFloat(const std::string &text, float &value)
{
    // Read as a double, then the nearest float: every file's value is read
    // so. "," and names such as inf or nan are no number.
    const std::optional<double> d = common::ParseDecimal(trimControl(text));
    if (!d)
        return false;
    const float f = common::NearestFloat(*d);
    if (!std::isfinite(f))
        return false;
    value = f;
    return true;
}

std::string ParamValueText(const TCustomModifyParam &p)
{
    if (p.Type == "Number")
        return std::to_string(p.Value) + p.Unit;
    if (p.Type == "Float")
        return ShownFloatText(p.FloatValue) + p.Unit;
    if (p.Type == "ValueList") {
        if (p.Value >= 0 && static_cast<std::size_t>(p.Value) < p.ItemNames.size())
            return p.ItemNames[static_cast<std::size_t>(p.Value)];
        return std::to_string(p.Value);
    }
    if (p.Type == "MultiCheck") {
        std::string text;
        for (std::size_t k = 0; k < p.ItemNames.size() && k < p.ItemValues.size(); ++k) {
            if (p.ItemValues[k] != "1")
                continue;
            if (!text.empty())
                text += '|';
            text += p.ItemNames[k];
        }
        return text;
    }
    if (p.Type == "String")
        return p.StringValue;
    return {};
}

std::string ParamCellText(const TCustomModifyParam &param) { return param.Name + " = " + ParamValueText(param); }

std::string ExactFloatText(float value)
{
    char buffer[48];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string ShownFloatText(float value)
{
    if (!std::isfinite(value))
        return ExactFloatText(value);
    // "#0.###", else the shortest plain decimal, each where it reads back as
    // the same float as every file's value is read (through a double).
    const auto readsBack = [value](const std::string &text) {
        float back = 0;
        return ParseFloat(text, back) && back == value;
    };
    if (std::string rounded = FormatFloat3(value); readsBack(rounded))
        return rounded;
    char buffer[256];  // 39 digits before the point at most, 149 after
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (std::string shortest(buffer, result.ptr); readsBack(shortest))
        return shortest;
    // The fewest decimals that do; the float's exact decimals always do.
    for (int places = 0;; ++places)
        if (std::string text = common::FixedDecimal(value, places); readsBack(text))
            return text;
}

namespace {

std::string misfit(const TCustomModifyParam &p, const std::string &value, const std::string &why)
{
    return "参数" + p.Name + "的值" + value + why;
}

std::string quoted(const std::string &text) { return "“" + text + "”"; }

// Why a value beyond a limit its package states does not fit: the range
// when the package states both limits, else the one it states.
std::string beyond(const TCustomModifyParam &p, bool below, const std::string &min, const std::string &max)
{
    if (p.MinStated && p.MaxStated)
        return "超出范围" + min + "～" + max;
    return below ? "小于下限" + min : "大于上限" + max;
}

// What a place of `length` bytes holds of an integer, its bytes read signed
// or unsigned; nothing for a place that holds every 32-bit integer (four
// bytes or more: the writer sign-extends a Number into every byte of its
// place) or that writes nothing.
std::optional<std::pair<std::int64_t, std::int64_t>> lengthRange(std::int64_t length)
{
    if (length <= 0 || length >= 4)
        return std::nullopt;
    return std::pair{-(std::int64_t{1} << (8 * length - 1)), (std::int64_t{1} << (8 * length)) - 1};
}

}  // namespace

void TakeValue(TCustomModifyParam &to, const TCustomModifyParam &from)
{
    to.Value = from.Value;
    to.FloatValue = from.FloatValue;
    to.StringValue = from.StringValue;
    if (to.Type == "MultiCheck")
        to.ItemValues = from.ItemValues;
}

bool IsStatusPreList(const std::string &preList)
{
    return preList == "#StatusWiNormal#" || preList == "#StatusWoNormal#";
}

bool IsStatusList(const TCustomModifyParam &param)
{
    return param.Type == "ValueList" && IsStatusPreList(param.PreList);
}

void StatusOptions(const std::string &preList, const std::vector<StatusRow> &rows, std::vector<std::string> &names,
                   std::vector<std::string> &values)
{
    if (!IsStatusPreList(preList))
        return;
    names.clear();
    values.clear();
    if (preList == "#StatusWiNormal#") {
        names.push_back("普通");
        values.push_back("00");
    }
    for (std::size_t k = 0; k < rows.size(); ++k) {
        names.push_back(rows[k].checked ? rows[k].caption : "- " + std::to_string(k + 1) + " -");
        values.push_back("0" + std::to_string(k + 1));
    }
}

void BuildStatusLists(std::vector<std::unique_ptr<TCustomModifyParam>> &params, const std::vector<StatusRow> &rows,
                      const std::string &owner)
{
    for (const auto &param : params) {
        if (!IsStatusList(*param))
            continue;
        StatusOptions(param->PreList, rows, param->ItemNames, param->ItemValues);
        if (std::optional<std::string> why = ValueMisfit(*param))
            throw PackageError("Create Config Item Error", owner + packageValueMisfit(*why));
    }
}

std::pair<std::int64_t, std::int64_t> EditableRange(const TCustomModifyParam &p)
{
    // A limit the package leaves out is what the value holds.
    std::pair<std::int64_t, std::int64_t> range{p.MinStated ? p.Min : std::numeric_limits<std::int32_t>::min(),
                                                p.MaxStated ? p.Max : std::numeric_limits<std::int32_t>::max()};
    if (const auto held = lengthRange(p.Length); held && p.Calc.empty()) {
        range.first = std::max(range.first, held->first);
        range.second = std::min(range.second, held->second);
    }
    return range;
}

std::optional<std::string> ValueMisfit(const TCustomModifyParam &p)
{
    const std::int64_t length = p.Length;
    const std::string room = "长度" + std::to_string(length) + "字节";
    if (p.Type == "Number") {
        const std::string shown = std::to_string(p.Value);
        const bool below = p.MinStated && p.Value < p.Min;
        if (below || (p.MaxStated && p.Value > p.Max))
            return misfit(p, shown, beyond(p, below, std::to_string(p.Min), std::to_string(p.Max)));
        std::optional<std::int32_t> written;
        try {
            written = CheckedCalcInt(p, p.Value);
        } catch (const CalcError &e) {
            return misfit(p, shown, std::string("换算出错（") + e.what() + "）");
        }
        if (!written)
            return misfit(p, shown, "换算后超出32位整数的范围");
        // Either reading of the bytes, signed or unsigned, holds the value.
        if (const auto held = lengthRange(length); held && (*written < held->first || *written > held->second))
            return misfit(p, shown,
                          (*written != p.Value ? "换算后为" + std::to_string(*written) + "，" : std::string()) +
                              "超出" + room + "所能容纳的范围" + std::to_string(held->first) + "～" +
                              std::to_string(held->second));
        return std::nullopt;
    }
    if (p.Type == "Float") {
        const std::string shown = ShownFloatText(p.FloatValue);
        // A 32-bit float holds finite values only (a text beyond its range
        // reads as infinite).
        if (!std::isfinite(p.FloatValue))
            return misfit(p, shown, "超出32位浮点数的范围");
        // The limits in the digits that tell them from the value.
        const bool below = p.MinStated && !(p.FloatValue >= p.FloatMin);
        if (below || (p.MaxStated && !(p.FloatValue <= p.FloatMax)))
            return misfit(p, shown, beyond(p, below, ShownFloatText(p.FloatMin), ShownFloatText(p.FloatMax)));
        try {
            ApplyCalcFloat(p, p.FloatValue);
        } catch (const CalcError &e) {
            return misfit(p, shown, std::string("换算出错（") + e.what() + "）");
        }
        if (length > 0 && length < 4)
            return misfit(p, shown, "是4字节的浮点数，" + room + "容纳不下");
        return std::nullopt;
    }
    if (p.Type == "String") {
        if (!common::GbkHolds(p.StringValue))
            return misfit(p, quoted(p.StringValue), "含有GBK编码没有的字符");
        const std::size_t bytes = common::Utf8ToGbk(p.StringValue).size() + 1;  // with the terminating zero
        if (length > 0 && static_cast<std::int64_t>(bytes) > length)
            return misfit(p, quoted(p.StringValue),
                          "连同结束符共" + std::to_string(bytes) + "字节，超出" + room);
        return std::nullopt;
    }
    if (p.Type == "ValueList") {
        if (p.Value < 0 || static_cast<std::size_t>(p.Value) >= p.ItemValues.size())
            return misfit(p, std::to_string(p.Value),
                          "不是其选项的序号（共" + std::to_string(p.ItemValues.size()) + "项）");
        const std::size_t k = static_cast<std::size_t>(p.Value);
        const std::string &hex = p.ItemValues[k];
        const std::string option = quoted(k < p.ItemNames.size() ? p.ItemNames[k] : hex);
        const std::optional<std::vector<std::uint8_t>> bytes = common::CodeBytes(hex);
        if (!bytes)
            return misfit(p, option, std::string("的字节“") + shownPart(hex) + "”" + NotCodeBytes);
        const auto count = static_cast<std::int64_t>(bytes->size());
        if (length > 0 && count > std::min<std::int64_t>(length, 32))
            return misfit(p, option,
                          "共" + std::to_string(count) + "字节，超出" +
                              (length > 32 ? std::string("一个选项最多的32字节") : room));
        return std::nullopt;
    }
    if (p.Type == "MultiCheck") {
        for (std::size_t k = 0; k < p.ItemValues.size(); ++k)
            if (p.ItemValues[k] == "1" && length > 0 && static_cast<std::int64_t>(k / 8) >= length)
                return misfit(p, quoted(k < p.ItemNames.size() ? p.ItemNames[k] : std::to_string(k + 1)),
                              "是第" + std::to_string(k + 1) + "项，超出" + room + "所能容纳的" +
                                  std::to_string(8 * length) + "项");
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace packages
