/*
 * Lets the user edit one skill in a modal dialog: key filters refuse single characters, change
 * handlers check the whole text, and updateOk derives the OK button and its note from the name and
 * level. Values the boxes cannot show are held in kept_ and keptLevel_ and count only while the
 * box has no choice. The texts are fitted only between FormShow and FormClose, so what is loaded
 * before stays untouched. FormClose also closes gaps between the effects.
 */
#include "packages/SkillForm.h"

#include "common/GameText.h"
#include "common/TextCodec.h"
#include "forms/TextLines.h"
#include "forms/Ui.h"
#include "packages/SkillTable.h"

#include <algorithm>
#include <utility>

namespace packages {

namespace {

constexpr const char *CommaMessage = "不能输入特殊字符 - 半角逗号！";
constexpr int NameLength = 8;  // typed characters of the name (the limit is its bytes)

// Whether the game's text encoding has the character.
bool InGbk(const std::string &character) { return character == "?" || common::Utf8ToGbk(character) != "?"; }

// Works on the bytes of UTF-8 text. The unsigned type matters: the bytes of a Chinese character
// lie above 127 and would be negative as signed char, making the name look blank. Empty text is
// blank, a full-width space is not.
bool Blank(const std::string &text)
{
    for (unsigned char c : text)
        if (c > ' ')
            return false;
    return true;
}

// A typed character that GBK lacks is refused. The length is kept by the
// change handlers, which see the whole text (a typed character may replace
// a selection).
void RefuseOutsideGbk(char32_t &key)
{
    // Codes below 0x20, such as Backspace, pass, and so does a comma that EdNameKeyPress has
    // already turned into 0.
    if (key >= 0x20 && !InGbk(forms::Utf8Of(key)))
        key = 0;
}

}  // namespace

TSkillForm::TSkillForm()
    : forms::Form("SkillForm", "特技属性"),
      EdNumber(this, "EdNumber", "0"),
      EdName(this, "EdName"),
      MmDescription(this, "MmDescription"),
      CbBxType(this, "CbBxType", SkillCategories(), 0),  // "行军"
      CbBxLevel(this, "CbBxLevel", {"1", "2", "3", "4"}, 0),
      CbBxSkill1(this, "CbBxSkill1"),
      CbBxSkill2(this, "CbBxSkill2"),
      CbBxSkill3(this, "CbBxSkill3"),
      CbBxSkill4(this, "CbBxSkill4"),
      CbBxSkill5(this, "CbBxSkill5"),
      CbBxSkill6(this, "CbBxSkill6"),
      CbBxSkill7(this, "CbBxSkill7"),
      CbBxSkill8(this, "CbBxSkill8"),
      CbBxSkill9(this, "CbBxSkill9"),
      CbBxSkill10(this, "CbBxSkill10"),
      CbBxSkill11(this, "CbBxSkill11"),
      CbBxSkill12(this, "CbBxSkill12"),
      CkBxSkillMatchQA(this, "CkBxSkillMatchQA", "枪兵"),
      CkBxSkillMatchJI(this, "CkBxSkillMatchJI", "戟兵"),
      CkBxSkillMatchNU(this, "CkBxSkillMatchNU", "弩兵"),
      CkBxSkillMatchQI(this, "CkBxSkillMatchQI", "骑兵"),
      CkBxSkillMatchGJ(this, "CkBxSkillMatchGJ", "兵器"),
      CkBxSkillMatchJC(this, "CkBxSkillMatchJC", "水军"),
      BtnOK(this, "BtnOK", "确定"),
      BtnCancel(this, "BtnCancel", "取消"),
      LblSkillNote(this, "LblSkillNote")
{
    clientWidth = 480;
    clientHeight = 464;
    // The slots come first and the troop boxes after them: slot(0) is entry 0, troopBox(0) is
    // entry SkillEffectSlots. Both accessors cast without a check, so mixing the two groups would
    // treat a control as the wrong type.
    SkillControls = {&CbBxSkill1,       &CbBxSkill2,       &CbBxSkill3,       &CbBxSkill4,       &CbBxSkill5,
                     &CbBxSkill6,       &CbBxSkill7,       &CbBxSkill8,       &CbBxSkill9,       &CbBxSkill10,
                     &CbBxSkill11,      &CbBxSkill12,      &CkBxSkillMatchQA, &CkBxSkillMatchJI, &CkBxSkillMatchNU,
                     &CkBxSkillMatchQI, &CkBxSkillMatchGJ, &CkBxSkillMatchJC};

    EdNumber.setReadOnly(true);
    EdName.setMaxLength(NameLength);
    EdName.setHint("最多输入4个全角字符");
    MmDescription.setHint("最多输入33个全角字符");
    MmDescription.setWantReturns(false);
    EdName.OnKeyPress = MmDescription.OnKeyPress = [this](char32_t &key) {
        EdNameKeyPress(key);
        RefuseOutsideGbk(key);
    };
    EdName.OnChange = [this] { EdNameChange(); };
    MmDescription.OnChange = [this] { MmDescriptionChange(); };
    CbBxLevel.OnChange = [this] { updateOk(); };
    for (int i = 0; i < SkillEffectSlots; ++i)
        slot(i).OnChange = [this] { CbBxSkillChange(); };
}

forms::ComboBox &TSkillForm::slot(int i) const
{
    return *static_cast<forms::ComboBox *>(SkillControls.at(static_cast<std::size_t>(i)));
}

forms::CheckBox &TSkillForm::troopBox(int m) const
{
    return *static_cast<forms::CheckBox *>(SkillControls.at(static_cast<std::size_t>(SkillEffectSlots + m)));
}

std::string TSkillForm::description() const
{
    std::string text;
    for (const std::string &line : MmDescription.lines())
        text += line;
    return text;
}

void TSkillForm::FormShow()
{
    shown_ = true;
    updateOk();
}

void TSkillForm::keepEffect(int i, std::string effect)
{
    slot(i).setItemIndex(-1);
    kept_.at(static_cast<std::size_t>(i)) = std::move(effect);
}

void TSkillForm::keepLevel(std::string level)
{
    CbBxLevel.setItemIndex(-1);
    keptLevel_ = std::move(level);
    updateOk();
}

bool TSkillForm::holdsEffect(int i) const
{
    const int index = slot(i).itemIndex();
    // Entry 0 is the empty choice, -1 is no choice. A kept text counts only at -1, so one left
    // over after the user picks any entry is ignored.
    return index > 0 || (index < 0 && !keptEffect(i).empty());
}

void TSkillForm::FormClose()
{
    shown_ = false;
    // Each gap takes the nearest effect behind it, which keeps the order: A, empty, B, empty, C
    // becomes A, B, empty, empty, C and then A, B, C.
    for (int i = 0; i < SkillEffectSlots; ++i) {
        if (holdsEffect(i))
            continue;
        for (int j = i + 1; j < SkillEffectSlots; ++j) {
            if (holdsEffect(j)) {
                const int chosen = slot(j).itemIndex();
                // The later slot gives up its choice before the earlier one takes it, so no effect
                // stands in two slots at once, which CbBxSkillChange would take for a repeat.
                slot(j).setItemIndex(slot(i).itemIndex());
                slot(i).setItemIndex(chosen);
                // A kept effect has index -1, so its text must move along with the index.
                std::swap(kept_[static_cast<std::size_t>(i)], kept_[static_cast<std::size_t>(j)]);
                break;
            }
        }
    }
}

bool TSkillForm::fits(const std::string &text, std::size_t maxBytes, std::string &fitted) const
{
    // The skill list's file holds one skill per line, its fields split at commas.
    fitted = common::GbkFittingStart(
        text, maxBytes, [](std::string_view c) { return c != "," && c != "\r" && c != "\n" && InGbk(std::string(c)); });
    if (text.find(',') != std::string::npos)
        forms::ui().showMessage(CommaMessage);
    return fitted == text;
}

void TSkillForm::EdNameChange()
{
    // Only what the user brings in is fitted; a name loaded from the list
    // stays as it is.
    std::string fitted;
    if (shown_ && !fits(EdName.text(), SkillNameInputBytes, fitted)) {
        EdName.setText(fitted);
        return;
    }
    updateOk();
}

void TSkillForm::MmDescriptionChange()
{
    if (!shown_)
        return;
    // One line: a line break that came in with a paste is dropped.
    std::string fitted;
    // fits must run first, since it fills the text that is put back. Two lines "ab" and "cd" pass
    // it as "abcd"; the line count then forces the rewrite.
    if (!fits(description(), SkillDescriptionInputBytes, fitted) || MmDescription.lines().size() > 1)
        MmDescription.setLines({fitted});
}

void TSkillForm::EdNameKeyPress(char32_t &key)
{
    if (key == U',') {
        forms::ui().showMessage(CommaMessage);
        key = 0;
    }
}

void TSkillForm::CbBxSkillChange()
{
    // Empty slots and slots with only a kept effect are not compared. Position decides, not the
    // time of the choice: picking in the second slot what the fifth holds clears the fifth.
    for (int i = 0; i < SkillEffectSlots; ++i) {
        if (slot(i).itemIndex() <= 0)
            continue;
        for (int j = i + 1; j < SkillEffectSlots; ++j) {
            if (slot(j).itemIndex() > 0 && slot(j).itemIndex() == slot(i).itemIndex()) {
                forms::ui().showMessage("重复的选择！");
                slot(j).setItemIndex(0);
            }
        }
    }
}

void TSkillForm::updateOk()
{
    const bool named = !Blank(EdName.text());
    // A kept level is not erased when the user picks another, so it matters only while the index
    // is -1.
    const bool chosen = CbBxLevel.itemIndex() >= 0;
    BtnOK.setEnabled(named && (chosen || !keptLevel_.empty()));
    if (!named)
        LblSkillNote.setCaption("特技名称不能为空白，输入名称后才能确定。");
    else if (!chosen && keptLevel_.empty())
        LblSkillNote.setCaption("请选择特技等级，选择后才能确定。");
    else if (!chosen)
        LblSkillNote.setCaption("特技等级“" + keptLevel_ + "”不在1～4之中，确定后保持原样。");
    else
        LblSkillNote.setCaption("");
}

}  // namespace packages
