// The check boxes of rules this build cannot write: each is a check box of the
// main window, none of them changes what an apply writes, and settings files
// keep their values.
#include "rules/RulesWithoutEffect.h"
#include "app/patches/BlockFiles.h"
#include "rules/FieldRange.h"
#include "tests/app/AppFixture.h"

#include <algorithm>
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
        memory->clearLog();
        ui.messages.clear();
        form->BtnApplyClick();
        EXPECT_EQ(ui.messages, std::vector<std::string>{});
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
        auto other = [](int value, const rules::FieldRange &range) {
            return std::to_string(value + 1 <= range.max ? value + 1 : value - 1);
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
    }
    forms::CheckBox &box(const char *name) { return *form->find<forms::CheckBox>(name); }

    testsupport::FakeProcessSystem processes;
    testsupport::FakeGameMemory *memory = nullptr;
};

TEST_F(RulesWithoutEffect, EveryRowNamesOneCheckBoxOfTheWindowWithAReason)
{
    std::set<std::string> seen;
    for (const rules::RuleWithoutEffect &row : rules::RulesWithoutEffect()) {
        SCOPED_TRACE(row.control);
        EXPECT_NE(form->find<forms::CheckBox>(row.control), nullptr) << "no such check box";
        EXPECT_TRUE(seen.insert(row.control).second) << "listed twice";
        EXPECT_NE(rules::WithoutEffectHint(row.control).find(row.reason), std::string::npos);
    }
    EXPECT_EQ(rules::WithoutEffectHint("CkBxTreasureAdaption"), "") << "a rule the apply writes";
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
            EXPECT_NE(rules::WithoutEffectHint(row.control).find(file), std::string::npos);
        }
    }
}

// A listed box whose rule the apply does write (for instance once its block
// is built) fails here: toggling it must change no write, whether the other
// boxes are at their form defaults or all on.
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
            forms::CheckBox &b = box(row.control);
            const bool was = b.checked();
            b.setChecked(!was);
            EXPECT_TRUE(apply() == base) << row.control << " changed the writes";
            b.setChecked(was);
        }
    }
}

TEST_F(RulesWithoutEffect, SettingsFilesKeepTheirValues)
{
    const std::string file = (dir / "boxes.varn").string();
    for (bool on : {true, false}) {
        for (const rules::RuleWithoutEffect &row : rules::RulesWithoutEffect())
            box(row.control).setChecked(on);
        form->WriteSettingsXml(file);
        for (const rules::RuleWithoutEffect &row : rules::RulesWithoutEffect())
            box(row.control).setChecked(!on);
        form->LoadSettingsFile(file);
        EXPECT_TRUE(ui.messages.empty());
        for (const rules::RuleWithoutEffect &row : rules::RulesWithoutEffect())
            EXPECT_EQ(box(row.control).checked(), on) << row.control;
    }
}

}  // namespace
