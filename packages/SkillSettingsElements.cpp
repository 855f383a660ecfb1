// The settings file's element SkillCombine: one child per row of the skill
// list, named "Skill" and the row's caption, with the sub-items as prop0 ...
#include "common/TextCodec.h"
#include "forms/TextLines.h"
#include "packages/SkillPage.h"

#include <algorithm>
#include <bitset>
#include <charconv>
#include <iterator>
#include <optional>
#include <string_view>

namespace packages {

namespace {

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether a text comes back unchanged from the game's code: every character
// of it does. What the code does to each character of the Basic Multilingual
// Plane is learnt once, through the converter, and kept; characters beyond
// it are not in GBK.
bool keptByGbk(std::string_view utf8)
{
    enum : unsigned char { Unknown, Kept, Changed };
    thread_local std::vector<unsigned char> known(0x10000, Unknown);
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t length = forms::Utf8Length(utf8.substr(i));
        if (length == 0 || length == 4)
            return false;
        const auto lead = static_cast<unsigned char>(utf8[i]);
        char32_t cp = length == 1 ? lead : lead & (length == 2 ? 0x1F : 0x0F);
        for (std::size_t k = 1; k < length; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        unsigned char &state = known[cp];
        if (state == Unknown) {
            const std::string_view character = utf8.substr(i, length);
            state = common::GbkHolds(character) ? Kept : Changed;
        }
        if (state == Changed)
            return false;
        i += length;
    }
    return true;
}

// The sub-item of an attribute name "prop<j>" (j in decimal without leading
// zeros, below SkillSubItems); nullopt for any other name. `name` is
// zero-ended: no byte after its end is read.
std::optional<std::size_t> propIndex(const char *name)
{
    static_assert(SkillSubItems <= 100, "two digits at most");
    if (name[0] != 'p' || name[1] != 'r' || name[2] != 'o' || name[3] != 'p')
        return std::nullopt;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!digit(name[4]))
        return std::nullopt;
    std::size_t j = static_cast<std::size_t>(name[4] - '0');
    if (name[5] != '\0') {
        if (j == 0 || !digit(name[5]) || name[6] != '\0')
            return std::nullopt;
        j = j * 10 + static_cast<std::size_t>(name[5] - '0');
    }
    if (j >= SkillSubItems)
        return std::nullopt;
    return j;
}

class SkillCombineElement : public settings::Element {
public:
    SkillCombineElement() : settings::Element("SkillCombine")
    {
        for (int j = 0; j < SkillSubItems; ++j)
            propNames_.push_back("prop" + std::to_string(j));
    }
    void bind(forms::Form &form) override { page_ = &dynamic_cast<TSkillPage &>(form); }

    void write(settings::ElementWriter &out) const override
    {
        std::string name = "Skill";
        char prop[32] = "prop";
        for (const forms::ListItem &row : page_->LstVwSkill.items()) {
            name.resize(5);
            settings::ElementWriter child = out.child(name.append(row.Caption));
            const std::size_t named = std::min(row.SubItems.size(), propNames_.size());
            child.attributes(
                named, [this](std::size_t j) -> const std::string & { return propNames_[j]; },
                [&row](std::size_t j) -> const std::string & { return row.SubItems[j]; });
            for (std::size_t j = named; j < row.SubItems.size(); ++j) {
                const char *end = std::to_chars(prop + 4, std::end(prop), j).ptr;
                child.attribute(std::string_view(prop, static_cast<std::size_t>(end - prop)), row.SubItems[j]);
            }
        }
    }

    settings::Changes read(const settings::ElementReader &in) const override
    {
        ListedSkills listed;
        rows(in, listed);
        // Moved in: a list of changes given by braces would copy the rows. A
        // change may run more than once (the form's defaults), so each run
        // hands over a copy.
        settings::Changes changes;
        changes.emplace_back([this, listed = std::move(listed)] {
            ListedSkills copy = listed;
            page_->SetSkillRows(copy);
        });
        return changes;
    }
    // Read and applied at once, the rows take the texts read and leave theirs
    // for the next load.
    void load(const settings::ElementReader &in) const override
    {
        rows(in, loaded_, &page_->SkillTextsNotKept, &page_->SkillRowsNotTaken);
        page_->SetSkillRows(loaded_);
    }
    bool resetsOnFailure() const override { return false; }

private:
    using State = ListedSkills::State;
    // What a load tells of a text, by its skill: only the rows taken tell
    // theirs.
    using Told = std::vector<std::pair<int, std::string>>;

