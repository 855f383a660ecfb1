// The politics page: two columns of group boxes and the floating table panel
// of the command costs, opened from the action-point group.
#include "gui/pages/PageLayout.h"
#include "gui/pages/Pages.h"
#include "gui/pages/TablePanelView.h"

namespace gui {

namespace {

// Pixel width of the two attribute fields in the action-point group, between kShortEditWidth (40)
// and kEditWidth (56).
constexpr int kAttributeWidth = 44;

}  // namespace

// Fills the page group by group. Each Group is a temporary that lives for one statement: box()
// hands out the finished group box, which the column's layout then places under the page. The
// order of the calls is the order on screen, from top to bottom.
void buildPoliticPage(const PageTabs &tabs, app::TMainForm &f)
{
    // Throws std::logic_error if the window has no tab for the sheet, before any widget of the
    // page is made.
    QWidget *page = tabs[f.TSPolitic];
    // Installs its layout on the page, so the page must not have one yet. The object itself may go
    // out of scope at the end, because the layouts belong to the page.
    TwoColumns columns(page);

    // Left: facilities, economy, production.
    columns.left(Group(QStringLiteral(" 内政设施建设规则 "))
                     .add(f.CkBxDevelopSpeed, {fixed(f.EdDevelopSpeed, kEditWidth), label(QStringLiteral("%"))})
                     .line(row({bound(f.CkBxDevelopLimit), bound(f.CkBxCombineForbidden)}))
                     .line(row({bound(f.CkBxDirectBuild), bound(f.CkBxDockOnlyAtPort)}))
                     .add(f.CkBxPlusBuilding)
                     .box());
    // Pairs of check boxes without fields go through line(), which spans both grid columns, so
    // they do not widen the check box column that add() lines its fields up against. The limit
    // field is given 64 pixels instead of the usual 56.
    columns.left(Group(QStringLiteral(" 经济收入规则 "))
                     .line(row({bound(f.CkBxBigMarketMul), bound(f.CkBxAllEcoMul)}))
                     .line(row({bound(f.CkBxArmyStoreMul), bound(f.CkBxAllAgrMul)}))
                     .add(f.CkBxSoldLimit, {fixed(f.EdSoldLimit, 64)})
                     .box());
    // With add(), the check boxes share the first grid column and the fields start at the same
    // place in the second, whether a row holds one widget or four. The last entry has no fields
    // and so takes the whole row. The units behind the fields are plain labels, not part of the
    // edited text.
    columns.left(
        Group(QStringLiteral(" 军备生产规则 "))
            .add(f.CkBxBarracks, {label(QStringLiteral("大都市")), fixed(f.EdBarracksBC, kShortEditWidth),
                                  label(QStringLiteral("普通城市")), fixed(f.EdBarracksNC, kShortEditWidth)})
            .add(f.CkBxSmithProduce, {label(QStringLiteral("特产城市")), fixed(f.EdSmithSpecial, kShortEditWidth),
                                      label(QStringLiteral("非特产城市")), fixed(f.EdSmithNoneSpec, kShortEditWidth)})
            .add(f.CkBxHorseProduce, {label(QStringLiteral("特产城市")), fixed(f.EdHorseSpecial, kShortEditWidth),
                                      label(QStringLiteral("非特产城市")), fixed(f.EdHorseNoneSpec, kShortEditWidth)})
            .add(f.CkBxMachDockBase, {fixed(f.EdMachDockBase, kShortEditWidth), label(QStringLiteral("旬"))})
            .add(f.CkBxMachDockPlus, {fixed(f.EdMachDockPlus, kShortEditWidth), label(QStringLiteral("旬"))})
            .add(f.CkBxMachDockProd, {fixed(f.EdMachDockProd, kShortEditWidth)})
            .add(f.CkBxTraining, {fixed(f.EdTraining, kShortEditWidth), label(QStringLiteral("%"))})
            .add(f.CkBxTrainingPlus, {fixed(f.EdTrainingPlus, kShortEditWidth), label(QStringLiteral("%"))})
            .add(f.CkBxRecruitFee, {fixed(f.EdRecruitFee, kEditWidth)})
            .add(f.CkBxSpecialOff, {fixed(f.EdSpecialOff, kShortEditWidth), label(QStringLiteral("%"))})
            .add(f.CkBxProdByPolitics)
            .box());

    // Right: ruses and diplomacy, research, action points, other rules.
    columns.right(Group(QStringLiteral(" 计略与外交规则 "))
                      .add(f.CkBxRuseEffect, {label(QStringLiteral("流言")), fixed(f.EdRumor, kShortEditWidth),
                                              label(QStringLiteral("驱虎")), fixed(f.EdRebell, kShortEditWidth),
                                              label(QStringLiteral("二虎")), fixed(f.EdFaction, kShortEditWidth)})
                      .add(f.CkBxRumorPlus, {fixed(f.EdRumorPlus, kShortEditWidth)})
                      .add(f.CkBxAmicableCost, {fixed(f.EdAmicableCost, kEditWidth), bound(f.CkBxAmicableCostReduce),
                                                fixed(f.EdAmicableCostReduce, kEditWidth)})
                      .box());
    // Some rows carry a second check box with a field of its own; the builder only sets the two
    // side by side and makes no link between them. The three RdBtn widgets have the same row
    // widget as parent, which is the scope in which Qt keeps radio buttons exclusive.
    columns.right(
        Group(QStringLiteral(" 技巧研究规则 "))
            .add(f.CkBxSPGain,
                 {fixed(f.EdSPGain, kShortEditWidth), bound(f.CkBxSPLimit), fixed(f.EdSPLimit, kEditWidth)})
            .add(f.CkBxSPAutoGain, {label(QStringLiteral("皇帝")), fixed(f.EdHDSkill, kShortEditWidth),
                                    label(QStringLiteral("玉玺")), fixed(f.EdYXSkill, kShortEditWidth),
                                    label(QStringLiteral("铜雀台")), fixed(f.EdTQSkill, kShortEditWidth)})
            .add(f.CkBxMilitarySPGain,
                 {bound(f.RdBtnMilitarySPGainNrml), bound(f.RdBtnMilitarySPGainHalf), bound(f.RdBtnMilitarySPGainZero)})
            .add(f.CkBxResearchDuration, {fixed(f.EdResearchDuration, kShortEditWidth), label(QStringLiteral("%")),
                                          bound(f.CkBxRapidResearch), fixed(f.EdRapidResearch, kShortEditWidth)})
            .box());
    // The labels of the first row spell out a formula: base value plus the leader's attribute
    // times a percentage, plus F. The fields have no captions of their own, so their order between
    // the labels carries the meaning. In the last row the costs are left to the panel behind the
    // opener button, and only the penalty percentage is edited in place.
    columns.right(Group(QStringLiteral(" 行动力规则 "))
                      .add(f.CkBxAdminRecover,
                           {label(QStringLiteral("基础值")), fixed(f.EdAdminRecoverBase, kShortEditWidth),
                            label(QStringLiteral("+ 军团长")), fixed(f.CbBxAdminRecoverLeaderAttr, kAttributeWidth),
                            label(QStringLiteral("×")), fixed(f.EdAdminRecoverLeaderRate, kShortEditWidth),
                            label(QStringLiteral("% + F"))})
                      .add(f.CkBxAdminRecoverAdvisor,
                           {fixed(f.CbBxAdminRecoverAdvisorAttr, kAttributeWidth), label(QStringLiteral("阈值")),
                            fixed(f.EdAdminRecoverAdvisorThd, kShortEditWidth), label(QStringLiteral("加成比例")),
                            fixed(f.EdAdminRecoverAdvisorRate, kShortEditWidth), label(QStringLiteral("%"))})
                      .add(f.CkBxAdminBuilding, {fixed(f.EdAdminBuilding, kShortEditWidth), bound(f.CkBxAdminCityLimit),
                                                 fixed(f.EdAdminCityLimit, kShortEditWidth)})
                      .add(f.CkBxAdminCost, {opener(f.SpBtnAdminCostShow), label(QStringLiteral("超直辖惩罚")),
                                             fixed(f.EdAdminCostPunish, kShortEditWidth), label(QStringLiteral("%"))})
                      .box());
    // Each pair has a row layout of its own, so the second check box starts where the first one
    // ends and is not aligned with those above or below.
    columns.right(Group(QStringLiteral(" 其它规则 "))
                      .line(row({bound(f.CkBxSearchLocalOnly), bound(f.CkBxMultiSearch)}))
                      .line(row({bound(f.CkBxAdviseNoLimit), bound(f.CkBxCommission)}))
                      .line(row({bound(f.CkBxKeepGeneral), bound(f.CkBxKeepBuilding)}))
                      .box());
    // Has to follow the last left() and right() call: the stretch keeps the boxes at the top, and
    // a box added later would land beneath it. The floating panel belongs to neither column and is
    // placed by its rectangle, which reaches from x 652 to 842 and from y 20 to 510.
    columns.finish();

    // The command-cost panel, at the right edge beside its button.
    floatingTablePanels(page, f.politicTablePanels(), {QRect(652, 20, 190, 490)});
}

}  // namespace gui
