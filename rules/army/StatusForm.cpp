/*
 * Runs the dialog for one troop status and converts between its controls and the numbers kept in
 * the status list. Twelve check boxes stand for bits 0 to 11 of the effect mask, and each per-turn
 * change is split into a size in an edit and a sign in a pair of buttons. The setters fill the
 * controls, the getters read them back, and OkQuery checks the number edits when the dialog is to
 * be accepted. The click handlers keep the first three boxes consistent, so a mask that is set and
 * read back can come out different. Masks can also be described without the dialog being shown,
 * since this uses only the captions.
 */
#include "rules/army/StatusForm.h"

#include "common/Commonfunction.h"
#include "common/GameText.h"
#include "forms/Ui.h"
#include "rules/KeyFilters.h"

#include <algorithm>
#include <stdexcept>

namespace rules {

namespace {
constexpr int kNumberEditLength = 3;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

// EdStatusNameChange compares the result with its input: a difference means that the name was too
// long for the game.
std::string StatusNameInGame(const std::string &name) { return common::GbkFittingStart(name, StatusNameBytes); }

std::string StatusFactorWrong(const std::string &name, const char *what)
{
    return "请正确填写" + name + "状态的" + what + "【0～" + std::to_string(StatusFactorMax) + "】!";
}

std::string StatusNameTooLong(const std::string &name, const std::string &kept, const std::string &then)
{
    // A Chinese character takes two bytes in GBK, hence the half: a limit of 4 bytes would be
    // reported as 2 characters.
    return "状态名“" + name + "”超过" + std::to_string(StatusNameBytes) + "个字节（" +
           std::to_string(StatusNameBytes / 2) + "个汉字），" + then + "“" + kept + "”。";
}

TStatusForm::TStatusForm()
    : forms::Form("StatusForm", "状态"),
      EdStatusName(this, "EdStatusName"),
      CbBxStatusAni(this, "CbBxStatusAni", statusAnimationItems(), 0),  // "无"
      EdStatusAtk(this, "EdStatusAtk", "100"),
      EdStatusDef(this, "EdStatusDef", "100"),
      CkBxControl(this, "CkBxControl", "不可控制"),
      CkBxBackHome(this, "CkBxBackHome", "强制回城"),
      CkBxForce(this, "CkBxForce", "强制攻击"),
      CkBxCounter(this, "CkBxCounter", "反击/还射不可"),
      CkBxAttack(this, "CkBxAttack", "普攻/齐攻不可"),
      CkBxTactics(this, "CkBxTactics", "战法不可"),
      CkBxScheme(this, "CkBxScheme", "计策不可"),
      CkBxMove(this, "CkBxMove", "移动不可"),
      CkBxConstruct(this, "CkBxConstruct", "建设不可"),
      CkBxZOC(this, "CkBxZOC", "无ZOC"),
      CkBxSupply(this, "CkBxSupply", "补给不可"),
      CkBxDuel(this, "CkBxDuel", "单挑不可"),
      EdSChange(this, "EdSChange", "0"),
      EdMChange(this, "EdMChange", "0"),
      EdGChange(this, "EdGChange", "0"),
      EdFChange(this, "EdFChange", "0"),
      SpBtnSInc(this, "SpBtnSInc", 1, false, true),
      SpBtnSDec(this, "SpBtnSDec", 1),
      SpBtnMInc(this, "SpBtnMInc", 2, false, true),
      SpBtnMDec(this, "SpBtnMDec", 2),
      SpBtnGInc(this, "SpBtnGInc", 3, false, true),
      SpBtnGDec(this, "SpBtnGDec", 3),
      SpBtnFInc(this, "SpBtnFInc", 4, false, true),
      SpBtnFDec(this, "SpBtnFDec", 4),
      BtnOk(this, "BtnOk", "确定"),
      BtnCancel(this, "BtnCancel", "取消")
{
    clientWidth = 480;
    clientHeight = 292;

    // The name's limit is its bytes in the game (EdStatusNameChange), not a
    // count of characters.
    EdStatusName.setHint("最长2个汉字");
    EdStatusName.OnChange = [this] { EdStatusNameChange(); };
    // Three digits still let 999 through, above the limits of these edits, so OkQuery has to check
    // the ranges as well.
    for (forms::Edit *edit : {&EdStatusAtk, &EdStatusDef, &EdSChange, &EdMChange, &EdGChange, &EdFChange}) {
        edit->setMaxLength(kNumberEditLength);
        edit->OnKeyPress = DigitKeyFilter;  // the dialog's EdKeyPress
    }
    EdStatusAtk.setHint("范围：0-500");
    EdStatusDef.setHint("范围：0-500");
    for (int kind = 0; kind < StatusChangeKinds; ++kind) {
        changeEdit(kind).setHint("范围：0-100");
        incButton(kind).setCaption("+");
        decButton(kind).setCaption("-");
    }
    OnOkQuery = [this] { return OkQuery(); };
    CkBxControl.OnClick = [this] { CkBxControlClick(); };
    CkBxBackHome.OnClick = [this] { CkBxBackHomeClick(); };
    CkBxForce.OnClick = [this] { CkBxForceClick(); };
}

forms::CheckBox &TStatusForm::effectBox(int bit)
{
    // Goes through the const overload so that the bit order is written down once. Casting const
    // away is allowed because this object is not const.
    return const_cast<forms::CheckBox &>(static_cast<const TStatusForm *>(this)->effectBox(bit));
}

const forms::CheckBox &TStatusForm::effectBox(int bit) const
{
    // The position in this array is the bit number in the stored masks, so reordering it would
    // change what existing masks mean. A bit outside the array makes at throw.
    const std::array<const forms::CheckBox *, StatusEffectBits> boxes = {
        &CkBxControl, &CkBxBackHome, &CkBxForce,     &CkBxCounter, &CkBxAttack, &CkBxTactics,
        &CkBxScheme,  &CkBxMove,     &CkBxConstruct, &CkBxZOC,     &CkBxSupply, &CkBxDuel};
    return *boxes.at(static_cast<std::size_t>(bit));
}

forms::Edit &TStatusForm::changeEdit(int kind)
{
    // The order is soldiers, morale, gold, food. incButton, decButton and StatusChangeWords are
    // indexed by the same kind and have to keep this order too.
    const std::array<forms::Edit *, StatusChangeKinds> edits = {&EdSChange, &EdMChange, &EdGChange, &EdFChange};
    return *edits.at(static_cast<std::size_t>(kind));
}

forms::SpeedButton &TStatusForm::incButton(int kind)
{
    const std::array<forms::SpeedButton *, StatusChangeKinds> buttons = {&SpBtnSInc, &SpBtnMInc, &SpBtnGInc,
                                                                         &SpBtnFInc};
    return *buttons.at(static_cast<std::size_t>(kind));
}

forms::SpeedButton &TStatusForm::decButton(int kind)
{
    const std::array<forms::SpeedButton *, StatusChangeKinds> buttons = {&SpBtnSDec, &SpBtnMDec, &SpBtnGDec,
                                                                         &SpBtnFDec};
    return *buttons.at(static_cast<std::size_t>(kind));
}

void TStatusForm::SetStatusChiefEffect(std::int32_t mask)
{
    // A box whose state changes runs its click handler (as a user's click).
    for (int bit = 0; bit < StatusEffectBits; ++bit)
        effectBox(bit).setChecked(((static_cast<std::uint32_t>(mask) >> bit) & 1u) != 0);
    // Called outright because a box that did not change ran no handler, and the enabled states
    // must still follow CkBxControl. They also settle masks that break the rules: 2, bit 1 without
    // bit 0, ends as 0, and 7 ends as 5, since setting bit 2 clears bit 1.
    CkBxControlClick();
    CkBxBackHomeClick();
    CkBxForceClick();
}

std::int32_t TStatusForm::GetStatusChiefEffect() const
{
    // Built from the boxes alone, so bits from 12 up in a mask given to SetStatusChiefEffect do
    // not come back.
    std::uint32_t mask = 0;
    for (int bit = 0; bit < StatusEffectBits; ++bit)
        if (effectBox(bit).checked())
            mask |= 1u << bit;
    return static_cast<std::int32_t>(mask);
}

void TStatusForm::SetStatusAdditionEffect(int kind, std::int32_t value)
{
    // Zero counts as an increase. A value of -2 puts the decrease button down and the text "2" in
    // the edit.
    if (value >= 0)
        incButton(kind).setDown(true);
    else
        decButton(kind).setDown(true);
    // Widened before the sign is turned, because the lowest 32-bit value has no positive
    // counterpart in 32 bits.
    const std::int64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
    changeEdit(kind).setText(std::to_string(magnitude));
}

std::int32_t TStatusForm::GetStatusAdditionEffect(int kind)
{
    int value = 0;
    try {
        // The edit holds only the size, so a minus sign is out of range here. Bad text shows a
        // message and counts as 0; "2" with the decrease button down gives -2.
        value = common::StrToIntRange(changeEdit(kind).text(), 0, 100);
    } catch (const std::runtime_error &) {
        forms::ui().showMessage(StatusAdditionWrong(kind));
        value = 0;
    }
    return incButton(kind).down() ? value : -value;
}

std::string TStatusForm::StatusAdditionWrong(int kind)
{
    return std::string("请正确填写附加效果：") + StatusChangeWords.at(static_cast<std::size_t>(kind)) +
           "变动【0～100】!";
}

bool TStatusForm::OkQuery()
{
    const auto fits = [](const forms::Edit &edit, int max) {
        try {
            // The number itself is not needed: whether the call throws is the answer.
            common::StrToIntRange(edit.text(), 0, max);
            return true;
        } catch (const std::runtime_error &) {
            return false;
        }
    };
    std::string wrong;
    if (!fits(EdStatusAtk, StatusFactorMax))
        wrong = StatusFactorWrong(EdStatusName.text(), "攻击系数");
    else if (!fits(EdStatusDef, StatusFactorMax))
        wrong = StatusFactorWrong(EdStatusName.text(), "防御系数");
    // Stops at the first mistake, so the user gets one message at a time, with the factors before
    // the per-turn changes.
    for (int kind = 0; wrong.empty() && kind < StatusChangeKinds; ++kind)
        if (!fits(changeEdit(kind), 100))
            wrong = StatusAdditionWrong(kind);
    if (wrong.empty())
        return true;
    forms::ui().showMessage(wrong);
    return false;
}

std::string TStatusForm::GetStatusDescription(std::int32_t mask) const
{
    std::string text;
    // Mask 2168 is 2048 + 64 + 32 + 16 + 8, so bits 3, 4, 5, 6 and 11 add their captions in that
    // order, each followed by a bar; the last bar is removed below.
    for (int bit = 0; bit < StatusEffectBits; ++bit)
        if (((static_cast<std::uint32_t>(mask) >> bit) & 1u) != 0)
            text += effectBox(bit).caption() + "|";
    if (text.empty())
        return "无";
    text.pop_back();
    return text;
}

void TStatusForm::EdStatusNameChange()
{
    // Shortening the text runs this handler again with a name that fits. That inner call sets the
    // OK button, so the outer one returns at once.
    if (const std::string kept = StatusNameInGame(EdStatusName.text()); kept != EdStatusName.text()) {
        forms::ui().showMessage(StatusNameTooLong(EdStatusName.text(), kept, "只保留"));
        EdStatusName.setText(kept);  // which comes here again
        return;
    }
    const std::string &name = EdStatusName.text();
    // The two ends move inward over blanks. For a name of two spaces first reaches last at 2,
    // nothing is left, and BtnOk is disabled.
    std::size_t first = 0, last = name.size();
    while (first < last && IsBlank(name[first]))
        ++first;
    while (last > first && IsBlank(name[last - 1]))
        --last;
    BtnOk.setEnabled(last > first);
}

void TStatusForm::CkBxControlClick()
{
    const bool on = CkBxControl.checked();
    CkBxBackHome.setEnabled(on);
    CkBxForce.setEnabled(on);
    // Both boxes need CkBxControl, so they are cleared as well as disabled; a box left checked
    // would still add its bit to the mask.
    if (!on) {
        CkBxBackHome.setChecked(false);
        CkBxForce.setChecked(false);
    }
}

void TStatusForm::CkBxBackHomeClick()
{
    // The two boxes exclude each other. Clearing the other one runs its handler, which finds its
    // box unchecked and does nothing, so the calls do not go round in a circle.
    if (CkBxBackHome.checked())
        CkBxForce.setChecked(false);
}

void TStatusForm::CkBxForceClick()
{
    if (CkBxForce.checked())
        CkBxBackHome.setChecked(false);
}

}  // namespace rules
