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
// data it needs. The mark (app/RuleMarks.h) asks whether those blocks are
// given; the appliers ask the same of each block or group they write
// (rules::ApplyContext::codeGiven), never a row, so that a row asking more
// or less than its code needs shows in what an apply writes: a setting is
// live when its change alters a write that code written in the same apply
// (or the game's own) reads (the test of these rows, tests/app/
// RulesWithoutEffectTest.cpp, knows the readers of the tables from
// tests/support/TableReaders.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rules {

struct RuleWithoutEffect {
    const char *control;  // the check box's control name (or a list view's, with `column`)
    const char *reason;   // why the rule is not written, as the window shows it
    // The rule's code: the left-out blocks it is, by the names of their
    // groups or blocks in the block-file table, separated by blanks; empty
    // when no file can supply it.
    const char *blocks = "";
    // A check box that chooses the rule's code from its two `blocks`: the
    // first while the box is off, the second while it is on (empty: the
    // rule needs all of them).
    const char *chooser = "";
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
    // A column of the list view `control` whose values have no effect (the
    // header is marked); -1 for a whole control.
    int column = -1;
    // The box itself changes what live code reads: only its fields are
    // marked; the box's hint is its note, led by which part waits while it
    // does.
    bool boxLive = false;
    // Code of its own that reads the box and `partFields` too (the blocks
    // or groups, named as `blocks`): while it is given and the rule's code
    // is not, the rule is live in part: the box and those fields are not
    // marked, and the box's hint says which part waits.
    const char *part = "";
    const char *partFields = "";
    // The part fields are read by the part alone, not by the rule's code
    // too: marked while the part is not given.
    bool partAlone = false;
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
// `files` are the block files still missing for its code (names without
// extension, blank-separated), `skillRowsMissing` whether the skill rows it
// needs are not complete yet: the tip names what is missing, and only that.
// A marked box adds the row's note.
std::string WithoutEffectHint(const RuleWithoutEffect &row, std::string_view files, bool skillRowsMissing = true);
// The hint of a box live in part (boxLive, or its `part` given) while the
// rest of its rule waits.
std::string PartWaitingHint(const RuleWithoutEffect &row, std::string_view files, bool skillRowsMissing = true);

// The rule's code as the chooser leaves it: its blocks, or the one of them
// the box `chooser` chooses (`chosen`: whether that box is on).
std::vector<std::string_view> CodeOf(const RuleWithoutEffect &row, bool chosen);

// Calls `mark(control, column)` for every setting the row marks: its box
// (unless boxLive), each field and part field, or its column.
void ForEachMarkedSetting(const RuleWithoutEffect &row,
                          const std::function<void(std::string_view control, int column)> &mark);

}  // namespace rules
