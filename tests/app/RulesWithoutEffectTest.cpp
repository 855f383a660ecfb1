// The check boxes of rules this build cannot write: each is a check box of the
// main window, none of them changes what an apply writes, and settings files
// keep their values.
#include "rules/RulesWithoutEffect.h"
#include "app/RuleMarks.h"
#include "app/patches/BlockFiles.h"
#include "blocks/app.h"
#include "blocks/rules.h"
#include "rules/FieldRange.h"
#include "rules/army/StatusForm.h"
#include "rules/shelter/ShelterPageControls.h"
#include "tests/app/AppFixture.h"
#include "tests/support/SystemWriteOrder.h"
#include "tests/support/TableReaders.h"
#include "tests/support/WriteOrderCheck.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>

using testsupport::AppFixture;
using testsupport::WriteRecord;

namespace {

using testsupport::AddressRange;

bool InAny(const std::vector<AddressRange> &ranges, platform::GameAddress address)
{
    return std::ranges::any_of(ranges, [&](const AddressRange &r) { return r.contains(address); });
}

// Whether the apply `log` wrote a block that `name` stands for (a block or
// group of the block-file table, or a block of this build).
bool Wrote(std::string_view name, const std::vector<WriteRecord> &log)
{
    auto wrote = [&](platform::GameAddress address) {
        return std::ranges::any_of(log, [&](const WriteRecord &w) { return w.address == address; });
    };
    for (const app::patches::BlockFileRow &row : app::patches::BlockFileRows())
        if ((row.name == name || row.group == name) && wrote(row.address))
            return true;
    const blocks::Block *built = blocks::rules::find(name);
    return built && wrote(built->address);
}

// The extents of the blocks a file may supply and of the blocks this build
// has, by their start.
const std::map<platform::GameAddress, platform::GameAddress> &BlockExtents()
{
    static const auto extents = [] {
        std::map<platform::GameAddress, platform::GameAddress> out;
        for (const app::patches::BlockFileRow &row : app::patches::BlockFileRows())
            out[row.address] = std::max(out[row.address], row.address + row.length);
        for (std::span<const blocks::Block> all : {blocks::rules::all(), blocks::app::all()})
            for (const blocks::Block &b : all)
                out[b.address] =
                    std::max(out[b.address], b.address + static_cast<platform::GameAddress>(b.bytes.size()));
        return out;
    }();
    return extents;
}

// The start of the block whose bytes hold `address`, if any.
std::optional<platform::GameAddress> BlockHolding(platform::GameAddress address)
{
    const auto &extents = BlockExtents();
    for (auto it = extents.upper_bound(address); it != extents.begin();) {
        --it;
        if (address < it->second)
            return it->first;
        if (address - it->first > 0x10000)
            break;
    }
    return std::nullopt;
}

// The bytes an apply's writes leave, by pages of 4 KiB (an apply writes tens
// of thousands of bytes).
class WrittenImage {
public:
    explicit WrittenImage(const std::vector<WriteRecord> &log)
    {
        for (const WriteRecord &w : log)
            for (std::size_t done = 0; done < w.bytes.size();) {
                const platform::GameAddress address = w.address + static_cast<platform::GameAddress>(done);
                const std::size_t offset = address % PageSize;
                const std::size_t count = std::min<std::size_t>(w.bytes.size() - done, PageSize - offset);
                Page &page = pages_[address / PageSize];
                std::copy_n(w.bytes.begin() + static_cast<std::ptrdiff_t>(done), count, page.value.begin() + offset);
                std::fill_n(page.written.begin() + offset, count, true);
                done += count;
            }
    }
    // The addresses written by one image and not the other, or with other
    // values, in order.
    std::set<platform::GameAddress> differences(const WrittenImage &other) const
    {
        std::set<platform::GameAddress> out;
        const Page none{};
        auto compare = [&](platform::GameAddress number, const Page &x, const Page &y) {
            if (x.written == y.written && x.value == y.value)
                return;
            for (platform::GameAddress k = 0; k < PageSize; ++k)
                if (x.written[k] != y.written[k] || (x.written[k] && x.value[k] != y.value[k]))
                    out.insert(number * PageSize + k);
        };
        for (const auto &[number, page] : pages_) {
            const auto there = other.pages_.find(number);
            compare(number, page, there == other.pages_.end() ? none : there->second);
        }
        for (const auto &[number, page] : other.pages_)
            if (!pages_.contains(number))
                compare(number, none, page);
        return out;
    }

private:
    static constexpr platform::GameAddress PageSize = 0x1000;
    struct Page {
        std::array<std::uint8_t, PageSize> value{};
        std::array<bool, PageSize> written{};
    };
    std::map<platform::GameAddress, Page> pages_;
};

// Where two applies differ in what the game runs or reads, as the readers
// of each byte have it: a byte outside the cave area (a hook, the game's own
// code or data) is the game's; a byte of a table (tests/support/TableReaders.h) is
// its readers', the game or blocks that either apply wrote; a byte of a
// block (its code, or a slot in it) is that block's, when either apply wrote
// it; any other byte in the cave area (a value that built code other than
// its own block reads) counts as read. Empty when they do not differ there;
// else the first such address.
std::string LiveDifference(const std::vector<WriteRecord> &a, const std::vector<WriteRecord> &b)
{
    if (a == b)
        return {};
    // The second is most often the same base apply, compared with each
    // change's.
    thread_local std::vector<WriteRecord> lastLog;
    thread_local std::optional<WrittenImage> lastImage;
    if (!lastImage || lastLog != b) {
        lastLog = b;
        lastImage.emplace(b);
    }
    const std::set<platform::GameAddress> differing = WrittenImage(a).differences(*lastImage);
    const auto caves = testsupport::SystemCaveAreas();
    auto wrote = [&](platform::GameAddress block) {
        auto at = [&](const WriteRecord &w) { return w.address == block; };
        return std::ranges::any_of(a, at) || std::ranges::any_of(b, at);
    };
    auto read = [&](platform::GameAddress address) {
        if (!InAny(caves, address))
            return true;
        if (const testsupport::TableReaders *table = testsupport::ReadersOf(address))
            return std::ranges::any_of(rules::NamesOf(table->readers), [&](std::string_view readers) {
                // Code that needs every block of "A+B".
                for (const std::vector<WriteRecord> *log : {&a, &b}) {
                    bool all = true;
                    for (std::string_view rest = readers; !rest.empty() && all;) {
                        const std::size_t plus = rest.find('+');
                        const std::string_view reader = rest.substr(0, plus);
                        all = reader == testsupport::GameReader || Wrote(reader, *log);
                        rest.remove_prefix(plus == rest.npos ? rest.size() : plus + 1);
                    }
                    if (all)
                        return true;
                }
                return false;
            });
        if (const auto block = BlockHolding(address))
            return wrote(*block);
        return true;
    };
    for (platform::GameAddress address : differing)
        if (read(address)) {
            char text[16];
            std::snprintf(text, sizeof text, "0x%08X", address);
            return text;
        }
    return {};
}

// The rows of the block-file table that the names of `list` stand for.
std::vector<const app::patches::BlockFileRow *> RowsOf(std::string_view list)
{
    std::vector<const app::patches::BlockFileRow *> rows;
    for (std::string_view name : rules::NamesOf(list))
        for (const app::patches::BlockFileRow &row : app::patches::BlockFileRows())
            if (row.name == name || row.group == name)
                rows.push_back(&row);
    return rows;
}

// The rows of the block-file table that a rule's code is: its blocks, or
// where it has none the blocks of other pages its slots lie in.
std::vector<const app::patches::BlockFileRow *> CodeRows(const rules::RuleWithoutEffect &rule)
{
    return RowsOf(*rule.blocks ? rule.blocks : rule.enters);
}

// Whether the apply `log` wrote the rule's code and led the game into it:
// a byte of a block in the game's code written, or a byte of a cave block
// among the blocks the game's code leads into.
bool CodeReached(const rules::RuleWithoutEffect &rule, const std::vector<WriteRecord> &log)
{
    static const testsupport::WriteOrderCheck check = testsupport::WholeApplyWriteOrderCheck();
    std::vector<testsupport::AddressRange> reached;
    check.run(log, testsupport::Apply::First, &reached);
    for (const WriteRecord &w : log)
        if (!std::ranges::any_of(testsupport::SystemCaveAreas(),
                                 [&](const testsupport::AddressRange &a) { return a.contains(w.address); }))
            reached.push_back({w.address, w.address + static_cast<platform::GameAddress>(w.bytes.size())});
    // A built block in a file's place (the morale change at 0x00911C88 in
    // that of the game's turn routines) is not the file's code.
    const auto built = [](const testsupport::AddressRange &r) {
        const blocks::Block *b = nullptr;
        for (const blocks::Block &x : blocks::rules::all())
            if (x.address == r.begin && x.end() == r.end)
                b = &x;
        return b != nullptr;
    };
    for (const app::patches::BlockFileRow *row : CodeRows(rule))
        for (const testsupport::AddressRange &r : reached)
            if (r.begin < row->address + row->length && row->address < r.end && !built(r))
                return true;
    return false;
}

// The files a marked setting's tip names with no block files and the boxes at
// their form defaults: those of the rule's code (a chooser's first block).
std::string FilesNamed(const rules::RuleWithoutEffect &row)
{
    std::string names;
    for (std::string_view name : rules::CodeOf(row, false))
        names += std::string(name) + " ";
    std::string files;
    for (const app::patches::BlockFileRow *r : RowsOf(names + row.enters))
        files += (files.empty() ? "" : " ") + app::patches::BlockFileStem(*r);
    return files;
}

// A set of block files, the skill rows and the charm box of an apply, and
// the rules whose marks are checked after it (none: every rule).
struct FileSet {
    std::string name;
    std::function<bool(const app::patches::BlockFileRow &)> files;
    bool completeRows = true;
    std::vector<const rules::RuleWithoutEffect *> rules;
    bool charm = true;  // CkBxCharmToLoyalty
};

class RulesWithoutEffect : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        memory = &addReadyGame(processes);
    }
    // The writes of an apply.
    std::vector<testsupport::WriteRecord> apply()
    {
        auto writes = applyIfClean();
        EXPECT_EQ(ui.messages, std::vector<std::string>{});
        return writes ? *writes : std::vector<testsupport::WriteRecord>{};
    }
    // The same, or none for an apply that showed a message (a change the
    // apply refuses).
    std::optional<std::vector<testsupport::WriteRecord>> applyIfClean()
    {
        memory->clearLog();
        ui.messages.clear();
        form->BtnApplyClick();
        // The message of block files refused (a group with a file missing)
        // is no refusal of a setting.
        std::erase_if(ui.messages, [](const std::string &m) {
            return m.find("这些块的规则保持游戏原样") != std::string::npos && refusedFilesExpected;
        });
        if (!ui.messages.empty())
            return std::nullopt;
        std::vector<testsupport::WriteRecord> writes = memory->log();
        return writes;
    }
    // Moves every numeric field, value list, combo box and check list off its
    // form default (still in range), so that a box whose values the apply
    // writes changes the writes when it is toggled.
    void moveFieldsOffTheirDefaults()
    {
        // Far enough that a value the apply scales (by 2/5) moves too.
        auto other = [](int value, const rules::FieldRange &range) {
            for (int step : {5, -5, 1, -1})
                if (value + step >= range.min && value + step <= range.max)
                    return std::to_string(value + step);
            return std::to_string(value);
        };
        for (forms::Control *c : form->controls()) {
            if (auto *edit = dynamic_cast<rules::RangedEdit *>(c)) {
                edit->setText(other(edit->formDefault(), edit->range()));
            } else if (auto *list = dynamic_cast<rules::RangedValueList *>(c)) {
                for (int row = 1; row < list->rowCount(); ++row)
                    if (const std::string v = list->value(row);
                        !v.empty() && v.find_first_not_of("-0123456789") == v.npos)
                        list->setValue(row, other(std::stoi(v), list->range()));
            } else if (auto *combo = dynamic_cast<forms::ComboBox *>(c)) {
                const int count = static_cast<int>(combo->items().size());
                if (count > 1)
                    combo->setItemIndex((std::max(combo->itemIndex(), 0) + 1) % count);
            } else if (auto *checks = dynamic_cast<forms::CheckListBox *>(c)) {
                for (int i = 0; i < checks->count(); ++i)
                    checks->setChecked(i, !checks->checked(i));
            }
        }
        form->EdMoraleText.setText("战意");
        form->EdCommandText.setText("统率");
    }

    // A change of a control: makes it, and gives what undoes it.
    using Undo = std::function<void()>;
    using Change = std::function<Undo()>;
    // The changes of a control as a user can make them, by the setting's
    // key (its name, or "<list view>:<column>").
    std::vector<std::pair<std::string, Change>> changesOf(forms::Control *c)
    {
        auto numberOtherThan = [](const std::string &text, int min, int max) -> std::vector<std::string> {
            std::vector<std::string> out;
            for (int v : {max, min})
                if (std::to_string(v) != text)
                    out.push_back(std::to_string(v));
            return out;
        };
        std::vector<std::pair<std::string, Change>> out;  // key, change
        const std::string name = c->name();
        if (auto *b = dynamic_cast<forms::CheckBox *>(c)) {
            out.push_back({name, [b] {
                               b->setChecked(!b->checked());
                               return Undo([b] { b->setChecked(!b->checked()); });
                           }});
        } else if (auto *r = dynamic_cast<forms::RadioButton *>(c)) {
            // As a user can: the button chosen, or another of its group
            // while it is the chosen one.
            out.push_back({name, [this, r]() -> Undo {
                               std::vector<std::pair<forms::RadioButton *, bool>> group;
                               for (forms::Control *o : form->controls())
                                   if (auto *g = dynamic_cast<forms::RadioButton *>(o); g && g->group() == r->group())
                                       group.push_back({g, g->checked()});
                               if (!r->checked())
                                   r->setChecked(true);
                               else
                                   for (auto [g, on] : group)
                                       if (g != r) {
                                           g->setChecked(true);
                                           break;
                                       }
                               return [group] {
                                   for (auto [g, on] : group)
                                       g->setChecked(on);
                               };
                           }});
        } else if (auto *e = dynamic_cast<forms::Edit *>(c)) {
            auto *ranged = dynamic_cast<rules::RangedEdit *>(c);
            std::vector<std::string> texts =
                ranged ? numberOtherThan(e->text(), ranged->range().min, ranged->range().max)
                       : std::vector<std::string>{e->text() == "1" ? "2" : "1", e->text() + "甲"};
            for (const std::string &text : texts)
                out.push_back({name, [e, text] {
                                   const std::string was = e->text();
                                   e->setText(text);
                                   return Undo([e, was] { e->setText(was); });
                               }});
        } else if (auto *combo = dynamic_cast<forms::ComboBox *>(c); combo && !combo->items().empty()) {
            // The next item and the last one.
            const int count = static_cast<int>(combo->items().size());
            for (int i : std::set<int>{(std::max(combo->itemIndex(), 0) + 1) % count, count - 1})
                out.push_back({name, [combo, i] {
                                   const int was = combo->itemIndex();
                                   combo->setItemIndex(i);
                                   return Undo([combo, was] { combo->setItemIndex(was); });
                               }});
        } else if (auto *list = dynamic_cast<rules::RangedValueList *>(c)) {
            for (bool high : {true, false})
                out.push_back({name, [list, high] {
                                   const auto was = list->entries();
                                   for (int row = 1; row < list->rowCount(); ++row)
                                       list->setValue(row,
                                                      std::to_string(high ? list->range().max : list->range().min));
                                   return Undo([list, was] { list->setEntries(was); });
                               }});
        } else if (auto *checks = dynamic_cast<forms::CheckListBox *>(c)) {
            out.push_back({name, [checks] {
                               for (int i = 0; i < checks->count(); ++i)
                                   checks->setChecked(i, !checks->checked(i));
                               return Undo([checks] {
                                   for (int i = 0; i < checks->count(); ++i)
                                       checks->setChecked(i, !checks->checked(i));
                               });
                           }});
        } else if (auto *panel = dynamic_cast<forms::Panel *>(c)) {
            // As the colour dialog does: the colour, and its text in the
            // caption (which the apply reads, as for the aura colours).
            out.push_back({name, [panel] {
                               const std::uint32_t was = panel->color();
                               const std::string caption = panel->caption();
                               rules::PaintColourPanel(was ^ 0x00404040, *panel);
                               if (!caption.empty())
                                   panel->setCaption(rules::ColourText(was ^ 0x00404040));
                               return Undo([panel, was, caption] {
                                   rules::PaintColourPanel(was, *panel);
                                   panel->setCaption(caption);
                               });
                           }});
        } else if (auto *grid = dynamic_cast<forms::StringGrid *>(c)) {
            out.push_back({name, [grid] {
                               std::vector<std::string> was;
                               for (int row = grid->fixedRows; row < grid->rowCount(); ++row)
                                   for (int col = grid->fixedCols; col < grid->colCount(); ++col) {
                                       was.push_back(grid->cell(col, row));
                                       grid->setCell(col, row, was.back() == "1" ? "2" : "1");
                                   }
                               return Undo([grid, was] {
                                   std::size_t i = 0;
                                   for (int row = grid->fixedRows; row < grid->rowCount(); ++row)
                                       for (int col = grid->fixedCols; col < grid->colCount(); ++col)
                                           grid->setCell(col, row, was[i++]);
                               });
                           }});
        } else if (auto *view = dynamic_cast<forms::ListView *>(c); view && view->count() > 0) {
            // Column by column: the check marks, then each column's numbers.
            for (std::size_t col = 0; col < view->columns().size(); ++col)
                out.push_back({name + ":" + std::to_string(col), [view, col] {
                                   const auto was = view->items();
                                   for (forms::ListItem &item : view->mutableItems()) {
                                       if (col == 0)
                                           item.Checked = !item.Checked;
                                       else if (col - 1 < item.SubItems.size()) {
                                           std::string &v = item.SubItems[col - 1];
                                           if (!v.empty() && v.find_first_not_of("0123456789") == v.npos)
                                               v = v == "1" ? "2" : "1";
                                       }
                                   }
                                   return Undo([view, was] { view->mutableItems() = was; });
                               }});
        }
        return out;
    }

    // The mark of a setting (a control's name, or "<list view>:<column>").
    std::string markOf(std::string_view key) const
    {
        const std::size_t colon = key.find(':');
        forms::Control *c = form->find(std::string(key.substr(0, colon)));
        if (colon != key.npos)
            return dynamic_cast<forms::ListView *>(c)
                ->columns()[static_cast<std::size_t>(std::stoi(std::string(key.substr(colon + 1))))]
                .withoutEffect;
        return c->withoutEffect();
    }

    testsupport::FakeProcessSystem processes;
    testsupport::FakeGameMemory *memory = nullptr;
    static inline bool refusedFilesExpected = false;
    // Checks the marks after an apply with each of `sets` (below).
    void expectMarksAsWritten(const std::vector<FileSet> &sets);
};

