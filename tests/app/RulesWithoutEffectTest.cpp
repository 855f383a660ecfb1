// The check boxes of rules this build cannot write: each is a check box of the
// main window, none of them changes what an apply writes, and settings files
// keep their values.
#include "rules/RulesWithoutEffect.h"
#include "app/RuleMarks.h"
#include "app/patches/BlockFiles.h"
#include "blocks/rules.h"
#include "rules/FieldRange.h"
#include "rules/army/StatusForm.h"
#include "rules/shelter/ShelterPageControls.h"
#include "tests/app/AppFixture.h"
#include "tests/support/SystemWriteOrder.h"
#include "tests/support/WriteOrderCheck.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>

using testsupport::AppFixture;
using testsupport::WriteRecord;

namespace {

// Where two applies differ in what reaches the game: a byte outside the
// cave area (a hook, the game's own code or data), or a byte of a block
// that the game's code leads into in either apply, directly or through calls
// and jumps between blocks. Empty when they do not; else the first address.
std::string ReachedDifference(const std::vector<WriteRecord> &a, const std::vector<WriteRecord> &b)
{
    static const testsupport::WriteOrderCheck check = testsupport::WholeApplyWriteOrderCheck();
    std::vector<testsupport::AddressRange> reached;
    check.run(a, &reached);
    check.run(b, &reached);
    auto image = [](const std::vector<WriteRecord> &log) {
        std::map<platform::GameAddress, std::uint8_t> bytes;
        for (const WriteRecord &w : log)
            for (std::size_t k = 0; k < w.bytes.size(); ++k)
                bytes[w.address + static_cast<platform::GameAddress>(k)] = w.bytes[k];
        return bytes;
    };
    const auto first = image(a), second = image(b);
    std::set<platform::GameAddress> addresses;
    for (const auto *bytes : {&first, &second})
        for (const auto &[address, value] : *bytes)
            addresses.insert(address);
    const auto caves = testsupport::SystemCaveAreas();
    for (platform::GameAddress address : addresses) {
        const auto x = first.find(address), y = second.find(address);
        const bool same = x != first.end() && y != second.end() && x->second == y->second;
        const auto in = [&](const auto &ranges) {
            return std::ranges::any_of(ranges, [&](const testsupport::AddressRange &r) { return r.contains(address); });
        };
        if (!same && (!in(caves) || in(reached))) {
            char text[16];
            std::snprintf(text, sizeof text, "0x%08X", address);
            return text;
        }
    }
    return {};
}

// The rows of the block-file table that a rule's code is: its blocks, or
// where it has none the blocks of other pages its slots lie in.
std::vector<const app::patches::BlockFileRow *> CodeRows(const rules::RuleWithoutEffect &rule)
{
    std::vector<const app::patches::BlockFileRow *> rows;
    for (std::string_view name : rules::NamesOf(*rule.blocks ? rule.blocks : rule.enters))
        for (const app::patches::BlockFileRow &row : app::patches::BlockFileRows())
            if (row.name == name || row.group == name)
                rows.push_back(&row);
    return rows;
}

// Whether the apply `log` wrote the rule's code and led the game into it:
// a byte of a block in the game's code written, or a byte of a cave block
// among the blocks the game's code leads into.
bool CodeReached(const rules::RuleWithoutEffect &rule, const std::vector<WriteRecord> &log)
{
    static const testsupport::WriteOrderCheck check = testsupport::WholeApplyWriteOrderCheck();
    std::vector<testsupport::AddressRange> reached;
    check.run(log, &reached);
    for (const WriteRecord &w : log)
        if (!std::ranges::any_of(testsupport::SystemCaveAreas(),
                                 [&](const testsupport::AddressRange &a) { return a.contains(w.address); }))
            reached.push_back({w.address, w.address + static_cast<platform::GameAddress>(w.bytes.size())});
    for (const app::patches::BlockFileRow *row : CodeRows(rule))
        for (const testsupport::AddressRange &r : reached)
            if (r.begin < row->address + row->length && row->address < r.end)
                return true;
    return false;
}

class RulesWithoutEffect : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        memory = &addReadyGame(processes);
    }
    // The writes of an apply, without those into tables nothing reads.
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
        if (!ui.messages.empty())
            return std::nullopt;
        std::vector<testsupport::WriteRecord> writes = memory->log();
        std::erase_if(writes, [](const testsupport::WriteRecord &w) {
            return std::ranges::any_of(rules::RulesWithoutEffect(), [&](const rules::RuleWithoutEffect &row) {
                return row.unreadTable == w.address;
            });
        });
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
    }

    testsupport::FakeProcessSystem processes;
    testsupport::FakeGameMemory *memory = nullptr;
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
            EXPECT_EQ(form->find(std::string(field))->withoutEffect(), rules::WithoutEffectHint(row, app::RuleMarks::FilesOf(row)))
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
// is built) fails here: toggling it must change no write, whether the other
// boxes are at their form defaults or all on. A box whose writes go only
// where nothing leads without its blocks changes no byte that reaches the
// game: nothing outside the cave area, nothing in a block that a hook written
// in either apply leads into, directly or through calls between blocks.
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
            if (row.writesUnreached)
                EXPECT_EQ(ReachedDifference(apply(), base), "") << row.control << " changed what reaches the game";
            else
                EXPECT_TRUE(apply() == base) << row.control << " changed the writes";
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
    EXPECT_EQ(ReachedDifference(apply(), base), "0x009123BD");
}

