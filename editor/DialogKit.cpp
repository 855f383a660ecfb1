/*
 * Carries the behaviour behind the property dialogs' controls. A change handler reaches
 * PropertyDialog::Mark, which records the control unless the dialog is being filled; text fields
 * first pass through GbkTextField::Check, which may rewrite what was entered. PickerGroup links ID
 * and name edits to a filter list: a double-click opens it, typing narrows it, and a click on a
 * line sets the ID. The active pair and the pick list belong to the dialog, so its groups share
 * them.
 */
#include "editor/DialogKit.h"

#include "common/GameText.h"
#include "common/TextCodec.h"
#include "editor/EditorUnit.h"
#include "forms/TextLines.h"
#include "forms/Ui.h"

#include <algorithm>
#include <charconv>

namespace editor {

namespace {

// The UTF-8 characters of a text, each as its bytes.
std::vector<std::string> characters(const std::string &utf8)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < utf8.size();) {
        // The lead byte alone gives the length, and a stray continuation byte counts as one
        // character. The clamp below keeps a sequence cut off at the end of the text from running
        // past it.
        std::size_t n = 1;
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead >= 0xF0)
            n = 4;
        else if (lead >= 0xE0)
            n = 3;
        else if (lead >= 0xC0)
            n = 2;
        n = std::min(n, utf8.size() - i);
        out.push_back(utf8.substr(i, n));
        i += n;
    }
    return out;
}

// Conversion writes "?" for a character GBK lacks, so a real question mark has to be accepted
// before that test. Control characters are refused although GBK could encode them.
bool gbkHolds(const std::string &character)
{
    if (character == "?")
        return true;
    if (character.empty() || static_cast<unsigned char>(character[0]) < 0x20)
        return false;
    return common::Utf8ToGbk(character) != "?";
}

// Blanks and control characters at both ends removed.
std::string trimmed(const std::string &s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

}  // namespace

// --- SpinField ----------------------------------------------------------------

SpinField::SpinField(forms::Form *owner, std::string name, int value, int minV, int maxV, int stepBy)
    : forms::SpinEdit(owner, std::move(name), std::clamp(value, minV, maxV), minV, maxV), step(stepBy)
{
    setHint("范围：" + std::to_string(minV) + "-" + std::to_string(maxV));
}

void SpinField::setRange(int minV, int maxV)
{
    minValue = minV;
    maxValue = maxV;
    setHint("范围：" + std::to_string(minV) + "-" + std::to_string(maxV));
    touch();
}

// --- GBK text -----------------------------------------------------------------

bool GbkHolds(char32_t c) { return gbkHolds(forms::Utf8Of(c)); }

std::string FitGbkText(const std::string &utf8, std::size_t maxBytes)
{
    return common::GbkFittingStart(utf8, maxBytes, [](std::string_view c) { return gbkHolds(std::string(c)); });
}

GbkTextField::GbkTextField(forms::Form *owner, std::string name, std::size_t maxBytes, std::string field)
    : forms::Edit(owner, std::move(name)), maxBytes_(maxBytes), field_(std::move(field))
{
}

// Splits the text into start, inserted and end, and shortens only the inserted part. With room for
// 5 bytes and "abcd" accepted, pasting "XY" after "ab" gives start "ab", inserted "XY" and end
// "cd"; 4 bytes are kept, so "X" goes in, the text becomes "abXcd" and the user is told that "Y"
// was left out.
bool GbkTextField::Check()
{
    const std::string &now = text();
    if (FitGbkText(now, maxBytes_) == now) {
        accepted_ = now;
        return true;
    }
    // What the edit put in ends at the caret; the text after it is the end
    // of the text before the edit, and what it put in starts after the part
    // of the text before that it left as it was.
    std::size_t caret = std::min(this->caret(), now.size());
    // If the text after the caret is not how the accepted text ended, the caret says nothing about
    // the edit, and everything up to the end is compared instead. Either way end is no longer than
    // accepted_, so the size subtraction below cannot wrap.
    if (!accepted_.ends_with(std::string_view(now).substr(caret)))
        caret = now.size();
    const std::string end = now.substr(caret);
    const std::vector<std::string> before = characters(accepted_.substr(0, accepted_.size() - end.size())),
                                   after = characters(now.substr(0, caret));
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    std::string start, inserted;
    for (std::size_t i = 0; i < after.size(); ++i)
        (i < head ? start : inserted) += after[i];
    // A record's text may already exceed the limit; the comparison below then gives no room rather
    // than an unsigned wrap to a huge one.
    const std::size_t kept = common::Utf8ToGbk(start + end).size();
    const std::string taken = FitGbkText(inserted, kept < maxBytes_ ? maxBytes_ - kept : 0);
    const std::size_t count = after.size() - head;
    if (start + taken + end == now) {  // a deletion from a record's longer text
        accepted_ = now;
        return true;
    }
    setText(start + taken + end);
    if (count > 1) {
        std::string lacking;
        for (const std::string &c : characters(inserted))
            if (!gbkHolds(c))
                lacking += c;
        // Without a limit only the characters GBK lacks drop out, and taken is the beginning of
        // that result, so what follows it was cut for want of room.
        const std::string left = FitGbkText(inserted, std::string::npos).substr(taken.size());
        std::string told;
        if (!lacking.empty())
            told = "游戏的文字（GBK）中没有这些字符，没有填入：" + lacking;
        if (!left.empty())
            told += std::string(told.empty() ? "" : "\n") + "此栏最多" + std::to_string(maxBytes_) + "个字节（" +
                    std::to_string(maxBytes_ / 2) + "个全角字符），放不下的部分没有填入：" + left;
        forms::ui().showMessage(told);
    }
    return false;
}

// --- PickerGroup ----------------------------------------------------------------

