/*
 * Builds the general page's controls with their captions, starting values, accepted ranges and
 * refusal messages, and fills the first rows of its three floating tables. The constructor hands
 * the form to each control, and its body then sets the remaining captions and hides the panels.
 * TGeneralPage inherits these controls, so they exist before it connects the table panels.
 * ApplyPage and ApplyGroups later read the lists by item index and the tables by row number, so
 * the order of items and rows matters as much as their text.
 */
#include "rules/general/GeneralPageControls.h"

namespace rules {

namespace {

using Rows = std::vector<std::pair<std::string, int>>;

// Rows 1-15: the names of levels 1 to 15 and the experience to reach them.
Rows levelExpRows()
{
    Rows rows;
    auto names = defaultLevelNames();
    // Starting at 1 leaves out level 0, which no experience leads to, and makes row n stand for
    // level n. ApplyPage copies row n to entry n - 1 of the experience table, so the defaults
    // begin 150, 200, 250 and stay at 250, the top of the range this table accepts.
    for (std::size_t i = 1; i < names.size(); ++i)
        rows.emplace_back(names[i], i == 1 ? 150 : i == 2 ? 200 : 250);
    return rows;
}

// Makes one row per key, in the order given, each starting at 0. ApplyGroups finds the rows by
// position, not by key: ability rows 1 to 5 fill gain bytes 0 to 4, byte 5 stays zero, and
// aptitude rows 1 to 6 fill bytes 6 to 11. Reordering the keys would therefore give a gain to the
// wrong ability or aptitude.
Rows zeroRows(std::initializer_list<const char *> keys)
{
    Rows rows;
    for (const char *k : keys)
        rows.emplace_back(k, 0);
    return rows;
}

}  // namespace

// The ranges match how the apply encodes the values. The ability maximum starts at 1 because
// ApplyPage divides 1.0 by it, and its top, 250, fits the single byte written. The merit limit's
// 60000 fits two bytes, as do the experience limits, which are multiplied by 100: 30 becomes 3000,
// and 100 becomes 10000. Combo box defaults are item indexes counted from 0: appointment item 6
// selects kAppointPairs[6], the pair {0, 2}. Members are constructed in the order the class
// declares them, whatever the order here.
TGeneralPageControls::TGeneralPageControls(forms::Form *f)
    : TSGeneral(f, "TSGeneral", "武将"),
      CkBxExpandGeneralName(f, "CkBxExpandGeneralName", "扩展武将姓名为各4个汉字"),
      CkBxABMaximum(f, "CkBxABMaximum", "能力最大上限"),
      EdABMaximum(f, "EdABMaximum", 100, {1, 250, "请正确填写能力上限【1～250】!"}),
      CkBxABExpLimit(f, "CkBxABExpLimit", "能力成长上限"),
      EdABExpLimit(f, "EdABExpLimit", 30, {0, 100, "请正确填写经验上限【0～100】!"}),
      CkBxABTrainExpLimit(f, "CkBxABTrainExpLimit", "能力培养上限"),
      EdABTrainExpLimit(f, "EdABTrainExpLimit", 20, {0, 100, "请正确填写培养经验上限【0～100】!"}),
      CkBxLvLimit(f, "CkBxLvLimit", "适性成长上限"),
      CbBxLvLimit(f, "CbBxLvLimit", defaultLevelNames(), 3),  // "Ｓ"
      SpBtnLvExpShow(f, "SpBtnLvExpShow"),
      BtnDefineLevelName(f, "BtnDefineLevelName", "适性名称"),
      CkBxABExpGain(f, "CkBxABExpGain", "能力经验获取增益／衰减"),
      SpBtnABExpGainShow(f, "SpBtnABExpGainShow"),
      CkBxLvExpGain(f, "CkBxLvExpGain", "适性经验获取增益／衰减"),
      SpBtnLvExpGainShow(f, "SpBtnLvExpGainShow"),
      CkBxABTrainLimit(f, "CkBxABTrainLimit", "能力培养相应上限:"),
      EdABTrainLimitL(f, "EdABTrainLimitL", 70, {0, 250, "请正确填写能力培养（低）的相关能力上限【0～250】!"}),
      EdABTrainLimitM(f, "EdABTrainLimitM", 80, {0, 250, "请正确填写能力培养（中）的相关能力上限【0～250】!"}),
      EdABTrainLimitH(f, "EdABTrainLimitH", 95, {0, 250, "请正确填写能力培养（高）的相关能力上限【0～250】!"}),
      CkBxLvTrainLimit(f, "CkBxLvTrainLimit", "适性培养相应上限:"),
      CbBxLvTrainLimitB(f, "CbBxLvTrainLimitB", defaultLevelNames(), 1),  // "Ｂ"
      CbBxLvTrainLimitA(f, "CbBxLvTrainLimitA", defaultLevelNames(), 2),  // "Ａ"
      CkBxLvTrainNoCond(f, "CkBxLvTrainNoCond", "可以跨越多个适性等级进行适性培养"),
      CkBxTrainPeriod(f, "CkBxTrainPeriod", "能力、适性和特技培养周期"),
      EdTrainPeriod(f, "EdTrainPeriod", 3, {1, 10, "请正确填写培养周期【1～10】!"}),
      CkBxContribGain(f, "CkBxContribGain", "功绩获取倍率"),
      EdContribGain(f, "EdContribGain", 100, {0, 500, "请正确填写功绩获取速度倍率【0～500】!"}),
      CkBxContribLimit(f, "CkBxContribLimit", "功绩上限"),
      EdContribLimit(f, "EdContribLimit", 60000, {0, 60000, "请正确填写武将功绩上限【0～60000】!"}),
      CkBxPerOfficialRank(f, "CkBxPerOfficialRank", "每级官阶所需功绩"),
      EdPerOfficialRank(f, "EdPerOfficialRank", 4000, {0, 6000, "请正确填写每级官阶所需要的功绩【0～6000】!"}),
      CkBxAIAppoint(f, "CkBxAIAppoint", "封官规则:"),
      CbBxAppointGao(f, "CbBxAppointGao", appointItems(), 6),   // "统+智"
      CbBxAppointWen(f, "CbBxAppointWen", appointItems(), 12),  // "智+政"
      CbBxAppointWu(f, "CbBxAppointWu", appointItems(), 5),     // "统+武"
      CkBxLoyaltyDownLimit(f, "CkBxLoyaltyDownLimit", "忠诚下降基数上限"),
      EdLoyaltyDownLimit(f, "EdLoyaltyDownLimit", 4, {0, 100, "请正确填写忠诚下降基数上限【0～100】!"}),
      CkBxLoyaltyDownPlus(f, "CkBxLoyaltyDownPlus", "符节台附加减忠"),
      EdLoyaltyDownPlus(f, "EdLoyaltyDownPlus", 2, {0, 100, "请正确填写符节台附加减忠【0～100】!"}),
      CkBxLoyaltyDownProb(f, "CkBxLoyaltyDownProb", "有掌握人心则忠诚下降概率为"),
      EdLoyaltyDownProb(f, "EdLoyaltyDownProb", 33, {0, 100, "请正确填写掌握人心的忠诚下降概率【0～100】!"}),
      CkBxCharmToLoyalty(f, "CkBxCharmToLoyalty", "君主魅力对忠诚下降概率有影响"),
      CkBxCaptiveCost(f, "CkBxCaptiveCost", "俘虏每月支出"),
      EdCaptiveCost(f, "EdCaptiveCost", 50, {0, 100, "请正确填写俘虏耗费金钱【0～100】!"}),
      CkBxEscapeLocation(f, "CkBxEscapeLocation", "俘虏逃脱:"),
      CbBxEscapeLocation(f, "CbBxEscapeLocation", escapeLocationItems(), 1),  // "仅据点"
      CkBxEscapeRatio(f, "CkBxEscapeRatio", "逃脱概率系数"),
      EdEscapeRatio(f, "EdEscapeRatio", 60, {0, 10000, "请正确填写俘虏逃脱系数【0～10000】!"}),
      CkBxEscapeRelation(f, "CkBxEscapeRelation", "逃脱概率与被俘时长无关"),
      CkBxTreasureAbility(f, "CkBxTreasureAbility", "宝物可以附加能力"),
      CkBxTreasureAdaption(f, "CkBxTreasureAdaption", "宝物可以附加适性"),
      CkBxTreasureSkill(f, "CkBxTreasureSkill", "宝物可以附加特技"),
      CkBxTreasureNoConfiscate(f, "CkBxTreasureNoConfiscate", "不自动没收被俘武将宝物"),
      PnlLvExp(f, "PnlLvExp", "自定义适性升级经验"),
      VLELvExp(f, "VLELvExp", "达到适性", "需要经验", levelExpRows(), {1, 250, "请正确填写适性经验【1～250】!"}),
      SpBtnLvExpClose(f, "SpBtnLvExpClose"),
      PnlABExpGain(f, "PnlABExpGain", "自定义能力经验获取"),
      VLEABExpGain(f, "VLEABExpGain", "能力", "增减", zeroRows({"统率", "武力", "智力", "政治", "魅力"}),
                   {-10, 10, "请正确填写能力经验获取增益／衰减【-10～10】!"}),
      SpBtnABExpGainClose(f, "SpBtnABExpGainClose"),
      PnlLvExpGain(f, "PnlLvExpGain", "自定义适性经验获取"),
      VLELvExpGain(f, "VLELvExpGain", "适性", "增减", zeroRows({"枪", "戟", "弩", "骑", "攻", "水"}),
                   {-10, 10, "请正确填写适性经验获取增益／衰减【-10～10】!"}),
      SpBtnLvExpGainClose(f, "SpBtnLvExpGainClose")
{
    SpBtnLvExpShow.setCaption("适性升级经验");
    SpBtnABExpGainShow.setCaption("能力经验获取");
    SpBtnLvExpGainShow.setCaption("适性经验获取");
    // The panel list points at member controls, so this loop belongs in the body, where all of
    // them have been constructed.
    for (const TablePanel &p : generalTablePanels()) {
        p.close->setCaption("×");
        // A panel starts hidden, yet its table still counts: the apply reads the rows from the
        // table control and does not ask whether the panel is open.
        p.panel->setVisible(false);
    }
}

}  // namespace rules
