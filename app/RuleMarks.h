// The marks of the rules without effect (rules/RulesWithoutEffect.h) in the
// main window, as the blocks of this build, the block files of the last read
// of the "blocks" folder, the skill rows and the boxes that choose a rule's
// block leave them; and the one answer, by block or group name, to whether
// a block's code is given, which the marks and the apply's appliers ask
// (rules::ApplyContext::codeGiven).
//
// What does not change while the program runs is resolved once: the rows of
// the block-file table each name stands for (a block's name or its group's;
// rows whose block this build has are not needed), and each rule's names.
// A mark recomputes the answers and the tips only when the blocks given or
// read or the skill rows' state changed since the last one (else only the
// rules whose chooser box changed), and marks only the settings whose state
// or tip changed.
#pragma once

#include "app/patches/BlockFiles.h"
#include "forms/Controls.h"
#include "rules/RulesWithoutEffect.h"

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

class RuleMarks {
public:
    explicit RuleMarks(std::span<const patches::BlockFileRow> table = patches::BlockFileRows());

    // Takes the state of every block and group from the folder read
    // `supplied`, and of every rule with the skill rows and the boxes of
    // `form` that choose a rule's block; marks the settings of `form` whose
    // state changed since the last call (all at the first).
    void mark(forms::Form &form, const patches::SuppliedBlocks &supplied, bool skillRowsComplete);
    // Whether a box of `form` that chooses a rule's block changed since the
    // last mark.
    bool choicesChanged(const forms::Form &form) const;
    // Whether the code that the block or group `name` of the block-file
    // table stands for was given at the last mark: every piece built or
    // supplied by a file (a block this build has and no file replaces:
    // always). Throws std::logic_error for a name that stands for no block.
    bool given(std::string_view name) const;

    // The rules whose code the block or group `name` of the block-file table
    // is (a block of a group: its group's), as the window shows them: the
    // captions of the boxes of the rules without effect whose code or part
    // it is, else of the box whose rule it serves; empty for code of no
    // rule the window shows.
    static std::vector<std::string>
    RulesOfCode(const forms::Form &form, std::string_view name,
                std::span<const patches::BlockFileRow> table = patches::BlockFileRows());

    // The block files of the rule's blocks (both of a chooser's) and
    // enters, blank-separated, without extension.
    static std::string FilesOf(const rules::RuleWithoutEffect &row,
                               std::span<const patches::BlockFileRow> table = patches::BlockFileRows());

private:
    struct Rule {
        const rules::RuleWithoutEffect *row;
        std::vector<std::string_view> names[2];  // its code's names, chooser off and on
        std::vector<std::string_view> partNames;  // its part's names
        bool chosen = false;   // its chooser box at the last mark
        bool marked = false;   // marked at least once
        bool code = false;     // its code given at the last mark
        bool part = false;     // its part given
        std::string hint;      // of its marked settings, naming what is missing
        std::string partHint;  // of its box while it is live in part
        std::string partFieldHint;  // of its part fields
        std::string boxHint;   // its box's own hint (a box with a part)
    };
    // A name's entry: whether its code was given at the last mark, and the
    // rows it stands for whose block this build does not have.
    struct Name {
        bool given = false;
        std::vector<const patches::BlockFileRow *> needed;
    };
    void markRule(Rule &rule, forms::Form &form, const patches::SuppliedBlocks &supplied, bool skillRowsComplete);
    bool givenAll(const std::vector<std::string_view> &names) const;
    std::string missingFiles(const std::vector<std::string_view> &names, const patches::SuppliedBlocks &supplied) const;
    std::span<const patches::BlockFileRow> table_;
    std::vector<Rule> rules_;
    std::map<std::string, Name, std::less<>> names_;  // by block and group name
    // What the last mark took the answers from: the names of the blocks
    // given and read, and the skill rows' state.
    bool marked_ = false;
    patches::SuppliedBlocks::Names lastGiven_, lastRead_;
    bool lastRowsComplete_ = false;
};

}  // namespace app
