// The battle and tactics page: three columns of group boxes, the unit-type
// sheets below the second column, and three floating table panels opened
// from the page's buttons.
#include "gui/pages/PageLayout.h"
#include "gui/pages/Pages.h"
#include "gui/pages/TablePanelView.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace gui {

namespace {

// A group box of lines: a check box with the controls that follow it, or a
// line indented under the check box it belongs to.
class Lines {
public:
    // Starts with narrow margins and one pixel between lines. Lines owns nothing itself: the
    // layout belongs to the group box, and the box goes to whoever takes box(), so a temporary
    // Lines is enough to build a group.
    explicit Lines(const QString &caption) : box_(new QGroupBox(caption)), layout_(new QVBoxLayout(box_))
    {
        layout_->setContentsMargins(6, 2, 6, 4);
        layout_->setSpacing(1);
    }
    // Adds one line that opens with the check box. The remaining widgets are inserted from
    // position 1, directly behind the check box and ahead of anything row() may have put after it:
    // two widgets land at positions 1 and 2.
    Lines &add(forms::CheckBox &box, std::initializer_list<QWidget *> rest = {})
    {
        QWidget *line = row({bound(box)});
        // The cast relies on row() laying its widgets out in a QHBoxLayout; insertWidget() is not
        // available through the plain QLayout pointer.
        auto *l = static_cast<QHBoxLayout *>(line->layout());
        l->setSpacing(kSpacing);
        int at = 1;
        for (QWidget *w : rest)
            l->insertWidget(at++, w);
        layout_->addWidget(line);
        return *this;
    }
    // Adds a line that belongs to the check box above it. Only the 14 pixel left margin shows that
    // link, so the call has to follow the add() it explains.
    Lines &under(std::initializer_list<QWidget *> widgets)
    {
        QWidget *line = row(widgets);
        line->layout()->setContentsMargins(14, 0, 0, 0);
        line->layout()->setSpacing(kSpacing);
        layout_->addWidget(line);
        return *this;
    }
    QGroupBox *box() const { return box_; }
    // The lines without margins of their own (a sheet of a tab widget).
    Lines &bare()
    {
        // Replaces the margins set by the constructor, as the tab around a sheet brings its own.
        layout_->setContentsMargins(0, 0, 0, 0);
        return *this;
    }

private:
    // Between the widgets of a line: the three columns of the page are full.
    static constexpr int kSpacing = 4;
    // Must stay declared before layout_: members are initialised in this order, and the layout is
    // constructed on the box.
    QGroupBox *box_;
    QVBoxLayout *layout_;
};

// Narrower than the edits of the stratagem page, because some lines here hold three labelled
// percentages.
constexpr int kEdit = 32;
constexpr int kWide = 44;
constexpr int kAttr = 44;

QLabel *pct() { return label(QStringLiteral("%")); }

// Used on the three lines whose controls end in vsJD; the added space widens the label slightly.
QLabel *pctSpace() { return label(QStringLiteral("% ")); }

// The lines of one unit-type sheet (nullptr for a sheet without its own lines).
QGroupBox *specialEffectSheet(app::TMainForm &f, forms::TabSheet &sheet)
{
    // Both are functions and not shared labels because a widget can have only one parent; each
    // line gets a label of its own.
    auto prob = [] { return label(QStringLiteral("概率")); };
    auto tech = [] { return label(QStringLiteral("需要科技")); };
    // Sheets are told apart by address, so neither the caption nor the tab position matters here.
    // At most one branch can match, which makes the order of the tests free.
    if (&sheet == &f.TS1)
        return Lines(QString())
            .bare()
            .add(f.CkBxQLevel2Chaos, {fixed(f.CbBxQLevel2Status, 64)})
            .under({prob(), fixed(f.EdQLevel2ChaosBase, kEdit), pct(), label(QStringLiteral("暴击")),
                    fixed(f.EdQLevel2ChaosBurst, kEdit), pct()})
            .add(f.CkBxQLevel3Chaos, {fixed(f.CbBxQLevel3Status, 64)})
            .under({prob(), fixed(f.EdQLevel3ChaosBase, kEdit), pct(), label(QStringLiteral("暴击")),
                    fixed(f.EdQLevel3ChaosBurst, kEdit), pct()})
            .add(f.CkBxQATactisDamage)
            .under({label(QStringLiteral("为前续伤害的")), fixed(f.EdQATactisDamageRate1, kEdit),
                    label(QStringLiteral("%,")), label(QStringLiteral("有2级科技则")),
                    fixed(f.EdQATactisDamageRate2, kEdit), pct()})
            .add(f.CkBxQATech3Status)
            .under({fixed(f.CbBxQATech3Status, 64), prob(), fixed(f.EdQATech3Prob, kEdit), pct(),
                    label(QStringLiteral("回合")), fixed(f.EdQATech3Turn, 24)})
            .box();
    if (&sheet == &f.TS2)
        return Lines(QString())
            .bare()
            .add(f.CkBxArrowShield, {fixed(f.EdArrowShield, kEdit), pct()})
            .add(f.CkBxBigShield, {fixed(f.EdBigShield, kEdit), pct()})
            .add(f.CkBxSpecialCapJI, {fixed(f.EdSpecialCapJI, kEdit), pct()})
            .box();
    // The injury rule has one percentage for each of three tactics, all under a single check box.
    // The forest rule needs no number: its two radio buttons pick the scope and share the check
    // box's line.
    if (&sheet == &f.TS3)
        return Lines(QString())
            .bare()
            .add(f.CkBxSpecialInjBase)
            .under({label(QStringLiteral("火矢")), fixed(f.EdSpecialInjBase1, kEdit), pct(),
                    label(QStringLiteral("贯射")), fixed(f.EdSpecialInjBase2, kEdit), pct(),
                    label(QStringLiteral("乱射")), fixed(f.EdSpecialInjBase3, kEdit), pct()})
            .add(f.CkBxSpecialInjBurst, {fixed(f.EdSpecialInjBurst, kEdit), pct()})
            .add(f.CkBxForestNoAtk, {bound(f.RdBtnForestNoAtkNU), bound(f.RdBtnForestNoAtkAll)})
            .box();
    // The two technology rules show the required technology in a 72 pixel combo box. The charge
    // bonus is entered per cell on the line below, while the reaction rule has no amount.
    if (&sheet == &f.TS4)
        return Lines(QString())
            .bare()
            .add(f.CkBxQBvsJD, {fixed(f.EdQBvsJD, kEdit), pctSpace()})
            .add(f.CkBxQBvsSS, {fixed(f.EdQBvsSS, kEdit), pct()})
            .add(f.CkBxHorseCharge, {tech(), fixed(f.CbBxHorseChargeTech, 72)})
            .under({label(QStringLiteral("每格加成")), fixed(f.EdHorseCharge, kEdit), pct()})
            .add(f.CkBxSpecialPKBase, {fixed(f.EdSpecialPKBase, kEdit), pct()})
            .add(f.CkBxSpecialPKWithoutCond)
            .add(f.CkBxSpecialKillBase)
            .under({label(QStringLiteral("突击")), fixed(f.EdSpecialKillBase1, kEdit), pct(),
                    label(QStringLiteral("突进")), fixed(f.EdSpecialKillBase2, kEdit), pct()})
            .add(f.CkBxSpecialKillPlus)
            .under({label(QStringLiteral("暴击")), fixed(f.EdSpecialKillBurst, kEdit), pct(),
                    label(QStringLiteral("高战死")), fixed(f.EdSpecialKillHDM, kEdit), pct()})
            .add(f.CkBxHorseReaction, {tech(), fixed(f.CbBxHorseReactionTech, 72)})
            .box();
    if (&sheet == &f.TS6) {
        // Bound before the chain so that word wrap can be set on it; without wrapping, a long text
        // would force the whole column wider.
        auto *adv = static_cast<QLabel *>(bound(f.LblNavyFreeAdv));
        adv->setWordWrap(true);
        // The three check boxes passed to under() are options of the first rule, and the indent
        // shows it. They go through bound() because under() takes finished widgets, whereas add()
        // binds the check box itself.
        return Lines(QString())
            .bare()
            .add(f.CkBxNavyFree)
            .under({bound(f.CkBxNavyFreeAdv), adv})
            .under({bound(f.CkBxNoBoatInSea)})
            .under({bound(f.CkBxNoShipInStream)})
            .add(f.CkBxSpecAreaAllowed)
            .box();
    }
    if (&sheet == &f.TS5)
        return Lines(QString())
            .bare()
            .add(f.CkBxJLvsJD, {fixed(f.EdJLvsJD, kEdit), pctSpace()})
            .add(f.CkBxTSvsJD, {fixed(f.EdTSvsJD, kEdit), pctSpace()})
            .add(f.CkBxSameSpread)
            .box();
    // A sheet matching none of the tests still gets its tab; the caller then leaves it without
    // lines.
    return nullptr;
}

}  // namespace

