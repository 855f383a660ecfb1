// The troop-status editor dialog (TStatusForm): one troop status's name,
// animation, attack and defence coefficients, the twelve effects of its
// chief-effect mask and its four per-turn changes of soldiers, morale, gold
// and food. The status list creates one for the row it edits and frees it
// afterwards; the settings reader creates one without showing it, only to
// describe masks. The dialog never touches the list, the settings or the game.
#pragma once

#include "forms/Controls.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rules {

// The items of the animation list, by index: the index is what the status
// list stores, the applier turns it into the game's animation code.
inline std::vector<std::string> statusAnimationItems()
{
    return {"无",   "混乱", "伪报",   "瘟疫",   "飞蝗",   "闪耀", "荧光",   "黑烟",
            "着火", "白雾", "火球小", "火球中", "火球大", "光牢", "音符红", "音符绿"};
}

// The chief-effect mask has twelve bits, one per check box.
inline constexpr int StatusEffectBits = 12;
// The four per-turn changes (kinds 0 to 3) and the word of each in messages.
inline constexpr int StatusChangeKinds = 4;
inline constexpr std::array<const char *, StatusChangeKinds> StatusChangeWords = {"士兵", "士气", "金钱", "兵粮"};

// The attack and defence coefficients in percent: 0 to StatusFactorMax.
inline constexpr int StatusFactorMax = 500;
// The message for a coefficient (`what`: 攻击系数 or 防御系数) of the status
// `name` that is no number in that range.
std::string StatusFactorWrong(const std::string &name, const char *what);

// The bytes the game's table takes of a status name, in the game's encoding
// (GBK: two Chinese characters); the apply writes no more of it.
inline constexpr std::size_t StatusNameBytes = 4;
// What of a status name the apply writes: its first whole characters within
// StatusNameBytes of GBK.
std::string StatusNameInGame(const std::string &name);
// The message for a name longer than that: the name, what of it is `kept`
// and, before it, what becomes of it (`then`).
std::string StatusNameTooLong(const std::string &name, const std::string &kept, const std::string &then);

class TStatusForm : public forms::Form {
public:
    TStatusForm();

    forms::Edit EdStatusName;
    forms::ComboBox CbBxStatusAni;
    forms::Edit EdStatusAtk;
    forms::Edit EdStatusDef;

    // The chief-effect mask, bit 0 to bit 11.
    forms::CheckBox CkBxControl;    // 不可控制
    forms::CheckBox CkBxBackHome;   // 强制回城 (only with 不可控制)
    forms::CheckBox CkBxForce;      // 强制攻击 (only with 不可控制)
    forms::CheckBox CkBxCounter;    // 反击/还射不可
    forms::CheckBox CkBxAttack;     // 普攻/齐攻不可
    forms::CheckBox CkBxTactics;    // 战法不可
    forms::CheckBox CkBxScheme;     // 计策不可
    forms::CheckBox CkBxMove;       // 移动不可
    forms::CheckBox CkBxConstruct;  // 建设不可
    forms::CheckBox CkBxZOC;        // 无ZOC
    forms::CheckBox CkBxSupply;     // 补给不可
    forms::CheckBox CkBxDuel;       // 单挑不可

    // The per-turn changes: magnitude in the edit, sign by the pair ("+" down:
    // zero or positive).
    forms::Edit EdSChange, EdMChange, EdGChange, EdFChange;
    forms::SpeedButton SpBtnSInc, SpBtnSDec;
    forms::SpeedButton SpBtnMInc, SpBtnMDec;
    forms::SpeedButton SpBtnGInc, SpBtnGDec;
    forms::SpeedButton SpBtnFInc, SpBtnFDec;

    forms::Button BtnOk;      // default button, modal result OK
    forms::Button BtnCancel;  // cancel button

    int alphaBlendValue = 240;

    // The box of bit b (0 to 11).
    forms::CheckBox &effectBox(int bit);
    const forms::CheckBox &effectBox(int bit) const;
    // The edit, "+" and "-" button of kind k (0 to 3).
    forms::Edit &changeEdit(int kind);
    forms::SpeedButton &incButton(int kind);
    forms::SpeedButton &decButton(int kind);

    // Loads a mask into the twelve boxes; a box that changes runs its handler,
    // then the three dependency handlers run once more. Bits 12 and up are ignored.
    void SetStatusChiefEffect(std::int32_t mask);
    // The mask of the checked boxes.
    std::int32_t GetStatusChiefEffect() const;
    // Loads a signed percentage into kind k's edit (its magnitude) and pair (its sign).
    void SetStatusAdditionEffect(int kind, std::int32_t value);
    // Kind k's signed percentage; an edit that is no number in 0-100 shows its
    // message and counts as 0.
    std::int32_t GetStatusAdditionEffect(int kind);
    // The message for kind k's edit when it is no number in 0-100.
    static std::string StatusAdditionWrong(int kind);
    // The captions of the set bits 0-11 joined by "|", "无" when none is set.
    // Reads only the captions: works on a dialog that was never shown.
    std::string GetStatusDescription(std::int32_t mask) const;

    // OK: the coefficients and per-turn changes are numbers in their ranges;
    // the first that is not is said and the dialog stays open.
    bool OkQuery();
    // A name longer than the game takes (typed, pasted or loaded) is cut to
    // what it takes, with a message; a blank name disables OK.
    void EdStatusNameChange();
    void CkBxControlClick();
    void CkBxBackHomeClick();
    void CkBxForceClick();
};

}  // namespace rules
