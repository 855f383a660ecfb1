/*
 * Builds the controls of the other-options page on a given form, with their captions, starting
 * values, limits and refusal messages. The constructor does all of it: the initializer list
 * creates each control under the name the form knows it by, and the body then sets what the
 * control constructors do not take. OthersSettingsElements names these same controls by string,
 * and TOthersPage inherits them and passes itself to the appliers. Nothing here reads or writes
 * the game.
 */
#include "rules/others/OthersPageControls.h"

namespace rules {

// The quoted name must stay equal to the string used in OthersSettingsElements, since controls are
// looked up there by name. In a RangedEdit the number after the name is the form default, and the
// braces hold the lowest value, the highest value and the message for a failed check. That message
// spells the limits out as text, so changing a limit means changing both. A combo box ends with
// its starting index, counted from 0: 4 in rebellionLandItems() is 骑兵. Members are constructed in
// the header's declaration order, whatever the order here.
TOthersPageControls::TOthersPageControls(forms::Form *f)
    : TSOthers(f, "TSOthers", "其它"),
      CkBxShowRate(f, "CkBxShowRate", "显示成功率"),
      CkBxPerfectRate(f, "CkBxPerfectRate", "显示随机结果"),
      CkBxRealRandom(f, "CkBxRealRandom", "真随机模式"),
      CkBxDTCapture(f, "CkBxDTCapture", "单挑失败被捕概率"),
      EdDTCapture(f, "EdDTCapture", 80, {0, 100, "请正确填写单挑失败被捕概率【0～100】!"}),
      CkBxDTDeath(f, "CkBxDTDeath", "单挑失败死亡概率:"),
      EdDTDeathMedium(f, "EdDTDeathMedium", 2, {0, 100, "请正确填写“一般战死”下单挑失败死亡概率【0～100】!"}),
      EdDTDeathHigh(f, "EdDTDeathHigh", 5, {0, 100, "请正确填写“高战死”下单挑失败死亡概率【0～100】!"}),
      CkBxDTMorale(f, "CkBxDTMorale", "单挑结果影响气力:"),
      EdDTMoraleWin(f, "EdDTMoraleWin", 15, {0, 120, "请正确填写单挑胜利加气【0～120】!"}),
      EdDTMoraleLost(f, "EdDTMoraleLost", 15, {0, 120, "请正确填写单挑失败减气【0～120】!"}),
      EdDTMoraleReq(f, "EdDTMoraleReq", 10, {0, 120, "请正确填写单挑被拒绝加气【0～120】!"}),
      EdDTMoraleRef(f, "EdDTMoraleRef", 5, {0, 120, "请正确填写单挑拒绝减气【0～120】!"}),
      CkBxSZOption(f, "CkBxSZOption", "舌战胜利必出额外选项"),
      CkBxSZShowCard(f, "CkBxSZShowCard", "舌战时显示对手的牌"),
      CkBxRebellionCond(f, "CkBxRebellionCond", "出现暴动的治安阈值"),
      EdRebellionCond(f, "EdRebellionCond", 80, {0, 100, "请正确填写出现贼军和异民族的治安阈值【0～100】!"}),
      CkBxNoRebellion(f, "CkBxNoRebellion", "电脑势力不出现暴动"),
      CkBxRebellionArmy(f, "CkBxRebellionArmy", "暴动兵力"),
      EdRebellionArmy(f, "EdRebellionArmy", 8000, {5000, 50000, "请正确填写贼军和异民族的兵力【5000～50000】!"}),
      CkBxRebellionType(f, "CkBxRebellionType", "暴动兵种:"),
      CbBxRebellionTL1(f, "CbBxRebellionTL1", rebellionLandItems(), 4),                              // 骑兵
      CbBxRebellionTL2(f, "CbBxRebellionTL2", rebellionLandItems(), 1),                              // 枪兵
      CbBxRebellionTL3(f, "CbBxRebellionTL3", rebellionLandItems(), 4),                              // 骑兵
      CbBxRebellionTL4(f, "CbBxRebellionTL4", rebellionLandItems(), 2),                              // 戟兵
      CbBxRebellionTL5(f, "CbBxRebellionTL5", {"剑兵", "枪兵", "戟兵", "弩兵", "骑兵", "随机"}, 0),  // 剑兵
      CbBxRebellionTS1(f, "CbBxRebellionTS1", rebellionShipItems(), 0),                              // 走舸
      CbBxRebellionTS2(f, "CbBxRebellionTS2", rebellionShipItems(), 2),                              // 斗舰
      CbBxRebellionTS3(f, "CbBxRebellionTS3", rebellionShipItems(), 0),                              // 走舸
      CbBxRebellionTS4(f, "CbBxRebellionTS4", rebellionShipItems(), 2),                              // 斗舰
      CbBxRebellionTS5(f, "CbBxRebellionTS5", rebellionShipItems(), 0),                              // 走舸
      CkBxRebellionGeneral(f, "CkBxRebellionGeneral", "将领随机:"),
      EdRebellionGeneral1(f, "EdRebellionGeneral1", 2, {1, 6, "请正确填写异民族的随机将领数量【1～6】!"}),
      EdRebellionGeneral2(f, "EdRebellionGeneral2", 1, {1, 16, "请正确填写贼军的随机将领数量【1～16】!"}),
      CkBxEventGeneral(f, "CkBxEventGeneral", "事件武将范围"),
      EdSpinEGStart(f, "EdSpinEGStart", 700, 700, 800),
      EdSpinEGEnd(f, "EdSpinEGEnd", 799, 700, 799),
      CkBxGeneralIntro(f, "CkBxGeneralIntro", "武将列传编号"),
      EdGeneralIntro(f, "EdGeneralIntro", 10000, {0, 40000, "请正确填写武将列传起始编号【0～40000】!"}),
      CkBxExpandGeneral(f, "CkBxExpandGeneral", "古武将扩展到50个"),
      CkBxTreasureIntro(f, "CkBxTreasureIntro", "宝物列传编号"),
      EdTreasureIntro(f, "EdTreasureIntro", 11140, {0, 40000, "请正确填写宝物列传起始编号【0～40000】!"}),
      CkBxExpandTreasure(f, "CkBxExpandTreasure", "剧本宝物扩展到100个"),
      CkBxTreasureCGExpand(f, "CkBxTreasureCGExpand", "宝物图片编号"),
      EdTreasureCGExpand(f, "EdTreasureCGExpand", 2100, {0, 3000, "请正确填写宝物图片起始编号【0～3000】!"}),
      CkBxSpecialPhotoExpand(f, "CkBxSpecialPhotoExpand", "暴击图扩展到223张"),
      CkBxEndlessGame(f, "CkBxEndlessGame", "取消游戏强制结束年份"),
      CkBxAvailableYear(f, "CkBxAvailableYear", "登场年对无视寿命剧本有效"),
      CkBxRemoveSpecial(f, "CkBxRemoveSpecial", "去除原版武将特殊处理"),
      CkBxSpecialKidney(f, "CkBxSpecialKidney", "使用150以上的特殊相性"),
      CkBxUseEditedData(f, "CkBxUseEditedData", "反应编辑设定"),
      CbBxUseEditedData(f, "CbBxUseEditedData", {"默认有效", "默认无效", "禁用有效", "禁用无效"}, 0),  // 默认有效
      CkBxUseDefaultCName(f, "CkBxUseDefaultCName", "称帝使用预设的国号"),
      CkBxNGContribution(f, "CkBxNGContribution", "剧本开局为新武将设定勋功:"),
      EdNGContribution1(f, "EdNGContribution1", 3000, {0, 60000, "请正确填写有血缘关系的新武将勋功【0～60000】!"}),
      EdNGContribution2(f, "EdNGContribution2", 1000, {0, 60000, "请正确填写无血缘关系的新武将勋功【0～60000】!"}),
      CkBxFamousRemark(f, "CkBxFamousRemark", "回合话痨: "),
      EdFamousRemark(f, "EdFamousRemark", 20000, {0, 40000, "请正确填写话痨消息起始编号【0～40000】!"}),
      CkBxAIAtkAndTrans(f, "CkBxAIAtkAndTrans", "出征运输不受基础内政设施限制"),
      CkBxAIArmyPolicy(f, "CkBxAIArmyPolicy", "部队策略"),
      CbBxAIArmyPolicy(f, "CbBxAIArmyPolicy", {"偏重进攻", "攻防均衡", "偏重防御"}, 0),  // 偏重进攻
      CkBxAILimitSoldierAtk(f, "CkBxAILimitSoldierAtk", "进攻部队带兵下限"),
      EdAILimitSoldierAtk(f, "EdAILimitSoldierAtk", 5000, {1, 20000, "请正确填写AI攻击带兵下限【1～20000】!"}),
      CkBxAILimitSoldierDef(f, "CkBxAILimitSoldierDef", "防御据点驻军下限"),
      EdAILimitSoldierDef(f, "EdAILimitSoldierDef", 1000, {1, 20000, "请正确填写AI防御驻军下限【1～20000】!"}),
      CkBxAIEatDayAtk(f, "CkBxAIEatDayAtk", "进攻带兵粮旬数"),
      EdAIEatDayAtk(f, "EdAIEatDayAtk", 20, {1, 100, "请正确填写AI攻击带兵粮旬数【1～100】!"}),
      CkBxAIEatDayDef(f, "CkBxAIEatDayDef", "防御带兵粮旬数"),
      EdAIEatDayDef(f, "EdAIEatDayDef", 10, {1, 100, "请正确填写AI防御带兵粮旬数【1～100】!"}),
      CkBxLeaderAI(f, "CkBxLeaderAI", "自定义君主ID强度"),
      CkBxAISpecialCity(f, "CkBxAISpecialCity", "关闭特定君主ID对特定城市的AI"),
      CkBxAIAbandonPort(f, "CkBxAIAbandonPort", "开启对五废港的AI"),
      CkBxAIUseReactFeature(f, "CkBxAIUseReactFeature", "AI部队可以一回合执行多次行动"),
      CkBxAINotPointAtPlayer(f, "CkBxAINotPointAtPlayer", "AI不针对玩家"),
      CkBxAISearchAndHire(f, "CkBxAISearchAndHire", "AI更积极地进行探索和登用"),
      CkBxAINotReleaseCaptive(f, "CkBxAINotReleaseCaptive", "AI灭势力不释放俘虏")
{
    // The user cannot toggle this box, yet it still has its SZOption element in the settings list,
    // so the control has to exist under this name.
    CkBxSZOption.setEnabled(false);
    // Three characters are enough for the bounds 700 to 800, but the length alone does not keep
    // them: 999 also fits. The bounds are enforced by clampText(), which
    // TOthersPage::ApplyModSupportPage calls before the applier when CkBxEventGeneral is checked,
    // and which the settings writer calls as well.
    EdSpinEGStart.setMaxLength(3);
    // Plain text that repeats the bounds given to the constructor above; it does not follow them
    // if they change.
    EdSpinEGStart.setHint("范围：700-800");
    // The bounds here are 700 to 799, so three characters are enough for this field too.
    EdSpinEGEnd.setMaxLength(3);
    // These five fields have upper limits of 40000 or 60000, both five digits long. The length
    // only stops longer typing: 99999 can still be entered, and it is the range given in the
    // initializer list that refuses it. A limit of 100000 or more would need a larger length here.
    for (RangedEdit *edit :
         {&EdGeneralIntro, &EdTreasureIntro, &EdNGContribution1, &EdNGContribution2, &EdFamousRemark})
        edit->setMaxLength(5);
    // The upper limit is 3000, so four digits are enough; 9999 can still be typed and is left to
    // the range check.
    EdTreasureCGExpand.setMaxLength(4);
}

}  // namespace rules