    // The sub-items of the first child of each number 0-999, written over the
    // texts `listed` holds. A row with a field that does not fit
    // (FirstUnfitSkillColumn) is not taken; it is said in `notTaken`, and each
    // text of a taken row that does not read as it stands in the file in
    // `notKept`, when given.
    void rows(const settings::ElementReader &in, ListedSkills &listed, std::vector<std::string> *notKept = nullptr,
              std::vector<std::string> *notTaken = nullptr) const
    {
        if (notKept)
            notKept->clear();
        if (notTaken)
            notTaken->clear();
        Told told;
        readChildren(in, listed, notKept ? &told : nullptr, notTaken);
        readForeignTexts(notKept ? &told : nullptr);
        refuseUnfitRows(listed, notTaken);
        if (notKept)
            for (auto &[number, text] : told)
                if (listed.listed[static_cast<std::size_t>(number)] == State::Taken)
                    notKept->push_back(std::move(text));
    }

    // Where a text stands, as the messages name it: "特技<number>的<column>".
    std::string where(int number, std::size_t j) const
    {
        const auto &columns = page_->LstVwSkill.columns();
        return "特技" + std::to_string(number) + "的" +
               (j + 1 < columns.size() ? columns[j + 1].caption : "prop" + std::to_string(j));
    }

    // Reads the first child of each number into `listed`. Text outside GBK
    // is left for readForeignTexts: the texts that the game's code would
    // change (empty and ASCII text is the same in both codes, and so is text
    // of characters GBK holds) are gathered, each ended by a zero byte, which
    // no attribute holds and the conversion keeps.
    void readChildren(const settings::ElementReader &in, ListedSkills &listed, Told *told,
                      std::vector<std::string> *notTaken) const
    {
        listed.listed.assign(MaxSkillNumber + 1, State::NotListed);
        listed.subItems.resize(MaxSkillNumber + 1);
        foreign_.clear();
        foreignTexts_.clear();
        foreignWhere_.clear();
        for (const settings::ElementReader &child : in.children()) {
            std::string_view name = child.name();
            if (name.substr(0, 5) != "Skill")
                continue;
            const std::string_view caption = name.substr(5);
            auto number = SkillNumber(caption);
            if (!number) {
                if (notTaken)
                    notTaken->push_back("特技" + std::string(caption) + "的" + *SkillFieldFault(0, caption));
                continue;
            }
            const auto k = static_cast<std::size_t>(*number);
            if (listed.listed[k] != State::NotListed)
                continue;
            listed.listed[k] = State::Taken;
            std::vector<std::string> &subItems = listed.subItems[k];
            subItems.resize(SkillSubItems);
            for (std::string &text : subItems)
                text.clear();
            // The first attribute of each sub-item counts; an empty one and
            // one that is not sound leave it empty.
            std::bitset<SkillSubItems> seen;
            child.eachAttribute([&](const char *attribute, const settings::AttributeValue &value) {
                const auto j = propIndex(attribute);
                if (!j || seen[*j])
                    return;
                seen[*j] = true;
                if (value.empty())
                    return;
                std::string_view text;
                try {
                    text = value.text();
                } catch (const settings::BadValue &) {
                    if (told)
                        told->emplace_back(*number, where(*number, *j) + "不是UTF-8编码的文字或含有控制字符，载入为空");
                    return;
                }
                if (isAscii(text) || keptByGbk(text)) {
                    subItems[*j] = text;
                } else {
                    foreign_.append(text).push_back('\0');
                    foreignTexts_.push_back(&subItems[*j]);
                    foreignWhere_.emplace_back(*number, *j);
                }
            });
        }
    }

