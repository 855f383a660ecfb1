// Controls of the stratagem and fire page (TSStratagem).
//
// The page's groups:
//   " 计略成功率规则 "   lower and upper success limit, bonus against units in an
//                        abnormal status, two fire-stratagem switches
//   " 计略施放限制规则 " energy cost (VLEStraPoint) and casting range (VLEStraRange)
//                        per stratagem, far-fire range, internal strife against
//                        siege units, statuses that calm lifts (CkLstCalmStatus)
//   " 伏兵规则 "         ambush damage, morale loss, triggered status, terrains
//                        (CkLstStraFBArea)
//   " 火与火陷阱规则 "   fire damage, explosives, fire-trap tables (VLEFDA, VLEFDB),
//                        attenuation, spread, stun, explosion
//   "其它规则 "          falling rock and thunder
// and the six floating table panels. Every check box starts unchecked.
#pragma once

#include "forms/Controls.h"
#include "rules/FieldRange.h"
#include "rules/TablePanels.h"

#include <string>
#include <vector>

namespace rules {

// The troop-status names as the form has them (the army page's status list
// renames the lists that follow it).
inline std::vector<std::string> formStatusNames() { return {"混乱", "伪报", "----", "----", "----", "----", "----"}; }

struct TStratagemPageControls {
    explicit TStratagemPageControls(forms::Form *f);

    forms::TabSheet TSStratagem;

    // " 计略成功率规则 "
    forms::CheckBox CkBxStraHitsLL;
    RangedEdit EdStraHitsLL;
    forms::CheckBox CkBxStraHitsUL;
    RangedEdit EdStraHitsUL;
    forms::CheckBox CkBxStraHitsToEx;
    RangedEdit EdStraHitsToEx;
    forms::CheckBox CkBxStraFireHitsPlus1;
    forms::CheckBox CkBxStraFireHitsPlus2;

    // " 计略施放限制规则 "
    forms::CheckBox CkBxStraPoint;
    forms::SpeedButton SpBtnStraPointShow;
    forms::CheckBox CkBxStraRange;
    forms::SpeedButton SpBtnStraRangeShow;
    forms::CheckBox CkBxFarFireRange;
    RangedEdit EdFarFireRange;
    forms::CheckBox CkBxStraNHNoLimit;
    forms::CheckBox CkBxCalmStatus;
    forms::SpeedButton SpBtnCalmStatus;

    // " 伏兵规则 "
    forms::CheckBox CkBxStraFBDamage;
    RangedEdit EdStraFBDamage;
    forms::CheckBox CkBxStraFBMorale;
    RangedEdit EdStraFBMorale;
    forms::CheckBox CkBxStraFBStatus;
    forms::ComboBox CbBxStraFBStat;  // item i: troop status i + 1
    RangedEdit EdStraFBProb;
    forms::CheckBox CkBxStraFBArea;
    forms::SpeedButton SpBtnStraFBAreaShow;

    // " 火与火陷阱规则 "
    forms::CheckBox CkBxFireBaseDamage;
    RangedEdit EdFireBaseDamageA;
    RangedEdit EdFireBaseDamageB;
    forms::CheckBox CkBxFireTechDamage;
    RangedEdit EdFireTechDamageA;
    RangedEdit EdFireTechDamageB;
    forms::CheckBox CkBxFireTrapDamage;
    forms::SpeedButton SpBtnFDAShow;
    forms::SpeedButton SpBtnFDBShow;
    forms::CheckBox CkBxFireDamageReduce1;
    RangedEdit EdFireDamageReduce1;
    forms::CheckBox CkBxFireDamageReduce2;
    forms::ComboBox CbBxFireDamageReduce2;
    RangedEdit EdFireDamageReduce2;
    forms::CheckBox CkBxHQExtend;
    RangedEdit EdHQExtend1;
    RangedEdit EdHQExtend2;
    RangedEdit EdHQExtend3;
    forms::CheckBox CkBxHZExtend;
    RangedEdit EdHZExtend1;
    RangedEdit EdHZExtend2;
    forms::CheckBox CkBxFireChaos;
    RangedEdit EdFireChaosYHZ;
    RangedEdit EdFireChaosHC;
    forms::CheckBox CkBxFireChaosYHQ;
    forms::CheckBox CkBxFireDeath;
    RangedEdit EdFireDeathNDM;
    RangedEdit EdFireDeathHDM;
    forms::CheckBox CkBxFireInjure;
    RangedEdit EdFireInjure;

    // "其它规则 "
    forms::CheckBox CkBxStoneDamage;
    RangedEdit EdStoneDamageA;
    RangedEdit EdStoneDamageB;
    forms::CheckBox CkBxThunderDamage;
    RangedEdit EdThunderDamageA;
    RangedEdit EdThunderDamageB;

    // Floating table panels (hidden in the form).
    forms::Panel PnlStraRange;
    RangedValueList VLEStraRange;  // rows 1-9: stratagems 0 to 8
    forms::SpeedButton SpBtnStraRangeClose;
    forms::Panel PnlStraPoint;
    RangedValueList VLEStraPoint;  // rows 1-9: stratagems 0 to 8
    forms::SpeedButton SpBtnStraPointClose;
    forms::Panel PnlCalmStatus;
    forms::CheckListBox CkLstCalmStatus;  // item i: troop status i + 1
    forms::SpeedButton SpBtnCalmStatusClose;
    forms::Panel PnlStraFBArea;
    forms::CheckListBox CkLstStraFBArea;  // item i: terrain type i
    forms::SpeedButton SpBtnStraFBAreaClose;
    forms::Panel PnlFDA;
    RangedValueList VLEFDA;  // rows 1-7: fire-trap types 0 to 6
    forms::SpeedButton SpBtnFDAClose;
    forms::Panel PnlFDB;
    RangedValueList VLEFDB;  // rows 1-7: fire-trap types 0 to 6
    forms::SpeedButton SpBtnFDBClose;

    // The page's floating table panels, one group.
    std::vector<TablePanel> stratagemTablePanels()
    {
        return {{&PnlStraRange, &SpBtnStraRangeShow, &SpBtnStraRangeClose, &VLEStraRange},
                {&PnlStraPoint, &SpBtnStraPointShow, &SpBtnStraPointClose, &VLEStraPoint},
                {&PnlCalmStatus, &SpBtnCalmStatus, &SpBtnCalmStatusClose, &CkLstCalmStatus},
                {&PnlStraFBArea, &SpBtnStraFBAreaShow, &SpBtnStraFBAreaClose, &CkLstStraFBArea},
                {&PnlFDA, &SpBtnFDAShow, &SpBtnFDAClose, &VLEFDA},
                {&PnlFDB, &SpBtnFDBShow, &SpBtnFDBClose, &VLEFDB}};
    }
};

}  // namespace rules