// The converse: every setting of the window whose change alters no write of
// a whole apply (no block files) is a listed rule, a field of one, or one of
// the settings that are not rules of the game. A setting is a control whose
// change alters the settings file; it counts as live when a change alters
// the writes in one of the states tried (the form defaults, every box on,
// every box on with the other choice of each radio group, every box on with
// complete skill rows).
TEST_F(RulesWithoutEffect, EverySettingWhoseChangeAltersNoWriteIsListed)
{
    moveFieldsOffTheirDefaults();
    const std::string file = (dir / "probe.varn").string();
    auto settingsText = [&] {
        form->WriteSettingsXml(file);
        return readFile("probe.varn");
    };
    // A change of a control: makes it, and gives what undoes it.
    using Undo = std::function<void()>;
    using Change = std::function<Undo()>;
    auto numberOtherThan = [](const std::string &text, int min, int max) -> std::vector<std::string> {
        std::vector<std::string> out;
        for (int v : {max, min})
            if (std::to_string(v) != text)
                out.push_back(std::to_string(v));
        return out;
    };
    auto changesOf = [&](forms::Control *c) {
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
    const std::vector<std::function<void()>> states = {[] {}, everyBoxOn, otherRadios, [&] { completeSkillRows(); }};
    std::set<std::string> inert;
    for (const auto &[key, changes] : settings)
        inert.insert(key);
    // The listed row of a setting (a box, a field, "<list>:<column>").
    auto listedRow = [](const std::string &key) -> const rules::RuleWithoutEffect * {
        const rules::RuleWithoutEffect *found = nullptr;
        for (const rules::RuleWithoutEffect &row : rules::RulesWithoutEffect())
            rules::ForEachMarkedSetting(row, [&](std::string_view control, int column) {
                if (key == (column < 0 ? std::string(control) : std::string(control) + ":" + std::to_string(column)))
                    found = &row;
            });
        return found;
    };
    for (const auto &state : states) {
        state();
        const auto base = apply();
        for (const auto &[key, changes] : settings) {
            const rules::RuleWithoutEffect *row = listedRow(key);
            if (!row || !row->writesUnreached)
                continue;
            for (const Change &change : changes) {
                const Undo undo = change();
                if (const auto writes = applyIfClean())
                    EXPECT_EQ(ReachedDifference(*writes, base), "") << key << " changed what reaches the game";
                undo();
            }
        }
        for (auto it = inert.begin(); it != inert.end();) {
            bool live = false;
            for (const Change &change : settings[*it]) {
                const Undo undo = change();
                const auto writes = applyIfClean();
                live = writes && *writes != base;
                undo();
                if (live)
                    break;
            }
            it = live ? inert.erase(it) : std::next(it);
        }
    }
    ui.messages.clear();

    std::vector<std::string> unlisted;
    for (const std::string &key : inert)
        if (!rules::ListedWithoutEffect(key))
            unlisted.push_back(key);
    std::string names;
    for (const std::string &key : unlisted)
        names += " " + key;
    EXPECT_TRUE(unlisted.empty()) << "settings whose change alters no write:" << names;

    // And each listed setting is one of them, but for those whose writes go
    // where nothing leads without their blocks: those change no byte that
    // reaches the game (checked in every state).
    for (const auto &[key, changes] : settings) {
        const rules::RuleWithoutEffect *row = listedRow(key);
        if (row && !row->writesUnreached) {
            EXPECT_TRUE(inert.contains(key)) << key << " is listed but changes the writes";
        }
    }
    EXPECT_TRUE(settings.contains("PnlGH3Color")) << "the aura colours are settings";
}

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

// From outside: at each level of data (the shipped data and no block files;
// a form-valid file for every row of the block-file table; the same with
// complete skill rows 0-99; and for each rule only the files of its own
// blocks, with complete skill rows), every setting a rule marks shows as
// live exactly when an apply with every box on leads the game into the
// rule's code, and the status dialog's coefficients are marked as the list
// columns they edit.
TEST_F(RulesWithoutEffect, EveryMarkEqualsWhatAnApplyWithItsBoxOnWrites)
{
    for (forms::Control *c : form->controls())
        if (auto *b = dynamic_cast<forms::CheckBox *>(c))
            b->setChecked(true);
    auto markOf = [&](const rules::RuleWithoutEffect &row, std::string_view control, int column) {
        forms::Control *c = form->find(std::string(control));
        if (column >= 0)
            return dynamic_cast<forms::ListView *>(c)->columns()[static_cast<std::size_t>(column)].withoutEffect;
        if (row.boxLive && control == row.control)  // its hint says when a part waits
            return c->hint().find("不生效") == std::string::npos ? std::string() : c->hint();
        return c->withoutEffect();
    };
    auto expectMarks = [&](const std::vector<WriteRecord> &log, const rules::RuleWithoutEffect &row) {
        SCOPED_TRACE(row.control);
        const bool reached = CodeReached(row, log);
        auto each = [&](std::string_view control, int column) {
            EXPECT_EQ(markOf(row, control, column).empty(), reached)
                << control << (reached ? " is marked, yet the apply leads into its code"
                                       : " shows as live, yet the apply does not lead into its code");
        };
        rules::ForEachMarkedSetting(row, each);
        if (row.boxLive)
            each(row.control, -1);
    };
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

    const char *levels[] = {"shipped data, no block files", "every block file", "every block file, complete skill rows"};
    for (const char *level : levels) {
        SCOPED_TRACE(level);
        if (level != levels[0])
            writeBlockFiles();
        if (level == levels[2])
            completeSkillRows();
        const auto log = apply();
        for (const rules::RuleWithoutEffect &row : rules::RulesWithoutEffect())
            expectMarks(log, row);
        const auto [attack, defence] = statusDialogMarks();
        EXPECT_EQ(attack, form->LstVwStatus.columns()[2].withoutEffect);
        EXPECT_EQ(defence, form->LstVwStatus.columns()[3].withoutEffect);
        EXPECT_EQ(attack.empty(), level == levels[2]) << "the unit ability routine needs the skill rows";
    }
    for (const rules::RuleWithoutEffect &row : rules::RulesWithoutEffect()) {
        const auto own = CodeRows(row);
        writeBlockFiles([&](const app::patches::BlockFileRow &r) { return std::ranges::count(own, &r) > 0; });
        const auto log = apply();
        expectMarks(log, row);
    }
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
