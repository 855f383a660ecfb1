// What the entity editor's property dialogs share: spin edits, text fields
// limited by their GBK bytes, the marking of the controls the user changed,
// the general pickers, and the tables that tie each control to its member.
//
// A dialog is filled from a record with marking off; afterwards every change
// the user makes marks its control. OK writes back only the marked controls,
// so a value nobody touched stays exactly as it was read, and the record is
// flagged as changed only when one of its members really differs. The
// multi-edit uses the same marks (shown in light orange there) and writes
// them into every selected record.
#pragma once

#include "common/Commonfunction.h"
#include "editor/RecordNames.h"
#include "forms/Controls.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace editor {

class TEditorForm;

// A spin edit of a dialog: its range told in its hint, a step, and the
// colour of its digits.
class SpinField : public forms::SpinEdit {
public:
    SpinField(forms::Form *owner, std::string name, int value, int minValue, int maxValue, int step = 1);
    void setRange(int minValue, int maxValue);
    int step;
    // The toolkit's colour 0x00BBGGRR of the digits.
    std::uint32_t fontColor() const { return fontColor_; }
    void setFontColor(std::uint32_t c) { set(fontColor_, c); }

private:
    std::uint32_t fontColor_ = 0;
};

// A text field of a record whose game field holds `maxBytes` bytes of GBK
// text. Each edit is judged by the text as it stands after it (typed over a
// selection, pasted, dropped): a character that GBK lacks is left out and
// what would not fit is cut from what came in, the text around it kept. A
// single character typed is refused so without a word; when more came in at
// once (a paste, a drop, an input method's word) the user is told what was
// left out.
class GbkTextField : public forms::Edit {
public:
    // `field`: the field as the dialog labels it, for messages.
    GbkTextField(forms::Form *owner, std::string name, std::size_t maxBytes, std::string field);
    std::size_t maxBytes() const { return maxBytes_; }
    // Takes the text as it stands (a record's, shown as it is).
    void Accept() { accepted_ = recordText_ = text(); }
    // Whether the text differs from the record's.
    bool changed() const { return text() != recordText_; }
    // Judges the text after an edit; true when it stands as edited, false
    // when it was set to what the field takes (which changes it again).
    bool Check();
    const std::string &field() const { return field_; }

private:
    std::size_t maxBytes_;
    std::string field_;
    std::string accepted_;  // the text before the edit
    std::string recordText_;
};

// The longest start of `utf8` without the characters that GBK lacks that
// fits into `maxBytes` GBK bytes, cut on a character boundary.
std::string FitGbkText(const std::string &utf8, std::size_t maxBytes);
// Whether GBK holds the character.
bool GbkHolds(char32_t c);

// A picture shown in a dialog: the bytes of a picture file (a bitmap or a
// PNG file) or nothing.
class PictureBox : public forms::Image {
public:
    PictureBox(forms::Form *owner, std::string name) : forms::Image(owner, std::move(name)) {}
    const std::vector<std::uint8_t> &data() const { return data_; }
    void setData(std::vector<std::uint8_t> data)
    {
        data_ = std::move(data);
        touch();
    }

private:
    std::vector<std::uint8_t> data_;
};

inline constexpr std::uint32_t kMarkColour = 0x99CCFF;  // light orange
inline constexpr std::uint32_t kRed = 0x0000FF;
inline constexpr std::uint32_t kBlack = 0x000000;

class PropertyDialog;

// One general picker group: ID spin edits paired with read-only name edits,
// and one filter list that opens under the pair whose name was double-clicked.
class PickerGroup {
public:
    struct Pair {
        SpinField *id;
        forms::Edit *name;
    };
    PickerGroup(PropertyDialog &dialog, forms::ListBox &list) : dialog_(dialog), list_(list) {}
    // Adds a pair and connects its handlers.
    void add(SpinField &id, forms::Edit &name);
    const std::vector<Pair> &pairs() const { return pairs_; }
    forms::ListBox &list() { return list_; }

