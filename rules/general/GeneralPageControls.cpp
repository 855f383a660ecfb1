#include "rules/general/GeneralPageControls.h"


namespace rules {

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// Rows 1-15: the names of levels 1 to 15 and the experience to reach them.
Rows levelExpRows()
{
    Rows rows;
    auto names = defaultLevelNames();
    for (std::size_t i = 1; i < names.size(); ++i)
        rows.emplace_back(names[i], i == 1 ? "150" : i == 2 ? "200" : "250");
    return rows;
}

Rows zeroRows(std::initializer_list<const char *> keys)
{
    Rows rows;
    for (const char *k : keys)
        rows.emplace_back(k, "0");
    return rows;
}

}  // namespace

TGeneralPageControls::TGeneralPageControls(forms::Form *f)
    : TSGeneral(f, "TSGeneral", "武将"),
      CkBxExpandGeneralName(f, "CkBxExpandGeneralName", "扩展武将姓名为各4个汉字"),
      CkBxABMaximum(f, "CkBxABMaximum", "能力最大上限"),
      EdABMaximum(f, "EdABMaximum", "100"),
      CkBxABExpLimit(f, "CkBxABExpLimit", "能力成长上限"),
      EdABExpLimit(f, "EdABExpLimit", "30"),
      CkBxABTrainExpLimit(f, "CkBxABTrainExpLimit", "能力培养上限"),
      EdABTrainExpLimit(f, "EdABTrainExpLimit", "20"),
      CkBxLvLimit(f, "CkBxLvLimit", "适性成长上限"),
      CbBxLvLimit(f, "CbBxLvLimit", defaultLevelNames(), general::LvLimitDefault),
      SpBtnLvExpShow(f, "SpBtnLvExpShow"),
      BtnDefineLevelName(f, "BtnDefineLevelName", "适性名称"),
      CkBxABExpGain(f, "CkBxABExpGain", "能力经验获取增益／衰减"),
      SpBtnABExpGainShow(f, "SpBtnABExpGainShow"),
      CkBxLvExpGain(f, "CkBxLvExpGain", "适性经验获取增益／衰减"),
      SpBtnLvExpGainShow(f, "SpBtnLvExpGainShow"),
      CkBxABTrainLimit(f, "CkBxABTrainLimit", "能力培养相应上限:"),
      EdABTrainLimitL(f, "EdABTrainLimitL", "70"),
      EdABTrainLimitM(f, "EdABTrainLimitM", "80"),
      EdABTrainLimitH(f, "EdABTrainLimitH", "95"),
      CkBxLvTrainLimit(f, "CkBxLvTrainLimit", "适性培养相应上限:"),
      CbBxLvTrainLimitB(f, "CbBxLvTrainLimitB", defaultLevelNames(), general::LvTrainLimitBDefault),
      CbBxLvTrainLimitA(f, "CbBxLvTrainLimitA", defaultLevelNames(), general::LvTrainLimitADefault),
      CkBxLvTrainNoCond(f, "CkBxLvTrainNoCond", "可以跨越多个适性等级进行适性培养"),
      CkBxTrainPeriod(f, "CkBxTrainPeriod", "能力、适性和特技培养周期"),
      EdTrainPeriod(f, "EdTrainPeriod", "3"),
      CkBxContribGain(f, "CkBxContribGain", "功绩获取倍率"),
      EdContribGain(f, "EdContribGain", "100"),
      CkBxContribLimit(f, "CkBxContribLimit", "功绩上限"),
      EdContribLimit(f, "EdContribLimit", "60000"),
      CkBxPerOfficialRank(f, "CkBxPerOfficialRank", "每级官阶所需功绩"),
      EdPerOfficialRank(f, "EdPerOfficialRank", "4000"),
      CkBxAIAppoint(f, "CkBxAIAppoint", "封官规则:"),
      CbBxAppointGao(f, "CbBxAppointGao", appointItems(), general::AppointGaoDefault),
      CbBxAppointWen(f, "CbBxAppointWen", appointItems(), general::AppointWenDefault),
      CbBxAppointWu(f, "CbBxAppointWu", appointItems(), general::AppointWuDefault),
      CkBxLoyaltyDownLimit(f, "CkBxLoyaltyDownLimit", "忠诚下降基数上限"),
      EdLoyaltyDownLimit(f, "EdLoyaltyDownLimit", "4"),
      CkBxLoyaltyDownPlus(f, "CkBxLoyaltyDownPlus", "符节台附加减忠"),
      EdLoyaltyDownPlus(f, "EdLoyaltyDownPlus", "2"),
      CkBxLoyaltyDownProb(f, "CkBxLoyaltyDownProb", "有掌握人心则忠诚下降概率为"),
      EdLoyaltyDownProb(f, "EdLoyaltyDownProb", "33"),
      CkBxCharmToLoyalty(f, "CkBxCharmToLoyalty", "君主魅力对忠诚下降概率有影响"),
      CkBxCaptiveCost(f, "CkBxCaptiveCost", "俘虏每月支出"),
      EdCaptiveCost(f, "EdCaptiveCost", "50"),
      CkBxEscapeLocation(f, "CkBxEscapeLocation", "俘虏逃脱:"),
      CbBxEscapeLocation(f, "CbBxEscapeLocation", escapeLocationItems(), general::EscapeLocationDefault),
      CkBxEscapeRatio(f, "CkBxEscapeRatio", "逃脱概率系数"),
      EdEscapeRatio(f, "EdEscapeRatio", "60"),
      CkBxEscapeRelation(f, "CkBxEscapeRelation", "逃脱概率与被俘时长无关"),
      CkBxTreasureAbility(f, "CkBxTreasureAbility", "宝物可以附加能力"),
      CkBxTreasureAdaption(f, "CkBxTreasureAdaption", "宝物可以附加适性"),
      CkBxTreasureSkill(f, "CkBxTreasureSkill", "宝物可以附加特技"),
      CkBxTreasureNoConfiscate(f, "CkBxTreasureNoConfiscate", "不自动没收被俘武将宝物"),
      PnlLvExp(f, "PnlLvExp", "自定义适性升级经验"),
      VLELvExp(f, "VLELvExp", "达到适性", "需要经验", levelExpRows()),
      SpBtnLvExpClose(f, "SpBtnLvExpClose"),
      PnlABExpGain(f, "PnlABExpGain", "自定义能力经验获取"),
      VLEABExpGain(f, "VLEABExpGain", "能力", "增减", zeroRows({"统率", "武力", "智力", "政治", "魅力"})),
      SpBtnABExpGainClose(f, "SpBtnABExpGainClose"),
      PnlLvExpGain(f, "PnlLvExpGain", "自定义适性经验获取"),
      VLELvExpGain(f, "VLELvExpGain", "适性", "增减", zeroRows({"枪", "戟", "弩", "骑", "攻", "水"})),
      SpBtnLvExpGainClose(f, "SpBtnLvExpGainClose")
{
    SpBtnLvExpShow.setCaption("适性升级经验");
    SpBtnABExpGainShow.setCaption("能力经验获取");
    SpBtnLvExpGainShow.setCaption("适性经验获取");
    for (forms::SpeedButton *close : {&SpBtnLvExpClose, &SpBtnABExpGainClose, &SpBtnLvExpGainClose})
        close->setCaption("×");
    for (forms::Panel *panel : {&PnlLvExp, &PnlABExpGain, &PnlLvExpGain})
        panel->setVisible(false);

    const std::pair<forms::Edit *, const FieldRange *> ranges[] = {
        {&EdABMaximum, &general::ABMaximum},
        {&EdABExpLimit, &general::ABExpLimit},
        {&EdABTrainExpLimit, &general::ABTrainExpLimit},
        {&EdABTrainLimitL, &general::ABTrainLimitL},
        {&EdABTrainLimitM, &general::ABTrainLimitM},
        {&EdABTrainLimitH, &general::ABTrainLimitH},
        {&EdTrainPeriod, &general::TrainPeriod},
        {&EdContribGain, &general::ContribGain},
        {&EdContribLimit, &general::ContribLimit},
        {&EdPerOfficialRank, &general::PerOfficialRank},
        {&EdLoyaltyDownLimit, &general::LoyaltyDownLimit},
        {&EdLoyaltyDownPlus, &general::LoyaltyDownPlus},
        {&EdLoyaltyDownProb, &general::LoyaltyDownProb},
        {&EdCaptiveCost, &general::CaptiveCost},
        {&EdEscapeRatio, &general::EscapeRatio},
    };
    for (auto [edit, range] : ranges)
        edit->setHint(RangeHint(*range));
    VLELvExp.setHint(RangeHint(general::LvExp));
    VLEABExpGain.setHint(RangeHint(general::ABExpGain));
    VLELvExpGain.setHint(RangeHint(general::LvExpGain));
}

std::vector<forms::Edit *> TGeneralPageControls::generalDigitEdits()
{
    return {&EdLoyaltyDownLimit, &EdLoyaltyDownProb, &EdLoyaltyDownPlus, &EdCaptiveCost,  &EdEscapeRatio,
            &EdABExpLimit,       &EdABTrainExpLimit, &EdABMaximum,       &EdTrainPeriod,  &EdABTrainLimitL,
            &EdABTrainLimitM,    &EdABTrainLimitH,   &EdContribGain,     &EdContribLimit, &EdPerOfficialRank};
}

}  // namespace rules