TEST_F(RulesWithoutEffect, EveryRowNamesSettingsOfTheWindowWithAReason)
{
    std::set<std::string> seen;
    for (const rules::RuleWithoutEffect &row : rules::RulesWithoutEffect()) {
        SCOPED_TRACE(row.control);
        std::string hint;
        if (row.column >= 0) {
            auto *view = form->find<forms::ListView>(row.control);
            ASSERT_NE(view, nullptr) << "no such list";
            ASSERT_LT(row.column, static_cast<int>(view->columns().size()));
            hint = view->columns()[static_cast<std::size_t>(row.column)].withoutEffect;
        } else {
            ASSERT_NE(form->find(row.control), nullptr) << "no such control";
            hint = row.boxLive ? form->find(row.control)->hint() : form->find(row.control)->withoutEffect();
        }
        EXPECT_TRUE(seen.insert(row.control + std::string(":") + std::to_string(row.column)).second) << "listed twice";
        EXPECT_NE(hint.find(row.reason), std::string::npos) << hint;
        EXPECT_EQ(hint.find("不生效") != std::string::npos, true) << hint;
        for (std::string_view field : rules::NamesOf(row.fields)) {
            ASSERT_NE(form->find(std::string(field)), nullptr) << field;
            EXPECT_TRUE(seen.insert(std::string(field) + ":-1").second) << field << " listed twice";
            EXPECT_EQ(form->find(std::string(field))->withoutEffect(), rules::WithoutEffectHint(row, FilesNamed(row)))
                << field;
        }
    }
    EXPECT_EQ(form->CkBxTreasureAdaption.withoutEffect(), "") << "a rule the apply writes";
    // The base aura's box sets what the live extra auras read: not marked,
    // its hint says which part waits and what still works.
    EXPECT_EQ(form->CkBxGHBase.withoutEffect(), "");
    EXPECT_EQ(form->CbBxGHBaseProp.withoutEffect(), "");
    EXPECT_NE(form->CkBxGHBase.hint().find("附加光环"), std::string::npos) << form->CkBxGHBase.hint();
    EXPECT_NE(form->EdGHBaseMul.withoutEffect(), "");
    // Its note speaks of the box: the tips of its number fields go without it.
    const std::string note = rules::RuleWithoutEffectOf("CkBxGHBase")->note;
    EXPECT_NE(form->CkBxGHBase.hint().find(note), std::string::npos) << form->CkBxGHBase.hint();
    for (forms::Control *field :
         {static_cast<forms::Control *>(&form->EdGHBaseMul), static_cast<forms::Control *>(&form->EdGHBaseMin),
          static_cast<forms::Control *>(&form->EdGHBaseMax)})
        EXPECT_EQ(field->withoutEffect().find("附加光环"), std::string::npos)
            << field->name() << ": " << field->withoutEffect();
}

