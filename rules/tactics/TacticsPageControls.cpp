#include "rules/tactics/TacticsPageControls.h"

#include "rules/general/GeneralPageControls.h"

#include <cstdio>

namespace rules {

const char *const kArmyVsArmyDefaults[9][9] = {
    {"", "枪", "戟", "弩", "骑", "冲/木", "井栏", "投石", "舰船"},
    {"枪", "1", "0.85", "1", "1.15", "1", "1", "1", "1"},
    {"戟", "1.15", "1", "1", "0.85", "1", "1", "1", "1"},
    {"弩", "1", "1", "1", "1", "0.85", "0.85", "0.85", "1"},
    {"骑", "0.85", "1.15", "1", "1", "1", "1", "1", "1"},
    {"冲/木", "1", "1", "1", "1", "1", "1", "1", "1"},
    {"井栏", "1", "1", "1", "1", "1", "1", "1", "1"},
    {"投石", "1", "1", "1", "1", "1", "1", "1", "1"},
    {"舰船", "1", "1", "1", "1", "1", "0.8", "1", "0.8"},
};

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

std::string twoDigits(int n)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// Tactics 0 to 31, then the form's one empty line.
Rows tacticRows()
{
    static const char *const names[19] = {
        "突刺(枪)", "螺旋突(枪)", "二段突(枪)", "熊手(戟)",   "横扫(戟)",   "旋风(戟)",   "火矢(弩)",
        "贯射(弩)", "乱射(弩)",   "突击(骑)",   "突破(骑)",   "突进(骑)",   "火矢(井栏)", "破碎(冲车)",
        "放射(木兽)", "投石(投石)", "火矢(船)", "猛撞(艨艟)", "投石(斗舰)",
    };
    Rows rows;
    for (int n = 0; n < tactics::kTacticCount; ++n)
        rows.emplace_back(twoDigits(n) + "-" + (n < 19 ? names[n] : "保留"),
                          std::to_string(tactics::kDefaultTacticRate[n]));
    rows.emplace_back("", "");
    return rows;
}

// Terrains 0 to 31; every key ends with a blank.
Rows terrainRows()
{
    static const char *const names[20] = {"草地", "土",   "砂地", "湿地", "毒泉", "森",   "川",
                                          "河",   "海",   "荒地", "主径", "栈道", "渡所", "浅滩",
                                          "岸",   "崖",   "都市", "关所", "港",   "小径"};
    Rows rows;
    for (int n = 0; n < tactics::kTerrainCount; ++n) {
        const std::string number = std::to_string(n);
        const std::string name = n < 20 ? std::string(names[n]) : "地" + number;
        rows.emplace_back(number + "-" + name + " ", std::to_string(tactics::kDefaultFrontWidth[n]));
    }
    return rows;
}

std::vector<std::string> scenItems()
{
    return {"仅战法", "战法和普攻"};
}

}  // namespace

