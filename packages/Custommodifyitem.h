// The package model: the typed parameters, code entries, custom items and
// custom packages that a package file (*.vcp) describes.
//
// A package is XML: the root element (any name) holds PackageName,
// PackageAuthor, PackageDiscription and the item lists. Each level is built
// whole from its element or throws a PackageError naming the level; nothing
// half built is kept. Texts are held as UTF-8; they become GBK only where
// they meet the game or the program's own ANSI files.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace packages {

// The internal failure of one level of the model ("Create Codes Error", ...).
// The loaders replace it with their own message.
// `detail`, when not empty, is what the user is told of the fault (a
// parameter whose Length or default value does not fit, by name); it is kept
// by every level that replaces the message.
class PackageError : public std::runtime_error {
public:
    explicit PackageError(const std::string &message, std::string detail = {})
        : std::runtime_error(message), detail_(std::move(detail))
    {
    }
    const std::string &detail() const { return detail_; }

private:
    std::string detail_;
};

// Within a catch of a level's constructor: throws the level's own
// PackageError(message) in place of the failure being handled, keeping the
// detail of a PackageError. A failure that is no std::exception goes on as
// it is.
[[noreturn]] void RethrowAs(const char *message);

// What a loader adds to its message for a failed package: the detail and a
// full stop, or nothing.
inline std::string PackageErrorDetail(const std::exception &e)
{
    const auto *error = dynamic_cast<const PackageError *>(&e);
    return error && !error->detail().empty() ? error->detail() + "。" : std::string();
}

// A floating-point failure of the value transform (division by zero, an
// invalid operation, an overflow of the 32-bit float range).
class CalcError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The largest number of bytes a parameter may write at one address. A package
// asking for more (or for a negative count) is refused when it loads.
inline constexpr int MaxParamLength = 0x10000;

// One typed parameter of a custom item or a skill effect.
class TCustomModifyParam {
public:
    // Builds the parameter from a Param element; throws PackageError
    // "Create Config Item Error", with a detail naming its item, the
    // parameter and the text for an address that is no 32-bit hex number
    // and for a ValueList option that is not whole bytes (common::CodeBytes).
    // A status list (IsStatusPreList) holds the options its element gives
    // until BuildStatusLists gives it the troop-status list's; its value is
    // checked against those.
    explicit TCustomModifyParam(const pugi::xml_node &node);
    TCustomModifyParam() = default;

    std::string Unit;
    std::string Calc;
    float CalcC = 0.0f;
    float CalcK = 1.0f;
    float CalcI = 1.0f;
    std::string Name;
    std::vector<std::string> Addresses;
    std::int32_t Length = 0;
    std::string Type;
    std::string PreList;
    std::int32_t Value = 0;
    std::int32_t Min = 0;
    std::int32_t Max = 65535;
    float FloatValue = 0.0f;
    float FloatMin = 0.0f;
    float FloatMax = 65535.0f;
    // Whether the package states the limits (a Min or Max element it gives
    // a readable number in); a parameter made otherwise states the limits it
    // is given. A limit the package leaves out bounds only what the editors
    // offer, not what the parameter may hold (ValueMisfit).
    bool MinStated = true;
    bool MaxStated = true;
    std::string StringValue;
    std::vector<std::string> ItemNames;
    std::vector<std::string> ItemValues;
};

// A named block of code bytes (hex byte text) with the game's bytes it
// replaces, written at a list of game addresses.
class TCustomModifyCode {
public:
    // Throws PackageError "Create Codes Error"; with a detail naming its item,
    // the code entry and the text for a code that is not whole bytes
    // (common::CodeBytes) and for an address entry that is no 32-bit hex
    // number (common::HexToInt), so that the writers never meet one.
    explicit TCustomModifyCode(const pugi::xml_node &node);
    TCustomModifyCode() = default;

    std::string Description;
    std::vector<std::string> Addresses;
    std::string EnableCode;
    std::string DisableCode;
};

