// The general page: two columns of group boxes and three floating table
// panels opened from the page's buttons.
#include "gui/pages/PageLayout.h"
#include "gui/pages/Pages.h"
#include "gui/pages/TablePanelView.h"

namespace gui {

namespace {

// Arranges the general page in two columns and then sets up its floating panels. Each group is
// built in one expression and passed straight to a column, except the treasure group, whose rows
// each pair two check boxes. Rows that need a whole table hold an opener button instead of number
// boxes, and the tables themselves come from generalTablePanels(). The panels are set up after
// finish(), when the columns are complete. This width serves the three combo boxes for
// appointments.
constexpr int kAppoint = 68;

}  // namespace

// Needs an entry for TSGeneral in tabs. The form supplies both the controls and the table panels,
// so the rectangles at the end have to follow the order in which generalTablePanels() lists them.
void buildGeneralPage(const PageTabs &tabs, app::TMainForm &f)
{
    QWidget *page = tabs[f.TSGeneral];
    // Left and right boxes go in separately, so the order within a column matters but the order
    // between the columns does not.
    TwoColumns columns(page);

    // Left: names, limits, training.
    columns.left(Group(QStringLiteral(" 武将情报 "))
                     .add(f.CkBxExpandGeneralName)
                     .line(note(QStringLiteral("(可在编辑工具中设定扩展的姓名)")))
                     .box());
    // The level row ends in two different buttons: the first goes through opener, like the other
    // buttons that show a table, while BtnDefineLevelName is an ordinary bound control.
    columns.left(Group(QStringLiteral(" 能力适性上限规则 "))
                     .add(f.CkBxABMaximum, {fixed(f.EdABMaximum, kEditWidth)})
                     .add(f.CkBxABExpLimit, {fixed(f.EdABExpLimit, kEditWidth)})
                     .add(f.CkBxABTrainExpLimit, {fixed(f.EdABTrainExpLimit, kEditWidth)})
                     .add(f.CkBxLvLimit,
                          {fixed(f.CbBxLvLimit, kLevelWidth), opener(f.SpBtnLvExpShow), bound(f.BtnDefineLevelName)})
                     .box());
    // The training limits are steps of one scale, given as low, middle and high, then as B and A.
    // Nothing here enforces that low stays below high. The training period is counted in units of
    // ten days, as its label says.
    columns.left(Group(QStringLiteral(" 武将培养规则 "))
                     .add(f.CkBxABExpGain, {opener(f.SpBtnABExpGainShow)})
                     .add(f.CkBxLvExpGain, {opener(f.SpBtnLvExpGainShow)})
                     .add(f.CkBxABTrainLimit, {label(QStringLiteral("低")), fixed(f.EdABTrainLimitL, kShortEditWidth),
                                               label(QStringLiteral("中")), fixed(f.EdABTrainLimitM, kShortEditWidth),
                                               label(QStringLiteral("高")), fixed(f.EdABTrainLimitH, kShortEditWidth)})
                     .add(f.CkBxLvTrainLimit, {label(QStringLiteral("Ｂ")), fixed(f.CbBxLvTrainLimitB, kLevelWidth),
                                               label(QStringLiteral("Ａ")), fixed(f.CbBxLvTrainLimitA, kLevelWidth)})
                     .add(f.CkBxLvTrainNoCond)
                     .add(f.CkBxTrainPeriod, {fixed(f.EdTrainPeriod, kEditWidth), label(QStringLiteral("旬"))})
                     .box());

    // Right: merit, loyalty and captives, treasures.
    columns.right(Group(QStringLiteral(" 武将功绩规则 "))
                      .add(f.CkBxContribGain, {fixed(f.EdContribGain, kEditWidth)})
                      .add(f.CkBxContribLimit, {fixed(f.EdContribLimit, kEditWidth)})
                      .add(f.CkBxPerOfficialRank, {fixed(f.EdPerOfficialRank, kEditWidth)})
                      .add(f.CkBxAIAppoint)
                      .line(indented({label(QStringLiteral("最高")), fixed(f.CbBxAppointGao, kAppoint),
                                      label(QStringLiteral("文官")), fixed(f.CbBxAppointWen, kAppoint),
                                      label(QStringLiteral("武官")), fixed(f.CbBxAppointWu, kAppoint)}))
                      .box());
    // The escape location needs a wider box, 88 pixels, because it is a combo box showing text
    // rather than a number.
    columns.right(Group(QStringLiteral(" 忠诚与俘虏规则 "))
                      .add(f.CkBxLoyaltyDownLimit, {fixed(f.EdLoyaltyDownLimit, kEditWidth)})
                      .add(f.CkBxLoyaltyDownPlus, {fixed(f.EdLoyaltyDownPlus, kEditWidth)})
                      .add(f.CkBxLoyaltyDownProb, {fixed(f.EdLoyaltyDownProb, kEditWidth)})
                      .add(f.CkBxCharmToLoyalty)
                      .add(f.CkBxCaptiveCost, {fixed(f.EdCaptiveCost, kEditWidth)})
                      .add(f.CkBxEscapeLocation, {fixed(f.CbBxEscapeLocation, 88)})
                      .add(f.CkBxEscapeRatio, {fixed(f.EdEscapeRatio, kEditWidth)})
                      .add(f.CkBxEscapeRelation)
                      .box());
    // Held in a variable and filled by calls whose results are dropped, which gives the same box
    // as the single expressions above.
    auto treasures = Group(QStringLiteral(" 宝物附加属性效果 "));
    treasures.line(row({bound(f.CkBxTreasureAbility), bound(f.CkBxTreasureAdaption)}))
        .line(row({bound(f.CkBxTreasureSkill), bound(f.CkBxTreasureNoConfiscate)}))
        .line(note(QStringLiteral("(可在编辑工具中设定附加属性)")));
    columns.right(treasures.box());
    // Ends the column layout before the panels are set up at fixed positions. Their rectangles
    // overlap: the first covers y 60 to 409, and the other two both start at y 230 with the same x
    // and width, so panels shown together would hide one another. The positions are constants and
    // do not follow the groups; adding or removing rows on the right may call for new ones.
    columns.finish();

    // Floating table panels, over the right column beside their buttons.
    floatingTablePanels(page, f.generalTablePanels(),
                        {QRect(430, 60, 210, 350), QRect(430, 230, 210, 150), QRect(430, 230, 210, 170)});
}

}  // namespace gui