// Each name a row gives for its code stands for rows of the block-file table
// (or a block this build has), and its hint names their files; a rule whose
// code no file can supply names none.
TEST_F(RulesWithoutEffect, EachRuleNamesTheBlockFilesOfItsCode)
{
    std::set<std::string> stems;
    for (const app::patches::BlockFileRow &row : app::patches::BlockFileRows())
        stems.insert(app::patches::BlockFileStem(row));
    for (const rules::RuleWithoutEffect &row : rules::RulesWithoutEffect()) {
        SCOPED_TRACE(row.control);
        for (const char *list : {row.blocks, row.enters})
            for (std::string_view name : rules::NamesOf(list))
                EXPECT_TRUE(blocks::rules::find(name) ||
                            std::ranges::any_of(app::patches::BlockFileRows(),
                                                [&](const auto &r) { return r.name == name || r.group == name; }))
                    << name << " stands for no block";
        const std::string files = app::RuleMarks::FilesOf(row);
        for (std::string_view file : rules::NamesOf(files))
            EXPECT_TRUE(stems.contains(std::string(file))) << file;
        EXPECT_NE(rules::WithoutEffectHint(row, files).find(files), std::string::npos);
    }
    const auto files = [](const char *control) { return app::RuleMarks::FilesOf(*rules::RuleWithoutEffectOf(control)); };
    EXPECT_EQ(files("CkBxAIEatDayDef"), "008EB6A8") << "the slot lies in the army page's block";
    EXPECT_NE(files("CkBxGH6").find("00911E00"), std::string::npos) << "its hook lies in the morale block";
    EXPECT_NE(files("EdGHBaseMul").find("004968CF"), std::string::npos) << "the base aura returns into that routine";
    // The skill rows live on the page of that caption.
    EXPECT_NE(rules::WithoutEffectHint(*rules::RuleWithoutEffectOf("CkBxMoralePlusA"), "x")
                  .find("在" + form->TSSkill.caption() + "页中备齐 0～99 号特技"),
              std::string::npos)
        << "the unit ability routine needs complete skill rows";
}