class TCustomModifyItem {
public:
    // Throws PackageError "Create CustomModifyItem Error".
    explicit TCustomModifyItem(const pugi::xml_node &node);

    std::string Caption;
    bool Enabled = false;
    std::vector<std::unique_ptr<TCustomModifyCode>> Codes;
    std::vector<std::unique_ptr<TCustomModifyParam>> Params;
};

class TCustomModifyPackage {
public:
    // Builds the package from the document's root element; throws
    // PackageError "Create CustomModifyPackage Error".
    explicit TCustomModifyPackage(const pugi::xml_node &root);

    std::string PackageName;
    std::string PackageAuthor;
    std::string PackageDiscription;
    std::vector<std::unique_ptr<TCustomModifyItem>> Items;
};

// ---- Shared reading rules of the model ----

// The text of the first child element `name`: present only when that element
// holds exactly one text or CDATA node with at least one character.
enum class TextState { Absent, Unreadable, Readable };
// The element's own text, by the same rule; false when it is unreadable.
bool OwnText(const pugi::xml_node &element, std::string &text);
TextState ChildText(const pugi::xml_node &node, const char *name, std::string &text);

// Splits an address text at every ";", trimming each piece of characters up
// to 0x20 at both ends; the piece after the last ";" is always added.
std::vector<std::string> SplitAddresses(const std::string &text);

// How far the building of a package's items has come: told before each
// child of its item list with the children done and their number; false
// stops the building there (the package is then left part built).
using PackageBuildProgress = std::function<bool(std::size_t done, std::size_t count)>;

// Reads the children of a package's root element in document order: the
// three header texts (a later one overwrites an earlier one; an unreadable one
// throws PackageError) and, for every list element named listName, an item
// built from each of its children named itemName.
template <class Item> void ReadPackage(const pugi::xml_node &root, std::string &name, std::string &author,
                                       std::string &description, const char *listName, const char *itemName,
                                       std::vector<std::unique_ptr<Item>> &items,
                                       const PackageBuildProgress &progress = {})
{
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        std::string_view element = child.name();
        if (element == "PackageName" || element == "PackageAuthor" || element == "PackageDiscription") {
            std::string &member = element == "PackageName" ? name : element == "PackageAuthor" ? author : description;
            if (!OwnText(child, member))
                throw PackageError("unreadable package text");
        } else if (element == listName) {
            std::size_t count = 0;
            if (progress)
                for (pugi::xml_node item = child.first_child(); item; item = item.next_sibling())
                    ++count;
            std::size_t done = 0;
            for (pugi::xml_node item = child.first_child(); item; item = item.next_sibling(), ++done) {
                if (progress && !progress(done, count))
                    return;
                if (item.type() == pugi::node_element && std::string_view(item.name()) == itemName)
                    items.push_back(std::make_unique<Item>(item));
            }
        }
    }
}

// Builds the codes and parameters listed under an item element.
void ReadCodesAndParams(const pugi::xml_node &item, std::vector<std::unique_ptr<TCustomModifyCode>> &codes,
                        std::vector<std::unique_ptr<TCustomModifyParam>> &params);

// ---- Values ----

// The value transform (the calc letters c, k and i, at most three of them).
std::int32_t ApplyCalcInt(const TCustomModifyParam &param, std::int32_t value);
float ApplyCalcFloat(const TCustomModifyParam &param, float value);

// The transform in integer form with every step checked: nothing when a step
// leaves the signed 32-bit range. Throws CalcError as ApplyCalcInt does.
std::optional<std::int32_t> CheckedCalcInt(const TCustomModifyParam &param, std::int32_t value);

