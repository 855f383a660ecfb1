// The combination-skill dialog (TSkillForm): one skill's number, name,
// description, category, level, twelve effect slots chosen from the loaded
// skill effects and the six troop types it fits. The skill list's commands
// make one for each use, fill it, show it modally and read it back; the
// dialog never touches the list or the game.
#pragma once

#include "forms/Controls.h"
#include "packages/SkillTable.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace packages {

inline constexpr int SkillTroopTypes = 6;

class TSkillForm : public forms::Form {
public:
    TSkillForm();

    forms::Edit EdNumber;
    forms::Edit EdName;
    forms::Memo MmDescription;
    forms::ComboBox CbBxType;
    forms::ComboBox CbBxLevel;
    forms::ComboBox CbBxSkill1, CbBxSkill2, CbBxSkill3, CbBxSkill4, CbBxSkill5, CbBxSkill6;
    forms::ComboBox CbBxSkill7, CbBxSkill8, CbBxSkill9, CbBxSkill10, CbBxSkill11, CbBxSkill12;
    forms::CheckBox CkBxSkillMatchQA;  // 枪兵, place 1 of the mask
    forms::CheckBox CkBxSkillMatchJI;  // 戟兵
    forms::CheckBox CkBxSkillMatchNU;  // 弩兵
    forms::CheckBox CkBxSkillMatchQI;  // 骑兵
    forms::CheckBox CkBxSkillMatchGJ;  // 兵器
    forms::CheckBox CkBxSkillMatchJC;  // 水军, place 6
    forms::Button BtnOK;               // default button, modal result OK
    forms::Button BtnCancel;           // cancel button
    // Why OK cannot be pressed, or that a level the list does not hold is
    // kept; empty otherwise.
    forms::Label LblSkillNote;

    int alphaBlendValue = 240;

    // Effect slot i (0-11) and troop-type box m (0-5), through SkillControls.
    forms::ComboBox &slot(int i) const;
    forms::CheckBox &troopBox(int m) const;
    // The description as one line (a line break that came in is dropped).
    std::string description() const;
    // A slot whose effect is not among the choices shows no choice and keeps
    // the effect as it was given, until the user picks another.
    void keepEffect(int i, std::string effect);
    const std::string &keptEffect(int i) const { return kept_.at(static_cast<std::size_t>(i)); }
    // A level that is not among the choices (outside 1-4) likewise shows no
    // choice and is kept until the user picks one; OK takes it as a level.
    void keepLevel(std::string level);
    const std::string &keptLevel() const { return keptLevel_; }

    // When the dialog is shown: OK is enabled exactly when the name is not
    // blank and a level is chosen or kept; LblSkillNote says why it is not,
    // or that a kept level stays.
    void FormShow();
    // When it closes (OK or Cancel): the chosen and the kept effects move to
    // the front slots in their order, the empty ones to the end.
    void FormClose();
    void EdNameChange();
    // The key filter of the name and the description: a half-width comma is
    // refused with a message.
    void EdNameKeyPress(char32_t &key);
    // After a user's choice in a slot: a later slot that repeats an earlier
    // one is cleared with a message.
    void CbBxSkillChange();

private:
    void MmDescriptionChange();
    void updateOk();
    // Keeps a text the user changed (by typing or pasting) free of commas and
    // within its GBK bytes; false when it had to change it.
    bool fits(const std::string &text, std::size_t maxBytes, std::string &fitted) const;

    // Whether slot i holds an effect: a chosen one or a kept one.
    bool holdsEffect(int i) const;

    std::array<forms::Control *, SkillEffectSlots + SkillTroopTypes> SkillControls{};
    std::array<std::string, SkillEffectSlots> kept_{};
    std::string keptLevel_;
    bool shown_ = false;
};

}  // namespace packages