// Builds the three columns from left to right, then the floating panels over them, and at the end
// adjusts one of the tables. That last step depends on the panels being there already.
void buildTacticsPage(const PageTabs &tabs, app::TMainForm &f)
{
    QWidget *page = tabs[f.TSTactics];
    auto *columns = new QHBoxLayout(page);
    columns->setContentsMargins(6, 4, 6, 4);
    columns->setSpacing(6);
    auto *first = new QVBoxLayout;
    auto *second = new QVBoxLayout;
    auto *third = new QVBoxLayout;
    for (QVBoxLayout *column : {first, second, third}) {
        column->setSpacing(4);
        // The equal stretch of 1 shares spare width evenly among the columns.
        columns->addLayout(column, 1);
    }

    // Rules with a single value keep it beside the check box; those with a threshold, a choice or
    // a table continue on indented lines. The second radio button carries its own percentage, so
    // the edit stands next to the choice it belongs to.
    first->addWidget(Lines(QStringLiteral(" 战法成功率规则 "))
                         .add(f.CkBxAtkBHits)
                         .under({opener(f.SpBtnAtkBHitsShow)})
                         .add(f.CkBxAtkHitsPlusLv)
                         .under({label(QStringLiteral("适性阈值")), fixed(f.CbBxAtkHitsPlusLv, 56),
                                 fixed(f.EdAtkHitsPlusLv, kEdit), pct()})
                         .add(f.CkBxAtkHitsToEx)
                         .under({bound(f.RdBtnAtkHitsToExA)})
                         .under({bound(f.RdBtnAtkHitsToExB), fixed(f.EdAtkHitsToEx, kEdit), pct()})
                         .add(f.CkBxAtkHitsPlusAttr, {fixed(f.CbBxAtkHitsPlusAttr, kAttr)})
                         .under({label(QStringLiteral("较高加成")), fixed(f.EdAtkHitsPlusAttrH, kEdit), pct(),
                                 label(QStringLiteral("较低衰减")), fixed(f.EdAtkHitsPlusAttrL, kEdit), pct()})
                         .add(f.CkBxAtkHitsLL, {fixed(f.EdAtkHitsLL, kEdit), pct()})
                         .add(f.CkBxAtkHitsUL, {fixed(f.EdAtkHitsUL, kEdit), pct()})
                         .box());
    // The third bonus spreads its three values over two indented lines, which keeps the column
    // narrow. The second and fourth both take a threshold and a ratio, but only the second lets
    // the user choose the attribute.
    first->addWidget(
        Lines(QStringLiteral(" 战法和普攻暴击率规则 "))
            .add(f.CkBxAtkBBurst, {fixed(f.EdAtkBBurst, kEdit), pct()})
            .add(f.CkBxAtkBurstPlus1, {fixed(f.EdAtkBurstPlus1, kEdit), pct()})
            .add(f.CkBxAtkBurstPlus2, {fixed(f.CbBxAtkBurstPlus2Attr, kAttr), label(QStringLiteral("增加暴击率:"))})
            .under({label(QStringLiteral("阈值")), fixed(f.EdAtkBurstPlus2Threshold, kEdit),
                    label(QStringLiteral("加成比例")), fixed(f.EdAtkBurstPlus2Mul, kEdit), pct()})
            .add(f.CkBxAtkBurstPlus3)
            .under({label(QStringLiteral("亲密+")), fixed(f.EdAtkBurstPlus3QM, kEdit), label(QStringLiteral("仲介+")),
                    fixed(f.EdAtkBurstPlus3ZJ, kEdit)})
            .under({label(QStringLiteral("厌恶-")), fixed(f.EdAtkBurstPlus3YW, kEdit)})
            .add(f.CkBxAtkBurstPlus4)
            .under({label(QStringLiteral("阈值")), fixed(f.EdAtkBurstPlus4Threshold, kEdit),
                    label(QStringLiteral("加成比例")), fixed(f.EdAtkBurstPlus4Mul, kEdit), pct()})
            .box());
    // Takes up the spare height, so the groups stay together at the top.
    first->addStretch();

    // The three support values share the one percent sign at the end of their line.
    second->addWidget(Lines(QStringLiteral(" 其它规则 "))
                          .add(f.CkBxCaptureNoHalf)
                          .add(f.CkBxCaptureBase, {fixed(f.EdCaptureBase, kEdit), pct()})
                          .add(f.CkBxHelpAttack)
                          .under({label(QStringLiteral("亲密")), fixed(f.EdHelpAttackQM, kEdit),
                                  label(QStringLiteral("仲介")), fixed(f.EdHelpAttackZJ, kEdit),
                                  label(QStringLiteral("一族")), fixed(f.EdHelpAttackYZ, kEdit), pct()})
                          .add(f.CkBxHelpAttackNoHalf)
                          .add(f.CkBxHelpAttackNoBase)
                          .box());
    // The unit-type sheets.
    auto *effects = groupBox(QStringLiteral(" 各兵种特效参数 "));
    auto *sheets = static_cast<QTabWidget *>(Bindings::instance().bind(f.PCSpecialEffect, new QTabWidget));
    // Each page gets exactly one tab, in the order of pages(), so a tab's index equals the page's
    // index. The handler below relies on that: if the third page were skipped, the fourth page's
    // tab would report 2 instead of 3.
    for (forms::TabSheet *sheet : f.PCSpecialEffect.pages()) {
        QWidget *tab = Bindings::instance().bind(*sheet, new QWidget);
        auto *layout = new QVBoxLayout(tab);
        layout->setContentsMargins(2, 2, 0, 0);
        if (QGroupBox *lines = specialEffectSheet(f, *sheet)) {
            // A flat, untitled box keeps a second frame from showing inside the tab.
            lines->setFlat(true);
            lines->setTitle(QString());
            layout->addWidget(lines);
        }
        layout->addStretch();
        sheets->addTab(tab, qs(sheet->caption()));
    }
    // Connected after the tabs are in place, because a QTabWidget already reports a change when
    // its first tab is added; made earlier, the connection would set the active page while the
    // page is still being built.
    QObject::connect(sheets, &QTabWidget::currentChanged, sheets, [&f](int i) {
        Bindings::instance().dispatch([&f, i] { f.PCSpecialEffect.setActivePageIndex(i); });
    });
    effects->layout()->setContentsMargins(2, 0, 2, 2);
    effects->layout()->addWidget(sheets);
    // The stretch of 1 lets the sheets take the height left in this column, so it needs no
    // addStretch() like the other two.
    second->addWidget(effects, 1);

    // The damage bonus is the longest rule: attribute, threshold and ratio, then the situations
    // and officer types it applies to. Where two values stand on a line, the percent sign at the
    // end serves both.
    third->addWidget(
        Lines(QStringLiteral(" 伤害修正规则 "))
            .add(f.CkBxBurstDamage)
            .under({label(QStringLiteral("对部队")), fixed(f.EdBurstDamage2Army, kEdit),
                    label(QStringLiteral("对建筑")), fixed(f.EdBurstDamage2Arch, kEdit), pct()})
            .add(f.CkBxDamagePlus, {fixed(f.CbBxDamagePlusAttr, kAttr), label(QStringLiteral("对伤害加成:"))})
            .under({label(QStringLiteral("阈值")), fixed(f.EdDamagePlusThreshold, kEdit),
                    label(QStringLiteral("加成比例")), fixed(f.EdDamagePlusMul, kEdit), pct()})
            .under({label(QStringLiteral("适用于")), fixed(f.CbBxDamagePlusScen, 86)})
            .under({label(QStringLiteral("加成武将类型")), fixed(f.CbBxDamagePlusFilter, 86)})
            .add(f.CkBxExerPlus, {fixed(f.EdExerPlus, kEdit), pct()})
            .add(f.CkBxElitePlus, {fixed(f.EdElitePlus, kEdit), pct()})
            .add(f.CkBxSLadderPlus)
            .under({label(QStringLiteral("一般部队")), fixed(f.EdSLadderPlusNormal, kEdit),
                    label(QStringLiteral("攻城武器")), fixed(f.EdSLadderPlusWeapon, kEdit), pct()})
            .add(f.CkBxReflectDamage)
            .under({label(QStringLiteral("对战法")), fixed(f.EdReflectDamage2Tactis, kEdit),
                    label(QStringLiteral("对普攻")), fixed(f.EdReflectDamage2Normal, kEdit), pct()})
            .add(f.CkBxCoAtk, {fixed(f.EdCoAtk, kEdit), pct()})
            .add(f.CkBxHardDec, {fixed(f.EdHardDec, kEdit), pct()})
            .add(f.CkBxArmyVsArmy, {opener(f.SpBtnArmyVsArmyShow)})
            .under({label(QStringLiteral("适用于")), fixed(f.CbBxArmyVsArmyScen, 86)})
            .box());
    // The rule's table opens from the button beside the check box. The constants have no percent
    // sign and use the wider edits; only the loss per cell of range is a percentage.
    third->addWidget(Lines(QStringLiteral(" 新伤害计算规则 "))
                         .add(f.CkBxNewDamageRule, {opener(f.SpBtnBattleFrontWidthShow)})
                         .under({label(QStringLiteral("系数K")), fixed(f.EdGlobalDamageRatio, kWide),
                                 label(QStringLiteral("常数C")), fixed(f.EdGlobalDamageSlope, kWide)})
                         .under({label(QStringLiteral("常数P")), fixed(f.EdGlobalDamageFloor, kWide),
                                 label(QStringLiteral("普攻威力")), fixed(f.EdNormalAtk, kWide)})
                         .under({label(QStringLiteral("每格远程射击衰减")), fixed(f.EdRangeDamageReduce, kEdit), pct()})
                         .box());
    // The three rectangles given below must follow the order of tacticsTablePanels(); a different
    // count makes floatingTablePanels() throw.
    third->addStretch();

    // Floating table panels, over the page beside their buttons.
    floatingTablePanels(page, f.tacticsTablePanels(),
                        {QRect(286, 6, 220, 500), QRect(560, 6, 220, 500), QRect(150, 140, 540, 290)});
    // The table is found by object name among all descendants of the page, so this has to come
    // after the panels are made. If no table has that name, the sizes set earlier simply stay.
    if (auto *table = page->findChild<QTableWidget *>("GridArmyVsArmy")) {
        table->horizontalHeader()->setDefaultSectionSize(58);
        // Replaces the 20 pixel rows that floatingTablePanel() gives every grid.
        table->verticalHeader()->setDefaultSectionSize(26);
    }
}

}  // namespace gui