// The one rule of what a parameter may hold: its value fits when it is of its
// type, within the limits its package states (Min and Max, FloatMin and
// FloatMax; a limit the package leaves out leaves the value to what its
// place holds), an entry of its list, and its bytes fit its Length: a Number
// after the transform without overflow, within what its place's bytes hold
// (four bytes or more hold every 32-bit integer, sign-extended), a Float's
// four bytes after the transform, a String's GBK bytes (every character GBK
// holds) with their terminating zero, a list entry's bytes (whole,
// common::CodeBytes), the check items set. A Length of 0 writes nothing, so
// no bytes need room. Nothing when the value fits; otherwise why not, naming
// the parameter and the value ("参数…的值…", numbers in plain decimals).
std::optional<std::string> ValueMisfit(const TCustomModifyParam &param);

// Takes the value of `from` (a copy of `to` given a value and checked with
// ValueMisfit, or the same parameter of another reading of its package) into
// `to`: its number, float, text and, of a MultiCheck, its check items. A
// ValueList's choice is its index: `to` keeps its own options and their bytes.
void TakeValue(TCustomModifyParam &to, const TCustomModifyParam &from);

// Whether a ValueList is a status list: its prelist names the troop-status
// list ("#StatusWiNormal#", "#StatusWoNormal#"). Its options are the
// troop-status list's (StatusOptions) from the moment its package is
// read; the options its package gives it are never shown, compared or
// written. With any other prelist the options are the package's own.
bool IsStatusPreList(const std::string &preList);
// Whether a parameter is a status list: a ValueList of a status prelist.
bool IsStatusList(const TCustomModifyParam &param);

// One row of the troop-status list as the status lists see it.
struct StatusRow {
    std::string caption;
    bool checked = false;
    bool operator==(const StatusRow &) const = default;
};

// The options of a status list with the prelist `preList`, as its list
// editor lists them, from the troop-status list's `rows`: for
// "#StatusWiNormal#" "普通" with the byte 00 first, then for each row k (from
// 0) the byte 0(k+1), named by the row's caption when it is ticked, else
// "- k+1 -". A status list's choice is its index: row k is the same byte
// whatever its name. Any other prelist leaves both lists as they are.
void StatusOptions(const std::string &preList, const std::vector<StatusRow> &rows, std::vector<std::string> &names,
                   std::vector<std::string> &values);

// Gives every status list among an item's parameters the options of the
// troop-status list `rows` (StatusOptions), as every reading of a package
// does before anything takes or shows its values. A status list whose value
// from its package is no option of them fails the package as any value
// from its package that does not fit: throws PackageError "Create Config
// Item Error", its detail naming `owner` (its item, "修改项[c]的"), the
// parameter and the value.
void BuildStatusLists(std::vector<std::unique_ptr<TCustomModifyParam>> &params, const std::vector<StatusRow> &rows,
                      const std::string &owner);

// The Numbers a "Number" parameter's editor offers: Min to Max, within what
// its Length holds (signed or unsigned) when no transform changes the value;
// a limit the package leaves out is what the place holds.
std::pair<std::int64_t, std::int64_t> EditableRange(const TCustomModifyParam &param);

// The display text of a parameter's stored value.
std::string ParamValueText(const TCustomModifyParam &param);
// Name + " = " + ParamValueText: the text of every list cell that shows a parameter.
std::string ParamCellText(const TCustomModifyParam &param);

// A float in the pattern "#0.###": at least one digit before the point, at
// most three after it, rounded, no trailing zeros. The separator is always ".".
std::string FormatFloat3(float value);
// A float as the shortest text that reads back as the same float, "." as
// the separator.
std::string ExactFloatText(float value);
// A float as the pages, the messages and the settings file show a value that
// must not be taken for another, in plain decimals: FormatFloat3 when that
// reads back as the same float (ParseFloat), else the shortest decimal that
// does. 1.2345 is not shown as 1.235, which would read as another float, nor
// 0.0004 as 0 or 4e-04.
std::string ShownFloatText(float value);
// Reads a float: blanks around it allowed, "." as the separator, an optional
// sign and exponent. False for anything else and for values outside the
// 32-bit float range.
bool ParseFloat(const std::string &text, float &value);

}  // namespace packages
