// What every rule page is built from: the context its appliers write with,
// the window that holds it, and its entries into the apply.
//
// A page is a struct T<Page>Page in rules/<page>/ that derives from its
// controls (T<Page>PageControls) and from rules::Page. It connects its own
// handlers in its constructor, and its apply entries (members named as the
// main window names them, e.g. ApplyGeneralPage) call the page's appliers,
// free functions of the page's controls and an ApplyContext. The main window
// derives from every page of the page list (app/PageList.h), so the members
// keep the window's names (TMainForm::ApplyGeneralPage).
#pragma once

#include "blocks/Block.h"
#include "common/GameText.h"
#include "forms/Control.h"
#include "forms/Controls.h"
#include "forms/Ui.h"
#include "platform/PatchForms.h"
#include "rules/FieldRange.h"
#include "rules/RuleSteps.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rules {

// What an applier writes with, besides its page's controls.
struct ApplyContext {
    // Every write into the game (the first failed write ends the writing,
    // and the writer keeps it for the apply to name).
    game::PatchWriter &game;
    // Messages of failed checks.
    forms::Ui &ui;
    // The game text of the program's own strings is converted to the game's
    // Big5 text (the simplified-edition switch SpBtnSChn is down).
    bool convertGameText = false;
    // The built base routine that holds a game address (a routine the caves
    // call); nullptr when the build leaves it out.
    std::function<const blocks::Block *(platform::GameAddress)> baseRoutine;
    // `block` when every base routine it calls is built; nullptr when `block`
    // is nullptr or reaches a base routine that the build leaves out (a block
    // is written only after everything it calls).
    std::function<const blocks::Block *(const blocks::Block *)> usable;
    // A block this build leaves out (or one whose file of the game's own
    // bytes replaces the built one), as a file of the program's "blocks"
    // folder supplied it for this apply (its form checked, padded to its
    // length); nullptr when none did. May be empty.
    std::function<const blocks::Block *(std::string_view name)> supplied;
    // The block a file supplied for `name`, or else the built one: a file
    // comes first wherever a block is looked up.
    const blocks::Block *found(const blocks::Block *built, std::string_view name) const
    {
        const blocks::Block *file = supplied ? supplied(name) : nullptr;
        return file ? file : built;
    }
    // found(), when usable.
    const blocks::Block *block(const blocks::Block *built, std::string_view name) const
    {
        return usable(found(built, name));
    }
    // Whether the code that a block or group of the block-file table stands
    // for (app/patches/BlockFiles.cpp, by its name) is given in this apply:
    // every piece built or supplied by a file, as the window's marks take
    // it. An applier writes a block of such a name, and what leads into
    // it, only then (its own checks, such as the data the code needs, come
    // on top). A name that stands for no block is refused (throws
    // std::logic_error). May be empty: every block counts as given, and the
    // applier's own look-ups decide.
    std::function<bool(std::string_view name)> codeGiven;
    bool given(std::string_view name) const { return !codeGiven || codeGiven(name); }
    // Reads a UI data file of the program folder (a path such as
    // "\ui-data\WidthOfGeneralName-Enable.vui") and writes its records;
    // throws when the file cannot be read.
    std::function<void(const std::string &relativePath)> applyUiDataFile;
    // Adds a line to the apply's log (saved with the log switch down), for
    // what an applier could not do and no message reports; may be empty.
    std::function<void(const std::string &line)> log;
    // Takes why this apply leaves out the block or group `name` (as the
    // block-file table names it; LeftOutBecause below), which the log gives
    // for a block file the apply did not write. May be empty.
    std::function<void(std::string_view name, const std::string &why)> leftOut;
    void leaveOut(std::string_view name, const std::string &why) const
    {
        if (leftOut)
            leftOut(name, why);
    }
    // Takes a failed check's message, right before its
    // common::ValidationFailed: the apply shows it once the page (or the
    // apply) ends, with the rules the refusal leaves out. Empty: the message
    // is shown at once.
    std::function<void(const std::string &message)> refusal;
    // The steps of the page whose applier runs (rules/RuleSteps.h), while it
    // has them; nullptr otherwise.
    mutable RuleSteps *steps = nullptr;
    // Takes what became of a page's steps when its applier ends; may be
    // empty.
    std::function<void(StepTrail &&trail)> stepsEnded;
    // Takes the blocks (names joined by "、") of the transfer that a read
    // counted as a failed write was to prepare (PatchWriter::readForWrite):
    // the messages name them as they name that transfer's own failed write.
    // May be empty.
    std::function<void(const std::string &blocks)> readFailedFor;
    // A footprint run: the page's steps run once more after one of its
    // fields was refused, only to learn every place they write in a whole
    // apply (the apply leaves all of them out). A check that fails gives a
    // stand-in value in place of its refusal (what its caller hands to
    // `refused`: a ranged field's form default, 0 for a colour, 1.0 for a
    // counter factor; the troop-status reader hands 0, which it does not
    // use, and goes on with the cell's neutral value: a factor of 1.0, no
    // animation, no main effect), and nothing is told: no message, no log
    // line, no block left out.
    bool footprint = false;