TTacticsPageControls::TTacticsPageControls(forms::Form *f)
    : TSTactics(f, "TSTactics", "战斗"),
      CkBxAtkBHits(f, "CkBxAtkBHits", "自定义各种战法的基本成功率"),
      SpBtnAtkBHitsShow(f, "SpBtnAtkBHitsShow"),
      CkBxAtkHitsPlusLv(f, "CkBxAtkHitsPlusLv", "部队适性修正:"),
      CbBxAtkHitsPlusLv(f, "CbBxAtkHitsPlusLv", defaultLevelNames(), tactics::AtkHitsPlusLvDefault),
      EdAtkHitsPlusLv(f, "EdAtkHitsPlusLv", "5"),
      CkBxAtkHitsToEx(f, "CkBxAtkHitsToEx", "对异常状态部队:"),
      RdBtnAtkHitsToExA(f, "RdBtnAtkHitsToExA", "AtkHitsToEx", "战法必成功", true),
      RdBtnAtkHitsToExB(f, "RdBtnAtkHitsToExB", "AtkHitsToEx", "成功率增加"),
      EdAtkHitsToEx(f, "EdAtkHitsToEx", "10"),
      CkBxAtkHitsPlusAttr(f, "CkBxAtkHitsPlusAttr", "部队"),
      CbBxAtkHitsPlusAttr(f, "CbBxAtkHitsPlusAttr", attributeLetters(), tactics::AtkHitsPlusAttrDefault),
      EdAtkHitsPlusAttrH(f, "EdAtkHitsPlusAttrH", "20"),
      EdAtkHitsPlusAttrL(f, "EdAtkHitsPlusAttrL", "10"),
      CkBxAtkHitsLL(f, "CkBxAtkHitsLL", "战法成功率下限"),
      EdAtkHitsLL(f, "EdAtkHitsLL", "0"),
      CkBxAtkHitsUL(f, "CkBxAtkHitsUL", "战法成功率上限"),
      EdAtkHitsUL(f, "EdAtkHitsUL", "100"),
      CkBxAtkBBurst(f, "CkBxAtkBBurst", "战法基本暴击率"),
      EdAtkBBurst(f, "EdAtkBBurst", "1"),
      CkBxAtkBurstPlus1(f, "CkBxAtkBurstPlus1", "每级适性加暴击率"),
      EdAtkBurstPlus1(f, "EdAtkBurstPlus1", "1"),
      CkBxAtkBurstPlus2(f, "CkBxAtkBurstPlus2", "部队"),
      CbBxAtkBurstPlus2Attr(f, "CbBxAtkBurstPlus2Attr", attributeLetters(), tactics::AtkBurstPlus2AttrDefault),
      EdAtkBurstPlus2Threshold(f, "EdAtkBurstPlus2Threshold", "60"),
      EdAtkBurstPlus2Mul(f, "EdAtkBurstPlus2Mul", "5"),
      CkBxAtkBurstPlus3(f, "CkBxAtkBurstPlus3", "武将关系修正:"),
      EdAtkBurstPlus3QM(f, "EdAtkBurstPlus3QM", "2"),
      EdAtkBurstPlus3ZJ(f, "EdAtkBurstPlus3ZJ", "4"),
      EdAtkBurstPlus3YW(f, "EdAtkBurstPlus3YW", "5"),
      CkBxAtkBurstPlus4(f, "CkBxAtkBurstPlus4", "部队士气增加暴击率:"),
      EdAtkBurstPlus4Threshold(f, "EdAtkBurstPlus4Threshold", "80"),
      EdAtkBurstPlus4Mul(f, "EdAtkBurstPlus4Mul", "0"),
      CkBxNewDamageRule(f, "CkBxNewDamageRule", "启用新伤害公式:"),
      EdGlobalDamageRatio(f, "EdGlobalDamageRatio", "20"),
      EdGlobalDamageSlope(f, "EdGlobalDamageSlope", "100"),
      EdGlobalDamageFloor(f, "EdGlobalDamageFloor", "50"),
      EdNormalAtk(f, "EdNormalAtk", "0"),
      SpBtnBattleFrontWidthShow(f, "SpBtnBattleFrontWidthShow"),
      EdRangeDamageReduce(f, "EdRangeDamageReduce", "20"),
      CkBxBurstDamage(f, "CkBxBurstDamage", "暴击伤害加成:"),
      EdBurstDamage2Army(f, "EdBurstDamage2Army", "15"),
      EdBurstDamage2Arch(f, "EdBurstDamage2Arch", "15"),
      CkBxDamagePlus(f, "CkBxDamagePlus", "武将"),
      CbBxDamagePlusAttr(f, "CbBxDamagePlusAttr", attributeLetters(), tactics::DamagePlusAttrDefault),
      EdDamagePlusThreshold(f, "EdDamagePlusThreshold", "70"),
      EdDamagePlusMul(f, "EdDamagePlusMul", "50"),
      CbBxDamagePlusScen(f, "CbBxDamagePlusScen", scenItems(), tactics::DamagePlusScenDefault),
      CbBxDamagePlusFilter(f, "CbBxDamagePlusFilter", {"所有武将", "仅主将", "仅副将"},
                           tactics::DamagePlusFilterDefault),
      CkBxExerPlus(f, "CkBxExerPlus", "锻炼XX兵伤害加成"),
      EdExerPlus(f, "EdExerPlus", "10"),
      CkBxElitePlus(f, "CkBxElitePlus", "精锐XX兵伤害加成"),
      EdElitePlus(f, "EdElitePlus", "15"),
      CkBxSLadderPlus(f, "CkBxSLadderPlus", "云梯对据点伤害加成:"),
      EdSLadderPlusNormal(f, "EdSLadderPlusNormal", "40"),
      EdSLadderPlusWeapon(f, "EdSLadderPlusWeapon", "20"),
      CkBxReflectDamage(f, "CkBxReflectDamage", "所受反伤倍率:"),
      EdReflectDamage2Tactis(f, "EdReflectDamage2Tactis", "40"),
      EdReflectDamage2Normal(f, "EdReflectDamage2Normal", "90"),
      CkBxCoAtk(f, "CkBxCoAtk", "一齐攻击伤害倍率"),
      EdCoAtk(f, "EdCoAtk", "100"),
      CkBxHardDec(f, "CkBxHardDec", "超级玩家伤害衰减"),
      EdHardDec(f, "EdHardDec", "25"),
      CkBxArmyVsArmy(f, "CkBxArmyVsArmy", "自定义兵种相克"),
      CbBxArmyVsArmyScen(f, "CbBxArmyVsArmyScen", scenItems(), tactics::ArmyVsArmyScenDefault),
      SpBtnArmyVsArmyShow(f, "SpBtnArmyVsArmyShow"),
      CkBxCaptureNoHalf(f, "CkBxCaptureNoHalf", "超级难度玩家捕获率不减半"),
      CkBxCaptureBase(f, "CkBxCaptureBase", "基本捕获概率"),
      EdCaptureBase(f, "EdCaptureBase", "0"),
      CkBxHelpAttack(f, "CkBxHelpAttack", "辅助攻击概率:"),
      EdHelpAttackQM(f, "EdHelpAttackQM", "30"),
      EdHelpAttackZJ(f, "EdHelpAttackZJ", "50"),
      EdHelpAttackYZ(f, "EdHelpAttackYZ", "20"),
      CkBxHelpAttackNoHalf(f, "CkBxHelpAttackNoHalf", "辅助攻击伤害不减半"),
      CkBxHelpAttackNoBase(f, "CkBxHelpAttackNoBase", "辅助攻击伤害无下限"),
      PCSpecialEffect(f, "PCSpecialEffect"),
      TS1(f, "TS1", "枪兵"),
      TS2(f, "TS2", "戟兵"),
      TS3(f, "TS3", "弩兵"),
      TS4(f, "TS4", "骑兵"),
      TS5(f, "TS5", "攻具"),
      TS6(f, "TS6", "水军"),
      PnlAtkBHits(f, "PnlAtkBHits", "自定义战法基本成功率"),
      VLEAtkBHits(f, "VLEAtkBHits", "战法", "成功率", tacticRows()),
      SpBtnAtkBHitsClose(f, "SpBtnAtkBHitsClose"),
      PnlBattleFrontWidth(f, "PnlBattleFrontWidth", "自定义地形战线宽度"),
      VLEBattleFrontWidth(f, "VLEBattleFrontWidth", "地形", "战线宽度", terrainRows()),
      SpBtnBattleFrontWidthClose(f, "SpBtnBattleFrontWidthClose"),
      PnlArmyVsArmy(f, "PnlArmyVsArmy", "自定义兵种相克参数"),
      GridArmyVsArmy(f, "GridArmyVsArmy", 9, 9, 1, 1),
      SpBtnArmyVsArmyClose(f, "SpBtnArmyVsArmyClose")
{
    SpBtnAtkBHitsShow.setCaption("战法成功率");
    SpBtnBattleFrontWidthShow.setCaption("战线宽度");
    SpBtnArmyVsArmyShow.setCaption("兵种相克参数");
    for (forms::SpeedButton *close : {&SpBtnAtkBHitsClose, &SpBtnBattleFrontWidthClose, &SpBtnArmyVsArmyClose})
        close->setCaption("×");
    for (forms::Panel *panel : {&PnlAtkBHits, &PnlBattleFrontWidth, &PnlArmyVsArmy})
        panel->setVisible(false);
    for (forms::TabSheet *sheet : {&TS1, &TS2, &TS3, &TS4, &TS5, &TS6})
        PCSpecialEffect.addPage(sheet);

    // Hints and most widths as the form has them. Three hints name another
    // range than the one the apply accepts; they are the form's own texts.
    struct Field {
        forms::Edit *edit;
        int maxLength;
        std::string hint;
    };
    const Field fields[] = {
        {&EdAtkHitsPlusLv, 2, RangeHint(tactics::AtkHitsPlusLv)},
        {&EdAtkHitsToEx, 3, RangeHint(tactics::AtkHitsToEx)},
        {&EdAtkHitsPlusAttrH, 3, "范围：1-100"},
        {&EdAtkHitsPlusAttrL, 3, "范围：1-100"},
        {&EdAtkHitsLL, 3, RangeHint(tactics::AtkHitsLL)},
        {&EdAtkHitsUL, 3, RangeHint(tactics::AtkHitsUL)},
        {&EdAtkBBurst, 3, RangeHint(tactics::AtkBBurst)},
        {&EdAtkBurstPlus1, 2, RangeHint(tactics::AtkBurstPlus1)},
        {&EdAtkBurstPlus2Threshold, 3, RangeHint(tactics::AtkBurstPlus2Threshold)},
        {&EdAtkBurstPlus2Mul, 3, RangeHint(tactics::AtkBurstPlus2Mul)},
        {&EdAtkBurstPlus3QM, 3, RangeHint(tactics::AtkBurstPlus3QM)},
        {&EdAtkBurstPlus3ZJ, 3, RangeHint(tactics::AtkBurstPlus3ZJ)},
        {&EdAtkBurstPlus3YW, 3, RangeHint(tactics::AtkBurstPlus3YW)},
        {&EdAtkBurstPlus4Threshold, 3, RangeHint(tactics::AtkBurstPlus4Threshold)},
        {&EdAtkBurstPlus4Mul, 3, RangeHint(tactics::AtkBurstPlus4Mul)},
        {&EdGlobalDamageRatio, 4, RangeHint(tactics::GlobalDamageRatio)},
        {&EdGlobalDamageSlope, 4, RangeHint(tactics::GlobalDamageSlope)},
        {&EdGlobalDamageFloor, 3, RangeHint(tactics::GlobalDamageFloor)},
        {&EdNormalAtk, 3, RangeHint(tactics::NormalAtk)},
        {&EdRangeDamageReduce, 2, RangeHint(tactics::RangeDamageReduce)},
        {&EdBurstDamage2Army, 3, RangeHint(tactics::BurstDamage2Army)},
        {&EdBurstDamage2Arch, 3, RangeHint(tactics::BurstDamage2Arch)},
        {&EdDamagePlusThreshold, 3, RangeHint(tactics::DamagePlusThreshold)},
        {&EdDamagePlusMul, 3, RangeHint(tactics::DamagePlusMul)},
        {&EdExerPlus, 3, RangeHint(tactics::ExerPlus)},
        {&EdElitePlus, 3, RangeHint(tactics::ElitePlus)},
        {&EdSLadderPlusNormal, 3, RangeHint(tactics::SLadderPlusNormal)},
        {&EdSLadderPlusWeapon, 3, RangeHint(tactics::SLadderPlusWeapon)},
        {&EdReflectDamage2Tactis, 3, RangeHint(tactics::ReflectDamage2Tactis)},
        {&EdReflectDamage2Normal, 3, "范围：0-100"},
        {&EdCoAtk, 3, RangeHint(tactics::CoAtk)},
        {&EdHardDec, 3, RangeHint(tactics::HardDec)},
        {&EdCaptureBase, 3, RangeHint(tactics::CaptureBase)},
        {&EdHelpAttackQM, 3, RangeHint(tactics::HelpAttackQM)},
        {&EdHelpAttackZJ, 3, RangeHint(tactics::HelpAttackZJ)},
        {&EdHelpAttackYZ, 3, RangeHint(tactics::HelpAttackYZ)},
    };
    for (const Field &field : fields) {
        field.edit->setMaxLength(field.maxLength);
        field.edit->setHint(field.hint);
    }
    VLEAtkBHits.setHint(RangeHint(tactics::AtkBHits));
    VLEBattleFrontWidth.setHint(RangeHint(tactics::BattleFrontWidth));
}

std::vector<forms::Edit *> TTacticsPageControls::tacticsDigitEdits()
{
    return {&EdBurstDamage2Army,  &EdDamagePlusThreshold,    &EdDamagePlusMul,          &EdHardDec,
            &EdReflectDamage2Tactis, &EdCoAtk,               &EdSLadderPlusWeapon,      &EdElitePlus,
            &EdSLadderPlusNormal, &EdExerPlus,               &EdBurstDamage2Arch,       &EdReflectDamage2Normal,
            &EdAtkBurstPlus2Threshold, &EdAtkBurstPlus2Mul,  &EdAtkBBurst,              &EdAtkBurstPlus1,
            &EdAtkBurstPlus4Threshold, &EdAtkBurstPlus4Mul,  &EdAtkHitsPlusLv,          &EdAtkHitsPlusAttrH,
            &EdAtkHitsPlusAttrL,  &EdAtkHitsLL,              &EdAtkHitsUL,              &EdRangeDamageReduce,
            &EdGlobalDamageSlope, &EdGlobalDamageRatio,      &EdNormalAtk,              &EdGlobalDamageFloor};
}

}  // namespace rules
