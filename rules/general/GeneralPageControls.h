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
// Every check box is unchecked in the form. The numeric fields hold their
// ranges and form defaults (rules/FieldRange.h) and take digits only (the
// window's EdFamousRemarkKeyPress; the two experience-gain lists also "-").
#pragma once

#include "forms/Controls.h"
#include "rules/FieldRange.h"
#include "rules/TablePanels.h"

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
    return {"统",    "武",    "智",    "政",    "魅",    "统+武", "统+智", "统+政",
            "统+魅", "武+智", "武+政", "武+魅", "智+政", "智+魅", "政+魅"};
}

inline std::vector<std::string> escapeLocationItems() { return {"禁止逃走", "仅据点", "仅部队", "都会逃走"}; }

struct TGeneralPageControls {
    explicit TGeneralPageControls(forms::Form *f);

    forms::TabSheet TSGeneral;

    // " 武将情报 "
    forms::CheckBox CkBxExpandGeneralName;

    // " 能力适性上限规则 "
    forms::CheckBox CkBxABMaximum;
    RangedEdit EdABMaximum;
    forms::CheckBox CkBxABExpLimit;
    RangedEdit EdABExpLimit;
    forms::CheckBox CkBxABTrainExpLimit;
    RangedEdit EdABTrainExpLimit;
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
    RangedEdit EdABTrainLimitL;
    RangedEdit EdABTrainLimitM;
    RangedEdit EdABTrainLimitH;
    forms::CheckBox CkBxLvTrainLimit;
    forms::ComboBox CbBxLvTrainLimitB;
    forms::ComboBox CbBxLvTrainLimitA;
    forms::CheckBox CkBxLvTrainNoCond;
    forms::CheckBox CkBxTrainPeriod;
    RangedEdit EdTrainPeriod;

    // " 武将功绩规则 "
    forms::CheckBox CkBxContribGain;
    RangedEdit EdContribGain;
    forms::CheckBox CkBxContribLimit;
    RangedEdit EdContribLimit;
    forms::CheckBox CkBxPerOfficialRank;
    RangedEdit EdPerOfficialRank;
    forms::CheckBox CkBxAIAppoint;
    forms::ComboBox CbBxAppointGao;
    forms::ComboBox CbBxAppointWen;
    forms::ComboBox CbBxAppointWu;

    // " 忠诚与俘虏规则 "
    forms::CheckBox CkBxLoyaltyDownLimit;
    RangedEdit EdLoyaltyDownLimit;
    forms::CheckBox CkBxLoyaltyDownPlus;
    RangedEdit EdLoyaltyDownPlus;
    forms::CheckBox CkBxLoyaltyDownProb;
    RangedEdit EdLoyaltyDownProb;
    forms::CheckBox CkBxCharmToLoyalty;
    forms::CheckBox CkBxCaptiveCost;
    RangedEdit EdCaptiveCost;
    forms::CheckBox CkBxEscapeLocation;
    forms::ComboBox CbBxEscapeLocation;
    forms::CheckBox CkBxEscapeRatio;
    RangedEdit EdEscapeRatio;
    forms::CheckBox CkBxEscapeRelation;

    // " 宝物附加属性效果 "
    forms::CheckBox CkBxTreasureAbility;
    forms::CheckBox CkBxTreasureAdaption;
    forms::CheckBox CkBxTreasureSkill;
    forms::CheckBox CkBxTreasureNoConfiscate;

    // Floating table panels (hidden in the form); a panel's caption is the
    // caption of its title bar.
    forms::Panel PnlLvExp;
    RangedValueList VLELvExp;  // rows 1-15: experience to reach level row
    forms::SpeedButton SpBtnLvExpClose;
    forms::Panel PnlABExpGain;
    RangedValueList VLEABExpGain;  // rows 1-5: the five abilities
    forms::SpeedButton SpBtnABExpGainClose;
    forms::Panel PnlLvExpGain;
    RangedValueList VLELvExpGain;  // rows 1-6: the six unit aptitudes
    forms::SpeedButton SpBtnLvExpGainClose;

    // The floating table panels, one group: opening one hides the others.
    std::vector<TablePanel> generalTablePanels()
    {
        return {{&PnlLvExp, &SpBtnLvExpShow, &SpBtnLvExpClose, &VLELvExp},
                {&PnlABExpGain, &SpBtnABExpGainShow, &SpBtnABExpGainClose, &VLEABExpGain},
                {&PnlLvExpGain, &SpBtnLvExpGainShow, &SpBtnLvExpGainClose, &VLELvExpGain}};
    }
};

}  // namespace rules
