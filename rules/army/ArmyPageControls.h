// Controls of the army page (TSArmy): what a unit may carry, what it eats,
// the supply line, the split of the game's energy into morale and command,
// the command and morale rules.
//
// The page's groups, in the order the applier writes them:
//   " 部队容量规则 "  minimum troops, army reform, what combat units and
//                     transports may carry
//   " 部队耗粮规则 "  food per soldier, in a base, of horses, transports, and
//                     the supply line (CkBxLogistic)
//   " 部队气力规则 "  the morale/command split, the command label, limit,
//                     set-out and recovery rules, the morale label, limits,
//                     gains and losses (the landform set in PnlMoraleDecArea)
//   (the unit ability formulas, the build and movement rules with their
//   panel table VLEMovePlus, and the troop-status list " 部队状态 " follow
//   these groups and are the page's second half)
// and the two floating table panels PnlMovePlus and PnlMoraleDecArea.
// Every check box is unchecked in the form.
#pragma once

#include "forms/Controls.h"
#include "rules/FieldRange.h"
#include "rules/TablePanels.h"

#include <string>
#include <vector>

namespace rules {

// The items of the attribute combo boxes: a general's five attributes.
inline std::vector<std::string> attributeItems() { return {"统", "武", "智", "政", "魅"}; }

// The rows of the movement table: the seven technologies and the movement
// each adds, as the window starts.
inline std::vector<std::pair<std::string, int>> movePlusRows()
{
    return {{"木牛流马(运输)", 3}, {"强化车轴(兵器)", 4}, {"出产良马(骑兵)", 4}, {"精锐枪兵(枪兵)", 6},
            {"精锐戟兵(戟兵)", 6}, {"精锐弩兵(弩兵)", 6}, {"精锐骑兵(骑兵)", 2}};
}

// The label texts of the page, as the window starts: the form defaults of the
// two label edits; the morale label is also what the applier writes while
// its box is off.
inline constexpr const char *CommandTextDefault = "战力";
inline constexpr const char *MoraleTextDefault = "士气";

// The pair's text colours (0x00BBGGRR): the button that is down is black.
inline constexpr std::uint32_t ToggleDownColor = 0x00000000;
inline constexpr std::uint32_t ToggleUpColor = 0x00808080;

struct TArmyPageControls {
    explicit TArmyPageControls(forms::Form *f);

    forms::TabSheet TSArmy;

    // " 部队容量规则 "
    forms::CheckBox CkBxArmyMandatory;
    RangedEdit EdArmyMandatory;
    forms::CheckBox CkBxArmyInnovation;
    RangedEdit EdArmyInnovation;
    forms::CheckBox CkBxAMLimit;
    RangedEdit EdAMLimit;
    forms::CheckBox CkBxARLimit;
    RangedEdit EdARLimit;
    forms::CheckBox CkBxTMLimit;
    RangedEdit EdTMLimit;
    forms::CheckBox CkBxTRLimit;
    RangedEdit EdTRLimit;
    forms::CheckBox CkBxTSLimit;
    RangedEdit EdTSLimit;
    forms::CheckBox CkBxTEqLimit;
    RangedEdit EdTEqLimit;

    // " 部队耗粮规则 "
    forms::CheckBox CkBxSoldierEat;
    RangedEdit EdSoldierEat;
    forms::CheckBox CkBxFortEatRate;
    RangedEdit EdFortEatRate;
    forms::CheckBox CkBxHorseEatRate;
    RangedEdit EdHorseEatRate;
    forms::CheckBox CkBxTransmitEatNoHalf;
    forms::CheckBox CkBxLogistic;
    RangedEdit EdLogisticRange;
    RangedEdit EdLogisticRemain;
    RangedEdit EdLogisticRate;

    // " 部队气力规则 "
    forms::CheckBox CkBxMoraleAndCommand;  // enables SpBtnCommand
    forms::CheckBox CkBxCommandText;
    forms::Edit EdCommandText;
    forms::CheckBox CkBxCommandLimit;
    RangedEdit EdCommandLimit;
    forms::CheckBox CkBxCommandInitial;
    RangedEdit EdCommandInitial;
    RangedEdit EdCommandInitialT;
    RangedEdit EdCommandInitialB;
    RangedEdit EdCommandInitialM;
    forms::ComboBox CbBxCommandInitialAttr;
    forms::CheckBox CkBxCommandRecover;
    RangedEdit EdCommandRecover;
    forms::ComboBox CbBxCommandRecoverAttr;
    forms::CheckBox CkBxMoraleText;
    forms::Edit EdMoraleText;
    forms::CheckBox CkBxMoraleLimit;
    RangedEdit EdMoraleLimit;
    RangedEdit EdMoraleLimitT;
    forms::CheckBox CkBxMoraleInc;
    RangedEdit EdMoraleIncA;
    RangedEdit EdMoraleIncB;
    RangedEdit EdMoraleIncD;
    forms::CheckBox CkBxMoraleDecTurn;
    RangedEdit EdMoraleDecTurnRate;
    RangedEdit EdMoraleDecTurnBegin;
    RangedEdit EdMoraleDecTurnLimit;
    forms::CheckBox CkBxMoraleDecSeason;
    RangedEdit EdMoraleDecWinter;
    RangedEdit EdMoraleDecWinterY;
    RangedEdit EdMoraleDecSummer;
    RangedEdit EdMoraleDecSummerY;
    forms::CheckBox CkBxMoraleDecLandform;
    RangedEdit EdMoraleDecInFire;
    RangedEdit EdMoraleDecLandform;
    forms::SpeedButton SpBtnMoraleDecAreaShow;
    forms::CheckBox CkBxMoraleDecLogistic;
    RangedEdit EdMoraleDecNoFood;
    RangedEdit EdMoraleDecNoLogistic;

    // The morale/command pair of the sixth extra aura (group 1, exactly one
    // down): what that aura restores. The field-building page shows it in its
    // aura group; CkBxMoraleAndCommand enables SpBtnCommand (the window starts
    // with it enabled). The button that is down has black text, the other grey.
    forms::SpeedButton SpBtnMorale;
    forms::SpeedButton SpBtnCommand;

    // (the second half of the page: ability formulas, build and movement
    // with SpBtnMovePlusShow, the troop-status list)
    forms::SpeedButton SpBtnMovePlusShow;

    // Floating table panels (hidden in the form); a panel's caption is the
    // caption of its title bar.
    forms::Panel PnlMovePlus;
    RangedValueList VLEMovePlus;  // rows 1-7: the seven technologies
    forms::SpeedButton SpBtnMovePlusClose;
    forms::Panel PnlMoraleDecArea;
    forms::CheckListBox CkLstMoraleDecArea;  // the landform set, 20 terrains
    forms::SpeedButton SpBtnMoraleDecAreaClose;

    // The floating table panels, one group: opening one hides the other.
    std::vector<TablePanel> armyTablePanels()
    {
        return {{&PnlMovePlus, &SpBtnMovePlusShow, &SpBtnMovePlusClose, &VLEMovePlus},
                {&PnlMoraleDecArea, &SpBtnMoraleDecAreaShow, &SpBtnMoraleDecAreaClose, &CkLstMoraleDecArea}};
    }
};

}  // namespace rules
