// The check boxes of rules this build cannot write: each is a check box of the
// main window, none of them changes what an apply writes, and settings files
// keep their values.
#include "rules/RulesWithoutEffect.h"
#include "app/patches/BlockFiles.h"
#include "rules/FieldRange.h"
#include "tests/app/AppFixture.h"
#include "tests/support/WriteOrderCheck.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>

using testsupport::AppFixture;

namespace {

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
        if (row.column >= 0) {
            auto *view = form->find<forms::ListView>(row.control);
            ASSERT_NE(view, nullptr) << "no such list";
            EXPECT_LT(row.column, static_cast<int>(view->columns().size()));
        } else {
            EXPECT_NE(form->find(row.control), nullptr) << "no such control";
        }
        EXPECT_TRUE(seen.insert(row.control + std::string(":") + std::to_string(row.column)).second) << "listed twice";
        std::istringstream fields(row.fields);
        for (std::string field; fields >> field;) {
            EXPECT_NE(form->find(field), nullptr) << field;
            EXPECT_TRUE(seen.insert(field + ":-1").second) << field << " listed twice";
            EXPECT_EQ(rules::WithoutEffectHint(field), rules::WithoutEffectHint(row));
        }
        EXPECT_NE(rules::WithoutEffectHint(row).find(row.reason), std::string::npos);
    }
    EXPECT_EQ(rules::WithoutEffectHint("CkBxTreasureAdaption"), "") << "a rule the apply writes";
    EXPECT_NE(rules::WithoutEffectHint("CkBxGHBase").find("附加光环"), std::string::npos)
        << "the inert box that switches the extra auras says so";
}

TEST_F(RulesWithoutEffect, BlockFilesNamedInAHintAreFilesTheApplyTakes)
{
    std::set<std::string> supported;
    for (const app::patches::BlockFileRow &row : app::patches::BlockFileRows())
        supported.insert(app::patches::BlockFileStem(row));
    for (const rules::RuleWithoutEffect &row : rules::RulesWithoutEffect()) {
        SCOPED_TRACE(row.control);
        std::istringstream files(row.blockFiles);
        for (std::string file; files >> file;) {
            EXPECT_TRUE(supported.contains(file)) << file;
            EXPECT_NE(rules::WithoutEffectHint(row).find(file), std::string::npos);
        }
        // With every file taken the rule is live; with one missing it is not.
        if (*row.blockFiles) {
            const std::string names = row.blockFiles;
            const std::string first = names.substr(0, names.find(' '));
            EXPECT_EQ(rules::WithoutEffectHint(row, [](std::string_view) { return true; }), "");
            EXPECT_NE(rules::WithoutEffectHint(row, [&](std::string_view f) { return f != first; }), "");
        }
    }
}

// A listed box whose rule the apply does write (for instance once its block
// is built) fails here: toggling it must change no write, whether the other
// boxes are at their form defaults or all on. A box whose writes go only
// where nothing leads without its block files changes no write outside the
// cave area (no hook, nothing of the game's own).
TEST_F(RulesWithoutEffect, TogglingAListedBoxChangesNoWriteOfTheApply)
{
    moveFieldsOffTheirDefaults();
    auto outsideCaves = [](std::vector<testsupport::WriteRecord> writes) {
        std::erase_if(writes, [](const testsupport::WriteRecord &w) {
            return std::ranges::any_of(testsupport::SystemCaveAreas(),
                                       [&](const testsupport::AddressRange &a) { return a.contains(w.address); });
        });
        return writes;
    };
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
            if (!b)
                continue;
            const bool was = b->checked();
            b->setChecked(!was);
            if (row.writesUnreached)
                EXPECT_TRUE(outsideCaves(apply()) == outsideCaves(base)) << row.control << " changed a hook";
            else
                EXPECT_TRUE(apply() == base) << row.control << " changed the writes";
            b->setChecked(was);
        }
    }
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
            out.push_back({name, [panel] {
                               const std::uint32_t was = panel->color();
                               panel->setColor(was ^ 0x00404040);
                               return Undo([panel, was] { panel->setColor(was); });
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
    for (const auto &state : states) {
        state();
        const auto base = apply();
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
    // where nothing leads without the block files (checked above).
    for (const auto &[key, changes] : settings) {
        const rules::RuleWithoutEffect *row = rules::RuleWithoutEffectOf(key);
        if (row && !row->writesUnreached) {
            EXPECT_TRUE(inert.contains(key)) << key << " is listed but changes the writes";
        }
    }
}

// The marks follow the block files: a rule whose files an apply took shows
// as live, its fields with it; without them it is marked again.
TEST_F(RulesWithoutEffect, MarksFollowTheBlockFilesTheApplyTook)
{
    const rules::RuleWithoutEffect &income = *rules::RuleWithoutEffectOf("CkBxNoneIncome");
    EXPECT_EQ(form->CkBxNoneIncome.withoutEffect(), rules::WithoutEffectHint(income));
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
    EXPECT_EQ(form->CkBxNoneIncome.withoutEffect(), rules::WithoutEffectHint(income));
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
