/*
 * Builds the controls of the stratagem page: each gets its form name, and where it has them its
 * caption, starting value, accepted range and refusal message. Two helpers turn plain arrays of
 * numbers into labelled rows for the value lists, one for stratagems and one for fire traps. The
 * constructor creates the controls in its initialiser list, then its body sets button captions,
 * hides the table panels, ticks the check lists and limits input lengths. ApplyPage reads these
 * same controls, and where it goes through valueOr or formDefault, a starting value given here is
 * also what reaches the game while the box is off.
 */
#include "rules/stratagem/StratagemPageControls.h"

#include "rules/KeyFilters.h"
#include "rules/Terrain.h"

#include <utility>

namespace rules {

namespace {

using Rows = std::vector<std::pair<std::string, int>>;

// Stratagems 0 to 8 with their values.
Rows stratagemRows(const int (&values)[9])
{
    // The position is the stratagem's number, not just display order: ApplyPage reads row i + 1
    // and writes it to byte i of the cost table, or to the i-th range address. Reordering the
    // names alone would label a value with the wrong stratagem. The array reference in the
    // signature makes the compiler reject a list of any length but nine.
    static const char *const names[9] = {"火计", "灭火", "伪报", "扰乱", "镇静", "伏兵", "内讧", "妖术", "鬼门"};
    Rows rows;
    for (int i = 0; i < 9; ++i)
        rows.emplace_back(names[i], values[i]);
    return rows;
}

// Fire-trap types 0 to 6 with their values.
Rows fireTrapRows(const int (&values)[7])
{
    // The order is that of the game's trap tables: ApplyPage writes row i + 1 as a two-byte value
    // at table + 2 * i. For example 火船 is index 4, so its troop damage lands at 0x008E8070 + 8.
    static const char *const names[7] = {"火种", "火焰种", "火球", "火焰球", "火船", "业火球", "业火种"};
    Rows rows;
    for (int i = 0; i < 7; ++i)
        rows.emplace_back(names[i], values[i]);
    return rows;
}

// Each cost is cast to a single byte when applied, which the list's limit of 120 fits.
constexpr int kStraPoint[9] = {10, 10, 15, 15, 10, 10, 20, 50, 50};
// The first range, 1, shares one code patch with the far-fire factor, whose default is 2; the
// other eight are written as separate bytes.
constexpr int kStraRange[9] = {1, 2, 2, 2, 2, 1, 1, 2, 2};
// Damage to troops. ApplyPage derives a second value from each: half of it while the box is on, a
// fixed one while it is off. So 火种 at 300 gives 150 with the box on but 100 with it off, and
// ticking the box changes the result even if no number is edited.
constexpr int kFDA[7] = {300, 400, 300, 400, 400, 500, 500};
// Damage to buildings, with the same split: 火焰球 at 300 gives a second value of 150 with the box on
// and 100 with it off.
constexpr int kFDB[7] = {100, 200, 200, 300, 200, 400, 300};

}  // namespace

// C++ initialises members in the order the class declares them, whatever the order here. The
// numbers of an edit are its default, then its minimum and maximum. A maximum must fit the width
// ApplyPage writes: the one-byte fields stop at 120 or below, while the ambush damage, up to 400,
// has a four-byte slot. That edit's default of 30 is not the switched-off value, which is 100,
// meaning unchanged damage.
TStratagemPageControls::TStratagemPageControls(forms::Form *f)
    : TSStratagem(f, "TSStratagem", "计略"),
      CkBxStraHitsLL(f, "CkBxStraHitsLL", "计略成功率下限"),
      EdStraHitsLL(f, "EdStraHitsLL", 1, {0, 100, "请正确填写计策成功率下限【0～100】!"}, NumbersOnlyKeyFilter),
      CkBxStraHitsUL(f, "CkBxStraHitsUL", "计略成功率上限"),
      EdStraHitsUL(f, "EdStraHitsUL", 99, {0, 100, "请正确填写计策成功率上限【0～100】!"}, NumbersOnlyKeyFilter),
      CkBxStraHitsToEx(f, "CkBxStraHitsToEx", "对异常状态部队计略成功率增加"),
      EdStraHitsToEx(f, "EdStraHitsToEx", 10, {0, 100, "请正确填写对异常状态部队施放计策的成功概率增加值【0～100】!"},
                     NumbersOnlyKeyFilter),
      CkBxStraFireHitsPlus1(f, "CkBxStraFireHitsPlus1", "火计成功率受地形影响更大"),
      CkBxStraFireHitsPlus2(f, "CkBxStraFireHitsPlus2", "火计对火陷阱不必定成功"),
      CkBxStraPoint(f, "CkBxStraPoint", "自定义各种计略气力要求"),
      SpBtnStraPointShow(f, "SpBtnStraPointShow"),
      CkBxStraRange(f, "CkBxStraRange", "自定义各种计略施放距离"),
      SpBtnStraRangeShow(f, "SpBtnStraRangeShow"),
      CkBxFarFireRange(f, "CkBxFarFireRange", "神火计增加施放距离 "),
      EdFarFireRange(f, "EdFarFireRange", 2, {0, 5, "请正确填写神火计所增加的火计距离【0～5】!"}, NumbersOnlyKeyFilter),
      CkBxStraNHNoLimit(f, "CkBxStraNHNoLimit", "可对兵器部队施放内讧计略"),
      CkBxCalmStatus(f, "CkBxCalmStatus", "镇定可释放的部队状态"),
      SpBtnCalmStatus(f, "SpBtnCalmStatus"),
      CkBxStraFBDamage(f, "CkBxStraFBDamage", "伏兵伤害倍率"),
      EdStraFBDamage(f, "EdStraFBDamage", 30, {0, 400, "请正确填写伏兵伤害倍率【0～400】!"}, NumbersOnlyKeyFilter),
      CkBxStraFBMorale(f, "CkBxStraFBMorale", "伏兵减气"),
      EdStraFBMorale(f, "EdStraFBMorale", 10, {0, 120, "请正确填写伏兵减少士气值【0～120】!"}, NumbersOnlyKeyFilter),
      CkBxStraFBStatus(f, "CkBxStraFBStatus", "伏兵触发异常状态:"),
      CbBxStraFBStat(f, "CbBxStraFBStat", formStatusNames(), 0),  // "混乱", troop status 1
      EdStraFBProb(f, "EdStraFBProb", 30, {0, 100, "请正确填写伏兵触发异常状态概率【0～100】!"}, NumbersOnlyKeyFilter),
      CkBxStraFBArea(f, "CkBxStraFBArea", "自定义伏兵可施放地形"),
      SpBtnStraFBAreaShow(f, "SpBtnStraFBAreaShow"),
      CkBxFireBaseDamage(f, "CkBxFireBaseDamage", "火计与火陷阱的基础伤害:"),
      EdFireBaseDamageA(f, "EdFireBaseDamageA", 300, {0, 5000, "请正确填写基础火对部队之基础伤害【0～5000】!"},
                        NumbersOnlyKeyFilter),
      EdFireBaseDamageB(f, "EdFireBaseDamageB", 100, {0, 5000, "请正确填写基础火对耐久之基础伤害【0～5000】!"},
                        NumbersOnlyKeyFilter),
      CkBxFireTechDamage(f, "CkBxFireTechDamage", "练成炸药增加火陷阱伤害:"),
      EdFireTechDamageA(f, "EdFireTechDamageA", 300, {0, 5000, "请正确填写练成炸药科技对部队之附加伤害【0～5000】!"},
                        NumbersOnlyKeyFilter),
      EdFireTechDamageB(f, "EdFireTechDamageB", 100, {0, 5000, "请正确填写练成炸药科技对耐久之附加伤害【0～5000】!"},
                        NumbersOnlyKeyFilter),
      CkBxFireTrapDamage(f, "CkBxFireTrapDamage", "自定义火陷阱的附加伤害"),
      SpBtnFDAShow(f, "SpBtnFDAShow"),
      SpBtnFDBShow(f, "SpBtnFDBShow"),
      CkBxFireDamageReduce1(f, "CkBxFireDamageReduce1", "放火部队少于"),
      EdFireDamageReduce1(f, "EdFireDamageReduce1", 500, {0, 3000, "请正确填写使火伤害衰减的兵力阈值【0～3000】!"},
                          NumbersOnlyKeyFilter),
      CkBxFireDamageReduce2(f, "CkBxFireDamageReduce2", "部队"),
      CbBxFireDamageReduce2(f, "CbBxFireDamageReduce2", {"统", "武", "智", "政", "魅"}, 0),  // "统"
      EdFireDamageReduce2(f, "EdFireDamageReduce2", 50, {0, 100, "请正确填写使部队统率对火伤害的衰减倍率【0～100】!"},
                          NumbersOnlyKeyFilter),
      CkBxHQExtend(f, "CkBxHQExtend", "火球扩张范围: "),
      EdHQExtend1(f, "EdHQExtend1", 3, {1, 5, "请正确填写火球扩张范围【1～5】!"}, NumbersOnlyKeyFilter),
      EdHQExtend2(f, "EdHQExtend2", 5, {1, 5, "请正确填写火焰球扩张范围【1～5】!"}, NumbersOnlyKeyFilter),
      EdHQExtend3(f, "EdHQExtend3", 4, {1, 5, "请正确填写业火球扩张范围【1～5】!"}, NumbersOnlyKeyFilter),
      CkBxHZExtend(f, "CkBxHZExtend", "火种扩张范围: "),
      EdHZExtend1(f, "EdHZExtend1", 1, {1, 4, "请正确填写火种、火船扩张范围【1～4】!"}, NumbersOnlyKeyFilter),
      EdHZExtend2(f, "EdHZExtend2", 2, {1, 4, "请正确填写火焰种、业火种扩张范围【1～4】!"}, NumbersOnlyKeyFilter),
      CkBxFireChaos(f, "CkBxFireChaos", "火陷阱致晕概率: "),
      EdFireChaosYHZ(f, "EdFireChaosYHZ", 50, {0, 100, "请正确填写业火球致晕率【0～100】!"}, NumbersOnlyKeyFilter),
      EdFireChaosHC(f, "EdFireChaosHC", 25, {0, 100, "请正确填写火船致晕率【0～100】!"}, NumbersOnlyKeyFilter),
      CkBxFireChaosYHQ(f, "CkBxFireChaosYHQ", "业火球与业火种致晕效果相同"),
      CkBxFireDeath(f, "CkBxFireDeath", "爆药炸死概率: "),
      EdFireDeathNDM(f, "EdFireDeathNDM", 2, {0, 100, "请正确填写一般战死模式下的爆药致死率【0～100】!"},
                     NumbersOnlyKeyFilter),
      EdFireDeathHDM(f, "EdFireDeathHDM", 4, {0, 100, "请正确填写高战死模式下的爆药致死率【0～100】!"},
                     NumbersOnlyKeyFilter),
      CkBxFireInjure(f, "CkBxFireInjure", "爆药炸伤概率: "),
      EdFireInjure(f, "EdFireInjure", 2, {0, 100, "请正确填写爆药致伤率【0～100】!"}, NumbersOnlyKeyFilter),
      CkBxStoneDamage(f, "CkBxStoneDamage", "落石所造成的伤害:"),
      EdStoneDamageA(f, "EdStoneDamageA", 1500, {0, 5000, "请正确填写落石对部队之伤害【0～5000】!"},
                     NumbersOnlyKeyFilter),
      EdStoneDamageB(f, "EdStoneDamageB", 800, {0, 5000, "请正确填写落石对建筑之伤害【0～5000】!"},
                     NumbersOnlyKeyFilter),
      CkBxThunderDamage(f, "CkBxThunderDamage", "落雷所造成的伤害:"),
      EdThunderDamageA(f, "EdThunderDamageA", 1500, {0, 5000, "请正确填写落雷对部队之伤害【0～5000】!"},
                       NumbersOnlyKeyFilter),
      EdThunderDamageB(f, "EdThunderDamageB", 700, {0, 5000, "请正确填写落雷对建筑之伤害【0～5000】!"},
                       NumbersOnlyKeyFilter),
      PnlStraRange(f, "PnlStraRange", "自定义计略施放距离"),
      VLEStraRange(f, "VLEStraRange", "计略", "施放距离", stratagemRows(kStraRange),
                   {1, 5, "请正确填写计略施放距离【1～5】!"}, NumbersOnlyKeyFilter),
      SpBtnStraRangeClose(f, "SpBtnStraRangeClose"),
      PnlStraPoint(f, "PnlStraPoint", "自定义计略耗气"),
      VLEStraPoint(f, "VLEStraPoint", "计略", "耗气", stratagemRows(kStraPoint),
                   {0, 120, "请正确填写计略耗气【0～120】!"}, NumbersOnlyKeyFilter),
      SpBtnStraPointClose(f, "SpBtnStraPointClose"),
      PnlCalmStatus(f, "PnlCalmStatus", "自定义镇定状态"),
      CkLstCalmStatus(f, "CkLstCalmStatus", formStatusNames()),
      SpBtnCalmStatusClose(f, "SpBtnCalmStatusClose"),
      PnlStraFBArea(f, "PnlStraFBArea", "自定义伏兵地形"),
      CkLstStraFBArea(f, "CkLstStraFBArea", terrainNames()),
      SpBtnStraFBAreaClose(f, "SpBtnStraFBAreaClose"),
      PnlFDA(f, "PnlFDA", "自定义火陷阱部队伤害"),
      VLEFDA(f, "VLEFDA", "火陷阱类型", "伤害参数", fireTrapRows(kFDA),
             {0, 5000, "请正确填写火陷阱对部队的附加伤害【0～5000】!"}, NumbersOnlyKeyFilter),
      SpBtnFDAClose(f, "SpBtnFDAClose"),
      PnlFDB(f, "PnlFDB", "自定义火陷阱建筑伤害"),
      VLEFDB(f, "VLEFDB", "火陷阱类型", "伤害参数", fireTrapRows(kFDB),
             {0, 5000, "请正确填写火陷阱对耐久的附加伤害【0～5000】!"}, NumbersOnlyKeyFilter),
      SpBtnFDBClose(f, "SpBtnFDBClose")
{
    SpBtnStraPointShow.setCaption("计略施放耗气");
    SpBtnStraRangeShow.setCaption("计略施放距离");
    SpBtnCalmStatus.setCaption("镇定适用状态");
    SpBtnStraFBAreaShow.setCaption("伏兵施放地形");
    SpBtnFDAShow.setCaption("对部队");
    SpBtnFDBShow.setCaption("对建筑");
    // Needs the panels and close buttons to exist already, so it runs in the body and not among
    // the initialisers.
    for (const TablePanel &p : stratagemTablePanels()) {
        p.close->setCaption("×");
        p.panel->setVisible(false);
    }

    // Check-list defaults: calm lifts statuses 1 to 5; ambush in the forest.
    for (int i = 0; i < 5; ++i)
        CkLstCalmStatus.setChecked(i, true);
    // Item 5 becomes 1 << 5 = 0x20, the same mask ApplyPage writes with the terrain box off. The
    // calm list is shifted one further, so its items 0 to 4 give bits 1 to 5, 0x3E, again the
    // switched-off mask. Ticking either box without touching its list therefore changes nothing.
    CkLstStraFBArea.setChecked(5, true);

    // Widths as the form has them.
    for (RangedEdit *edit :
         {&EdStraHitsLL, &EdStraHitsUL, &EdStraHitsToEx, &EdStraFBDamage, &EdStraFBMorale, &EdStraFBProb,
          &EdFireDamageReduce2, &EdFireChaosYHZ, &EdFireChaosHC, &EdFireDeathNDM, &EdFireDeathHDM, &EdFireInjure})
        edit->setMaxLength(3);
    // Four digits cover the maxima of 3000 and 5000 but still admit 9999, so the range check
    // remains necessary.
    for (RangedEdit *edit :
         {&EdFireBaseDamageA, &EdFireBaseDamageB, &EdFireTechDamageA, &EdFireTechDamageB, &EdFireDamageReduce1,
          &EdStoneDamageA, &EdStoneDamageB, &EdThunderDamageA, &EdThunderDamageB})
        edit->setMaxLength(4);
    // One digit is enough for maxima of 4 and 5, though 6 to 9 can still be typed and are left to
    // the range check.
    for (RangedEdit *edit : {&EdFarFireRange, &EdHQExtend1, &EdHQExtend2, &EdHQExtend3, &EdHZExtend1, &EdHZExtend2})
        edit->setMaxLength(1);
}

}  // namespace rules