// A listed box whose rule the apply does write (for instance once its block
// is built) fails here: toggling it must change no byte that the game runs
// or reads, whether the other boxes are at their form defaults or all on:
// nothing outside the cave area, nothing in a block that a hook written in
// either apply leads into, directly or through calls between blocks, nothing
// in a table one of whose readers runs.
TEST_F(RulesWithoutEffect, TogglingAListedBoxChangesNoWriteOfTheApply)
{
    moveFieldsOffTheirDefaults();
    for (bool everything : {false, true}) {
        SCOPED_TRACE(everything ? "every box on" : "form defaults");
        if (everything)
            for (forms::Control *c : form->controls())
                if (auto *b = dynamic_cast<forms::CheckBox *>(c))
                    b->setChecked(true);
        const auto base = apply();
        ASSERT_FALSE(base.empty());
        for (const rules::RuleWithoutEffect &row : rules::RulesWithoutEffect()) {
            auto *b = form->find<forms::CheckBox>(row.control);
            if (!b || row.boxLive)
                continue;
            const bool was = b->checked();
            b->setChecked(!was);
            EXPECT_EQ(LiveDifference(apply(), base), "") << row.control << " changed what the game runs";
            b->setChecked(was);
        }
    }
}

// The check above sees a setting that changes only an operand of a block the
// game reaches: the base aura's attribute, read by the live extra auras.
TEST_F(RulesWithoutEffect, AChangeInsideAReachedBlockIsSeen)
{
    for (forms::Control *c : form->controls())
        if (auto *b = dynamic_cast<forms::CheckBox *>(c))
            b->setChecked(true);
    const auto base = apply();
    form->CbBxGHBaseProp.setItemIndex((form->CbBxGHBaseProp.itemIndex() + 1) % 5);
    EXPECT_EQ(LiveDifference(apply(), base), "0x009123BD");
}

