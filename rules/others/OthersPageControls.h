// Controls of the other-options page (TSOthers): random mode, duels and
// debates, bandit and foreign-people uprisings, extension support (MOD) and
// the computer players' rules.
//
// The page's groups:
//   " 随机模式 "          CkBxShowRate, CkBxPerfectRate, CkBxRealRandom
//   " 单挑和舌战 "        duel capture, death and morale; the debate options
//   " 贼与异族暴动 "      uprising threshold, army size, unit types, leaders
//   " MOD支持 "           event generals, expansions and numbering; below its
//                         divider the scenario and turn options
//   " AI强化 "            the computer players' limits and choices
// Every check box is unchecked in the form. The numeric fields hold their
// ranges and form defaults (rules/FieldRange.h) and take digits only (the
// window's EdFamousRemarkKeyPress).
#pragma once

#include "forms/Controls.h"
#include "rules/FieldRange.h"

#include <string>
#include <vector>

namespace rules {

// Land unit types of the uprisings; the bandits' list adds "随机".
inline std::vector<std::string> rebellionLandItems() { return {"剑兵", "枪兵", "戟兵", "弩兵", "骑兵"}; }
inline std::vector<std::string> rebellionShipItems() { return {"走舸", "楼船", "斗舰"}; }

struct TOthersPageControls {
    explicit TOthersPageControls(forms::Form *f);

    forms::TabSheet TSOthers;

    // " 随机模式 "
    forms::CheckBox CkBxShowRate;
    forms::CheckBox CkBxPerfectRate;
    forms::CheckBox CkBxRealRandom;

    // " 单挑和舌战 "
    forms::CheckBox CkBxDTCapture;
    RangedEdit EdDTCapture;
    forms::CheckBox CkBxDTDeath;
    RangedEdit EdDTDeathMedium;  // label "一般战死"
    RangedEdit EdDTDeathHigh;    // label "高战死"
    forms::CheckBox CkBxDTMorale;
    RangedEdit EdDTMoraleWin;      // label "胜利加气"
    RangedEdit EdDTMoraleLost;     // label "失败减气"
    RangedEdit EdDTMoraleReq;      // label "被拒加气"
    RangedEdit EdDTMoraleRef;      // label "拒绝减气"
    forms::CheckBox CkBxSZOption;  // disabled in the form; not written into the game
    forms::CheckBox CkBxSZShowCard;

    // " 贼与异族暴动 "
    forms::CheckBox CkBxRebellionCond;
    RangedEdit EdRebellionCond;
    forms::CheckBox CkBxNoRebellion;
    forms::CheckBox CkBxRebellionArmy;
    RangedEdit EdRebellionArmy;
    forms::CheckBox CkBxRebellionType;
    // Columns 西羌, 山越, 乌丸, 南蛮, 贼.
    forms::ComboBox CbBxRebellionTL1, CbBxRebellionTL2, CbBxRebellionTL3, CbBxRebellionTL4, CbBxRebellionTL5;
    forms::ComboBox CbBxRebellionTS1, CbBxRebellionTS2, CbBxRebellionTS3, CbBxRebellionTS4, CbBxRebellionTS5;
    forms::CheckBox CkBxRebellionGeneral;
    RangedEdit EdRebellionGeneral1;  // label "异族"
    RangedEdit EdRebellionGeneral2;  // label "贼"

    // " MOD支持 ", above its divider
    forms::CheckBox CkBxEventGeneral;
    forms::SpinEdit EdSpinEGStart;  // then the label "-"
    forms::SpinEdit EdSpinEGEnd;
    forms::CheckBox CkBxGeneralIntro;
    RangedEdit EdGeneralIntro;  // then "起，共1000条"
    forms::CheckBox CkBxExpandGeneral;
    forms::CheckBox CkBxTreasureIntro;
    RangedEdit EdTreasureIntro;  // then "起，共100条"
    forms::CheckBox CkBxExpandTreasure;
    forms::CheckBox CkBxTreasureCGExpand;
    RangedEdit EdTreasureCGExpand;  // then "起，共100张"
    forms::CheckBox CkBxSpecialPhotoExpand;
    // below it
    forms::CheckBox CkBxEndlessGame;
    forms::CheckBox CkBxAvailableYear;
    forms::CheckBox CkBxRemoveSpecial;
    forms::CheckBox CkBxSpecialKidney;
    forms::CheckBox CkBxUseEditedData;
    forms::ComboBox CbBxUseEditedData;
    forms::CheckBox CkBxUseDefaultCName;
    forms::CheckBox CkBxNGContribution;
    RangedEdit EdNGContribution1;  // after the label "血缘"
    RangedEdit EdNGContribution2;  // after the label "非血缘"
    forms::CheckBox CkBxFamousRemark;
    RangedEdit EdFamousRemark;  // after "消息编号", then "起，共1000条"

    // " AI强化 "
    forms::CheckBox CkBxAIAtkAndTrans;
    forms::CheckBox CkBxAIArmyPolicy;
    forms::ComboBox CbBxAIArmyPolicy;
    forms::CheckBox CkBxAILimitSoldierAtk;
    RangedEdit EdAILimitSoldierAtk;
    forms::CheckBox CkBxAILimitSoldierDef;
    RangedEdit EdAILimitSoldierDef;
    forms::CheckBox CkBxAIEatDayAtk;
    RangedEdit EdAIEatDayAtk;
    forms::CheckBox CkBxAIEatDayDef;
    RangedEdit EdAIEatDayDef;
    forms::CheckBox CkBxLeaderAI;  // label "(需在武将编辑器中设定武将AI等级)"
    forms::CheckBox CkBxAISpecialCity;
    forms::CheckBox CkBxAIAbandonPort;
    forms::CheckBox CkBxAIUseReactFeature;
    forms::CheckBox CkBxAINotPointAtPlayer;
    forms::CheckBox CkBxAISearchAndHire;
    forms::CheckBox CkBxAINotReleaseCaptive;
};

}  // namespace rules
