// Controls of the field-building and aura page (TSShelter).
//
// The page's groups, as the window shows them:
//   " 工事建设规则 "    build speed, build limit, spacing between buildings
//   " 攻击性工事规则 "  attack damage and range of the towers
//   " 防御性工事规则 "  counter damage, damage reduction and supply saving
//                       of the camps and obstacles
//   " 辅助性工事规则 "  drum tower, music tower, stone-sentinel maze
//   " 基础光环 "        the base aura (GroupBox49)
//   " 附加光环 "        the six extra auras (GroupBox50); CkBxGHBase enables
//                       GroupBox50 and CkBxGH1 … CkBxGH6
// Every check box is unchecked in the form; every numeric field holds its
// range and form default (rules/FieldRange.h) and takes digits only. The
// colour panels show an aura's colour and its text "#BBGGRR"; a click opens
// the colour dialog. The morale/command pair of the sixth extra aura
// (SpBtnMorale, SpBtnCommand) are the army page's controls, shown in
// GroupBox50.
#pragma once

#include "forms/Controls.h"
#include "rules/FieldRange.h"

#include <array>
#include <string>

namespace rules {

struct TShelterPageControls {
    explicit TShelterPageControls(forms::Form *f);

    forms::TabSheet TSShelter;

    // " 工事建设规则 "
    forms::CheckBox CkBxBuildSpeed;
    RangedEdit EdBuildSpeed;  // followed by "%"
    forms::CheckBox CkBxBuildLimit;
    RangedEdit EdBuildLimitFix;
    forms::CheckBox CkBxCancelDistance;

    // " 攻击性工事规则 " (columns 箭楼, 连弩, 投石)
    forms::CheckBox CkBxBuildingADamage;
    RangedEdit EdJLADamage;
    RangedEdit EdLNADamage;
    RangedEdit EdTSADamage;
    forms::CheckBox CkBxBuildingARange;
    RangedEdit EdJLARange;
    RangedEdit EdLNARange;
    RangedEdit EdTSARange;

    // " 防御性工事规则 " (columns 阵, 砦, 城塞; the obstacles 土垒, 石墙)
    forms::CheckBox CkBxBuildingCDamage;
    RangedEdit EdZHCDamage;
    RangedEdit EdZICDamage;
    RangedEdit EdCSCDamage;
    forms::CheckBox CkBxCampArmyDefend;
    RangedEdit EdArmyDefCamp1;
    RangedEdit EdArmyDefCamp2;
    RangedEdit EdArmyDefCamp3;
    forms::CheckBox CkBxCampArmyDining;
    RangedEdit EdArmyDineCamp1;
    RangedEdit EdArmyDineCamp2;
    RangedEdit EdArmyDineCamp3;
    forms::CheckBox CkBxCampArchDefend;
    RangedEdit EdArchDefCamp1;
    RangedEdit EdArchDefCamp2;
    RangedEdit EdArchDefCamp3;
    forms::CheckBox CkBxWallArchDefend;
    RangedEdit EdArchDefEarth;
    RangedEdit EdArchDefStone;

    // " 辅助性工事规则 "
    forms::CheckBox CkBxBuildingTG;
    RangedEdit EdBuildingTGRange;
    forms::ComboBox CbBxBuildingTGAttack;  // "10%" in the form
    RangedEdit EdBuildingTGEffect;         // followed by "%"
    forms::CheckBox CkBxBuildingJY;
    RangedEdit EdBuildingJYRange;
    RangedEdit EdBuildingJYEffect;
    forms::CheckBox CkBxBuildingSBRange;
    RangedEdit EdBuildingSBRange;
    forms::CheckBox CkBxBuildingSBProb;
    RangedEdit EdBuildingSBProb;  // followed by "%"
    forms::CheckBox CkBxBuildingSBEffect;
    forms::ComboBox CbBxBuildingSBEffect;  // the seven troop statuses, "混乱" in the form
    forms::CheckBox CkBxBuildingSBEffectMax;
    RangedEdit EdBuildingSBEffectMax;

    // " 基础光环 "
    forms::CheckBox CkBxGHBase;      // enables GroupBox50 and CkBxGH1 … CkBxGH6
    forms::ComboBox CbBxGHBaseProp;  // "统率" in the form
    RangedEdit EdGHRange;
    RangedEdit EdGHThreshold1;
    RangedEdit EdGHThreshold2;
    RangedEdit EdGHThreshold3;
    RangedEdit EdGHBaseMul;
    RangedEdit EdGHBaseMin;
    RangedEdit EdGHBaseMax;
    forms::Panel PnlGHBaseColor;

    // " 附加光环 ": the group box (enabled with the base aura) and the six
    // extra auras 战法暴击率, 暴击伤害, 计策成功率, 计策识破率, 辅助攻击, 气力回复.
    forms::Panel GroupBox50;
    forms::CheckBox CkBxGH1, CkBxGH2, CkBxGH3, CkBxGH4, CkBxGH5, CkBxGH6;
    forms::ComboBox CbBxGH1Prop, CbBxGH2Prop, CbBxGH3Prop, CbBxGH4Prop, CbBxGH5Prop, CbBxGH6Prop;
    RangedEdit EdGH1Threshold, EdGH2Threshold, EdGH3Threshold, EdGH4Threshold, EdGH5Threshold, EdGH6Threshold;
    RangedEdit EdGH1Mul, EdGH2Mul, EdGH3Mul, EdGH4Mul, EdGH5Mul, EdGH6Mul;
    RangedEdit EdGH1Min, EdGH2Min, EdGH3Min, EdGH4Min, EdGH5Min, EdGH6Min;
    RangedEdit EdGH1Max, EdGH2Max, EdGH3Max, EdGH4Max, EdGH5Max, EdGH6Max;
    forms::Panel PnlGH1Color, PnlGH2Color, PnlGH3Color, PnlGH4Color, PnlGH5Color, PnlGH6Color;

    // The controls of extra aura n (1 … 6), in one place.
    struct ExtraAura {
        forms::CheckBox &box;
        forms::ComboBox &prop;
        RangedEdit &threshold, &mul, &min, &max;
        forms::Panel &colour;
    };
    ExtraAura extraAura(int n);
    // The seven colour panels: the base aura's, then those of aura 1 … 6.
    std::array<forms::Panel *, 7> colourPanels();
};

// The colour of a colour text ("#BBGGRR"): characters 2 to 7 as hexadecimal
// digits of either case (the first character is skipped whatever it is;
// fewer digits when the text is shorter; none gives 0), as the toolkit's
// colour value 0x00BBGGRR. Throws common::HexToInt's error for any other
// character among them.
std::uint32_t ColourOfText(const std::string &text);
// The colour text of a toolkit colour: "#" and six upper-case digits.
std::string ColourText(std::uint32_t colour);
// Paints a colour panel: its colour, and black text on a light colour (the
// mean of the three components 128 or more), else white.
void PaintColourPanel(std::uint32_t colour, forms::Panel &panel);

}  // namespace rules