    void IdChange(const Pair &p);
    void NameDblClick(const Pair &p);
    void NameChange(const Pair &p);
    // A click on an item of the open list (its itemIndex).
    void FilterClick();
    // Hides the list and makes the active name edit read-only again.
    void Close();
    // The pair the list opened under, or null while it is closed.
    const Pair *openUnder() const { return list_.visible() ? openUnder_ : nullptr; }

private:
    Pair *pairOf(const forms::Edit *name);
    PropertyDialog &dialog_;
    forms::ListBox &list_;
    std::vector<Pair> pairs_;
    const Pair *openUnder_ = nullptr;
};

// The base of the five property dialogs.
class PropertyDialog : public forms::Form {
public:
    PropertyDialog(std::string name, std::string caption, TEditorForm &editor);
    ~PropertyDialog() override;

    TEditorForm &Editor() const { return editor_; }
    bool MultiEditMode = false;
    forms::Button BtnOk;
    forms::Button BtnCancel;

    // The mark of a control (its tag): 1 when the user changed it.
    int Tag(const forms::Control &c) const { return marks_.count(&c) ? 1 : 0; }
    bool Marked(const forms::Control &c) const { return marks_.count(&c) != 0; }
    // Marks a control; nothing while the dialog is being filled.
    void Mark(forms::Control &c);
    bool Filling() const { return filling_; }

    // The shared marking handlers.
    void EdChange(forms::Control &sender) { Mark(sender); }
    void CbBxChange(forms::Control &sender) { Mark(sender); }
    void CkBxClick(forms::Control &sender) { Mark(sender); }

    // The general pick list, built at the first change of a picker's name.
    const std::vector<std::string> *GeneralPickList() const { return pickList_.get(); }
    void EnsureGeneralPickList();
    // The active pair of the dialogs whose list serves several pairs.
    forms::Edit *ActiveNameEdit = nullptr;
    SpinField *ActiveIdEdit = nullptr;
    std::vector<PickerGroup *> &Groups() { return groups_; }
    // A click on the dialog's surface: closes every filter list.
    void FormClick();
    // Closing the dialog: frees the pick list.
    void FormClose();

    // Connects the shared marking handler to a control by its kind.
    void Marks(SpinField &c)
    {
        c.OnChange = [this, &c] { EdChange(c); };
    }
    void Marks(forms::Edit &c)
    {
        c.OnChange = [this, &c] { EdChange(c); };
    }
    void Marks(forms::ComboBox &c)
    {
        c.OnChange = [this, &c] { CbBxChange(c); };
    }
    void Marks(forms::CheckBox &c)
    {
        c.OnClick = [this, &c] { CkBxClick(c); };
    }
    // A name field: each edit checked (GbkTextField::Check), then marked.
    void MarksText(GbkTextField &c);
    // What the user is told at OK of the text fields they changed (a name
    // changed back to the record's is written as it was read) that the game
    // gets other than typed (Big5 conversion when `isBig5`, the
    // record's flag); empty when it gets them as typed.
    std::string TextsTold(bool isBig5) const;

protected:
    // Filling: the handlers that set off marking do nothing meanwhile.
    class FillScope {
    public:
        explicit FillScope(PropertyDialog &d) : d_(d), was_(d.filling_) { d_.filling_ = true; }
        ~FillScope() { d_.filling_ = was_; }

    private:
        PropertyDialog &d_;
        bool was_;
    };

    std::vector<PickerGroup *> groups_;

private:
    TEditorForm &editor_;
    std::set<const forms::Control *> marks_;
    bool filling_ = false;
    std::unique_ptr<std::vector<std::string>> pickList_;
};

// Ties a control to a record member: how the control shows the member, and
// how a marked control is written into it.
template <class R> struct FieldLink {
    forms::Control *control;
    std::function<void(const R &)> show;
    std::function<void(R &)> store;
    bool multi = true;  // written by the multi-edit too
};

