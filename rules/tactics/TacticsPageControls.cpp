/*
 * Builds the page of controls for battle rules and gives it its starting state. The file-local
 * helpers return the texts and default rows, and the constructor's initialiser list passes them to
 * the drop-downs and value tables while it creates each control with its start value and accepted
 * range. The constructor body then works on finished members: it captions buttons, hides the table
 * panels, attaches the sub-pages, and sets text widths and hints. Order matters there, since a
 * later width setting replaces an earlier one. The army matchup defaults form a separate constant
 * table that the constructor does not read.
 */
#include "rules/tactics/TacticsPageControls.h"

#include "rules/KeyFilters.h"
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

using Rows = std::vector<std::pair<std::string, int>>;

// The status lists as the form has them (the status list renames them).
std::vector<std::string> statusItems() { return {"混乱", "伪报", "----", "----", "----", "----", "----"}; }

// Shared by the charge bonus and the act-again drop-downs, which both start at index 0, "无". The
// position in this list is the selected index, so inserting or reordering entries changes what an
// index means in both controls.
std::vector<std::string> techItems() { return {"无", "锻炼骑兵", "出产良马", "骑射", "精锐骑兵"}; }

// Pads with a leading zero to at least two digits: 7 gives "07" and 31 gives "31". Two is a
// minimum and not a limit, so 123 would stay "123". The tactic rows pass only 0 to 31, which keeps
// all their number prefixes the same length.
std::string twoDigits(int n)
{
    // Room for seven characters and the terminating zero, more than enough for the two digits
    // needed here.
    char text[8];
    // The size argument bounds the write, so a number with more than seven characters would be cut
    // short instead of running past the buffer. The result is always terminated, which the
    // conversion to std::string on return relies on.
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// Tactics 0 to 31 with their base success rates.
Rows tacticRows()
{
    // The position in this array is the tactic number, so entries must not be moved or removed:
    // 火矢(弩) is tactic 6 because it stands seventh. Similar names stay distinct through the suffix
    // in brackets, as with the three 火矢 entries. The array length, 19, is repeated as the limit in
    // the loop below, and the two must change together.
    static const std::pair<const char *, int> named[19] = {
        {"突刺(枪)", 70},    {"螺旋突(枪)", 70}, {"二段突(枪)", 60},  {"熊手(戟)", 70},    {"横扫(戟)", 70},
        {"旋风(戟)", 65},    {"火矢(弩)", 75},   {"贯射(弩)", 70},    {"乱射(弩)", 65},    {"突击(骑)", 70},
        {"突破(骑)", 65},    {"突进(骑)", 60},   {"火矢(井栏)", 100}, {"破碎(冲车)", 100}, {"放射(木兽)", 100},
        {"投石(投石)", 100}, {"火矢(船)", 100},  {"猛撞(艨艟)", 65},  {"投石(斗舰)", 100},
    };
    // Built anew on each call and returned by value, so a caller may change its rows without
    // touching the defaults.
    Rows rows;
    // Both conditionals test n before reading the array, so nothing past index 18 is touched.
    // Tactic 0 becomes "00-突刺(枪)" with 70, and tactic 19 becomes "19-保留" with 0. The unnamed slots
    // stay in the table so that a row's position still equals its tactic number, and the number
    // prefix keeps their keys distinct although the name is the same.
    for (int n = 0; n < 32; ++n)
        rows.emplace_back(twoDigits(n) + "-" + (n < 19 ? named[n].first : "保留"), n < 19 ? named[n].second : 0);
    return rows;
}

// Terrains 0 to 31 with their front widths; every key ends with a blank.
Rows terrainRows()
{
    // As with the tactics, the position is the terrain number: 栈道 is terrain 11 with width 1000.
    // The 20 entries here must agree with the limit of 20 tested twice in the loop below.
    static const std::pair<const char *, int> named[20] = {
        {"草地", 4000}, {"土", 4000}, {"砂地", 4000}, {"湿地", 3000}, {"毒泉", 3000}, {"森", 3000},   {"川", 3000},
        {"河", 4000},   {"海", 4000}, {"荒地", 4000}, {"主径", 4000}, {"栈道", 1000}, {"渡所", 3000}, {"浅滩", 3000},
        {"岸", 3000},   {"崖", 1000}, {"都市", 4000}, {"关所", 4000}, {"港", 4000},   {"小径", 2000},
    };
    // Rows are appended in ascending terrain number, so row index and terrain number are equal in
    // the result.
    Rows rows;
    // Runs over all 32 slots, not just the 20 named ones, so the last 12 also get an editable row.
    for (int n = 0; n < 32; ++n) {
        // Unlike the tactic keys, these numbers are not padded: terrain 5 starts with "5-", not
        // "05-". Code that takes the number from a key has to read up to the dash and not a fixed
        // two characters.
        const std::string number = std::to_string(n);
        // Terrains 20 to 31 have no name in the array and get one made from their number, so
        // terrain 20 is called "地20".
        const std::string name = n < 20 ? std::string(named[n].first) : "地" + number;
        // Terrain 0 gives "0-草地 " with 4000, and terrain 20 gives "20-地20 " with 4000. The
        // trailing blank is part of the key, so an exact comparison must include it. The fallback
        // is 4000 and not 0 because the table accepts widths from 1 to 25000 only.
        rows.emplace_back(number + "-" + name + " ", n < 20 ? named[n].second : 4000);
    }
    return rows;
}

// Used by both the damage bonus and the army matchup drop-downs, each starting at index 0. A
// change to the order or number of entries affects both.
std::vector<std::string> scenItems() { return {"仅战法", "战法和普攻"}; }

}  // namespace

