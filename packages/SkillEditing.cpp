// Creating and changing combination skills through the skill dialog, and the
// pop-up menu of the skill list.
#include "common/Commonfunction.h"
#include "forms/Ui.h"
#include "packages/SkillForm.h"
#include "packages/SkillPage.h"

#include <algorithm>
#include <charconv>

namespace packages {

namespace {

// The sub-item i of a row, empty when the row has none.
const std::string &Cell(const forms::ListItem &row, std::size_t i)
{
    static const std::string empty;
    return i < row.SubItems.size() ? row.SubItems[i] : empty;
}

// An effect slot's number: a decimal whole number, else -1 (no effect).
int SlotEffect(const std::string &text)
{
    std::string_view t = text;
    if (!t.empty() && t.front() == '+')
        t.remove_prefix(1);
    int v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    return !t.empty() && ec == std::errc() && end == t.data() + t.size() ? v : -1;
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
    std::vector<std::string> cells = {dialog.EdName.text(), dialog.description(), dialog.CbBxType.text(),
                                      dialog.CbBxLevel.text()};
    for (int i = 0; i < SkillEffectSlots; ++i) {
        const int chosen = dialog.slot(i).itemIndex();
        cells.push_back(chosen > 0 ? std::to_string(map.IdOf(chosen)) : std::string());
    }
    std::string mask = "XXXXXX";
    for (int m = 0; m < SkillTroopTypes; ++m)
        if (dialog.troopBox(m).checked())
            mask[static_cast<std::size_t>(m)] = 'O';
    cells.push_back(mask);
    return cells;
}

// Shows the dialog; true when it closed with OK while OK could be pressed.
bool Confirmed(TSkillForm &dialog)
{
    dialog.FormShow();
    const forms::ModalResult result = forms::ui().showModal(dialog);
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
    dialog.EdName.setText(Cell(row, 0));
    dialog.MmDescription.setText(Cell(row, 1));
    SelectText(dialog.CbBxType, Cell(row, 2));
    SelectText(dialog.CbBxLevel, Cell(row, 3));
    common::TIdMap map;
    GiveChoices(dialog, *form_, map);
    for (int i = 0; i < SkillEffectSlots; ++i)
        dialog.slot(i).setItemIndex(map.RowOf(SlotEffect(Cell(row, 4 + static_cast<std::size_t>(i)))));
    // Places beyond the six troop types are not read.
    const std::string &mask = Cell(row, 16);
    for (int m = 0; m < SkillTroopTypes; ++m)
        dialog.troopBox(m).setChecked(static_cast<std::size_t>(m) < mask.size() &&
                                      mask[static_cast<std::size_t>(m)] == 'O');

    if (!Confirmed(dialog) || target >= LstVwSkill.count())
        return;
    LstVwSkill.mutableItem(target).SubItems = WriteBack(dialog, map);
}

}  // namespace packages
