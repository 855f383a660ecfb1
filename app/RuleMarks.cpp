/*
 * Works out which rules have their code present, from the blocks in this build and the block files
 * read, and shows the result on the form's controls. The constructor resolves names to table rows
 * once; mark() then refreshes the cached answer of each name and passes the rules that may have
 * changed to markRule(), which compares the new state with the stored one before touching a
 * control. given() reads that same cache, so its answers for names in the table date from the last
 * mark(). RulesOfCode() and FilesOf() are static and use no cached state.
 */
#include "app/RuleMarks.h"

#include "blocks/rules.h"
#include "packages/SkillPageControls.h"
#include "rules/RuleSteps.h"

#include <algorithm>
#include <stdexcept>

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

// The names of the rule's code as its chooser box leaves it, and of the
// blocks it is entered from.
std::vector<std::string_view> CodeNames(const rules::RuleWithoutEffect &row, bool chosen)
{
    // The views point into the rule's own text, so the row must outlive the returned list.
    std::vector<std::string_view> names = rules::CodeOf(row, chosen);
    for (std::string_view name : rules::NamesOf(row.enters))
        names.push_back(name);
    return names;
}

bool Chosen(const forms::Form &form, const rules::RuleWithoutEffect &row)
{
    // A rule with an empty chooser name, a control the form lacks and a control that is no check
    // box all give a null pointer here, and so count as not chosen.
    const auto *box = *row.chooser ? dynamic_cast<const forms::CheckBox *>(form.find(row.chooser)) : nullptr;
    return box && box->checked();
}

}  // namespace

RuleMarks::RuleMarks(std::span<const patches::BlockFileRow> table) : table_(table)
{
    // Each row is entered under its name and its group, the first occurrence collecting all
    // matching rows. Empty names are skipped: an empty group would otherwise match every row that
    // has no group.
    for (const patches::BlockFileRow &row : table)
        for (std::string_view name : {row.name, row.group})
            if (!name.empty() && !names_.contains(name)) {
                Name entry{.needed = NeededRows(name, table)};
                // Until the first mark no file counts as supplied, so a name is given only if it
                // needs none.
                entry.given = entry.needed.empty();
                names_.emplace(std::string(name), std::move(entry));
            }
    // Both name lists are built now, chooser off at index 0 and on at index 1, the order
    // markRule() indexes by. The rule keeps a pointer to the row, not a copy.
    for (const rules::RuleWithoutEffect &row : rules::RulesWithoutEffect())
        rules_.push_back(Rule{&row, {CodeNames(row, false), CodeNames(row, true)}, rules::NamesOf(row.part)});
}

std::vector<std::string> RuleMarks::RulesOfCode(const forms::Form &form, std::string_view name,
                                                std::span<const patches::BlockFileRow> table)
{
    for (const patches::BlockFileRow &row : table)
        if (row.name == name && !row.group.empty())
            name = row.group;
    // Code built into this program that a file may replace, of a rule no
    // row above lists: the control whose rule it is.
    static constexpr std::pair<std::string_view, const char *> kServes[] = {
        {"NavyStepCost", "CkBxNavyFree"},
        {"NavyStepCell", "CkBxNavyFree"},
        {"SkillNumberLayer", "Label209"},
    };
    std::vector<std::string> rules;
    // Adds a control's rule name once; a control that is absent or has no caption adds nothing.
    const auto add = [&](const char *control) {
        const forms::Control *c = form.find(control);
        if (!c || c->caption().empty())
            return;
        std::string rule = rules::RuleNameOf(*c);
        if (std::ranges::find(rules, rule) == rules.end())
            rules.push_back(std::move(rule));
    };
    for (const rules::RuleWithoutEffect &row : rules::RulesWithoutEffect()) {
        std::vector<std::string_view> code = rules::NamesOf(row.blocks);
        for (std::string_view part : rules::NamesOf(row.part))
            code.push_back(part);
        // Rules that mark a list column are passed over, as their control is the whole list.
        if (row.column < 0 && std::ranges::find(code, name) != code.end())
            add(row.control);
    }
    // These pairs are a fallback, consulted only while no listed rule has matched the name.
    for (const auto &[code, control] : kServes)
        if (rules.empty() && code == name)
            add(control);
    return rules;
}

bool RuleMarks::given(std::string_view name) const
{
    // The table's entry comes first, so a block that files may supply is judged by the last mark;
    // the build is asked only about names the table lacks.
    if (const auto it = names_.find(name); it != names_.end())
        return it->second.given;
    if (blocks::rules::find(name))
        return true;
    throw std::logic_error("no block or group named " + std::string(name));
}

// A rule whose code names no block is never given; nor is one naming a
// block that is none.
bool RuleMarks::givenAll(const std::vector<std::string_view> &names) const
{
    // An empty list must be refused explicitly, since all_of is true for it. The lookup before
    // given() turns an unknown name into false where given() would throw.
    return !names.empty() && std::ranges::all_of(names, [&](std::string_view name) {
               return (names_.contains(name) || blocks::rules::find(name)) && given(name);
           });
}

std::string RuleMarks::missingFiles(const std::vector<std::string_view> &names,
                                    const patches::SuppliedBlocks &supplied) const
{
    // A file read but not taken (a piece of its group missing) is there.
    std::string files;
    // Names outside the table contribute no file. If a name needs two rows and one was read but
    // not taken, only the other's file is listed.
    for (std::string_view name : names)
        if (const auto it = names_.find(name); it != names_.end())
            for (const patches::BlockFileRow *r : it->second.needed)
                if (!supplied.read(r->name))
                    files += (files.empty() ? "" : " ") + patches::BlockFileStem(*r);
    return files;
}

