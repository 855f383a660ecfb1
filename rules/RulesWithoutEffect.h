// The settings of rules whose code this build cannot write into the game by
// itself: the blocks they switch on are left out (see
// docs/blocks-left-out.md), so the game keeps its own rule whatever the
// setting says, unless block files supply those blocks (and the data the
// code needs is there). The window marks these controls; their values are
// still read, checked where the apply checks them, loaded and saved like any
// other.
//
// Each row declares once what the rule's code needs: its blocks and the
// blocks of other pages that lead into it, by their names in the block-file
// table (app/patches/BlockFiles.cpp: a block's name or its group's), and the
// data it needs. The mark (app/RuleMarks.h) and the appliers ask the same
// declaration (rules::ApplyContext::codeGiven).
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
    // The rule's code: the left-out blocks it is, by the names of their
    // groups or blocks in the block-file table, separated by blanks; empty
    // when no file can supply it.
    const char *blocks = "";
    // The left-out blocks of other pages that its code is entered from (its
    // hook or slot lies in them), named the same way.
    const char *enters = "";
    // Its code needs complete skill rows 0-99 besides (the extended skill
    // code's effect layer, which the unit ability routine asks).
    bool completeSkillRows = false;
    // The rule's other settings (edits, combo boxes, value lists, colours),
    // separated by blanks: marked with it.
    const char *fields = "";
    // Further words of the box's tool tip (never its fields'): what the box
    // still does.
    const char *note = "";
    // Its change alters writes, but only into blocks and tables that nothing
    // in the game reaches without the blocks above (never a hook, the
    // game's own code or data, or a byte of a block the game is led into).
    bool writesUnreached = false;
    // A column of the list view `control` whose values have no effect (the
    // header is marked); -1 for a whole control.
    int column = -1;
    // The box itself changes what live code reads: only its fields are
    // marked; the box's hint is its note, led by which part waits while it
    // does.
    bool boxLive = false;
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

// Whether `setting` (a control's name, or "<list view>:<column>") is marked
// without effect while the row's code is not given (a listed rule's box, one
// of its fields, a column) or is a setting that is no rule.
bool ListedWithoutEffect(std::string_view setting);

// The rule whose box or field `control` is (not a list's column); nullptr for
// any other control.
const RuleWithoutEffect *RuleWithoutEffectOf(std::string_view control);

// The blank-separated names of `list` (a row's blocks, enters or fields), in order.
std::vector<std::string_view> NamesOf(std::string_view list);

// The tool tip of a marked setting of the row while its code is not given;
// `files` are the block files that supply its blocks and enters (names
// without extension, blank-separated). A marked box adds the row's note.
std::string WithoutEffectHint(const RuleWithoutEffect &row, std::string_view files);
// The hint of a live box (boxLive) while a part of its rule waits.
std::string PartWaitingHint(const RuleWithoutEffect &row, std::string_view files);

// Calls `mark(control, column)` for every setting the row marks: its box
// (unless boxLive), each field, or its column.
void ForEachMarkedSetting(const RuleWithoutEffect &row,
                          const std::function<void(std::string_view control, int column)> &mark);

}  // namespace rules