void PickerGroup::add(SpinField &id, forms::Edit &name)
{
    pairs_.push_back({&id, &name});
    name.setReadOnly(true);
    name.setHint("双击过滤选择武将");
    const std::size_t k = pairs_.size() - 1;
    // The handlers hold the index, not a reference, because a later add can move the pairs in
    // memory.
    id.OnChange = [this, k] { IdChange(pairs_[k]); };
    name.OnChange = [this, k] { NameChange(pairs_[k]); };
}

PickerGroup::Pair *PickerGroup::pairOf(const forms::Edit *name)
{
    for (Pair &p : pairs_)
        if (p.name == name)
            return &p;
    return nullptr;
}

// Setting the name can run NameChange, which stops at its read-only test unless this name is open
// for filtering.
void PickerGroup::IdChange(const Pair &p)
{
    p.name->setText(dialog_.Editor().GeneralNameById(p.id->value()));
    dialog_.Mark(*p.id);
}

// The read-only state serves as the toggle: a double-click on a read-only name opens the list and
// lets the user type a filter, the next one closes it.
void PickerGroup::NameDblClick(const Pair &p)
{
    if (!p.name->enabled())
        return;
    if (dialog_.ActiveNameEdit && dialog_.ActiveNameEdit != p.name)
        dialog_.ActiveNameEdit->setReadOnly(true);
    dialog_.ActiveNameEdit = p.name;
    dialog_.ActiveIdEdit = p.id;
    if (p.name->readOnly()) {
        // Needs no clearing on close, as openUnder() gives null while the list is hidden.
        openUnder_ = &p;
        list_.setVisible(true);
        p.name->setReadOnly(false);
        list_.touch();
    } else {
        list_.setVisible(false);
        list_.setItems({});
        list_.itemIndex = -1;
        p.name->setReadOnly(true);
    }
}

void PickerGroup::NameChange(const Pair &p)
{
    // Has to come before the list is dereferenced below, since the pointer is null until the first
    // build and again after FormClose.
    dialog_.EnsureGeneralPickList();
    if (p.name->readOnly())
        return;
    const std::string filter = trimmed(p.name->text());
    if (filter.empty())
        return;
    const std::string narrow = common::Utf8ToGbk(filter);
    std::vector<std::string> matches;
    for (const std::string &line : *dialog_.GeneralPickList())
        if (common::Utf8ToGbk(line).find(narrow) != std::string::npos)
            matches.push_back(line);
    // The old index would point at a different line once the matches replace the items.
    list_.itemIndex = -1;
    list_.setItems(std::move(matches));
}

void PickerGroup::FilterClick()
{
    const int k = list_.itemIndex;
    SpinField *target = dialog_.ActiveIdEdit;
    forms::Edit *name = dialog_.ActiveNameEdit;
    // A lone pair is the target even if it was never made active; a group needs at least one pair
    // here.
    if (pairs_.size() == 1 || !target) {
        target = pairs_.front().id;
        name = pairs_.front().name;
    }
    if (k >= 0 && k < static_cast<int>(list_.items().size())) {
        const std::string &line = list_.items()[static_cast<std::size_t>(k)];
        // "无" keeps this -1. For other lines the digits before the colon are read, so "12: name"
        // gives 12.
        int value = -1;
        if (line != "无") {
            const std::size_t colon = line.find(':');
            std::from_chars(line.data(), line.data() + (colon == std::string::npos ? line.size() : colon), value);
        }
        target->setValue(value);
    }
    // Empties the list, so the reference to the clicked line must not be used after this.
    Close();
    // Close resets only this group's names, while the active name is the dialog's and may be in
    // another group.
    if (name)
        name->setReadOnly(true);
}

void PickerGroup::Close()
{
    list_.setVisible(false);
    list_.setItems({});
    list_.itemIndex = -1;
    for (Pair &p : pairs_)
        p.name->setReadOnly(true);
}

// --- PropertyDialog -------------------------------------------------------------

PropertyDialog::PropertyDialog(std::string name, std::string caption, TEditorForm &editor)
    : forms::Form(std::move(name), std::move(caption)),
      BtnOk(this, "BtnOk", "确定"),
      BtnCancel(this, "BtnCancel", "取消"),
      editor_(editor)
{
}

PropertyDialog::~PropertyDialog() = default;

void PropertyDialog::Mark(forms::Control &c)
{
    if (filling_)
        return;
    // Only the first mark of a control touches it; later changes find it in the set.
    if (marks_.insert(&c).second)
        c.touch();
}

// When Check rewrites the text it returns false, and marking is left to the change that the
// rewrite itself sets off, whose text then passes.
void PropertyDialog::MarksText(GbkTextField &c)
{
    c.OnChange = [this, &c] {
        // A record's text is shown as it is.
        if (filling_)
            c.Accept();
        else if (c.Check())
            EdChange(c);
    };
}

std::string PropertyDialog::TextsTold(bool isBig5) const
{
    std::string told;
    for (const forms::Control *c : controls())
        if (const auto *text = dynamic_cast<const GbkTextField *>(c); text && Marked(*text) && text->changed())
            if (std::string line = common::GameTextTold(text->field(), text->text(), isBig5, text->maxBytes());
                !line.empty())
                told += (told.empty() ? "" : "\n") + line;
    return told;
}

void PropertyDialog::EnsureGeneralPickList()
{
    if (!pickList_)
        pickList_ = std::make_unique<std::vector<std::string>>(editor_.BuildGeneralPickList());
}

void PropertyDialog::FormClick()
{
    for (PickerGroup *g : groups_)
        g->Close();
}

// The next name change after this builds the list afresh from the editor.
void PropertyDialog::FormClose() { pickList_.reset(); }

}  // namespace editor
