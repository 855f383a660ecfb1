/*
 * Builds the controls of the army settings tab and puts them in their starting state. The
 * constructor's initialiser list creates each control on the given form with its name, and gives
 * the value controls their defaults and permitted ranges. The body then runs on finished controls
 * and adds what those calls do not carry: button captions, colours, hints, typing limits and the
 * hidden state of the two pop-up panels. Last, it fills the troop status list from
 * StatusRowDefaults, with a TStatusForm turning each row's mask into readable text, so a row's
 * wording and its stored mask come from the same number.
 */
#include "rules/army/ArmyPageControls.h"

#include "rules/Terrain.h"
#include "rules/army/StatusForm.h"

namespace rules {

// C++ constructs the base and then the members in the order the class declares them, whatever the
// order written here, so no initialiser may rely on a control that is declared later. A numeric
// edit takes its default, then the minimum, maximum and error message. The message repeats the
// range by hand: EdArmyMandatory has {1, 5000} and a text ending in 1～5000, so a changed limit
// needs both edited, and the default must stay inside it. Attack and defence preselect the same
// two attributes with mirrored weights, 0 and 100 percent for attack, 100 and 0 for defence.
TArmyPageControls::TArmyPageControls(forms::Form *f)
    : TSArmy(f, "TSArmy", "部队"),
      CkBxArmyMandatory(f, "CkBxArmyMandatory", "部队出征最小兵力"),
      EdArmyMandatory(f, "EdArmyMandatory", 1, {1, 5000, "请正确填写部队出征最小要求兵力【1～5000】!"}),
      CkBxArmyInnovation(f, "CkBxArmyInnovation", "军改增加兵力上限"),
      EdArmyInnovation(f, "EdArmyInnovation", 3000, {0, 10000, "请正确填写军制改革增加的兵力上限【0～10000】!"}),
      CkBxAMLimit(f, "CkBxAMLimit", "携带金钱上限"),
      EdAMLimit(f, "EdAMLimit", 10000, {0, 100000, "请正确填写部队金钱上限【0～100000】!"}),
      CkBxARLimit(f, "CkBxARLimit", "携带兵粮上限"),
      EdARLimit(f, "EdARLimit", 50000, {0, 1000000, "请正确填写部队粮草上限【0～1000000】!"}),
      CkBxTMLimit(f, "CkBxTMLimit", "运输金钱上限"),
      EdTMLimit(f, "EdTMLimit", 100000, {0, 1000000, "请正确填写运输队金钱上限【0～1000000】!"}),
      CkBxTRLimit(f, "CkBxTRLimit", "运输兵粮上限"),
      EdTRLimit(f, "EdTRLimit", 500000, {0, 10000000, "请正确填写运输队粮草上限【0～10000000】!"}),
      CkBxTSLimit(f, "CkBxTSLimit", "运输兵力上限"),
      EdTSLimit(f, "EdTSLimit", 60000, {0, 60000, "请正确填写运输队兵力上限【0～60000】!"}),
      CkBxTEqLimit(f, "CkBxTEqLimit", "运输兵装上限"),
      EdTEqLimit(f, "EdTEqLimit", 100000, {0, 500000, "请正确填写运输队兵装上限【0～500000】!"}),
      CkBxSoldierEat(f, "CkBxSoldierEat", "10000士兵耗粮基数"),
      EdSoldierEat(f, "EdSoldierEat", 1000, {1, 5000, "请正确填写10000士兵耗粮基数【1～5000】!"}),
      CkBxFortEatRate(f, "CkBxFortEatRate", "据点中士兵耗粮倍率"),
      EdFortEatRate(f, "EdFortEatRate", 25, {0, 500, "请正确填写据点中士兵耗粮倍率【0～500】!"}),
      CkBxHorseEatRate(f, "CkBxHorseEatRate", "马匹耗粮倍率"),
      EdHorseEatRate(f, "EdHorseEatRate", 0, {0, 500, "请正确填写马匹耗粮倍率【0～500】!"}),
      CkBxTransmitEatNoHalf(f, "CkBxTransmitEatNoHalf", "运输队耗粮不减半"),
      CkBxLogistic(f, "CkBxLogistic", "开启粮道:"),
      EdLogisticRange(f, "EdLogisticRange", 20, {10, 50, "请正确填写粮道范围（最久运输回合数）【10～50】!"}),
      EdLogisticRemain(f, "EdLogisticRemain", 20000, {0, 100000, "请正确填写据点保留粮草【0～100000】!"}),
      EdLogisticRate(f, "EdLogisticRate", 50, {0, 100, "请正确填写据点供给粮草百分比【0～100】!"}),
      CkBxMoraleAndCommand(f, "CkBxMoraleAndCommand", "气力拆分为士气和战力"),
      CkBxCommandText(f, "CkBxCommandText", "战力标签"),
      EdCommandText(f, "EdCommandText", CommandTextDefault),
      CkBxCommandLimit(f, "CkBxCommandLimit", "战力上限"),
      EdCommandLimit(f, "EdCommandLimit", 100, {0, 120, "请正确填写战力上限【0～120】!"}),
      CkBxCommandInitial(f, "CkBxCommandInitial", "出征初始化:"),
      EdCommandInitial(f, "EdCommandInitial", 20, {0, 100, "请正确填写战力初始化系数【0～100】!"}),
      EdCommandInitialT(f, "EdCommandInitialT", 20, {0, 100, "请正确填写战力初始化（熟练兵）系数【0～100】!"}),
      EdCommandInitialB(f, "EdCommandInitialB", 10, {0, 100, "请正确填写战力初始化（军事府）系数【0～100】!"}),
      EdCommandInitialM(f, "EdCommandInitialM", 15, {0, 100, "请正确填写战力初始化士气系数【0～100】!"}),
      CbBxCommandInitialAttr(f, "CbBxCommandInitialAttr", attributeItems(), 3),  // "政"
      CkBxCommandRecover(f, "CkBxCommandRecover", "每回合恢复:"),
      EdCommandRecover(f, "EdCommandRecover", 10, {0, 100, "请正确填写战力每回合恢复系数【0～100】!"}),
      CbBxCommandRecoverAttr(f, "CbBxCommandRecoverAttr", attributeItems(), 3),  // "政"
      CkBxMoraleText(f, "CkBxMoraleText", "士气标签"),
      EdMoraleText(f, "EdMoraleText", MoraleTextDefault),
      CkBxMoraleLimit(f, "CkBxMoraleLimit", "士气上限"),
      EdMoraleLimit(f, "EdMoraleLimit", 100, {1, 250, "请正确填写士气上限【1～250】!"}),
      EdMoraleLimitT(f, "EdMoraleLimitT", 120, {1, 250, "请正确填写士气（熟练兵）上限【1～250】!"}),
      CkBxMoraleInc(f, "CkBxMoraleInc", "攻击影响:"),
      EdMoraleIncA(f, "EdMoraleIncA", 2, {0, 100, "请正确填写战法成功加士气【0～100】!"}),
      EdMoraleIncB(f, "EdMoraleIncB", 1, {0, 100, "请正确填写暴击加士气【0～100】!"}),
      EdMoraleIncD(f, "EdMoraleIncD", 5, {0, 100, "请正确填写灭队加士气【0～100】!"}),
      CkBxMoraleDecTurn(f, "CkBxMoraleDecTurn", "出征影响:"),
      EdMoraleDecTurnRate(f, "EdMoraleDecTurnRate", 20, {0, 100, "请正确填写减士气的回合数比例【0～100】!"}),
      EdMoraleDecTurnBegin(f, "EdMoraleDecTurnBegin", 5, {0, 50, "请正确填写开始减士气的回合数【0～50】!"}),
      EdMoraleDecTurnLimit(f, "EdMoraleDecTurnLimit", 20, {0, 100, "请正确填写减士气的上限【0～100】!"}),
      CkBxMoraleDecSeason(f, "CkBxMoraleDecSeason", "季节影响:"),
      EdMoraleDecWinter(f, "EdMoraleDecWinter", 2, {0, 100, "请正确填写冬天减士气【0～100】!"}),
      // The winter row limit takes -1 (no unit in range); it has no key filter.
      EdMoraleDecWinterY(f, "EdMoraleDecWinterY", 99, {-1, 200, "请正确填写冬天减士气的纵坐标界限值【-1～200】!"}, {}),
      EdMoraleDecSummer(f, "EdMoraleDecSummer", 2, {0, 100, "请正确填写夏天减士气【0～100】!"}),
      // Its range takes -1 too, but its key filter is the digits-only one.
      EdMoraleDecSummerY(f, "EdMoraleDecSummerY", 100, {-1, 200, "请正确填写夏天减士气的纵坐标界限值【-1～200】!"},
                         DigitKeyFilter),
      CkBxMoraleDecLandform(f, "CkBxMoraleDecLandform", "地形影响:"),
      EdMoraleDecInFire(f, "EdMoraleDecInFire", 5, {0, 100, "请正确填写火格中减士气【0～100】!"}),
      EdMoraleDecLandform(f, "EdMoraleDecLandform", 5, {0, 100, "请正确填写特殊地形减士气【0～100】!"}),
      SpBtnMoraleDecAreaShow(f, "SpBtnMoraleDecAreaShow"),
      CkBxMoraleDecLogistic(f, "CkBxMoraleDecLogistic", "后勤影响:"),
      EdMoraleDecNoFood(f, "EdMoraleDecNoFood", 10, {0, 100, "请正确填写断粮减士气【0～100】!"}),
      EdMoraleDecNoLogistic(f, "EdMoraleDecNoLogistic", 3, {0, 100, "请正确填写粮道不通减士气【0～100】!"}),
      SpBtnMorale(f, "SpBtnMorale", 1, false, true, "GroupBox50"),
      SpBtnCommand(f, "SpBtnCommand", 1, false, false, "GroupBox50"),
      RdBtnAtk1(f, "RdBtnAtk1", "Atk", "静态比例:", true),
      RdBtnAtk2(f, "RdBtnAtk2", "Atk", "动态调整:"),
      CbBxAtkAttr1(f, "CbBxAtkAttr1", attributeItems(), 0),
      CbBxAtkAttr2(f, "CbBxAtkAttr2", attributeItems(), 1),
      EdAtkPoAttr1(f, "EdAtkPoAttr1", 0, {0, 120, "请正确填写属性1百分比【0～120】!"}),
      EdAtkPoAttr2(f, "EdAtkPoAttr2", 100, {0, 120, "请正确填写属性2百分比【0～120】!"}),
      EdAtkThreshold(f, "EdAtkThreshold", 5000, {0, 30000, "请正确填写兵力阈值【0～30000】!"}),
      CkBxMoralePlusA(f, "CkBxMoralePlusA", "士气低于"),
      EdMPAThreshold(f, "EdMPAThreshold", 100, {1, 250, "请正确填写使攻击修正的气力阈值【1～250】!"}),
      EdMoralePlusA(f, "EdMoralePlusA", 50, {0, 100, "请正确填写气力造成的攻击最大修正倍率【0～100】!"}),
      RdBtnDef1(f, "RdBtnDef1", "Def", "静态比例:", true),
      RdBtnDef2(f, "RdBtnDef2", "Def", "动态调整:"),
      CbBxDefAttr1(f, "CbBxDefAttr1", attributeItems(), 0),
      CbBxDefAttr2(f, "CbBxDefAttr2", attributeItems(), 1),
      EdDefPoAttr1(f, "EdDefPoAttr1", 100, {0, 120, "请正确填写属性1百分比【0～120】!"}),
      EdDefPoAttr2(f, "EdDefPoAttr2", 0, {0, 120, "请正确填写属性2百分比【0～120】!"}),
      EdDefThreshold(f, "EdDefThreshold", 5000, {0, 30000, "请正确填写兵力阈值【0～30000】!"}),
      CkBxMoralePlusD(f, "CkBxMoralePlusD", "士气低于"),
      EdMPDThreshold(f, "EdMPDThreshold", 100, {1, 250, "请正确填写使防御修正的气力阈值【1～250】!"}),
      EdMoralePlusD(f, "EdMoralePlusD", 50, {0, 100, "请正确填写气力造成的防御最大修正倍率【0～100】!"}),
      CkBxNoAdaptionADPlus(f, "CkBxNoAdaptionADPlus", "无适性攻防衰减"),
      EdNoAdaptionADPlus(f, "EdNoAdaptionADPlus", 60, {0, 100, "请正确填写无适性兵种攻防衰减倍率【0～100】!"}),
      CkBxTransitPlus(f, "CkBxTransitPlus", "运输队攻防衰减、"),
      EdTransitPlus(f, "EdTransitPlus", 40, {0, 100, "请正确填写运输队衰减倍率【0～100】!"}),
      CkBxEliteADPlus(f, "CkBxEliteADPlus", "精锐兵种攻防增加"),
      EdEliteADPlus(f, "EdEliteADPlus", 10, {0, 100, "请正确填写精锐X兵科技所增加的攻防基数【0～100】!"}),
      CkBxLvADPlus(f, "CkBxLvADPlus", "每一级适性加成"),
      EdLvADPlus(f, "EdLvADPlus", 10, {0, 20, "请正确填写每级适性所增加的攻防倍率【0～20】!"}),
      CkBxShareAb(f, "CkBxShareAb", "部队攻防使用最高武、统值计算(厌恶关系除外)"),
      CbBxBuildAttr(f, "CbBxBuildAttr", attributeItems(), 3),
      CkBxBuild(f, "CkBxBuild", "建设力 = "),
      EdBuildPoAttr(f, "EdBuildPoAttr", 67, {0, 120, "请正确填写部队建设力比例参数【0～120】!"}),
      EdBuildPlus(f, "EdBuildPlus", 50, {0, 100, "请正确填写部队建设力基本常量【0～100】!"}),
      CkBxBattleBuild(f, "CkBxBattleBuild", "战斗部队建设系数"),
      EdBattleBuild(f, "EdBattleBuild", 100, {0, 200, "请正确填写战斗部队建设系数【0～200】!"}),
      CkBxTransmitBuild(f, "CkBxTransmitBuild", "运输部队建设系数"),
      EdTransmitBuild(f, "EdTransmitBuild", 40, {0, 200, "请正确填写运输部队建设系数【0～200】!"}),
      CkBxMovePlus(f, "CkBxMovePlus", "移动力科技"),
      SpBtnMovePlusShow(f, "SpBtnMovePlusShow"),
      CkBxTransitBaseMov(f, "CkBxTransitBaseMov", "运输队初始移动力"),
      EdTransitBaseMov(f, "EdTransitBaseMov", 16, {0, 50, "请正确填写运输队基础移动力【0～50】!"}),
      LstVwStatus(f, "LstVwStatus", {{"状态名", 60}, {"状态效果", 180}, {"攻击", 40}, {"防御", 40}, {"动画", 40}},
                  true),
      PnlMovePlus(f, "PnlMovePlus", "自定义科技增加移动力"),
      VLEMovePlus(f, "VLEMovePlus", "势力科技", "增加", movePlusRows(), {0, 10, "请正确填写移动力增加范围【0～10】!"}),
      SpBtnMovePlusClose(f, "SpBtnMovePlusClose"),
      PnlMoraleDecArea(f, "PnlMoraleDecArea", "自定义减气地形"),
      CkLstMoraleDecArea(f, "CkLstMoraleDecArea", terrainNames()),
      SpBtnMoraleDecAreaClose(f, "SpBtnMoraleDecAreaClose")
{
    // The buttons that go with the two panels are constructed with only a form and a name, so
    // their captions have to be set here.
    SpBtnMovePlusShow.setCaption("增加移动力");
    SpBtnMoraleDecAreaShow.setCaption("减气地形");
    // The list holds pointers because the loop must change the member buttons themselves; a list
    // of values would need copies of the controls.
    for (forms::SpeedButton *close : {&SpBtnMovePlusClose, &SpBtnMoraleDecAreaClose})
        close->setCaption("×");
    // Both panels start hidden so that the page opens with just its main controls in view. A
    // further pop-up panel belongs in this list too, or it would not be hidden here at start.
    for (forms::Panel *panel : {&PnlMovePlus, &PnlMoraleDecArea})
        panel->setVisible(false);
    // These two buttons were constructed with the same group number, 1, and the same "GroupBox50",
    // which makes them a pair for switching between the morale and the war-power settings.
    SpBtnMorale.setCaption("士气");
    SpBtnCommand.setCaption("战力");
    // The colours repeat by hand the starting states passed in the initialiser list, where the
    // morale button gets true as its last flag and the war-power button false. If the other button
    // is to start pressed, change the flags and these two lines together, or the colours will
    // contradict the state.
    SpBtnMorale.setFontColor(ToggleDownColor);
    SpBtnCommand.setFontColor(ToggleUpColor);

    // Each label field holds 4 bytes of game text, that is two characters.
    EdCommandText.setHint("最长2个汉字");
    EdMoraleText.setHint("最长2个汉字");

    // The morale rules' edits hold at most three characters (the start turn two).
    for (forms::Edit *edit :
         {&EdMoraleLimit, &EdMoraleLimitT, &EdMoraleIncA, &EdMoraleIncB, &EdMoraleIncD, &EdMoraleDecTurnRate,
          &EdMoraleDecTurnLimit, &EdMoraleDecWinter, &EdMoraleDecWinterY, &EdMoraleDecSummer, &EdMoraleDecSummerY,
          &EdMoraleDecInFire, &EdMoraleDecLandform, &EdMoraleDecNoFood, &EdMoraleDecNoLogistic})
        edit->setMaxLength(3);
    // Two characters are enough because this edit's range ends at 50, while the edits above need
    // three for values such as 250 or 120, and for -1 in the row limits.
    EdMoraleDecTurnBegin.setMaxLength(2);
    // The troop thresholds take five digits; their hint states the range the
    // applier checks (0-30000).
    EdAtkThreshold.setMaxLength(5);
    // Five digits fit the maximum of 30000 but also admit 99999, so the length limit only shortens
    // typing and the range check is still needed.
    EdDefThreshold.setMaxLength(5);

    // The seven troop statuses; the description of each row is that of its mask.
    const TStatusForm describer;
    // Rows are added in table order, so reordering StatusRowDefaults also reorders the list on the
    // page. One describer serves all rows, as each description depends on the mask passed in.
    for (const StatusRowDefault &row : StatusRowDefaults) {
        // Must be a reference: the assignments below have to reach the row inside the list, and a
        // copy would leave that row blank.
        forms::ListItem &item = LstVwStatus.add();
        // The caption fills the first column, the status name; the sub-items supply the columns
        // after it.
        item.Caption = row.name;
        // The starting tick comes from the table on its own and is not derived from the mask.
        item.Checked = row.checked;
        // The order is fixed by the column headings: sub-items 0 to 3 are description, attack,
        // defence and animation. Sub-item 4, the mask, has no heading of its own among the five
        // columns and travels with the row as data. Numbers are stored as decimal text, so code
        // using them has to convert them back. Whoever changes a row's mask must also regenerate
        // sub-item 0, since the description is computed just once here.
        item.SubItems = {describer.GetStatusDescription(row.mask), std::to_string(row.attack),
                         std::to_string(row.defence), std::to_string(row.animation), std::to_string(row.mask)};
        // The change values follow the mask, so changes[k] lands in sub-item 5 + k: with three
        // changes they take 5, 6 and 7, and the row has eight sub-items. With none, the row ends
        // at the mask. This has to come after the assignment above, which replaces the whole
        // sub-item list.
        for (int change : row.changes)
            item.SubItems.push_back(std::to_string(change));
    }
}

}  // namespace rules
