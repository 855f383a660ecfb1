// The three key filters of the main window's numeric fields, shared by every
// page. A typed character passes when it is backspace (code 8), a digit 0-9,
// or the filter's one extra character; any other character, control
// characters included, shows "只能输入数字！" and is dropped (the key is set to
// 0). Only typing is filtered (keys, and text an input method commits, which
// the front end passes character by character): a text set by other means is
// checked when the apply validates it.
#pragma once

namespace rules {

inline constexpr const char *KeyRejectedMessage = "只能输入数字！";

// Digits only: the edits of every page and most value lists
// (the window's EdFamousRemarkKeyPress).
void DigitKeyFilter(char32_t &key);
// Digits and "-": the signed experience-gain lists (the window's VLEExpGainKeyPress).
void SignedDigitKeyFilter(char32_t &key);
// Digits and ".": the army-versus-army factor grid (the window's GridArmyVsArmyKeyPress).
void DecimalDigitKeyFilter(char32_t &key);
// The edits that take digits as typed without a filter of the window's own
// (the toolkit's digits-only edit): digits and control characters (backspace,
// the Ctrl keys) pass, any other character is dropped without a message.
void NumbersOnlyKeyFilter(char32_t &key);

}  // namespace rules