std::string RuleMarks::FilesOf(const rules::RuleWithoutEffect &row, std::span<const patches::BlockFileRow> table)
{
    std::string files;
    // Unlike missingFiles(), this lists the files whether or not they were supplied.
    for (const char *list : {row.blocks, row.enters})
        for (std::string_view name : rules::NamesOf(list))
            for (const patches::BlockFileRow *r : NeededRows(name, table))
                files += (files.empty() ? "" : " ") + patches::BlockFileStem(*r);
    return files;
}

bool RuleMarks::choicesChanged(const forms::Form &form) const
{
    return std::ranges::any_of(rules_, [&](const Rule &rule) { return Chosen(form, *rule.row) != rule.chosen; });
}

void RuleMarks::mark(forms::Form &form, const patches::SuppliedBlocks &supplied, bool skillRowsComplete)
{
    const auto [given, read] = supplied.answers();
    // The first call never counts as the same, so every rule gets its initial marks.
    const bool same = marked_ && skillRowsComplete == lastRowsComplete_ && given == lastGiven_ && read == lastRead_;
    if (!same) {
        // The entries must be refreshed before the rules below, because markRule() reads them
        // through givenAll(). A name needing no rows stays given, as all_of is true for an empty
        // list.
        for (auto &[name, entry] : names_)
            entry.given = std::ranges::all_of(entry.needed,
                                              [&](const patches::BlockFileRow *r) { return supplied.gave(r->name); });
        lastGiven_ = given;
        lastRead_ = read;
        lastRowsComplete_ = skillRowsComplete;
        marked_ = true;
    }
    for (Rule &rule : rules_)
        if (!same || Chosen(form, *rule.row) != rule.chosen)
            markRule(rule, form, supplied, skillRowsComplete);
    // The skill page's notice names what the extended skills still lack.
    if (forms::Control *notice = form.find("LblSkillNotice"); notice && !same)
        notice->setCaption(packages::SkillNotice(skillRowsComplete, missingFiles({"SkillNumberLayer"}, supplied)));
}

void RuleMarks::markRule(Rule &rule, forms::Form &form, const patches::SuppliedBlocks &supplied,
                         bool skillRowsComplete)
{
    const rules::RuleWithoutEffect &row = *rule.row;
    const bool chosen = Chosen(form, row);
    const std::vector<std::string_view> &names = rule.names[chosen ? 1 : 0];
    // For a rule that requires complete skill rows, having all its blocks is not enough: with the
    // rows incomplete its code still counts as not given.
    const bool code = givenAll(names) && (skillRowsComplete || !row.completeSkillRows);
    const bool part = givenAll(rule.partNames);
    const std::string files = missingFiles(names, supplied);
    std::string hint = rules::WithoutEffectHint(row, files, !skillRowsComplete);
    std::string partHint = rules::PartWaitingHint(row, files, !skillRowsComplete);
    // Fields that the part alone reads wait for its files.
    std::string partFieldHint =
        row.partAlone ? rules::WithoutEffectHint(row, missingFiles(rule.partNames, supplied), false) : hint;
    // Nothing shown would change, so the controls are left alone. The chooser state must still be
    // stored, or choicesChanged() would go on reporting a change.
    if (rule.marked && code == rule.code && part == rule.part && hint == rule.hint && partHint == rule.partHint &&
        partFieldHint == rule.partFieldHint) {
        rule.chosen = chosen;
        return;
    }
    forms::Control *box = form.find(row.control);
    // The box's own tip is saved before the first overwrite below; later it may already hold one
    // of the tips set here.
    if (!rule.marked && box)
        rule.boxHint = box->hint();
    rule.chosen = chosen;
    rule.marked = true;
    rule.code = code;
    rule.part = part;
    rule.hint = std::move(hint);
    rule.partHint = std::move(partHint);
    rule.partFieldHint = std::move(partFieldHint);
    const std::string none;
    const auto set = [&](std::string_view name, const std::string &text) {
        if (forms::Control *control = form.find(std::string(name)))
            control->setWithoutEffect(text);
    };
    // A column rule marks just that column's header data and returns, so its fields and box tip
    // are not handled. An index beyond the view's columns is ignored.
    if (row.column >= 0) {
        if (auto *view = dynamic_cast<forms::ListView *>(box);
            view && row.column < static_cast<int>(view->columns().size())) {
            std::vector<forms::ListColumn> columns = view->columns();
            columns[static_cast<std::size_t>(row.column)].withoutEffect = code ? none : rule.hint;
            view->setColumns(std::move(columns));
        }
        return;
    }
    // Live in part: the box, and the fields its part reads.
    const bool inPart = !code && (part || row.boxLive);
    // Example: with code false, part true and boxLive false, the box gets an empty text here, the
    // fields get the hint, the part fields get an empty text, and the box's tip becomes partHint.
    if (!row.boxLive)
        set(row.control, code || part ? none : rule.hint + row.note);  // the note is the box's alone
    for (std::string_view field : rules::NamesOf(row.fields))
        set(field, code ? none : rule.hint);
    // Full code also serves the part fields unless the part stands alone; then only the part's own
    // names count, even when code is true.
    for (std::string_view field : rules::NamesOf(row.partFields))
        set(field, (code && !row.partAlone) || part ? none : rule.partFieldHint);
    // A live box is never marked as without effect, so its tip carries the message, falling back
    // to the note once the code is given. A box with a part gets its saved tip back when it is not
    // live in part.
    if (box && row.boxLive)
        box->setHint(inPart ? rule.partHint : std::string(row.note));
    else if (box && *row.part)
        box->setHint(inPart ? rule.partHint : rule.boxHint);
}

}  // namespace app