// The converse, at each data level on its own (the block files and the skill
// rows): every setting of the window whose change alters nothing that the
// game runs or reads is marked there, or is one of the settings that are not
// rules of the game; and every setting marked there is such a setting. A
// setting is a control whose change alters the settings file; it counts as
// live when a change alters a write that the game runs or reads
// (LiveDifference: a write into a table counts only when one of its readers
// is the game or ran after the apply) in one of the states of the boxes
// tried (the form defaults, every box on, every box on with the other choice
// of each radio group). A setting live only at another level (with complete
// skill rows, with block files) is caught at the levels where it is not.
struct DataLevel {
    const char *name;
    bool files;         // a file for every block a file may supply
    bool completeRows;  // skill rows 0-99 complete
};

// Each level is checked in halves of the settings (every other one, in key
// order), which ctest runs side by side.
constexpr std::size_t kSettingHalves = 2;

class SettingsAtADataLevel : public RulesWithoutEffect,
                             public testing::WithParamInterface<std::tuple<DataLevel, std::size_t>> {};

TEST_P(SettingsAtADataLevel, EverySettingWhoseChangeAltersNoWriteIsMarkedAndNoOther)
{
    const auto &[level, half] = GetParam();
    moveFieldsOffTheirDefaults();
    if (level.files)
        writeBlockFiles();
    if (level.completeRows)
        completeSkillRows();
    const std::string file = (dir / "probe.varn").string();
    auto settingsText = [&] {
        form->WriteSettingsXml(file);
        return readFile("probe.varn");
    };
    // The settings and their changes, found once.
    std::map<std::string, std::vector<Change>> settings;
    const std::string defaults = settingsText();
    for (forms::Control *c : form->controls())
        for (auto &[key, change] : changesOf(c)) {
            const Undo undo = change();
            const bool isSetting = settingsText() != defaults;
            undo();
            if (isSetting)
                settings[key].push_back(change);
        }
    ASSERT_GT(settings.size(), 300u);
    EXPECT_TRUE(settings.contains("PnlGH3Color")) << "the aura colours are settings";
    std::size_t index = 0;
    std::erase_if(settings, [&](const auto &) { return index++ % kSettingHalves != half; });

    auto everyBoxOn = [&] {
        for (forms::Control *c : form->controls())
            if (auto *b = dynamic_cast<forms::CheckBox *>(c))
                b->setChecked(true);
    };
    auto otherRadios = [&] {
        std::set<std::string> done;
        for (forms::Control *c : form->controls())
            if (auto *r = dynamic_cast<forms::RadioButton *>(c); r && !r->checked() && done.insert(r->group()).second)
                r->setChecked(true);
    };
    const std::vector<std::function<void()>> states = {[] {}, everyBoxOn, otherRadios};
    std::set<std::string> inert;
    for (const auto &[key, changes] : settings)
        inert.insert(key);
    std::map<std::string, std::string> marks;  // as the apply with every box on left them
    for (std::size_t k = 0; k < states.size(); ++k) {
        states[k]();
        const auto base = apply();
        if (k == 1)
            for (const auto &[key, changes] : settings)
                marks[key] = markOf(key);
        for (auto it = inert.begin(); it != inert.end();) {
            bool live = false;
            for (const Change &change : settings[*it]) {
                const Undo undo = change();
                const auto writes = applyIfClean();
                live = writes && !LiveDifference(*writes, base).empty();
                undo();
                if (live)
                    break;
            }
            it = live ? inert.erase(it) : std::next(it);
        }
    }
    ui.messages.clear();

    for (const auto &[key, changes] : settings) {
        const bool noRule = std::ranges::any_of(rules::SettingsWithoutRule(),
                                                [&](const rules::SettingWithoutRule &row) { return key == row.setting; });
        EXPECT_EQ(inert.contains(key), !marks[key].empty() || noRule)
            << key
            << (inert.contains(key) ? " alters nothing the game runs, yet is not marked"
                                    : " is marked, yet its change alters what the game runs");
    }
}