    // Checked reads of a page's fields (rules/FieldRange.h). A failed check
    // gives the field's message to `refusal` (or shows it through `ui`) and
    // throws common::ValidationFailed; in a footprint run it gives the
    // field's form default.
    int value(const RangedEdit &edit) const { return checked(edit.text(), edit.range(), edit.formDefault(), &edit); }
    int valueOr(const forms::CheckBox &box, const RangedEdit &edit) const
    {
        return box.checked() ? value(edit) : edit.formDefault();
    }
    int value(const RangedValueList &list, int row) const
    {
        return checked(list.value(row), list.range(), list.formDefault(row), &list);
    }
    int valueOr(const forms::CheckBox &box, const RangedValueList &list, int row) const
    {
        return box.checked() ? value(list, row) : list.formDefault(row);
    }
    // The selected item when it is one of the first `count` (the entries of the
    // table it indexes), else the combo box's form default.
    int item(const forms::ComboBox &combo, std::size_t count) const
    {
        return ItemOr(combo, static_cast<int>(count), combo.defaultIndex());
    }
    int itemOr(const forms::CheckBox &box, const forms::ComboBox &combo, std::size_t count) const
    {
        return box.checked() ? item(combo, count) : combo.defaultIndex();
    }
    // A text of the control `field` checked against a range; `standIn` is
    // the field's form default.
    int checked(std::string_view text, const FieldRange &range, int standIn, const forms::Control *field) const
    {
        if (const std::optional<int> v = passing(text, range))
            return *v;
        return refused(range.message, standIn, field);
    }
    // A failed check of the control `field` (nullptr: of no one control):
    // its message to `refusal` (or shown through `ui`), then
    // common::ValidationFailed; the refusal names the rule of the field
    // first. In a footprint run it gives `standIn`, the value the page goes
    // on with.
    template <class T> T refused(const std::string &message, T standIn, const forms::Control *field = nullptr) const
    {
        if (footprint)
            return standIn;
        if (steps)
            steps->refused(field);
        if (refusal)
            refusal(message);
        else
            ui.showMessage(message);
        throw common::ValidationFailed();
    }
    // A message the page tells without refusing (a value it counts as 0);
    // none in a footprint run.
    void tell(const std::string &message) const
    {
        if (!footprint)
            ui.showMessage(message);
    }
    // Tells the texts (field as the window names it, text) that the game
    // gets other than typed in fields of `maxBytes` bytes, in one message.
    void tellGameTexts(const std::vector<std::pair<std::string, std::string>> &texts, std::size_t maxBytes) const
    {
        if (const std::string told = common::GameTextsTold(texts, convertGameText, maxBytes); !told.empty())
            tell(told);
    }
    // What valueOr gives, without its message: nullopt where valueOr would
    // refuse the field. For a field whose value another page writes, while
    // the field's own page shows the message in its own step.
    static std::optional<int> passingOr(const forms::CheckBox &box, const RangedEdit &edit)
    {
        return box.checked() ? passing(edit.text(), edit.range()) : edit.formDefault();
    }
    // A text's value when it passes the range's check, else nullopt.
    static std::optional<int> passing(std::string_view text, const FieldRange &range)
    {
        try {
            return common::StrToIntRange(text, range.min, range.max);
        } catch (const common::ConvertError &) {
        } catch (const common::RangeError &) {
        }
        return std::nullopt;
    }
};

// Why an apply leaves out a block, as the log gives it (ApplyContext::leaveOut).
namespace LeftOutBecause {
// The block or group it needs (calls, or returns into) was not written.
inline std::string Missing(std::string_view block) { return "它所需的块 " + std::string(block) + " 未写入"; }
// The skill rows 0-99 its code asks are not complete.
inline std::string SkillRows() { return "特技页中 0～99 号特技的数据不完整"; }
}  // namespace LeftOutBecause

// The window that holds the pages (the main window).
class PageHost {
public:
    virtual ~PageHost() = default;
    // The context of an apply, as the window stands now.
    virtual ApplyContext applyContext() = 0;
    // Another page of the window, for the few rules that read the controls of
    // a page other than their own: host().part<TArmyPageControls>().CkBxX.
    template <class Part> Part &part() { return dynamic_cast<Part &>(*this); }
};

// The base of every page: reaches the window that holds it.
class Page {
public:
    explicit Page(forms::Form *form) : form_(form) {}

protected:
    // The host is the page's own form, fully built by the time a handler or an
    // apply entry runs.
    // (Found once: the cast across the window's bases is not cheap.)
    PageHost &host() const
    {
        if (!host_)
            host_ = &dynamic_cast<PageHost &>(*form_);
        return *host_;
    }

private:
    forms::Form *form_;
    mutable PageHost *host_ = nullptr;
};

// One step of the apply that a page fills: the step's name in the driver's
// fixed order (app/ApplyDriver.cpp, DefaultApplySteps) and the page's member
// that runs it.
template <class P> struct ApplyEntry {
    const char *step;
    void (P::*run)();
    int sheet = 0;  // the page's tab (of its sheets()) whose settings the step writes
};

}  // namespace rules
