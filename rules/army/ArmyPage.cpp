// The army page's handlers: the two floating table panels, the morale/command
// split's dependency and the morale/command pair. (Its numeric fields filter
// their keys themselves, rules/FieldRange.h.)
#include "rules/army/ArmyPage.h"

#include "common/Commonfunction.h"
#include "forms/Ui.h"
#include "rules/TablePanels.h"
#include "rules/army/AIDefenceFood.h"
#include "rules/army/StatusForm.h"

#include <stdexcept>

namespace rules {

TArmyPage::TArmyPage(forms::Form *f) : TArmyPageControls(f), Page(f), window_(f)
{
    LstVwStatus.OnDblClick = [this] { LstVwStatusDblClick(); };
    LstVwStatus.OnItemChecked = [this](int row) { LstVwStatusChange(row); };
    ConnectTablePanels(armyTablePanels());
    CkBxMoraleAndCommand.OnClick = [this] { CkBxMoraleAndCommandClick(); };
    SpBtnMorale.OnClick = [this] { SpBtnMoraleClick(); };
    SpBtnCommand.OnClick = [this] { SpBtnCommandClick(); };
}

void TArmyPage::ApplyArmyPage()
{
    // The value is fetched afresh at each apply, so the army page uses the other page's field as
    // it stands then.
    const auto &source = host().part<army::AIDefenceFoodSource>();
    army::ApplyPage(*this, {source.AIDefenceFood(), source.AIDefenceFoodBox()}, host().applyContext());
}

void TArmyPage::CkBxMoraleAndCommandClick()
{
    if (!CkBxMoraleAndCommand.checked()) {
        // The button goes down before its handler runs, because the handler takes both colours
        // from the button's state.
        SpBtnMorale.setDown(true);
        SpBtnMoraleClick();
    }
    SpBtnCommand.setEnabled(CkBxMoraleAndCommand.checked());
}

void TArmyPage::SpBtnMoraleClick()
{
    // One flag sets both colours, so the two buttons cannot end up with the same one.
    const bool morale = SpBtnMorale.down();
    SpBtnMorale.setFontColor(morale ? ToggleDownColor : ToggleUpColor);
    SpBtnCommand.setFontColor(morale ? ToggleUpColor : ToggleDownColor);
}

void TArmyPage::SpBtnCommandClick()
{
    const bool command = SpBtnCommand.down();
    SpBtnCommand.setFontColor(command ? ToggleDownColor : ToggleUpColor);
    SpBtnMorale.setFontColor(command ? ToggleUpColor : ToggleDownColor);
}

const std::vector<const char *> &TArmyPage::statusChoiceNames()
{
    // These controls belong to other pages, so they are looked up by name in the window; a name
    // that is not found is skipped.
    static const std::vector<const char *> names = {"CbBxQLevel2Status", "CbBxQLevel3Status", "CbBxQATech3Status",
                                                    "CbBxStraFBStat", "CbBxBuildingSBEffect"};
    return names;
}

void TArmyPage::LstVwStatusDblClick()
{
    const int row = LstVwStatus.selectedIndex();
    if (row < 0)
        return;
    TStatusForm dialog;
    dialog.setCaption("状态" + std::to_string(row + 1));
    const forms::ListItem item = LstVwStatus.item(row);
    // A row with too few cells yields empty text here instead of a read past the end.
    auto cell = [&item](std::size_t k) { return k < item.SubItems.size() ? item.SubItems[k] : std::string(); };
    dialog.EdStatusName.setText(item.Caption);
    dialog.EdStatusAtk.setText(cell(1));
    dialog.EdStatusDef.setText(cell(2));
    // The two coefficients are the list's attack and defence columns: marked
    // as those are.
    dialog.EdStatusAtk.setWithoutEffect(LstVwStatus.columns()[2].withoutEffect);
    // Column 0 is the caption, so SubItems[k] stands under column k + 1: the defence text in cell
    // 2 takes the mark of column 3.
    dialog.EdStatusDef.setWithoutEffect(LstVwStatus.columns()[3].withoutEffect);
    // A name set by the list does not yet govern the OK button.
    dialog.BtnOk.setEnabled(true);
    // Cells are read in the order 3, 4, then 5 onward, so bad text in cell 4 keeps the animation
    // but leaves the effect mask and the additions at their defaults. Confirming the dialog then
    // stores those defaults in the row.
    try {
        dialog.CbBxStatusAni.setItemIndex(common::StrToInt(cell(3)));
        dialog.SetStatusChiefEffect(common::StrToInt(cell(4)));
        for (int kind = 0; kind < StatusChangeKinds; ++kind)
            dialog.SetStatusAdditionEffect(kind, common::StrToInt(cell(5 + static_cast<std::size_t>(kind))));
    } catch (const std::runtime_error &) {
        // What was loaded before the failure stays; the rest keeps the defaults.
        forms::ui().showMessage("状态配置数据错误，使用默认数据！");
    }
    // The fixed rows keep their name, animation and effects; their coefficients and additions can
    // still be edited.
    if (row < FixedStatusRows) {
        dialog.EdStatusName.setEnabled(false);
        dialog.CbBxStatusAni.setEnabled(false);
        for (int bit = 0; bit < StatusEffectBits; ++bit)
            dialog.effectBox(bit).setEnabled(false);
    }
    // Any other result leaves before the list is touched.
    if (forms::ui().showModal(dialog) != forms::ModalResult::Ok)
        return;
    // Starting from a copy of the row carries its check state over to the edited one.
    forms::ListItem edited = item;
    edited.Caption = dialog.EdStatusName.text();
    const std::int32_t mask = dialog.GetStatusChiefEffect();
    // Cells 0 to 4 are set by index below and the additions from 5 on, so a short row must grow
    // first.
    edited.SubItems.resize(9);
    // The description is derived from the mask and is not loaded into the dialog, so text in cell
    // 0 is replaced on each confirmed edit.
    edited.SubItems[0] = dialog.GetStatusDescription(mask);
    edited.SubItems[1] = dialog.EdStatusAtk.text();
    edited.SubItems[2] = dialog.EdStatusDef.text();
    edited.SubItems[3] = std::to_string(dialog.CbBxStatusAni.itemIndex());
    edited.SubItems[4] = std::to_string(mask);
    for (int kind = 0; kind < StatusChangeKinds; ++kind)
        edited.SubItems[5 + static_cast<std::size_t>(kind)] = std::to_string(dialog.GetStatusAdditionEffect(kind));
    LstVwStatus.mutableItem(row) = edited;
    // Passes a changed name on to the status choices of the other pages.
    LstVwStatusChange(row);
}

void TArmyPage::LstVwStatusChange(int row)
{
    if (row < 0 || row >= LstVwStatus.count())
        return;
    // This comes before the text is chosen, so a fixed row shows its caption and not "- 1 -".
    // Should setChecked raise the item event, the nested call finds the row checked and does not
    // repeat this.
    if (row < FixedStatusRows && !LstVwStatus.item(row).Checked)
        LstVwStatus.setChecked(row, true);
    const forms::ListItem &item = LstVwStatus.item(row);
    // The number is one-based: unchecked row 4 gives "- 5 -".
    const std::string text = item.Checked ? item.Caption : "- " + std::to_string(row + 1) + " -";
    for (const char *name : statusChoiceNames()) {
        auto *combo = window_->find<forms::ComboBox>(name);
        // List row r matches item r of each choice, so a list too short to hold the row is left
        // alone.
        if (!combo || row >= static_cast<int>(combo->items().size()))
            continue;
        // The selection is saved and set again around the replacement of the items, so a rename
        // keeps the chosen position.
        const int index = combo->itemIndex();
        std::vector<std::string> items = combo->items();
        items[static_cast<std::size_t>(row)] = text;
        combo->setItems(std::move(items));
        combo->setItemIndex(index);
    }
    // The calm list gets the same text, but here the state of each box has to survive the
    // replacement of the items.
    if (auto *calm = window_->find<forms::CheckListBox>("CkLstCalmStatus"); calm && row < calm->count()) {
        std::vector<forms::CheckState> states;
        for (int i = 0; i < calm->count(); ++i)
            states.push_back(calm->state(i));
        std::vector<std::string> items = calm->items();
        items[static_cast<std::size_t>(row)] = text;
        calm->setItems(std::move(items));
        // Only one text changed, so the count and order still match the saved states.
        for (int i = 0; i < calm->count(); ++i)
            calm->setState(i, states[static_cast<std::size_t>(i)]);
    }
}

}  // namespace rules