INSTANTIATE_TEST_SUITE_P(RulesWithoutEffect, SettingsAtADataLevel,
                         testing::Combine(testing::Values(DataLevel{"ShippedRowsNoFiles", false, false},
                                                          DataLevel{"CompleteRowsNoFiles", false, true},
                                                          DataLevel{"ShippedRowsEveryFile", true, false},
                                                          DataLevel{"CompleteRowsEveryFile", true, true}),
                                          testing::Range<std::size_t>(0, kSettingHalves)),
                         [](const testing::TestParamInfo<std::tuple<DataLevel, std::size_t>> &info) {
                             return std::string(std::get<0>(info.param).name) + "Half" +
                                    std::to_string(std::get<1>(info.param) + 1);
                         });

// The marks follow the block files: a rule whose files an apply took shows
// as live, its fields with it; without them it is marked again.
TEST_F(RulesWithoutEffect, MarksFollowTheBlockFilesTheApplyTook)
{
    const rules::RuleWithoutEffect &income = *rules::RuleWithoutEffectOf("CkBxNoneIncome");
    EXPECT_EQ(form->CkBxNoneIncome.withoutEffect(), rules::WithoutEffectHint(income, "008EA728"));
    EXPECT_NE(form->CkBxLogistic.withoutEffect(), "");
    EXPECT_NE(form->EdLogisticRange.withoutEffect(), "") << "a field of the rule";
    EXPECT_EQ(form->CkBxTreasureAdaption.withoutEffect(), "");
    const auto column = [&](int i) { return form->LstVwStatus.columns()[static_cast<std::size_t>(i)].withoutEffect; };
    EXPECT_NE(column(2), "");
    EXPECT_EQ(column(1), "");

    writeFile("blocks/008EA728.bin", std::string(152, '\x90'));
    apply();
    EXPECT_EQ(form->CkBxNoneIncome.withoutEffect(), "") << "its file was taken";
    EXPECT_NE(form->CkBxLogistic.withoutEffect(), "");

    std::filesystem::remove(dir / "blocks" / "008EA728.bin");
    apply();
    EXPECT_EQ(form->CkBxNoneIncome.withoutEffect(), rules::WithoutEffectHint(income, "008EA728"));
}

// A tip names the files still missing, and the skill rows when those are.
TEST_F(RulesWithoutEffect, TipsNameOnlyWhatIsMissing)
{
    writeBlockFiles([](const app::patches::BlockFileRow &r) { return r.name != "ArmySupplyFood"; });
    ui.messages.clear();
    form->BtnApplyClick();
    const rules::RuleWithoutEffect &logistic = *rules::RuleWithoutEffectOf("CkBxLogistic");
    EXPECT_EQ(form->CkBxLogistic.withoutEffect(), rules::WithoutEffectHint(logistic, "009120D8"));
    const rules::RuleWithoutEffect &moralePlus = *rules::RuleWithoutEffectOf("CkBxMoralePlusA");
    EXPECT_EQ(form->CkBxMoralePlusA.withoutEffect(), rules::WithoutEffectHint(moralePlus, ""))
        << "all ten files of the routine are there: only the skill rows are missing";
    EXPECT_NE(form->CkBxMoralePlusA.withoutEffect().find("0～99"), std::string::npos);
    EXPECT_EQ(form->CkBxMoralePlusA.withoutEffect().find("004968CF"), std::string::npos);
}

// The skill page's notice names what the extended skills still lack, as the
// tips do: their block files and complete skill rows 0-99, each only while
// it is missing.
TEST_F(RulesWithoutEffect, TheSkillNoticeNamesOnlyWhatIsMissing)
{
    struct Case {
        bool files, rows;
        bool namesFiles, namesRows;
    };
    for (const Case &c : {Case{false, false, true, true}, Case{true, false, false, true}, Case{false, true, true, false},
                          Case{true, true, false, false}}) {
        SCOPED_TRACE(std::string(c.files ? "files" : "no files") + (c.rows ? ", complete rows" : ", shipped rows"));
        writeBlockFiles([&](const app::patches::BlockFileRow &r) { return c.files && r.group == "SkillNumberLayer"; });
        if (c.rows)
            completeSkillRows();
        apply();
        const std::string notice = form->LblSkillNotice.caption();
        EXPECT_EQ(notice.find("0090A000 和 0090A090") != std::string::npos, c.namesFiles) << notice;
        if (c.namesFiles && !c.namesRows) {
            EXPECT_NE(notice.find("0090A090 后才生效。"), std::string::npos) << "a blank before 后: " << notice;
        }
        EXPECT_EQ(notice.find("0～99号特技数据都完整") != std::string::npos, c.namesRows) << notice;
        EXPECT_EQ(notice.find("扩展特技") != std::string::npos, c.namesFiles || c.namesRows) << notice;
        EXPECT_NE(notice.find("组合特技功能总是应用"), std::string::npos) << notice;
    }
}

