// Creating and changing combination skills through the skill dialog, and the
// pop-up menu of the skill list.
#include "common/Commonfunction.h"
#include "forms/Ui.h"
#include "packages/SkillForm.h"
#include "packages/SkillPage.h"

#include <algorithm>
#include <functional>

namespace packages {

namespace {

// The sub-item i of a row, empty when the row has none.
const std::string &Cell(const forms::ListItem &row, std::size_t i)
{
    static const std::string empty;
    return i < row.SubItems.size() ? row.SubItems[i] : empty;
}

void SelectText(forms::ComboBox &combo, const std::string &text)
{
    const auto &items = combo.items();
    const auto it = std::find(items.begin(), items.end(), text);
    combo.setItemIndex(it == items.end() ? -1 : static_cast<int>(it - items.begin()));
}

// The effect choices of the twelve slots: "无", then every loaded effect in
// the order of the effect list.
void GiveChoices(TSkillForm &dialog, const forms::Form &window, common::TIdMap &map)
{
    std::vector<std::string> choices{"无"};
    if (const auto *effects = window.find<forms::ListView>("LstVwSkillEffect"))
        choices = common::ListViewToPickList(*effects, map);
    for (int i = 0; i < SkillEffectSlots; ++i) {
        dialog.slot(i).setItems(choices);
        dialog.slot(i).setItemIndex(0);
    }
}

// The 17 sub-items of a row as the dialog holds them.
std::vector<std::string> WriteBack(const TSkillForm &dialog, const common::TIdMap &map)
{
    std::vector<std::string> cells(SkillSubItems);
    cells[SkillItem::Name] = dialog.EdName.text();
    cells[SkillItem::Description] = dialog.description();
    cells[SkillItem::Category] = dialog.CbBxType.text();
    cells[SkillItem::Level] = dialog.CbBxLevel.itemIndex() >= 0 ? dialog.CbBxLevel.text() : dialog.keptLevel();
    for (int i = 0; i < SkillEffectSlots; ++i) {
        const int chosen = dialog.slot(i).itemIndex();
        cells[SkillItem::FirstEffect + static_cast<std::size_t>(i)] =
            chosen > 0   ? std::to_string(map.IdOf(chosen))
            : chosen < 0 ? dialog.keptEffect(i)
                         : std::string();
    }
    std::string &mask = cells[SkillItem::Mask];
    mask = "XXXXXX";
    for (int m = 0; m < SkillTroopTypes; ++m)
        if (dialog.troopBox(m).checked())
            mask[static_cast<std::size_t>(m)] = 'O';
    return cells;
}

// The row after the dialog: what the user changed in it takes the dialog's
// value, everything else stays as the row had it (a category or a level the
// lists do not hold, gaps between the effects, mask places after the sixth).
// Once anything changed, a field the row lacks takes what the dialog shows,
// so that the row is complete. `shown` is the dialog as it was filled from
// the row, `touched` as the user left it and `chosen` as it closed, its
// effects packed.
std::vector<std::string> ChangedRow(std::vector<std::string> row, const std::vector<std::string> &shown,
                                    const std::vector<std::string> &touched, const std::vector<std::string> &chosen)
{
    const bool effectsChanged = !std::equal(shown.begin() + SkillItem::FirstEffect, shown.begin() + SkillItem::Mask,
                                            touched.begin() + SkillItem::FirstEffect);
    bool changed = effectsChanged || chosen[SkillItem::Mask] != shown[SkillItem::Mask];
    for (std::size_t k = 0; k < SkillItem::FirstEffect; ++k)
        changed = changed || chosen[k] != shown[k];
    if (!changed)
        return row;

    if (row.size() < chosen.size())
        row.resize(chosen.size());
    for (std::size_t k = 0; k < SkillItem::FirstEffect; ++k)
        if (chosen[k] != shown[k] || row[k].empty())
            row[k] = chosen[k];
    if (effectsChanged)
        std::copy(chosen.begin() + SkillItem::FirstEffect, chosen.begin() + SkillItem::Mask,
                  row.begin() + SkillItem::FirstEffect);
    std::string &mask = row[SkillItem::Mask];
    if (chosen[SkillItem::Mask] != shown[SkillItem::Mask] || mask.empty())
        mask = chosen[SkillItem::Mask] + (mask.size() > SkillTroopTypes ? mask.substr(SkillTroopTypes) : std::string());
    return row;
}

// Shows the dialog; true when it closed with OK while OK could be pressed.
// `beforeClosing` runs as the user left the dialog, before its closing
// packs the effects.
bool Confirmed(TSkillForm &dialog, const std::function<void()> &beforeClosing = {})
{
    dialog.FormShow();
    const forms::ModalResult result = forms::ui().showModal(dialog);
    if (beforeClosing)
        beforeClosing();
    dialog.FormClose();
    return result == forms::ModalResult::Ok && dialog.BtnOK.enabled();
}

}  // namespace

void TSkillPage::PopMenuSkillPopup()
{
    const bool selected = LstVwSkill.selectedIndex() >= 0;
    NSkillModify.setEnabled(selected);
    NSkillDelete.setEnabled(selected);
}

void TSkillPage::NSkillCreateClick()
{
    if (host().PackageCommandRunning())
        return;
    // The smallest number that no row has (rows are told by their whole number).
    std::vector<bool> taken(MaxSkillNumber + 1, false);
    for (const forms::ListItem &row : LstVwSkill.items())
        if (auto n = SkillNumber(row.Caption))
            taken[static_cast<std::size_t>(*n)] = true;
    int number = 0;
    while (number <= MaxSkillNumber && taken[static_cast<std::size_t>(number)])
        ++number;
    if (number > MaxSkillNumber) {
        forms::ui().showMessage("组合特技数量已满，无法再次新增！");
        return;
    }

    TSkillForm dialog;
    dialog.EdNumber.setText(std::to_string(number));
    common::TIdMap map;
    GiveChoices(dialog, *form_, map);
    if (!Confirmed(dialog))
        return;
    forms::ListItem &row = LstVwSkill.add();
    row.Caption = dialog.EdNumber.text();
    row.SubItems = WriteBack(dialog, map);
    LstVwSkill.sort();
}

void TSkillPage::NSkillModifyClick()
{
    if (host().PackageCommandRunning())
        return;
    const int target = LstVwSkill.selectedIndex();
    if (target < 0)
        return;
    const forms::ListItem row = LstVwSkill.item(target);

    TSkillForm dialog;
    dialog.EdNumber.setText(row.Caption);
    dialog.EdName.setText(Cell(row, SkillItem::Name));
    dialog.MmDescription.setText(Cell(row, SkillItem::Description));
    SelectText(dialog.CbBxType, Cell(row, SkillItem::Category));
    SelectText(dialog.CbBxLevel, Cell(row, SkillItem::Level));
    if (dialog.CbBxLevel.itemIndex() < 0 && !Cell(row, SkillItem::Level).empty())
        dialog.keepLevel(Cell(row, SkillItem::Level));
    common::TIdMap map;
    GiveChoices(dialog, *form_, map);
    for (int i = 0; i < SkillEffectSlots; ++i) {
        const std::string &effect = Cell(row, SkillItem::FirstEffect + static_cast<std::size_t>(i));
        // A slot that is no whole number names no effect (-1).
        const int shown = map.RowOf(SkillWholeNumber(effect).value_or(-1));
        if (shown > 0 || effect.empty())
            dialog.slot(i).setItemIndex(shown);
        else
            dialog.keepEffect(i, effect);
    }
    // Places beyond the six troop types are not read.
    const std::string &mask = Cell(row, SkillItem::Mask);
    for (int m = 0; m < SkillTroopTypes; ++m)
        dialog.troopBox(m).setChecked(static_cast<std::size_t>(m) < mask.size() &&
                                      mask[static_cast<std::size_t>(m)] == 'O');

    const std::vector<std::string> shown = WriteBack(dialog, map);
    std::vector<std::string> touched;
    if (!Confirmed(dialog, [&] { touched = WriteBack(dialog, map); }) || target >= LstVwSkill.count())
        return;
    LstVwSkill.mutableItem(target).SubItems = ChangedRow(row.SubItems, shown, touched, WriteBack(dialog, map));
}

}  // namespace packages
