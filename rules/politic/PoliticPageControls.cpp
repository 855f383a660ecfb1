/*
 * Builds the controls of the politics page and puts them in their starting state. The constructor
 * works in two passes: its initializer list creates each control on the form with a name, a
 * caption or default, and for numeric fields a range with an error message; its body then sets
 * what the initializers leave open, namely button captions, panel visibility, a hint and typing
 * limits. The cost table takes its starting rows from a helper local to this file. The control
 * names given here are also the keys by which the settings elements find the controls, so both
 * places must agree.
 */
#include "rules/politic/PoliticPageControls.h"

#include <utility>

namespace rules {

namespace {

using Rows = std::vector<std::pair<std::string, int>>;

// Rows 1-20: the commands in command order and their base action-point cost.
Rows adminCostRows()
{
    // Position carries the meaning, because a row holds only a label and a cost, with no command
    // number. Row n belongs to command n - 1: "褒赏" is the 14th entry, so its cost of 5 is that of
    // command 13. Inserting, removing or swapping a row would shift the costs of the commands
    // after it and break the match with the 0 to 19 cells of the AdminCost settings element. A
    // cost must also fit the table's range of 0 to 255.
    return {{"开发", 20}, {"吸收合并", 10}, {"征兵", 20},     {"生产", 20},     {"巡查", 20},
            {"商人", 20}, {"研究", 50},     {"训练", 20},     {"出征输送", 10}, {"移动", 20},
            {"召唤", 20}, {"探索", 20},     {"登用", 20},     {"褒赏", 5},      {"授予没收", 10},
            {"外交", 30}, {"计略", 30},     {"研究能力", 20}, {"武将培养", 20}, {"撤除", 10}};
}

}  // namespace

// Members are constructed in the order the struct declares them, whatever the order written here,
// so keep this list and the header in step when adding a control. Each numeric field receives its
// default first and then {minimum, maximum, message}: EdMachDockBase starts at 10 and accepts 1 to
// 72. Every default lies inside its own range, and a changed range should keep it so. The three
// radio buttons share the group name "MilitarySPGain", and only the first passes true. The number
// after attributeItems() is the item a combo box starts on, counted from zero.
TPoliticPageControls::TPoliticPageControls(forms::Form *f)
    : TSPolitic(f, "TSPolitic", "内政"),
      CkBxDevelopSpeed(f, "CkBxDevelopSpeed", "设施建设速度倍率"),
      EdDevelopSpeed(f, "EdDevelopSpeed", 100, {0, 500, "请正确填写内政实施建设速度倍率【0～500】!"}),
      CkBxDevelopLimit(f, "CkBxDevelopLimit", "取消设施建设时间上限"),
      CkBxCombineForbidden(f, "CkBxCombineForbidden", "禁止吸收合并功能"),
      CkBxDirectBuild(f, "CkBxDirectBuild", "一级设施自动升级为三级"),
      CkBxDockOnlyAtPort(f, "CkBxDockOnlyAtPort", "港口城市才能够建船厂"),
      CkBxPlusBuilding(f, "CkBxPlusBuilding", "整备政令解锁六种附加设施"),
      CkBxBigMarketMul(f, "CkBxBigMarketMul", "造币对大市场和鱼市有效"),
      CkBxAllEcoMul(f, "CkBxAllEcoMul", "造币对不邻接设施有效"),
      CkBxArmyStoreMul(f, "CkBxArmyStoreMul", "谷仓对军屯农有效"),
      CkBxAllAgrMul(f, "CkBxAllAgrMul", "谷仓对不邻接设施有效"),
      CkBxSoldLimit(f, "CkBxSoldLimit", "单次商人买卖兵粮上限"),
      EdSoldLimit(f, "EdSoldLimit", 50000, {0, 1000000, "请正确填写单次商人买卖兵粮上限【0～1000000】!"}),
      CkBxBarracks(f, "CkBxBarracks", "兵营征兵倍率:"),
      EdBarracksBC(f, "EdBarracksBC", 100, {0, 500, "请正确填写大都市征兵倍率【0～500】!"}),
      EdBarracksNC(f, "EdBarracksNC", 100, {0, 500, "请正确填写普通都市征兵倍率【0～500】!"}),
      CkBxSmithProduce(f, "CkBxSmithProduce", "锻造产量倍率:"),
      EdSmithSpecial(f, "EdSmithSpecial", 100, {0, 500, "请正确填写特产城市锻造产量倍率【0～500】!"}),
      EdSmithNoneSpec(f, "EdSmithNoneSpec", 100, {0, 500, "请正确填写非特产城市锻造产量倍率【0～500】!"}),
      CkBxHorseProduce(f, "CkBxHorseProduce", "马匹产量倍率:"),
      EdHorseSpecial(f, "EdHorseSpecial", 100, {0, 500, "请正确填写特产城市马匹产量倍率【0～500】!"}),
      EdHorseNoneSpec(f, "EdHorseNoneSpec", 100, {0, 500, "请正确填写非特产城市马匹产量倍率【0～500】!"}),
      CkBxMachDockBase(f, "CkBxMachDockBase", "攻具舰船基准耗时"),
      EdMachDockBase(f, "EdMachDockBase", 10, {1, 72, "请正确填写攻具舰船生产基准耗时【1～72】!"}),
      CkBxMachDockPlus(f, "CkBxMachDockPlus", "练兵所减少生产耗时"),
      EdMachDockPlus(f, "EdMachDockPlus", 2, {1, 72, "请正确填写练兵所减少攻具舰船生产耗时【1～72】!"}),
      CkBxMachDockProd(f, "CkBxMachDockProd", "攻具舰船单次产量"),
      EdMachDockProd(f, "EdMachDockProd", 1, {1, 10, "请正确填写攻具舰船单次产量【1～10】!"}),
      CkBxTraining(f, "CkBxTraining", "训练效果倍率"),
      EdTraining(f, "EdTraining", 100, {0, 500, "请正确填写训练效果倍率【0～500】!"}),
      CkBxTrainingPlus(f, "CkBxTrainingPlus", "练兵所附加训练效果"),
      EdTrainingPlus(f, "EdTrainingPlus", 50, {0, 200, "请正确填写练兵所附加训练效果比例【0～200】!"}),
      CkBxRecruitFee(f, "CkBxRecruitFee", "征兵费用"),
      EdRecruitFee(f, "EdRecruitFee", 300, {0, 5000, "请正确填写征兵费用【0～5000】!"}),
      CkBxSpecialOff(f, "CkBxSpecialOff", "特产城市兵装费用折扣"),
      EdSpecialOff(f, "EdSpecialOff", 80, {0, 100, "请正确填写特产城市费用折扣【0～100】!"}),
      CkBxProdByPolitics(f, "CkBxProdByPolitics", "各种兵装生产的产量和速度由政治决定"),
      CkBxRuseEffect(f, "CkBxRuseEffect", "计略效果参数:"),
      EdRumor(f, "EdRumor", 10, {0, 500, "请正确填写流言效果参数【0～500】!"}),
      EdRebell(f, "EdRebell", 8, {0, 500, "请正确填写驱虎吞狼效果参数【0～500】!"}),
      EdFaction(f, "EdFaction", 10, {0, 500, "请正确填写二虎竞食效果参数【0～500】!"}),
      CkBxRumorPlus(f, "CkBxRumorPlus", "计略府增加流言效果"),
      EdRumorPlus(f, "EdRumorPlus", 2, {0, 500, "请正确填写计略府增加流言效果【0～500】!"}),
      CkBxAmicableCost(f, "CkBxAmicableCost", "亲善耗费资金"),
      EdAmicableCost(f, "EdAmicableCost", 1000, {0, 10000, "请正确填写亲善费用【0～10000】!"}),
      CkBxAmicableCostReduce(f, "CkBxAmicableCostReduce", "外交府减少耗费"),
      EdAmicableCostReduce(f, "EdAmicableCostReduce", 500, {0, 10000, "请正确填写外交府减少亲善费用【0～10000】!"}),
      CkBxSPGain(f, "CkBxSPGain", "技巧获取速度倍率"),
      EdSPGain(f, "EdSPGain", 50, {1, 500, "请正确填写技巧点获取速度倍率【1～500】!"}),
      CkBxSPLimit(f, "CkBxSPLimit", "技巧点上限"),
      EdSPLimit(f, "EdSPLimit", 10000, {0, 60000, "请正确填写技巧点上限【0～60000】!"}),
      CkBxSPAutoGain(f, "CkBxSPAutoGain", "每月获得技巧:"),
      EdHDSkill(f, "EdHDSkill", 2, {0, 100, "请正确填写皇帝每月获得技巧点【0～100】!"}),
      EdYXSkill(f, "EdYXSkill", 2, {0, 100, "请正确填写玉玺每月获得技巧点【0～100】!"}),
      EdTQSkill(f, "EdTQSkill", 5, {0, 100, "请正确填写铜雀台每月获得技巧点【0～100】!"}),
      CkBxMilitarySPGain(f, "CkBxMilitarySPGain", "军事行动获得技巧:"),
      RdBtnMilitarySPGainNrml(f, "RdBtnMilitarySPGainNrml", "MilitarySPGain", "正常", true),
      RdBtnMilitarySPGainHalf(f, "RdBtnMilitarySPGainHalf", "MilitarySPGain", "减半"),
      RdBtnMilitarySPGainZero(f, "RdBtnMilitarySPGainZero", "MilitarySPGain", "清零"),
      CkBxResearchDuration(f, "CkBxResearchDuration", "技巧研究耗时倍率"),
      EdResearchDuration(f, "EdResearchDuration", 100, {1, 300, "请正确填写技巧研究耗时倍率【1～300】!"}),
      CkBxRapidResearch(f, "CkBxRapidResearch", "人才府缩短耗时"),
      EdRapidResearch(f, "EdRapidResearch", 2, {1, 50, "请正确填写人才府缩短技巧研究耗时【1～50】!"}),
      CkBxAdminRecover(f, "CkBxAdminRecover", "行动力恢复:"),
      EdAdminRecoverBase(f, "EdAdminRecoverBase", 10, {0, 200, "请正确填写行动力基础恢复【0～200】"}),
      CbBxAdminRecoverLeaderAttr(f, "CbBxAdminRecoverLeaderAttr", attributeItems(), 4),  // "魅"
      EdAdminRecoverLeaderRate(f, "EdAdminRecoverLeaderRate", 20,
                               {0, 200, "请正确填写行动力恢复军团长相关能力比例【0～200】"}),
      CkBxAdminRecoverAdvisor(f, "CkBxAdminRecoverAdvisor", "军师"),
      CbBxAdminRecoverAdvisorAttr(f, "CbBxAdminRecoverAdvisorAttr", attributeItems(), 2),  // "智"
      EdAdminRecoverAdvisorThd(f, "EdAdminRecoverAdvisorThd", 60,
                               {0, 100, "请正确填写行动力恢复军师相关能力阈值【0～100】"}),
      EdAdminRecoverAdvisorRate(f, "EdAdminRecoverAdvisorRate", 50,
                                {0, 200, "请正确填写行动力恢复军师相关能力比例【0～200】"}),
      CkBxAdminBuilding(f, "CkBxAdminBuilding", "符节台增加行动力"),
      EdAdminBuilding(f, "EdAdminBuilding", 5, {0, 50, "请正确填写符节台额外增加行动力恢复【0～50】"}),
      CkBxAdminCost(f, "CkBxAdminCost", "各项命令行动力消耗"),
      SpBtnAdminCostShow(f, "SpBtnAdminCostShow"),
      EdAdminCostPunish(f, "EdAdminCostPunish", 10,
                        {0, 50, "请正确填写超过直辖城市上限时每座城市的行动力消耗惩罚比例【0～50】"}),
      CkBxAdminCityLimit(f, "CkBxAdminCityLimit", "军团直辖城市限制"),
      EdAdminCityLimit(f, "EdAdminCityLimit", 6, {1, 42, "请正确填写直辖城市上限【1～42】"}),
      CkBxSearchLocalOnly(f, "CkBxSearchLocalOnly", "只能搜索所属地区武将"),
      CkBxMultiSearch(f, "CkBxMultiSearch", "搜索支持多选"),
      CkBxAdviseNoLimit(f, "CkBxAdviseNoLimit", "军师推荐人数无限制"),
      CkBxCommission(f, "CkBxCommission", "允许控制委任军团"),
      CkBxKeepGeneral(f, "CkBxKeepGeneral", "委任军团不移动武将"),
      CkBxKeepBuilding(f, "CkBxKeepBuilding", "委任军团不拆内政设施"),
      PnlAdminCost(f, "PnlAdminCost", "自定义基准行动力消耗"),
      // The message of a row names the row's key (read when the check fails).
      VLEAdminCost(f, "VLEAdminCost", "命令", "行动力", adminCostRows(), {0, 255, ""}),
      SpBtnAdminCostClose(f, "SpBtnAdminCostClose")
{
    // The speed buttons are constructed with a name only, so their captions have to be set in the
    // body.
    SpBtnAdminCostShow.setCaption("基准行动力消耗");
    // Runs in the body because politicTablePanels() takes the addresses of members, which must all
    // be constructed before they are used. The vector is a temporary that lives until the loop
    // ends, but its entries point at the real controls, so the changes made through them last. A
    // panel added to that function is covered here without further code.
    for (const TablePanel &p : politicTablePanels()) {
        // The close button has no caption from its initializer either; setting it in the loop
        // gives each table panel the same one.
        p.close->setCaption("×");
        // The panel starts hidden, so the page opens without the table floating over its other
        // controls.
        p.panel->setVisible(false);
    }
    // The hint that the window shows; the range checked is 1-50.
    EdRapidResearch.setHint("范围：0-50");

    // Keyboard length limits.
    for (RangedEdit *edit : {&EdDevelopSpeed,
                             &EdBarracksBC,
                             &EdBarracksNC,
                             &EdSmithSpecial,
                             &EdSmithNoneSpec,
                             &EdHorseSpecial,
                             &EdHorseNoneSpec,
                             &EdTraining,
                             &EdTrainingPlus,
                             &EdSpecialOff,
                             &EdRumor,
                             &EdRebell,
                             &EdFaction,
                             &EdRumorPlus,
                             &EdSPGain,
                             &EdHDSkill,
                             &EdYXSkill,
                             &EdTQSkill,
                             &EdResearchDuration,
                             &EdAdminRecoverBase,
                             &EdAdminRecoverLeaderRate,
                             &EdAdminRecoverAdvisorThd,
                             &EdAdminRecoverAdvisorRate})
        edit->setMaxLength(3);
    // Each limit equals the number of digits in the field's maximum: 72, 50, 42 and 10 need two
    // digits, while the fields above end at 100 to 500 and need three. The limit only bounds
    // typing and does not replace the range check, since 99 still fits in EdMachDockProd, whose
    // range ends at 10. When a maximum gains a digit, move the field to the matching group, or the
    // new top values can't be typed.
    for (RangedEdit *edit : {&EdMachDockBase, &EdMachDockPlus, &EdMachDockProd, &EdRapidResearch, &EdAdminBuilding,
                             &EdAdminCostPunish, &EdAdminCityLimit})
        edit->setMaxLength(2);
    // The maximum of 5000 has four digits.
    EdRecruitFee.setMaxLength(4);
    // The maxima are 10000 for the two amicable costs and 60000 for the technique point limit, so
    // five digits are enough.
    for (RangedEdit *edit : {&EdAmicableCost, &EdAmicableCostReduce, &EdSPLimit})
        edit->setMaxLength(5);
    // Seven digits are needed for the top value itself, 1000000; six would stop at 999999.
    EdSoldLimit.setMaxLength(7);
}

}  // namespace rules
