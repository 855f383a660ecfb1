// Controls of the general page (TSGeneral): general names, ability and aptitude
// limits with the level names and experience, experience gain, training,
// merit and appointment, loyalty and captives, and the treasure options.
//
// The page's groups, top to bottom and left to right in the window:
//   " 武将情报 "          CkBxExpandGeneralName
//   " 能力适性上限规则 "  ability maximum, growth and training experience limits,
//                         aptitude growth limit (CbBxLvLimit, VLELvExp)
//   " 武将培养规则 "      experience gain (VLEABExpGain, VLELvExpGain), training limits,
//                         cross-level training, training period
//   " 武将功绩规则 "      merit gain, merit limit, merit per rank, appointment rule
//   " 忠诚与俘虏规则 "    loyalty decrease rules, captive cost and escape
//   " 宝物附加属性效果 "  the four treasure options
// and the three floating table panels PnlLvExp, PnlABExpGain, PnlLvExpGain.
// Every check box is unchecked in the form.
#pragma once

#include "forms/Controls.h"
#include "rules/FieldRange.h"

#include <string>
#include <vector>

namespace rules {

// The names of the 16 aptitude levels, as the window starts.
inline std::vector<std::string> defaultLevelNames()
{
    return {"Ｃ", "Ｂ", "Ａ", "Ｓ", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9", "极", "神", "圣"};
}

// The 15 items of the appointment combo boxes: one ability or a pair.
inline std::vector<std::string> appointItems()
{
    return {"统", "武", "智", "政", "魅", "统+武", "统+智", "统+政", "统+魅", "武+智", "武+政", "武+魅", "智+政",
            "智+魅", "政+魅"};
}

inline std::vector<std::string> escapeLocationItems()
{
    return {"禁止逃走", "仅据点", "仅部队", "都会逃走"};
}

// The validated fields of the page, with their ranges and messages.
namespace general {
inline constexpr FieldRange ABMaximum{1, 250, "请正确填写能力上限【1～250】!"};
inline constexpr FieldRange ABExpLimit{0, 100, "请正确填写经验上限【0～100】!"};
inline constexpr FieldRange ABTrainExpLimit{0, 100, "请正确填写培养经验上限【0～100】!"};
inline constexpr FieldRange LvExp{1, 250, "请正确填写适性经验【1～250】!"};
inline constexpr FieldRange ABTrainLimitL{0, 250, "请正确填写能力培养（低）的相关能力上限【0～250】!"};
inline constexpr FieldRange ABTrainLimitM{0, 250, "请正确填写能力培养（中）的相关能力上限【0～250】!"};
inline constexpr FieldRange ABTrainLimitH{0, 250, "请正确填写能力培养（高）的相关能力上限【0～250】!"};
inline constexpr FieldRange TrainPeriod{1, 10, "请正确填写培养周期【1～10】!"};
inline constexpr FieldRange CaptiveCost{0, 100, "请正确填写俘虏耗费金钱【0～100】!"};
inline constexpr FieldRange EscapeRatio{0, 10000, "请正确填写俘虏逃脱系数【0～10000】!"};
inline constexpr FieldRange ABExpGain{-10, 10, "请正确填写能力经验获取增益／衰减【-10～10】!"};
inline constexpr FieldRange LvExpGain{-10, 10, "请正确填写适性经验获取增益／衰减【-10～10】!"};
inline constexpr FieldRange ContribGain{0, 500, "请正确填写功绩获取速度倍率【0～500】!"};
inline constexpr FieldRange ContribLimit{0, 60000, "请正确填写武将功绩上限【0～60000】!"};
inline constexpr FieldRange PerOfficialRank{0, 6000, "请正确填写每级官阶所需要的功绩【0～6000】!"};
inline constexpr FieldRange LoyaltyDownLimit{0, 100, "请正确填写忠诚下降基数上限【0～100】!"};
inline constexpr FieldRange LoyaltyDownPlus{0, 100, "请正确填写符节台附加减忠【0～100】!"};
inline constexpr FieldRange LoyaltyDownProb{0, 100, "请正确填写掌握人心的忠诚下降概率【0～100】!"};

// Form defaults of the combo boxes, also written when one has no selection.
inline constexpr int LvLimitDefault = 3;          // "Ｓ"
inline constexpr int LvTrainLimitBDefault = 1;    // "Ｂ"
inline constexpr int LvTrainLimitADefault = 2;    // "Ａ"
inline constexpr int EscapeLocationDefault = 1;   // "仅据点"
inline constexpr int AppointGaoDefault = 6;       // "统+智"
inline constexpr int AppointWenDefault = 12;      // "智+政"
inline constexpr int AppointWuDefault = 5;        // "统+武"
}  // namespace general

struct TGeneralPageControls {
    explicit TGeneralPageControls(forms::Form *f);

    forms::TabSheet TSGeneral;

    // " 武将情报 "
    forms::CheckBox CkBxExpandGeneralName;

    // " 能力适性上限规则 "
    forms::CheckBox CkBxABMaximum;
    forms::Edit EdABMaximum;
    forms::CheckBox CkBxABExpLimit;
    forms::Edit EdABExpLimit;
    forms::CheckBox CkBxABTrainExpLimit;
    forms::Edit EdABTrainExpLimit;
    forms::CheckBox CkBxLvLimit;  // also enables the experience table VLELvExp
    forms::ComboBox CbBxLvLimit;  // its 16 items are the level names
    forms::SpeedButton SpBtnLvExpShow;
    forms::Button BtnDefineLevelName;

    // " 武将培养规则 "
    forms::CheckBox CkBxABExpGain;
    forms::SpeedButton SpBtnABExpGainShow;
    forms::CheckBox CkBxLvExpGain;
    forms::SpeedButton SpBtnLvExpGainShow;
    forms::CheckBox CkBxABTrainLimit;
    forms::Edit EdABTrainLimitL;
    forms::Edit EdABTrainLimitM;
    forms::Edit EdABTrainLimitH;
    forms::CheckBox CkBxLvTrainLimit;
    forms::ComboBox CbBxLvTrainLimitB;
    forms::ComboBox CbBxLvTrainLimitA;
    forms::CheckBox CkBxLvTrainNoCond;
    forms::CheckBox CkBxTrainPeriod;
    forms::Edit EdTrainPeriod;

    // " 武将功绩规则 "
    forms::CheckBox CkBxContribGain;
    forms::Edit EdContribGain;
    forms::CheckBox CkBxContribLimit;
    forms::Edit EdContribLimit;
    forms::CheckBox CkBxPerOfficialRank;
    forms::Edit EdPerOfficialRank;
    forms::CheckBox CkBxAIAppoint;
    forms::ComboBox CbBxAppointGao;
    forms::ComboBox CbBxAppointWen;
    forms::ComboBox CbBxAppointWu;

    // " 忠诚与俘虏规则 "
    forms::CheckBox CkBxLoyaltyDownLimit;
    forms::Edit EdLoyaltyDownLimit;
    forms::CheckBox CkBxLoyaltyDownPlus;
    forms::Edit EdLoyaltyDownPlus;
    forms::CheckBox CkBxLoyaltyDownProb;
    forms::Edit EdLoyaltyDownProb;
    forms::CheckBox CkBxCharmToLoyalty;
    forms::CheckBox CkBxCaptiveCost;
    forms::Edit EdCaptiveCost;
    forms::CheckBox CkBxEscapeLocation;
    forms::ComboBox CbBxEscapeLocation;
    forms::CheckBox CkBxEscapeRatio;
    forms::Edit EdEscapeRatio;
    forms::CheckBox CkBxEscapeRelation;

    // " 宝物附加属性效果 "
    forms::CheckBox CkBxTreasureAbility;
    forms::CheckBox CkBxTreasureAdaption;
    forms::CheckBox CkBxTreasureSkill;
    forms::CheckBox CkBxTreasureNoConfiscate;

    // Floating table panels (hidden in the form); a panel's caption is the
    // caption of its title bar.
    forms::Panel PnlLvExp;
    forms::ValueListEditor VLELvExp;  // rows 1-15: experience to reach level row
    forms::SpeedButton SpBtnLvExpClose;
    forms::Panel PnlABExpGain;
    forms::ValueListEditor VLEABExpGain;  // rows 1-5: the five abilities
    forms::SpeedButton SpBtnABExpGainClose;
    forms::Panel PnlLvExpGain;
    forms::ValueListEditor VLELvExpGain;  // rows 1-6: the six unit aptitudes
    forms::SpeedButton SpBtnLvExpGainClose;

    // The edits that take digits only (the window's EdFamousRemarkKeyPress).
    std::vector<forms::Edit *> generalDigitEdits();
};

}  // namespace rules
