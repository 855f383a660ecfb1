// The stratagem and fire page: three columns of group boxes and six floating
// table panels opened from the page's buttons.
#include "gui/pages/PageLayout.h"
#include "gui/pages/Pages.h"
#include "gui/pages/TablePanelView.h"

namespace gui {

namespace {

// Edit widths in pixels: 36 for percentages and similar values, 44 for damage figures, 22 for
// small distances.
constexpr int kEdit = 36;
constexpr int kWide = 44;
constexpr int kDigit = 22;

// Makes a new label on each call, since a widget can sit in only one place. The trailing space
// sets the sign off from a label that follows it on the same line.
QLabel *pct() { return label(QStringLiteral("% ")); }

}  // namespace

// Fills the columns first and lays the floating panels over them last. The six rectangles at the
// end are x, y, width and height in page coordinates and follow the order of
// stratagemTablePanels(), not that of the buttons; QRect(286, 60, 200, 220) covers x from 286 up
// to 486 and y from 60 up to 280. Adding a panel to the group without a rectangle makes
// floatingTablePanels() throw.
void buildStratagemPage(const PageTabs &tabs, app::TMainForm &f)
{
    QWidget *page = tabs[f.TSStratagem];
    ThreeColumns columns(page);
    // Each Group is a temporary that lives until the end of the statement, long enough for box()
    // to hand its group box to the column. add() starts a rule with its check box, and more() adds
    // a row to that rule, lined up after the widest check box.
    columns.column(0, Group(QStringLiteral(" 计略成功率规则 "))
                          .add(f.CkBxStraHitsLL, {fixed(f.EdStraHitsLL, kEdit), pct()})
                          .add(f.CkBxStraHitsUL, {fixed(f.EdStraHitsUL, kEdit), pct()})
                          .add(f.CkBxStraHitsToEx)
                          .more({fixed(f.EdStraHitsToEx, kEdit), pct()})
                          .add(f.CkBxStraFireHitsPlus1)
                          .add(f.CkBxStraFireHitsPlus2)
                          .box());
    // opener() shows a button that opens a table, used where a rule has too many values for a row.
    // Three of the page's six openers are here; the fire range needs a single small edit instead.
    columns.column(0, Group(QStringLiteral(" 计略施放限制规则 "))
                          .add(f.CkBxStraPoint)
                          .more({opener(f.SpBtnStraPointShow)})
                          .add(f.CkBxStraRange)
                          .more({opener(f.SpBtnStraRangeShow)})
                          .add(f.CkBxFarFireRange, {fixed(f.EdFarFireRange, kDigit)})
                          .add(f.CkBxStraNHNoLimit)
                          .add(f.CkBxCalmStatus)
                          .more({opener(f.SpBtnCalmStatus)})
                          .box());
    // The ambush status rule takes two more() rows, one for the kind of status and one for its
    // probability, while the area rule has only an opener. The bracketed text under the damage is
    // a note and has no control.
    columns.column(1, Group(QStringLiteral(" 伏兵规则 "))
                          .add(f.CkBxStraFBDamage, {fixed(f.EdStraFBDamage, kEdit), pct()})
                          .more({label(QStringLiteral("(爆击加倍)"))})
                          .add(f.CkBxStraFBMorale, {fixed(f.EdStraFBMorale, kEdit)})
                          .add(f.CkBxStraFBStatus)
                          .more({label(QStringLiteral("状态类型")), fixed(f.CbBxStraFBStat, 64)})
                          .more({label(QStringLiteral("概率")), fixed(f.EdStraFBProb, kEdit), pct()})
                          .add(f.CkBxStraFBArea)
                          .more({opener(f.SpBtnStraFBAreaShow)})
                          .box());
    // The suffixes A and B follow the labels: A is the value against troops, B the value against
    // buildings. The fire damage rows in the next column use the same pairing, so a swapped edit
    // would show one target's damage under the other's name.
    columns.column(1, Group(QStringLiteral("其它规则 "))
                          .add(f.CkBxStoneDamage)
                          .more({label(QStringLiteral("对部队")), fixed(f.EdStoneDamageA, kWide),
                                 label(QStringLiteral("对建筑")), fixed(f.EdStoneDamageB, kWide)})
                          .add(f.CkBxThunderDamage)
                          .more({label(QStringLiteral("对部队")), fixed(f.EdThunderDamageA, kWide),
                                 label(QStringLiteral("对建筑")), fixed(f.EdThunderDamageB, kWide)})
                          .box());
    // The rows under a check box start at the group's left, not after the
    // widest check box: the column is narrow.
    columns.column(2, Group(QStringLiteral(" 火与火陷阱规则 "))
                          .add(f.CkBxFireBaseDamage)
                          .line(indented({label(QStringLiteral("对部队")), fixed(f.EdFireBaseDamageA, kWide),
                                          label(QStringLiteral("对建筑")), fixed(f.EdFireBaseDamageB, kWide)}))
                          .add(f.CkBxFireTechDamage)
                          .line(indented({label(QStringLiteral("对部队")), fixed(f.EdFireTechDamageA, kWide),
                                          label(QStringLiteral("对建筑")), fixed(f.EdFireTechDamageB, kWide)}))
                          .add(f.CkBxFireTrapDamage)
                          .line(indented({opener(f.SpBtnFDAShow), opener(f.SpBtnFDBShow)}))
                          .add(f.CkBxFireDamageReduce1, {fixed(f.EdFireDamageReduce1, kWide)})
                          .line(indented({label(QStringLiteral("人时, 火伤害与部队兵力成正比"))}))
                          .add(f.CkBxFireDamageReduce2, {fixed(f.CbBxFireDamageReduce2, kWide)})
                          .line(indented({label(QStringLiteral("对所受火伤害有衰减作用, 比例为")),
                                          fixed(f.EdFireDamageReduce2, kEdit), label(QStringLiteral("%"))}))
                          .add(f.CkBxHQExtend)
                          .line(indented({label(QStringLiteral("火球")), fixed(f.EdHQExtend1, kDigit),
                                          label(QStringLiteral("火焰球")), fixed(f.EdHQExtend2, kDigit),
                                          label(QStringLiteral("业火球")), fixed(f.EdHQExtend3, kDigit)}))
                          .add(f.CkBxHZExtend)
                          .line(indented({label(QStringLiteral("火种、火船")), fixed(f.EdHZExtend1, kDigit),
                                          label(QStringLiteral("火焰种、业火种")), fixed(f.EdHZExtend2, kDigit)}))
                          .add(f.CkBxFireChaos)
                          .line(indented({label(QStringLiteral("业火种")), fixed(f.EdFireChaosYHZ, kEdit), pct(),
                                          label(QStringLiteral("火船")), fixed(f.EdFireChaosHC, kEdit), pct()}))
                          .add(f.CkBxFireChaosYHQ)
                          .add(f.CkBxFireDeath)
                          .line(indented({label(QStringLiteral("普通战死")), fixed(f.EdFireDeathNDM, kEdit), pct(),
                                          label(QStringLiteral("高战死")), fixed(f.EdFireDeathHDM, kEdit), pct()}))
                          .add(f.CkBxFireInjure, {fixed(f.EdFireInjure, kEdit), pct()})
                          .box());
    // The panels are made after the columns are finished and are not part of them, so opening one
    // covers the groups without moving them. The first two share one rectangle, and so do the last
    // two.
    columns.finish();

    // Floating table panels, over the page beside their buttons.
    floatingTablePanels(page, f.stratagemTablePanels(),
                        {QRect(286, 6, 220, 300), QRect(286, 6, 220, 300), QRect(286, 60, 200, 220),
                         QRect(286, 6, 200, 480), QRect(560, 60, 240, 250), QRect(560, 60, 240, 250)});
}

}  // namespace gui