// The answer the appliers ask is keyed by block or group name, and refuses
// a name that stands for no block.
TEST_F(RulesWithoutEffect, TheAnswerIsByBlockNameAndRefusesUnknownNames)
{
    const app::RuleMarks marks;
    EXPECT_FALSE(marks.given("ArmyAbilityRoutine"));
    EXPECT_FALSE(marks.given("GeneralLoyaltyBound"));
    EXPECT_TRUE(marks.given("ArmyHorseCount")) << "a block of this build";
    EXPECT_THROW(marks.given("RdBtnAtk1"), std::logic_error) << "a control is no block";
    EXPECT_THROW(marks.given("NoSuchBlock"), std::logic_error);
}

// The rules that name the block or group `name` for their code, the code
// they are entered from or their part.
std::vector<const rules::RuleWithoutEffect *> RulesNaming(std::string_view name)
{
    std::vector<const rules::RuleWithoutEffect *> out;
    for (const rules::RuleWithoutEffect &rule : rules::RulesWithoutEffect())
        for (const char *list : {rule.blocks, rule.enters, rule.part})
            if (std::ranges::count(rules::NamesOf(list), name) > 0) {
                out.push_back(&rule);
                break;
            }
    return out;
}

// From outside, over sets of block files: after an apply with every box on,
// every setting a rule marks shows as live exactly when one of its changes
// alters what the game runs or reads (LiveDifference); a box live in part
// says in its hint that a part waits exactly when the apply does not lead
// into the rule's code; and the status dialog's coefficients are marked as
// the list columns they edit. The appliers ask no row, only whether the
// blocks they write are given: a row that asks more or less than its code
// needs fails here.
void RulesWithoutEffect::expectMarksAsWritten(const std::vector<FileSet> &sets)
{
    using Row = app::patches::BlockFileRow;
    using Rule = rules::RuleWithoutEffect;
    moveFieldsOffTheirDefaults();
    std::map<std::string, std::vector<Change>> changes;
    for (forms::Control *c : form->controls())
        for (auto &[key, change] : changesOf(c))
            changes[key].push_back(change);
    const std::vector<forms::ListItem> shipped = form->LstVwSkill.items();
    completeSkillRows();
    const std::vector<forms::ListItem> complete = form->LstVwSkill.items();
    auto statusDialogMarks = [&]() {
        std::string attack, defence;
        form->LstVwStatus.select(0);
        ui.modalScripts.push_back([&](forms::Form &dialog) {
            auto &f = dynamic_cast<rules::TStatusForm &>(dialog);
            attack = f.EdStatusAtk.withoutEffect();
            defence = f.EdStatusDef.withoutEffect();
            return forms::ModalResult::Cancel;
        });
        form->LstVwStatusDblClick();
        return std::pair{attack, defence};
    };

    for (const FileSet &set : sets) {
        SCOPED_TRACE(set.name);
        writeBlockFiles(set.files);
        refusedFilesExpected = std::ranges::any_of(app::patches::BlockFileRows(), [&](const Row &r) {
            return !r.group.empty() && !set.files(r) &&
                   std::ranges::any_of(app::patches::BlockFileRows(),
                                       [&](const Row &o) { return o.group == r.group && set.files(o); });
        });
        form->LstVwSkill.mutableItems() = set.completeRows ? complete : shipped;
        for (forms::Control *c : form->controls())
            if (auto *b = dynamic_cast<forms::CheckBox *>(c))
                b->setChecked(true);
        form->CkBxCharmToLoyalty.setChecked(set.charm);
        // What an apply writes for the act-again value follows what the
        // apply before it wrote: one apply first, so that the base and the
        // changes' applies follow the same.
        apply();
        const auto base = apply();
        // The marks as this apply took them, before any change.
        std::vector<std::pair<const Rule *, std::string>> keys;
        std::map<std::string, std::string> marks;
        for (const Rule &rule : rules::RulesWithoutEffect()) {
            if (!set.rules.empty() && std::ranges::count(set.rules, &rule) == 0)
                continue;
            rules::ForEachMarkedSetting(rule, [&](std::string_view control, int column) {
                const std::string key =
                    column < 0 ? std::string(control) : std::string(control) + ":" + std::to_string(column);
                keys.push_back({&rule, key});
                marks[key] = markOf(key);
            });
            // A box live in part: its hint says a part waits while the apply
            // does not lead into the rule's code.
            if ((rule.boxLive || *rule.part) && markOf(rule.control).empty() &&
                std::ranges::none_of(CodeRows(rule), [](const Row *r) { return !r->suffix.empty(); })) {
                EXPECT_EQ(form->find(rule.control)->hint().find("不生效") != std::string::npos, !CodeReached(rule, base))
                    << rule.control << ": " << form->find(rule.control)->hint();
            }
        }
        std::optional<std::vector<WriteRecord>> otherBase;
        std::vector<std::pair<forms::RadioButton *, bool>> radios;
        for (forms::Control *c : form->controls())
            if (auto *r = dynamic_cast<forms::RadioButton *>(c))
                radios.push_back({r, r->checked()});
        auto otherRadios = [&](bool other) {
            std::set<std::string> done;
            for (auto [r, on] : radios)
                if (!other)
                    r->setChecked(on);
                else if (!on && done.insert(r->group()).second)
                    r->setChecked(true);
        };
        for (const auto &[rule, key] : keys) {
            bool live = false;
            std::string where;
            // A field read only while the other button of a radio group is
            // chosen (the dynamic formula's threshold) is tried there too.
            for (bool other : {false, true}) {
                if (other && !marks[key].empty())
                    break;
                if (other) {
                    otherRadios(true);
                    if (!otherBase)
                        otherBase = apply();
                }
                for (const Change &change : changes[key]) {
                    const Undo undo = change();
                    const auto writes = applyIfClean();
                    where = writes ? LiveDifference(*writes, other ? *otherBase : base) : std::string();
                    live = !where.empty();
                    undo();
                    if (live)
                        break;
                }
                otherRadios(false);
                if (live)
                    break;
            }
            EXPECT_EQ(marks[key].empty(), live)
                << key << " (" << rule->control << ")"
                << (live ? " is marked, yet its change alters what the game runs at " + where
                         : " shows as live, yet its change alters nothing the game runs");
        }
        ui.messages.clear();
        refusedFilesExpected = false;
        if (set.rules.empty()) {
            apply();
            const auto [attack, defence] = statusDialogMarks();
            EXPECT_EQ(attack, form->LstVwStatus.columns()[2].withoutEffect);
            EXPECT_EQ(defence, form->LstVwStatus.columns()[3].withoutEffect);
        }
    }
}

