// The settings of rules this build cannot write into the game: the blocks
// they switch on are left out (see docs/blocks-left-out.md), so
// the game keeps its own rule whatever the setting says. The window marks
// these controls; their values are still read, checked where the apply checks
// them, loaded and saved like any other. Where block files can supply the
// missing blocks, the marks follow the files the last read of the folder took.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rules {

struct RuleWithoutEffect {
    const char *control;  // the check box's control name (or a list view's, with `column`)
    const char *reason;   // why the rule is not written, as the window shows it
    // A table the apply still fills from the box's values although nothing
    // in the game reads it (0: none).
    unsigned unreadTable = 0;
    // The block files (names without extension: the address in eight hex
    // digits, with "-" and the letter where blocks share it; separated by
    // blanks) that make the rule take effect when they are all in the folder
    // "blocks" beside the program; empty when no file can supply it.
    const char *blockFiles = "";
    // The rule's other settings (edits, combo boxes, value lists, colours),
    // separated by blanks: marked with it.
    const char *fields = "";
    // Further words of the tool tip: what the setting still does.
    const char *note = "";
    // Its change alters writes, but only into blocks and tables that nothing
    // in the game reaches without the block files (never a hook or the
    // game's own code or data).
    bool writesUnreached = false;
    // A column of the list view `control` whose values have no effect (the
    // header is marked); -1 for a whole control.
    int column = -1;
};

// One row per rule, in the order of the pages.
const std::vector<RuleWithoutEffect> &RulesWithoutEffect();

// Settings that change no write of an apply without being rules of the game:
// the control's name (or "<list view>:<column>") and why.
struct SettingWithoutRule {
    const char *setting;
    const char *why;
};
const std::vector<SettingWithoutRule> &SettingsWithoutRule();

// Whether `setting` (a control's name, or "<list view>:<column>") is a listed
// rule, one of its fields, or a setting that is no rule.
bool ListedWithoutEffect(std::string_view setting);

// Whether the block file of that stem was taken.
using BlockFileTaken = std::function<bool(std::string_view stem)>;

// The rule whose box or field `control` is (not a list's column); nullptr for
// any other control.
const RuleWithoutEffect *RuleWithoutEffectOf(std::string_view control);

// The tool tip of a listed rule's control (its box or one of its fields), or
// an empty text for any other control and for a rule all of whose block files
// were taken.
std::string WithoutEffectHint(std::string_view control, const BlockFileTaken &taken = {});
// The same for a rule's row.
std::string WithoutEffectHint(const RuleWithoutEffect &row, const BlockFileTaken &taken = {});

// Calls `mark(control, column, hint)` for every control and column of the
// rows, with the hint WithoutEffectHint gives (empty: live).
void ForEachRuleMark(const BlockFileTaken &taken,
                     const std::function<void(std::string_view control, int column, const std::string &hint)> &mark);

}  // namespace rules