// Members are built in the order the class declares them, whatever the order of this list, so an
// initialiser must not depend on a control declared later. Each control's string repeats its
// member name. A number box takes its start value, then the lowest and highest accepted value with
// the message for a bad entry: EdAtkHitsPlusLv starts at 5 and accepts 0 to 20. Each start value
// lies inside its own range, and a changed default or limit should keep that true. Radio buttons
// that exclude each other share a group string, and one in each group is created with true as the
// preselected choice.
TTacticsPageControls::TTacticsPageControls(forms::Form *f)
    : TSTactics(f, "TSTactics", "战斗"),
      CkBxAtkBHits(f, "CkBxAtkBHits", "自定义各种战法的基本成功率"),
      SpBtnAtkBHitsShow(f, "SpBtnAtkBHitsShow"),
      CkBxAtkHitsPlusLv(f, "CkBxAtkHitsPlusLv", "部队适性修正:"),
      CbBxAtkHitsPlusLv(f, "CbBxAtkHitsPlusLv", defaultLevelNames(), 1),  // game level 1 ("Ｂ")
      EdAtkHitsPlusLv(f, "EdAtkHitsPlusLv", 5, {0, 20, "请正确填写每级适性提升战法成功率【0～20】!"}),
      CkBxAtkHitsToEx(f, "CkBxAtkHitsToEx", "对异常状态部队:"),
      RdBtnAtkHitsToExA(f, "RdBtnAtkHitsToExA", "AtkHitsToEx", "战法必成功", true),
      RdBtnAtkHitsToExB(f, "RdBtnAtkHitsToExB", "AtkHitsToEx", "成功率增加"),
      EdAtkHitsToEx(f, "EdAtkHitsToEx", 10, {0, 100, "请正确填写异常状态部队增加战法成功率【0～100】!"},
                    NumbersOnlyKeyFilter),
      CkBxAtkHitsPlusAttr(f, "CkBxAtkHitsPlusAttr", "部队"),
      CbBxAtkHitsPlusAttr(f, "CbBxAtkHitsPlusAttr", attributeLetters(), 0),  // "统"
      EdAtkHitsPlusAttrH(f, "EdAtkHitsPlusAttrH", 20,
                         {0, 100, "请正确填写属性较高时，属性差对对战法成功率的加成比例【0～100】!"}),
      EdAtkHitsPlusAttrL(f, "EdAtkHitsPlusAttrL", 10,
                         {0, 100, "请正确填写属性较低时，属性差对战法成功率的衰减比例【0～100】!"}),
      CkBxAtkHitsLL(f, "CkBxAtkHitsLL", "战法成功率下限"),
      EdAtkHitsLL(f, "EdAtkHitsLL", 0, {0, 100, "请正确填写战法成功率下限【0～100】!"}),
      CkBxAtkHitsUL(f, "CkBxAtkHitsUL", "战法成功率上限"),
      EdAtkHitsUL(f, "EdAtkHitsUL", 100, {0, 100, "请正确填写战法成功率上限【0～100】!"}),
      CkBxAtkBBurst(f, "CkBxAtkBBurst", "战法基本暴击率"),
      EdAtkBBurst(f, "EdAtkBBurst", 1, {0, 100, "请正确填写基本暴击率【0～100】!"}),
      CkBxAtkBurstPlus1(f, "CkBxAtkBurstPlus1", "每级适性加暴击率"),
      EdAtkBurstPlus1(f, "EdAtkBurstPlus1", 1, {0, 10, "请正确填写每级兵科适性所增加的暴击率【0～10】!"}),
      CkBxAtkBurstPlus2(f, "CkBxAtkBurstPlus2", "部队"),
      CbBxAtkBurstPlus2Attr(f, "CbBxAtkBurstPlus2Attr", attributeLetters(), 1),  // "武"
      EdAtkBurstPlus2Threshold(f, "EdAtkBurstPlus2Threshold", 60,
                               {0, 250, "请正确填写部队属性对暴击率加成阈值【0～250】!"}),
      EdAtkBurstPlus2Mul(f, "EdAtkBurstPlus2Mul", 5, {0, 100, "请正确填写部队属性对暴击率的加成比例【0～100】!"}),
      CkBxAtkBurstPlus3(f, "CkBxAtkBurstPlus3", "武将关系修正:"),
      EdAtkBurstPlus3QM(f, "EdAtkBurstPlus3QM", 2, {0, 100, "请正确填写副将亲爱主将所增加的暴击率【0～100】!"},
                        NumbersOnlyKeyFilter),
      EdAtkBurstPlus3ZJ(f, "EdAtkBurstPlus3ZJ", 4, {0, 100, "请正确填写主将与副将仲介所增加的暴击率【0～100】!"},
                        NumbersOnlyKeyFilter),
      EdAtkBurstPlus3YW(f, "EdAtkBurstPlus3YW", 5, {0, 100, "请正确填写副将厌恶主将所减少的暴击率【0～100】!"},
                        NumbersOnlyKeyFilter),
      CkBxAtkBurstPlus4(f, "CkBxAtkBurstPlus4", "部队士气增加暴击率:"),
      EdAtkBurstPlus4Threshold(f, "EdAtkBurstPlus4Threshold", 80,
                               {0, 120, "请正确填写部队气力对暴击率加成阈值【0～120】!"}),
      EdAtkBurstPlus4Mul(f, "EdAtkBurstPlus4Mul", 0, {0, 100, "请正确填写部队气力对暴击率的加成比例【0～100】!"}),
      CkBxNewDamageRule(f, "CkBxNewDamageRule", "启用新伤害公式:"),
      EdGlobalDamageRatio(f, "EdGlobalDamageRatio", 20, {0, 1000, "请正确填写新伤害公式的系数K【0～1000】!"}),
      EdGlobalDamageSlope(f, "EdGlobalDamageSlope", 100, {0, 1000, "请正确填写新伤害公式的常数C【0～1000】!"}),
      EdGlobalDamageFloor(f, "EdGlobalDamageFloor", 50, {0, 100, "请正确填写新伤害公式的常数P【0～100】!"}),
      EdNormalAtk(f, "EdNormalAtk", 0, {0, 250, "请正确填写新伤害公式的普攻威力【0～250】!"}),
      SpBtnBattleFrontWidthShow(f, "SpBtnBattleFrontWidthShow"),
      EdRangeDamageReduce(f, "EdRangeDamageReduce", 20, {0, 50, "请正确填写新伤害公式的远程衰减【0～50】!"}),
      CkBxBurstDamage(f, "CkBxBurstDamage", "暴击伤害加成:"),
      EdBurstDamage2Army(f, "EdBurstDamage2Army", 15, {0, 200, "请正确填写对部队暴击伤害加成【0～200】!"}),
      EdBurstDamage2Arch(f, "EdBurstDamage2Arch", 15, {0, 200, "请正确填写对建筑暴击伤害加成【0～200】!"}),
      CkBxDamagePlus(f, "CkBxDamagePlus", "武将"),
      CbBxDamagePlusAttr(f, "CbBxDamagePlusAttr", attributeLetters(), 1),  // "武"
      EdDamagePlusThreshold(f, "EdDamagePlusThreshold", 70, {0, 250, "请正确填写造成伤害加成的属性阈值【0～250】!"}),
      EdDamagePlusMul(f, "EdDamagePlusMul", 50, {0, 100, "请正确填写属性造成伤害加成的比例【0～100】!"}),
      CbBxDamagePlusScen(f, "CbBxDamagePlusScen", scenItems(), 0),                           // "仅战法"
      CbBxDamagePlusFilter(f, "CbBxDamagePlusFilter", {"所有武将", "仅主将", "仅副将"}, 0),  // "所有武将"
      CkBxExerPlus(f, "CkBxExerPlus", "锻炼XX兵伤害加成"),
      EdExerPlus(f, "EdExerPlus", 10, {0, 100, "请正确填写锻炼X兵伤害加成【0～100】!"}),
      CkBxElitePlus(f, "CkBxElitePlus", "精锐XX兵伤害加成"),
      EdElitePlus(f, "EdElitePlus", 15, {0, 100, "请正确填写精锐X兵伤害加成【0～100】!"}),
      CkBxSLadderPlus(f, "CkBxSLadderPlus", "云梯对据点伤害加成:"),
      EdSLadderPlusNormal(f, "EdSLadderPlusNormal", 40, {0, 100, "请正确填写一般部队云梯伤害加成【0～100】!"}),
      EdSLadderPlusWeapon(f, "EdSLadderPlusWeapon", 20, {0, 100, "请正确填写攻城武器云梯伤害加成【0～100】!"}),
      CkBxReflectDamage(f, "CkBxReflectDamage", "所受反伤倍率:"),
      EdReflectDamage2Tactis(f, "EdReflectDamage2Tactis", 40, {0, 200, "请正确填写战法反伤倍率【0～200】!"}),
      EdReflectDamage2Normal(f, "EdReflectDamage2Normal", 90, {0, 200, "请正确填写普攻反伤倍率【0～200】!"}),
      CkBxCoAtk(f, "CkBxCoAtk", "一齐攻击伤害倍率"),
      EdCoAtk(f, "EdCoAtk", 100, {0, 200, "请正确填写齐攻伤害倍率【0～200】!"}),
      CkBxHardDec(f, "CkBxHardDec", "超级玩家伤害衰减"),
      EdHardDec(f, "EdHardDec", 25, {0, 100, "请正确填写超级难度玩家伤害衰减【0～100】!"}),
      CkBxArmyVsArmy(f, "CkBxArmyVsArmy", "自定义兵种相克"),
      CbBxArmyVsArmyScen(f, "CbBxArmyVsArmyScen", scenItems(), 0),  // "仅战法"
      SpBtnArmyVsArmyShow(f, "SpBtnArmyVsArmyShow"),
      CkBxCaptureNoHalf(f, "CkBxCaptureNoHalf", "超级难度玩家捕获率不减半"),
      CkBxCaptureBase(f, "CkBxCaptureBase", "基本捕获概率"),
      EdCaptureBase(f, "EdCaptureBase", 0, {-100, 100, "请正确填写击破部队基本捕获概率【-100～100】!"},
                    NumbersOnlyKeyFilter),
      CkBxHelpAttack(f, "CkBxHelpAttack", "辅助攻击概率:"),
      EdHelpAttackQM(f, "EdHelpAttackQM", 30, {0, 100, "请正确填写亲密关系的辅助攻击率【0～100】!"},
                     NumbersOnlyKeyFilter),
      EdHelpAttackZJ(f, "EdHelpAttackZJ", 50, {0, 100, "请正确填写仲介关系的辅助攻击率【0～100】!"},
                     NumbersOnlyKeyFilter),
      EdHelpAttackYZ(f, "EdHelpAttackYZ", 20, {0, 100, "请正确填写一族关系的辅助攻击率【0～100】!"},
                     NumbersOnlyKeyFilter),
      CkBxHelpAttackNoHalf(f, "CkBxHelpAttackNoHalf", "辅助攻击伤害不减半"),
      CkBxHelpAttackNoBase(f, "CkBxHelpAttackNoBase", "辅助攻击伤害无下限"),
      PCSpecialEffect(f, "PCSpecialEffect"),
      TS1(f, "TS1", "枪兵"),
      TS2(f, "TS2", "戟兵"),
      TS3(f, "TS3", "弩兵"),
      TS4(f, "TS4", "骑兵"),
      TS5(f, "TS5", "攻具"),
      TS6(f, "TS6", "水军"),
      CkBxQLevel2Chaos(f, "CkBxQLevel2Chaos", "螺旋突刺施加状态"),
      CbBxQLevel2Status(f, "CbBxQLevel2Status", statusItems(), 0),  // "混乱"
      EdQLevel2ChaosBase(f, "EdQLevel2ChaosBase", 15, {0, 100, "请正确填写枪兵螺旋基本眩晕概率【0～100】!"},
                         NumbersOnlyKeyFilter),
      EdQLevel2ChaosBurst(f, "EdQLevel2ChaosBurst", 100, {0, 100, "请正确填写枪兵螺旋暴击眩晕概率【0～100】!"},
                          NumbersOnlyKeyFilter),
      CkBxQLevel3Chaos(f, "CkBxQLevel3Chaos", "突刺撞击施加状态"),
      CbBxQLevel3Status(f, "CbBxQLevel3Status", statusItems(), 0),  // "混乱"
      EdQLevel3ChaosBase(f, "EdQLevel3ChaosBase", 15, {0, 100, "请正确填写枪兵突刺撞击眩晕概率【0～100】!"},
                         NumbersOnlyKeyFilter),
      EdQLevel3ChaosBurst(f, "EdQLevel3ChaosBurst", 100, {0, 100, "请正确填写枪兵突刺撞击眩晕概率【0～100】!"},
                          NumbersOnlyKeyFilter),
      CkBxQATactisDamage(f, "CkBxQATactisDamage", "突刺穿刺伤害:"),
      EdQATactisDamageRate1(f, "EdQATactisDamageRate1", 25,
                            {0, 200, "请正确填写枪兵突刺穿透伤害比例（无科技）【0～200】!"}, NumbersOnlyKeyFilter),
      EdQATactisDamageRate2(f, "EdQATactisDamageRate2", 50,
                            {0, 200, "请正确填写枪兵突刺穿透伤害比例（有科技）【0～200】!"}, NumbersOnlyKeyFilter),
      CkBxQATech3Status(f, "CkBxQATech3Status", "有3级科技则对向己方施展近身战法的部队施加特殊效果"),
      CbBxQATech3Status(f, "CbBxQATech3Status", statusItems(), 5),  // the sixth status
      EdQATech3Prob(f, "EdQATech3Prob", 50, {0, 100, "请正确填写枪兵对对方近战战法破甲率【0～100】!"}),
      EdQATech3Turn(f, "EdQATech3Turn", 3, {1, 5, "请正确填写枪兵对对方近战战法破甲回合【1～5】!"},
                    NumbersOnlyKeyFilter),
      CkBxArrowShield(f, "CkBxArrowShield", "戟兵矢盾发动概率"),
      EdArrowShield(f, "EdArrowShield", 30, {0, 100, "请正确填写矢盾发动概率【0～100】!"}),
      CkBxBigShield(f, "CkBxBigShield", "戟兵大盾发动概率"),
      EdBigShield(f, "EdBigShield", 30, {0, 100, "请正确填写大盾发动概率【0～100】!"}),
      CkBxSpecialCapJI(f, "CkBxSpecialCapJI", "戟兵战法增加捕获概率"),
      EdSpecialCapJI(f, "EdSpecialCapJI", 30, {0, 100, "请正确填写戟兵战法击破增加捕获概率【0～100】!"},
                     NumbersOnlyKeyFilter),
      CkBxSpecialInjBase(f, "CkBxSpecialInjBase", "狙伤基本概率:"),
      EdSpecialInjBase1(f, "EdSpecialInjBase1", 0, {0, 100, "请正确填写火矢战法狙伤基本概率【0～100】!"},
                        NumbersOnlyKeyFilter),
      EdSpecialInjBase2(f, "EdSpecialInjBase2", 1, {0, 100, "请正确填写贯射战法狙伤基本概率【0～100】!"},
                        NumbersOnlyKeyFilter),
      EdSpecialInjBase3(f, "EdSpecialInjBase3", 2, {0, 100, "请正确填写乱射战法狙伤基本概率【0～100】!"},
                        NumbersOnlyKeyFilter),
      CkBxSpecialInjBurst(f, "CkBxSpecialInjBurst", "暴击增加狙伤概率"),
      EdSpecialInjBurst(f, "EdSpecialInjBurst", 1, {0, 100, "请正确填写弩兵战法暴击增加狙伤概率【0～100】!"},
                        NumbersOnlyKeyFilter),
      CkBxForestNoAtk(f, "CkBxForestNoAtk", "森林地形禁止远程普攻:"),
      RdBtnForestNoAtkNU(f, "RdBtnForestNoAtkNU", "ForestNoAtk", "仅弩兵", true),
      RdBtnForestNoAtkAll(f, "RdBtnForestNoAtkAll", "ForestNoAtk", "所有兵种"),
      CkBxQBvsJD(f, "CkBxQBvsJD", "攻击据点兵力倍率"),
      EdQBvsJD(f, "EdQBvsJD", 100, {0, 100, "请正确填写骑兵对据点兵力伤害倍率【0～100】!"}),
      CkBxQBvsSS(f, "CkBxQBvsSS", "攻击设施耐久倍率"),
      EdQBvsSS(f, "EdQBvsSS", 100, {0, 100, "请正确填写骑兵对设施耐久伤害倍率【0～100】!"}),
      CkBxHorseCharge(f, "CkBxHorseCharge", "冲锋伤害加成:"),
      CbBxHorseChargeTech(f, "CbBxHorseChargeTech", techItems(), 0),  // "无"
      EdHorseCharge(f, "EdHorseCharge", 5, {0, 20, "请正确填写骑兵攻击前每移动一格伤害加成比例【0～20】!"}),
      CkBxSpecialPKBase(f, "CkBxSpecialPKBase", "强制单挑基本概率"),
      EdSpecialPKBase(f, "EdSpecialPKBase", 0, {0, 100, "请正确填写骑兵战法基本强挑概率【0～100】!"},
                      NumbersOnlyKeyFilter),
      CkBxSpecialPKWithoutCond(f, "CkBxSpecialPKWithoutCond", "必然进入强制单挑计算"),
      CkBxSpecialKillBase(f, "CkBxSpecialKillBase", "讨死基本概率:"),
      EdSpecialKillBase1(f, "EdSpecialKillBase1", 0, {0, 100, "请正确填写突击战法讨死基本概率【0～100】!"},
                         NumbersOnlyKeyFilter),
      EdSpecialKillBase2(f, "EdSpecialKillBase2", 2, {0, 100, "请正确填写突进战法讨死基本概率【0～100】!"},
                         NumbersOnlyKeyFilter),
      CkBxSpecialKillPlus(f, "CkBxSpecialKillPlus", "附加讨死概率:"),
      EdSpecialKillBurst(f, "EdSpecialKillBurst", 2, {0, 100, "请正确填写骑兵战法暴击增加讨死概率【0～100】!"},
                         NumbersOnlyKeyFilter),
      EdSpecialKillHDM(f, "EdSpecialKillHDM", 2, {0, 100, "请正确填写高战死模式下增加讨死概率【0～100】!"},
                       NumbersOnlyKeyFilter),
      CkBxHorseReaction(f, "CkBxHorseReaction", "攻击后再行动:"),
      CbBxHorseReactionTech(f, "CbBxHorseReactionTech", techItems(), 0),  // "无"
      CkBxJLvsJD(f, "CkBxJLvsJD", "井栏攻击据点兵力"),
      EdJLvsJD(f, "EdJLvsJD", 180, {0, 200, "请正确填写井栏对据点兵力的伤害倍率【0～200】!"}),
      CkBxTSvsJD(f, "CkBxTSvsJD", "投石攻击据点兵力"),
      EdTSvsJD(f, "EdTSvsJD", 120, {0, 200, "请正确填写投石对据点兵力的伤害倍率【0～200】!"}),
      CkBxSameSpread(f, "CkBxSameSpread", "霹雳波及伤害一致"),
      CkBxNavyFree(f, "CkBxNavyFree", "水军可自由下水上岸，并在研究难所行军后可进入川地形"),
      CkBxNavyFreeAdv(f, "CkBxNavyFreeAdv"),
      LblNavyFreeAdv(f, "LblNavyFreeAdv", "高级：使用在全局文件中设定的各兵种在岸和川移动消耗和可施放战法配置"),
      CkBxNoBoatInSea(f, "CkBxNoBoatInSea", "小船不可进入海地形"),
      CkBxNoShipInStream(f, "CkBxNoShipInStream", "大船不可进入川地形"),
      CkBxSpecAreaAllowed(f, "CkBxSpecAreaAllowed", "允许对不可进入地格施展攻击和计策"),
      PnlAtkBHits(f, "PnlAtkBHits", "自定义战法基本成功率"),
      VLEAtkBHits(f, "VLEAtkBHits", "战法", "成功率", tacticRows(), {0, 100, "请正确填写战法基本成功率【0～100】!"}),
      SpBtnAtkBHitsClose(f, "SpBtnAtkBHitsClose"),
      PnlBattleFrontWidth(f, "PnlBattleFrontWidth", "自定义地形战线宽度"),
      VLEBattleFrontWidth(f, "VLEBattleFrontWidth", "地形", "战线宽度", terrainRows(),
                          {1, 25000, "请正确填写地形对应的战线宽度【1～25000】!"}),
      SpBtnBattleFrontWidthClose(f, "SpBtnBattleFrontWidthClose"),
      PnlArmyVsArmy(f, "PnlArmyVsArmy", "自定义兵种相克参数"),
      GridArmyVsArmy(f, "GridArmyVsArmy", 9, 9, 1, 1),
      SpBtnArmyVsArmyClose(f, "SpBtnArmyVsArmyClose")
{
    // The speed buttons are created with only a form and a name, so their captions have to be set
    // here in the body.
    SpBtnAtkBHitsShow.setCaption("战法成功率");
    SpBtnBattleFrontWidthShow.setCaption("战线宽度");
    SpBtnArmyVsArmyShow.setCaption("兵种相克参数");
    // Goes through the list of table panels instead of naming them, so captioning and hiding apply
    // to whatever panels that list returns. It runs in the body because the panels and close
    // buttons it reaches must already be constructed.
    for (const TablePanel &p : tacticsTablePanels()) {
        // The const reference protects only the entry's pointers; the button and panel they point
        // to can still be changed.
        p.close->setCaption("×");
        // The tables start out hidden, so the page first opens with only its ordinary controls in
        // view.
        p.panel->setVisible(false);
    }
    // Pages are added in the order of this list, from 枪兵 to 水军. The sheets are members of this
    // object, and only their addresses are handed over.
    for (forms::TabSheet *sheet : {&TS1, &TS2, &TS3, &TS4, &TS5, &TS6})
        PCSpecialEffect.addPage(sheet);

    // Widths as the form has them: 3 characters but for these.
    for (RangedEdit *edit : {&EdAtkHitsPlusLv,
                             &EdAtkHitsToEx,
                             &EdAtkHitsPlusAttrH,
                             &EdAtkHitsPlusAttrL,
                             &EdAtkHitsLL,
                             &EdAtkHitsUL,
                             &EdAtkBBurst,
                             &EdAtkBurstPlus1,
                             &EdAtkBurstPlus2Threshold,
                             &EdAtkBurstPlus2Mul,
                             &EdAtkBurstPlus3QM,
                             &EdAtkBurstPlus3ZJ,
                             &EdAtkBurstPlus3YW,
                             &EdAtkBurstPlus4Threshold,
                             &EdAtkBurstPlus4Mul,
                             &EdGlobalDamageRatio,
                             &EdGlobalDamageSlope,
                             &EdGlobalDamageFloor,
                             &EdNormalAtk,
                             &EdRangeDamageReduce,
                             &EdBurstDamage2Army,
                             &EdBurstDamage2Arch,
                             &EdDamagePlusThreshold,
                             &EdDamagePlusMul,
                             &EdExerPlus,
                             &EdElitePlus,
                             &EdSLadderPlusNormal,
                             &EdSLadderPlusWeapon,
                             &EdReflectDamage2Tactis,
                             &EdReflectDamage2Normal,
                             &EdCoAtk,
                             &EdHardDec,
                             &EdCaptureBase,
                             &EdHelpAttackQM,
                             &EdHelpAttackZJ,
                             &EdHelpAttackYZ})
        edit->setMaxLength(3);
    // These three boxes were also in the loop above, so this must come after it or they would end
    // up with 3. Their upper limits are 20, 10 and 50, which need two digits.
    for (RangedEdit *edit : {&EdAtkHitsPlusLv, &EdAtkBurstPlus1, &EdRangeDamageReduce})
        edit->setMaxLength(2);
    // The same kind of override: both boxes accept up to 1000, which needs four digits, and the
    // width of 3 set earlier would stop a user from typing that limit.
    for (RangedEdit *edit : {&EdGlobalDamageRatio, &EdGlobalDamageSlope})
        edit->setMaxLength(4);
    // These boxes belong to the rules on the army sub-pages. Their upper limits are 100 or 200, so
    // three digits are enough. If a limit is raised to 1000 or more, the width has to grow with
    // it.
    for (RangedEdit *edit : {&EdQLevel2ChaosBase,
                             &EdQLevel2ChaosBurst,
                             &EdQLevel3ChaosBase,
                             &EdQLevel3ChaosBurst,
                             &EdQATactisDamageRate1,
                             &EdQATactisDamageRate2,
                             &EdQATech3Prob,
                             &EdArrowShield,
                             &EdBigShield,
                             &EdSpecialCapJI,
                             &EdSpecialInjBase1,
                             &EdSpecialInjBase2,
                             &EdSpecialInjBase3,
                             &EdSpecialInjBurst,
                             &EdQBvsJD,
                             &EdQBvsSS,
                             &EdSpecialPKBase,
                             &EdSpecialKillBase1,
                             &EdSpecialKillBase2,
                             &EdSpecialKillBurst,
                             &EdSpecialKillHDM,
                             &EdJLvsJD,
                             &EdTSvsJD})
        edit->setMaxLength(3);
    // Not part of any loop above, so this is the only width it gets. The limit of 20 squares with
    // two digits.
    EdHorseCharge.setMaxLength(2);
    // The accepted range is 1 to 5 turns, so a single digit covers every valid entry.
    EdQATech3Turn.setMaxLength(1);
    // Three hints of the form name another range than the one the apply
    // accepts; they are the form's own texts.
    EdAtkHitsPlusAttrH.setHint("范围：1-100");
    // A hint is display text only. The accepted range stays the 0 to 100 given in the initialiser
    // list, so editing one does not change the other.
    EdAtkHitsPlusAttrL.setHint("范围：1-100");
    // The range given to this box at construction is 0 to 200, and its start value is 90.
    EdReflectDamage2Normal.setHint("范围：0-100");
    // The value list of the base rates ends with one empty line, as in the form.
    auto rows = VLEAtkBHits.entries();
    // Entries hold their values as text here, although the rows were supplied with integers, so
    // the added pair is two strings. It goes after tactic 31, which leaves positions 0 to 31 equal
    // to the tactic numbers. Code that walks the entries meets 33 of them and must not treat the
    // last as a tactic.
    rows.emplace_back("", "");
    // The auto variable above is a copy of the entries, so the added line reaches the control only
    // through this call. The rows are moved out and must not be used afterwards.
    VLEAtkBHits.setEntries(std::move(rows));
}

}  // namespace rules