TEST_F(RulesWithoutEffect, EveryMarkEqualsWhatAnApplyWithItsBoxOnWrites)
{
    expectMarksAsWritten({
        {"shipped data, no block files", [](const auto &) { return false; }, false},
        {"every block file", [](const auto &) { return true; }, false},
        {"every block file, complete skill rows", [](const auto &) { return true; }},
    });
}

// Each rule's own files alone (its blocks and the blocks it is entered from).
TEST_F(RulesWithoutEffect, EveryMarkEqualsWhatAnApplyWritesWithEachRulesFilesAlone)
{
    std::vector<FileSet> sets;
    for (const rules::RuleWithoutEffect &rule : rules::RulesWithoutEffect())
        if (const auto own = RowsOf(std::string(rule.blocks) + " " + rule.enters); !own.empty())
            sets.push_back({std::string(rule.control) + "'s files alone",
                            [own](const auto &r) { return std::ranges::count(own, &r) > 0; }, true, {&rule}});
    expectMarksAsWritten(sets);
}

// Each group of several files with one of them missing.
TEST_F(RulesWithoutEffect, EveryMarkEqualsWhatAnApplyWritesWithAGroupMissingAFile)
{
    std::vector<FileSet> sets;
    for (const app::patches::BlockFileRow &missing : app::patches::BlockFileRows())
        if (!missing.group.empty() && !RulesNaming(missing.group).empty())
            sets.push_back({std::string(missing.group) + " without " + std::string(missing.name),
                            [&missing](const auto &r) { return &r != &missing; }, true, RulesNaming(missing.group)});
    expectMarksAsWritten(sets);
}

// Each of the loyalty blocks alone, with the charm box on and off; each
// page's files with no others.
TEST_F(RulesWithoutEffect, EveryMarkEqualsWhatAnApplyWritesWithOneVariantOrOnePagesFiles)
{
    std::vector<FileSet> sets;
    for (const char *variant : {"GeneralLoyaltyBound", "GeneralLoyaltyCharm"})
        for (bool charm : {true, false})
            sets.push_back({std::string(variant) + (charm ? " alone, charm on" : " alone, charm off"),
                            [variant](const auto &r) { return r.name == variant; }, true,
                            RulesNaming("GeneralLoyaltyCharm"), charm});
    for (std::vector<std::string_view> page : std::vector<std::vector<std::string_view>>{
             {"General", "Treasure"}, {"Army"}, {"Tactics", "Formula", "ActAgain"}, {"Castle"}, {"Aura"},
             {"Politic"}, {"Others", "AI"}, {"Navy"}, {"Population"}, {"Skill"}})
        sets.push_back({std::string(page.front()) + " page's files alone", [page](const auto &r) {
                            return std::ranges::any_of(page, [&](std::string_view p) { return r.name.starts_with(p); });
                        }});
    expectMarksAsWritten(sets);
}

// The skill rows completed while an apply runs (a command from one of its
// message pumps): the marks stay as the apply took them, which its appliers
// ask, and follow the rows at the first redraw after it.
TEST_F(RulesWithoutEffect, MarksKeepTheApplysStateUntilItEnds)
{
    writeBlockFiles();
    std::string duringApply;
    auto &order = form->ApplyOrder;
    const auto width =
        std::ranges::find_if(order, [](const auto &s) { return std::string_view(s.name) == "ApplySkillNameWidth"; });
    ASSERT_NE(width, order.end());
    order.insert(width + 1, {"test",
                             [&](app::TMainForm &f) {
                                 completeSkillRows();
                                 f.beforeRedraw();
                                 duringApply = f.CkBxMoralePlusA.withoutEffect();
                             },
                             -1});
    apply();
    EXPECT_FALSE(duringApply.empty());
    EXPECT_FALSE(form->CkBxMoralePlusA.withoutEffect().empty());
    form->beforeRedraw();
    EXPECT_EQ(form->CkBxMoralePlusA.withoutEffect(), "");
}

TEST_F(RulesWithoutEffect, SettingsFilesKeepTheirValues)
{
    const std::string file = (dir / "boxes.varn").string();
    std::vector<forms::CheckBox *> boxes;
    for (const rules::RuleWithoutEffect &row : rules::RulesWithoutEffect())
        if (auto *b = form->find<forms::CheckBox>(row.control))
            boxes.push_back(b);
    for (bool on : {true, false}) {
        for (forms::CheckBox *b : boxes)
            b->setChecked(on);
        form->WriteSettingsXml(file);
        for (forms::CheckBox *b : boxes)
            b->setChecked(!on);
        form->LoadSettingsFile(file);
        EXPECT_TRUE(ui.messages.empty());
        for (forms::CheckBox *b : boxes)
            EXPECT_EQ(b->checked(), on) << b->name();
    }
}

}  // namespace
