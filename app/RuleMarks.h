// The marks of the rules without effect (rules/RulesWithoutEffect.h) in the
// main window, as the blocks of this build, the block files of the last read
// of the "blocks" folder and the skill rows leave them.
//
// What does not change while the program runs is resolved once: the rows of
// the block-file table each rule's names stand for (a block's name or its
// group's; rows whose block this build has are not needed), the files its
// hint names, its hint texts. A read of the folder then only asks, per
// rule, whether each of those rows was supplied, and marks only the
// settings whose state changed.
#pragma once

#include "app/patches/BlockFiles.h"
#include "forms/Controls.h"
#include "rules/RulesWithoutEffect.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

class RuleMarks {
public:
    explicit RuleMarks(std::span<const patches::BlockFileRow> table = patches::BlockFileRows());

    // Takes the state of every rule from the folder read `supplied` and the
    // skill rows, and marks the settings of `form` whose state changed
    // since the last call (all at the first).
    void mark(forms::Form &form, const patches::SuppliedBlocks &supplied, bool skillRowsComplete);
    // Whether the code of the rule whose box is `control` was given at the
    // last mark (a control that is no listed rule's box: true).
    bool live(std::string_view control) const;

    // The block files that supply the rule's blocks and enters, as its hint
    // names them (blank-separated, without extension).
    static std::string FilesOf(const rules::RuleWithoutEffect &row,
                               std::span<const patches::BlockFileRow> table = patches::BlockFileRows());

private:
    struct Rule {
        const rules::RuleWithoutEffect *row;
        // Its code is given when every row its names stand for that this
        // build does not have was supplied, and its data is there; never
        // when no name stands for a block.
        std::vector<std::string_view> needed;
        bool suppliable = false;
        std::string hint;      // of its marked settings while its code is not given
        std::string partHint;  // of its live box (boxLive) meanwhile
        int state = -1;        // at the last mark: 1 given, 0 not, -1 not marked yet
    };
    std::vector<Rule> rules_;
};

}  // namespace app
