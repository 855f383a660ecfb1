#include "app/RuleMarks.h"

#include "blocks/rules.h"

#include <algorithm>

namespace app {

namespace {

// The rows of `table` that the block or group `name` stands for and whose
// block this build does not have.
std::vector<const patches::BlockFileRow *> NeededRows(std::string_view name,
                                                      std::span<const patches::BlockFileRow> table)
{
    std::vector<const patches::BlockFileRow *> rows;
    for (const patches::BlockFileRow &row : table)
        if ((row.name == name || row.group == name) && !blocks::rules::find(row.name))
            rows.push_back(&row);
    return rows;
}

bool StandsForAny(std::string_view name, std::span<const patches::BlockFileRow> table)
{
    return blocks::rules::find(name) ||
           std::ranges::any_of(table, [&](const patches::BlockFileRow &r) { return r.name == name || r.group == name; });
}

}  // namespace

RuleMarks::RuleMarks(std::span<const patches::BlockFileRow> table)
{
    for (const rules::RuleWithoutEffect &row : rules::RulesWithoutEffect()) {
        Rule rule{&row};
        const std::string files = FilesOf(row, table);
        rule.hint = rules::WithoutEffectHint(row, files);
        rule.partHint = rules::PartWaitingHint(row, files);
        // A rule with no block a file may supply, or with a name that
        // stands for nothing, is never given.
        bool named = false, unknown = false;
        for (const char *list : {row.blocks, row.enters})
            for (std::string_view name : rules::NamesOf(list)) {
                named = true;
                unknown = unknown || !StandsForAny(name, table);
                for (const patches::BlockFileRow *r : NeededRows(name, table))
                    rule.needed.push_back(r->name);
            }
        rule.suppliable = named && !unknown;
        rules_.push_back(std::move(rule));
    }
}

std::string RuleMarks::FilesOf(const rules::RuleWithoutEffect &row, std::span<const patches::BlockFileRow> table)
{
    std::string files;
    for (const char *list : {row.blocks, row.enters})
        for (std::string_view name : rules::NamesOf(list))
            for (const patches::BlockFileRow *r : NeededRows(name, table))
                files += (files.empty() ? "" : " ") + patches::BlockFileStem(*r);
    return files;
}

void RuleMarks::mark(forms::Form &form, const patches::SuppliedBlocks &supplied, bool skillRowsComplete)
{
    for (Rule &rule : rules_) {
        const bool given = rule.suppliable && (skillRowsComplete || !rule.row->completeSkillRows) &&
                           std::ranges::all_of(rule.needed, [&](std::string_view n) { return supplied.gave(n); });
        const int state = given ? 1 : 0;
        if (state == rule.state)
            continue;
        rule.state = state;
        const std::string &hint = state ? std::string() : rule.hint;
        rules::ForEachMarkedSetting(*rule.row, [&](std::string_view name, int column) {
            forms::Control *control = form.find(std::string(name));
            if (column < 0) {
                // The note is the box's: its fields' tips go without it.
                if (control)
                    control->setWithoutEffect(state || name != rule.row->control ? hint : hint + rule.row->note);
            } else if (auto *view = dynamic_cast<forms::ListView *>(control);
                       view && column < static_cast<int>(view->columns().size())) {
                std::vector<forms::ListColumn> columns = view->columns();
                columns[static_cast<std::size_t>(column)].withoutEffect = hint;
                view->setColumns(std::move(columns));
            }
        });
        if (rule.row->boxLive)
            if (forms::Control *box = form.find(rule.row->control))
                box->setHint(state ? std::string(rule.row->note) : rule.partHint);
    }
}

bool RuleMarks::live(std::string_view control) const
{
    for (const Rule &rule : rules_)
        if (rule.row->column < 0 && control == rule.row->control)
            return rule.state == 1;
    return true;
}

}  // namespace app
