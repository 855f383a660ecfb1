#include "rules/army/ArmyPageControls.h"

#include "rules/Terrain.h"

#include <string>

namespace rules {

namespace {

std::string Text(int value)
{
    return std::to_string(value);
}

}  // namespace

TArmyPageControls::TArmyPageControls(forms::Form *f)
    : TSArmy(f, "TSArmy", "部队"),
      CkBxArmyMandatory(f, "CkBxArmyMandatory", "部队出征最小兵力"),
      EdArmyMandatory(f, "EdArmyMandatory", Text(army::ArmyMandatoryDefault)),
      CkBxArmyInnovation(f, "CkBxArmyInnovation", "军改增加兵力上限"),
      EdArmyInnovation(f, "EdArmyInnovation", Text(army::ArmyInnovationDefault)),
      CkBxAMLimit(f, "CkBxAMLimit", "携带金钱上限"),
      EdAMLimit(f, "EdAMLimit", Text(army::AMLimitDefault)),
      CkBxARLimit(f, "CkBxARLimit", "携带兵粮上限"),
      EdARLimit(f, "EdARLimit", Text(army::ARLimitDefault)),
      CkBxTMLimit(f, "CkBxTMLimit", "运输金钱上限"),
      EdTMLimit(f, "EdTMLimit", Text(army::TMLimitDefault)),
      CkBxTRLimit(f, "CkBxTRLimit", "运输兵粮上限"),
      EdTRLimit(f, "EdTRLimit", Text(army::TRLimitDefault)),
      CkBxTSLimit(f, "CkBxTSLimit", "运输兵力上限"),
      EdTSLimit(f, "EdTSLimit", Text(army::TSLimitDefault)),
      CkBxTEqLimit(f, "CkBxTEqLimit", "运输兵装上限"),
      EdTEqLimit(f, "EdTEqLimit", Text(army::TEqLimitDefault)),
      CkBxSoldierEat(f, "CkBxSoldierEat", "10000士兵耗粮基数"),
      EdSoldierEat(f, "EdSoldierEat", Text(army::SoldierEatDefault)),
      CkBxFortEatRate(f, "CkBxFortEatRate", "据点中士兵耗粮倍率"),
      EdFortEatRate(f, "EdFortEatRate", Text(army::FortEatRateDefault)),
      CkBxHorseEatRate(f, "CkBxHorseEatRate", "马匹耗粮倍率"),
      EdHorseEatRate(f, "EdHorseEatRate", Text(army::HorseEatRateDefault)),
      CkBxTransmitEatNoHalf(f, "CkBxTransmitEatNoHalf", "运输队耗粮不减半"),
      CkBxLogistic(f, "CkBxLogistic", "开启粮道:"),
      EdLogisticRange(f, "EdLogisticRange", Text(army::LogisticRangeDefault)),
      EdLogisticRemain(f, "EdLogisticRemain", Text(army::LogisticRemainDefault)),
      EdLogisticRate(f, "EdLogisticRate", Text(army::LogisticRateDefault)),
      CkBxMoraleAndCommand(f, "CkBxMoraleAndCommand", "气力拆分为士气和战力"),
      CkBxCommandText(f, "CkBxCommandText", "战力标签"),
      EdCommandText(f, "EdCommandText", army::CommandTextDefault),
      CkBxCommandLimit(f, "CkBxCommandLimit", "战力上限"),
      EdCommandLimit(f, "EdCommandLimit", Text(army::CommandLimitDefault)),
      CkBxCommandInitial(f, "CkBxCommandInitial", "出征初始化:"),
      EdCommandInitial(f, "EdCommandInitial", Text(army::CommandInitialDefault)),
      EdCommandInitialT(f, "EdCommandInitialT", Text(army::CommandInitialTDefault)),
      EdCommandInitialB(f, "EdCommandInitialB", Text(army::CommandInitialBDefault)),
      EdCommandInitialM(f, "EdCommandInitialM", Text(army::CommandInitialMDefault)),
      CbBxCommandInitialAttr(f, "CbBxCommandInitialAttr", attributeItems(), army::CommandInitialAttrDefault),
      CkBxCommandRecover(f, "CkBxCommandRecover", "每回合恢复:"),
      EdCommandRecover(f, "EdCommandRecover", Text(army::CommandRecoverDefault)),
      CbBxCommandRecoverAttr(f, "CbBxCommandRecoverAttr", attributeItems(), army::CommandRecoverAttrDefault),
      CkBxMoraleText(f, "CkBxMoraleText", "士气标签"),
      EdMoraleText(f, "EdMoraleText", army::MoraleTextDefault),
      CkBxMoraleLimit(f, "CkBxMoraleLimit", "士气上限"),
      EdMoraleLimit(f, "EdMoraleLimit", Text(army::MoraleLimitDefault)),
      EdMoraleLimitT(f, "EdMoraleLimitT", Text(army::MoraleLimitTDefault)),
      CkBxMoraleInc(f, "CkBxMoraleInc", "攻击影响:"),
      EdMoraleIncA(f, "EdMoraleIncA", "2"),
      EdMoraleIncB(f, "EdMoraleIncB", "1"),
      EdMoraleIncD(f, "EdMoraleIncD", "5"),
      CkBxMoraleDecTurn(f, "CkBxMoraleDecTurn", "出征影响:"),
      EdMoraleDecTurnRate(f, "EdMoraleDecTurnRate", "20"),
      EdMoraleDecTurnBegin(f, "EdMoraleDecTurnBegin", "5"),
      EdMoraleDecTurnLimit(f, "EdMoraleDecTurnLimit", "20"),
      CkBxMoraleDecSeason(f, "CkBxMoraleDecSeason", "季节影响:"),
      EdMoraleDecWinter(f, "EdMoraleDecWinter", "2"),
      EdMoraleDecWinterY(f, "EdMoraleDecWinterY", Text(army::MoraleDecWinterYDefault)),
      EdMoraleDecSummer(f, "EdMoraleDecSummer", "2"),
      EdMoraleDecSummerY(f, "EdMoraleDecSummerY", Text(army::MoraleDecSummerYDefault)),
      CkBxMoraleDecLandform(f, "CkBxMoraleDecLandform", "地形影响:"),
      EdMoraleDecInFire(f, "EdMoraleDecInFire", "5"),
      EdMoraleDecLandform(f, "EdMoraleDecLandform", "5"),
      SpBtnMoraleDecAreaShow(f, "SpBtnMoraleDecAreaShow"),
      CkBxMoraleDecLogistic(f, "CkBxMoraleDecLogistic", "后勤影响:"),
      EdMoraleDecNoFood(f, "EdMoraleDecNoFood", "10"),
      EdMoraleDecNoLogistic(f, "EdMoraleDecNoLogistic", "3"),
      SpBtnMovePlusShow(f, "SpBtnMovePlusShow"),
      PnlMovePlus(f, "PnlMovePlus", "自定义科技增加移动力"),
      VLEMovePlus(f, "VLEMovePlus", "势力科技", "增加", movePlusRows()),
      SpBtnMovePlusClose(f, "SpBtnMovePlusClose"),
      PnlMoraleDecArea(f, "PnlMoraleDecArea", "自定义减气地形"),
      CkLstMoraleDecArea(f, "CkLstMoraleDecArea", terrainNames()),
      SpBtnMoraleDecAreaClose(f, "SpBtnMoraleDecAreaClose")
{
    SpBtnMovePlusShow.setCaption("增加移动力");
    SpBtnMoraleDecAreaShow.setCaption("减气地形");
    for (forms::SpeedButton *close : {&SpBtnMovePlusClose, &SpBtnMoraleDecAreaClose})
        close->setCaption("×");
    for (forms::Panel *panel : {&PnlMovePlus, &PnlMoraleDecArea})
        panel->setVisible(false);

    const std::pair<forms::Edit *, const FieldRange *> ranges[] = {
        {&EdArmyMandatory, &army::ArmyMandatory},
        {&EdArmyInnovation, &army::ArmyInnovation},
        {&EdAMLimit, &army::AMLimit},
        {&EdARLimit, &army::ARLimit},
        {&EdTMLimit, &army::TMLimit},
        {&EdTRLimit, &army::TRLimit},
        {&EdTSLimit, &army::TSLimit},
        {&EdTEqLimit, &army::TEqLimit},
        {&EdSoldierEat, &army::SoldierEat},
        {&EdFortEatRate, &army::FortEatRate},
        {&EdHorseEatRate, &army::HorseEatRate},
        {&EdLogisticRange, &army::LogisticRange},
        {&EdLogisticRemain, &army::LogisticRemain},
        {&EdLogisticRate, &army::LogisticRate},
        {&EdCommandLimit, &army::CommandLimit},
        {&EdCommandInitial, &army::CommandInitial},
        {&EdCommandInitialT, &army::CommandInitialT},
        {&EdCommandInitialB, &army::CommandInitialB},
        {&EdCommandInitialM, &army::CommandInitialM},
        {&EdCommandRecover, &army::CommandRecover},
        {&EdMoraleLimit, &army::MoraleLimit},
        {&EdMoraleLimitT, &army::MoraleLimitT},
        {&EdMoraleIncA, &army::MoraleIncA},
        {&EdMoraleIncB, &army::MoraleIncB},
        {&EdMoraleIncD, &army::MoraleIncD},
        {&EdMoraleDecTurnRate, &army::MoraleDecTurnRate},
        {&EdMoraleDecTurnBegin, &army::MoraleDecTurnBegin},
        {&EdMoraleDecTurnLimit, &army::MoraleDecTurnLimit},
        {&EdMoraleDecWinter, &army::MoraleDecWinter},
        {&EdMoraleDecWinterY, &army::MoraleDecWinterY},
        {&EdMoraleDecSummer, &army::MoraleDecSummer},
        {&EdMoraleDecSummerY, &army::MoraleDecSummerY},
        {&EdMoraleDecInFire, &army::MoraleDecInFire},
        {&EdMoraleDecLandform, &army::MoraleDecLandform},
        {&EdMoraleDecNoFood, &army::MoraleDecNoFood},
        {&EdMoraleDecNoLogistic, &army::MoraleDecNoLogistic},
    };
    for (auto [edit, range] : ranges)
        edit->setHint(RangeHint(*range));
    VLEMovePlus.setHint(RangeHint(army::MovePlus));
    // Each label field holds 4 bytes of game text, that is two characters.
    EdCommandText.setHint("最长2个汉字");
    EdMoraleText.setHint("最长2个汉字");

    // The morale rules' edits hold at most three characters (the start turn two).
    for (forms::Edit *edit : {&EdMoraleLimit, &EdMoraleLimitT, &EdMoraleIncA, &EdMoraleIncB, &EdMoraleIncD,
                              &EdMoraleDecTurnRate, &EdMoraleDecTurnLimit, &EdMoraleDecWinter, &EdMoraleDecWinterY,
                              &EdMoraleDecSummer, &EdMoraleDecSummerY, &EdMoraleDecInFire, &EdMoraleDecLandform,
                              &EdMoraleDecNoFood, &EdMoraleDecNoLogistic})
        edit->setMaxLength(3);
    EdMoraleDecTurnBegin.setMaxLength(2);
}

std::vector<forms::Edit *> TArmyPageControls::armyDigitEdits()
{
    return {&EdAMLimit,          &EdARLimit,           &EdArmyInnovation,      &EdArmyMandatory,
            &EdTSLimit,          &EdTMLimit,           &EdTEqLimit,            &EdTRLimit,
            &EdSoldierEat,       &EdFortEatRate,       &EdHorseEatRate,        &EdLogisticRange,
            &EdLogisticRate,     &EdLogisticRemain,    &EdMoraleLimit,         &EdMoraleLimitT,
            &EdCommandInitial,   &EdCommandInitialT,   &EdCommandInitialB,     &EdCommandLimit,
            &EdCommandRecover,   &EdMoraleDecNoLogistic, &EdMoraleIncA,        &EdMoraleIncB,
            &EdMoraleIncD,       &EdMoraleDecTurnRate, &EdMoraleDecTurnBegin,  &EdMoraleDecTurnLimit,
            &EdMoraleDecWinter,  &EdMoraleDecSummer,   &EdMoraleDecSummerY,    &EdMoraleDecInFire,
            &EdMoraleDecLandform, &EdMoraleDecNoFood,  &EdCommandInitialM};
}

}  // namespace rules
