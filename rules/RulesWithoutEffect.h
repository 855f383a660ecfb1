// The check boxes of rules this build cannot write into the game: the blocks
// they switch on are left out (see docs/blocks-left-out.md), so the
// game keeps its own rule whatever the box says. The window marks these boxes;
// their values are still read, checked where the apply checks them, loaded and
// saved like any other.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rules {

struct RuleWithoutEffect {
    const char *control;  // the check box's control name
    const char *reason;   // why the rule is not written, as the window shows it
    // A table the apply still fills from the box's values although nothing
    // in the game reads it (0: none).
    unsigned unreadTable = 0;
    // The block files (names without extension: the address in eight hex
    // digits, with "-" and the letter where blocks share it; separated by
    // blanks) that make the rule take effect when they are all in the folder
    // "blocks" beside the program; empty when no file can supply it.
    const char *blockFiles = "";
};

// One row per check box, in the order of the pages.
const std::vector<RuleWithoutEffect> &RulesWithoutEffect();

// The tool tip of a listed check box, or an empty text for any other control.
std::string WithoutEffectHint(std::string_view control);

}  // namespace rules