template <class R> class FieldTable {
public:
    using Link = FieldLink<R>;
    void add(Link link) { links_.push_back(std::move(link)); }

    void spin(SpinField &c, int R::*m)
    {
        add({&c, [&c, m](const R &r) { c.setValue(r.*m); }, [&c, m](R &r) { r.*m = c.value(); }});
    }
    template <std::size_t N> void spin(SpinField &c, std::array<std::int32_t, N> R::*m, std::size_t k)
    {
        add({&c, [&c, m, k](const R &r) { c.setValue((r.*m)[k]); }, [&c, m, k](R &r) { (r.*m)[k] = c.value(); }});
    }
    // A combo box whose index is the member + offset. A member without an
    // item shows no selection.
    void combo(forms::ComboBox &c, int R::*m, int offset = 0)
    {
        add({&c, [&c, m, offset](const R &r) { c.setItemIndex(r.*m + offset); },
             [&c, m, offset](R &r) {
                 if (c.itemIndex() >= 0)
                     r.*m = c.itemIndex() - offset;
             }});
    }
    template <std::size_t N>
    void combo(forms::ComboBox &c, std::array<std::int32_t, N> R::*m, std::size_t k, int offset = 0)
    {
        add({&c, [&c, m, k, offset](const R &r) { c.setItemIndex((r.*m)[k] + offset); },
             [&c, m, k, offset](R &r) {
                 if (c.itemIndex() >= 0)
                     (r.*m)[k] = c.itemIndex() - offset;
             }});
    }
    void check(forms::CheckBox &c, bool R::*m)
    {
        add({&c, [&c, m](const R &r) { c.setChecked(r.*m); }, [&c, m](R &r) { r.*m = c.checked(); }});
    }
    template <std::size_t N> void check(forms::CheckBox &c, std::array<bool, N> R::*m, std::size_t k)
    {
        add({&c, [&c, m, k](const R &r) { c.setChecked((r.*m)[k]); }, [&c, m, k](R &r) { (r.*m)[k] = c.checked(); }});
    }

    // A combo box whose lines stand for record numbers through an ID map:
    // line 0 "无" is -1; a number without a line shows "无".
    void mapped(forms::ComboBox &c, int R::*m, const common::TIdMap &map)
    {
        add({&c, [&c, m, &map](const R &r) { c.setItemIndex(map.RowOf(r.*m)); },
             [&c, m, &map](R &r) {
                 if (c.itemIndex() >= 0)
                     r.*m = c.itemIndex() == 0 ? -1 : map.IdOf(c.itemIndex());
             }});
    }
    // A name: never written by the multi-edit.
    void text(GbkTextField &c, std::string R::*m)
    {
        add({&c, [&c, m](const R &r) { c.setText(TextOf(r.*m)); },
             [&c, m](R &r) {
                 if (TextOf(r.*m) != c.text())
                     SetText(r.*m, c.text());
             },
             false});
    }

    // Shows every member.
    void Show(const R &r) const
    {
        for (const Link &l : links_)
            if (l.show)
                l.show(r);
    }
    // Writes the marked controls (in the multi-edit only those it writes).
    void Store(const PropertyDialog &d, R &r, bool multiEdit) const
    {
        for (const Link &l : links_)
            if (l.store && d.Marked(*l.control) && (l.multi || !multiEdit))
                l.store(r);
    }
    std::vector<Link> &links() { return links_; }

private:
    std::vector<Link> links_;
};

// The OK of one record: writes the marked controls and flags the record as
// changed when a member differs. Returns whether it does.
template <class R, class Store> bool WriteBack(R &record, Store &&store)
{
    R before = record;
    store(record);
    record.Changed = before.Changed;
    if (record == before)
        return false;
    record.Changed = true;
    return true;
}

}  // namespace editor