    // The gathered texts outside GBK, read as the game would show them: all
    // of them go through the game's code together.
    void readForeignTexts(Told *told) const
    {
        if (foreign_.empty())
            return;
        const std::string shown = common::GbkToUtf8(common::Utf8ToGbk(foreign_));
        std::size_t at = 0, read = 0;
        for (std::size_t k = 0; k < foreignTexts_.size(); ++k) {
            std::string &text = *foreignTexts_[k];
            const std::size_t end = std::min(shown.find('\0', at), shown.size());
            text.assign(shown, at, end - at);
            at = end + 1;
            const std::size_t readEnd = foreign_.find('\0', read);
            const std::string_view original = std::string_view(foreign_).substr(read, readEnd - read);
            read = readEnd + 1;
            if (told && original != text) {
                const auto [number, j] = foreignWhere_[k];
                told->emplace_back(number, where(number, j) + "“" + std::string(original) +
                                               "”含有GBK编码没有的字符，载入为“" + text + "”");
            }
        }
    }

    // A row whose fields do not fit, as the game would show its texts, is
    // not taken: the list keeps what it held for that skill.
    static void refuseUnfitRows(ListedSkills &listed, std::vector<std::string> *notTaken)
    {
        for (std::size_t k = 0; k < listed.listed.size(); ++k) {
            if (listed.listed[k] == State::NotListed)
                continue;
            const std::string caption = std::to_string(k);
            if (const std::optional<std::size_t> column = FirstUnfitSkillColumn(caption, listed.subItems[k])) {
                listed.listed[k] = State::NotTaken;
                if (notTaken)
                    notTaken->push_back("特技" + caption + "的" +
                                        *SkillFieldFault(*column, listed.subItems[k][*column - 1]));
            }
        }
    }

    std::vector<std::string> propNames_;  // "prop0" ... of the sub-items
    // Kept from one load to the next for their room.
    mutable ListedSkills loaded_;
    mutable std::string foreign_;
    mutable std::vector<std::string *> foreignTexts_;
    mutable std::vector<std::pair<int, std::size_t>> foreignWhere_;  // the skill and sub-item of each of foreignTexts_
    TSkillPage *page_ = nullptr;
};

}  // namespace

void TSkillPage::SetSkillRows(ListedSkills &listed)
{
    // The row of each number (the first row with its caption), found once.
    std::vector<int> rowOf(MaxSkillNumber + 1, -1);
    for (int r = 0; r < LstVwSkill.count(); ++r)
        if (auto n = SkillNumber(LstVwSkill.item(r).Caption); n && rowOf[*n] < 0)
            rowOf[*n] = r;
    std::vector<bool> dropped(static_cast<std::size_t>(LstVwSkill.count()), false);
    for (int k = 0; k <= MaxSkillNumber; ++k) {
        int row = rowOf[k];
        const auto number = static_cast<std::size_t>(k);
        const ListedSkills::State state =
            number < listed.listed.size() ? listed.listed[number] : ListedSkills::State::NotListed;
        if (state == ListedSkills::State::Taken) {
            if (row < 0) {
                LstVwSkill.add().Caption = std::to_string(k);
                row = LstVwSkill.count() - 1;
            }
            LstVwSkill.mutableItem(row).SubItems.swap(listed.subItems[number]);
        } else if (state == ListedSkills::State::NotListed && row >= 0 && k >= 100) {
            // The game's own skills 0-99 keep their rows, and so does a skill
            // the file lists with a row the list did not take.
            dropped[static_cast<std::size_t>(row)] = true;
        }
    }
    if (std::find(dropped.begin(), dropped.end(), true) != dropped.end()) {
        std::vector<forms::ListItem> &items = LstVwSkill.mutableItems();
        std::size_t kept = 0;
        for (std::size_t r = 0; r < items.size(); ++r) {
            if (r < dropped.size() && dropped[r])
                continue;
            if (kept != r)
                items[kept] = std::move(items[r]);
            ++kept;
        }
        items.resize(kept);
    }
    // Rows read back from a file are mostly in order already.
    const std::vector<forms::ListItem> &items = LstVwSkill.items();
    if (!std::is_sorted(items.begin(), items.end(),
                        [this](const forms::ListItem &a, const forms::ListItem &b) { return LstVwSkillCompare(a, b) < 0; }))
        LstVwSkill.sort();
}

settings::ElementList SkillSettingsElements()
{
    settings::ElementList list;
    list.push_back(std::make_unique<SkillCombineElement>());
    return list;
}

}  // namespace packages
