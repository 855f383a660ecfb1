// The field-building and aura page: building rules on the left, the
// auxiliary buildings and the auras on the right. The extra auras' group
// box is bound to GroupBox50 (the base aura's box enables it); the
// morale/command pair of the sixth aura are the army page's buttons.
#include "gui/pages/PageLayout.h"
#include "gui/pages/Pages.h"

namespace gui {

namespace {

// Widths in pixels, kept small because up to three labelled values share a row here.
constexpr int kTinyEditWidth = 30;
constexpr int kPropWidth = 52;
constexpr int kColourWidth = 58;

QWidget *edit(forms::Control &control) { return fixed(control, kShortEditWidth); }
QWidget *tiny(forms::Control &control) { return fixed(control, kTinyEditWidth); }
// The edit and its percent sign are wrapped in one widget, so the pair takes a single place in a
// row's list and stays together when the row is laid out.
QWidget *percent(forms::Control &control) { return row({fixed(control, kTinyEditWidth), label(QStringLiteral("%"))}); }

}  // namespace

// Turns the form's controls into widgets group by group. Groups are handed to a column in the
// order they should appear, so moving a left() or right() call moves the group on the page.
void buildShelterPage(const PageTabs &tabs, app::TMainForm &f)
{
    QWidget *page = tabs[f.TSShelter];
    TwoColumns columns(page);

    auto build = Group(QStringLiteral(" 工事建设规则 "));
    // The speed is entered with a percent sign while the limit is a plain number in a wider edit;
    // the cancel-distance rule is a check box alone, with no value to enter.
    build.add(f.CkBxBuildSpeed, {percent(f.EdBuildSpeed)})
        .add(f.CkBxBuildLimit, {edit(f.EdBuildLimitFix)})
        .add(f.CkBxCancelDistance);
    columns.left(build.box());

    auto attack = Group(QStringLiteral(" 攻击性工事规则 "));
    attack
        .add(f.CkBxBuildingADamage, {label(QStringLiteral("箭楼")), edit(f.EdJLADamage), label(QStringLiteral("连弩")),
                                     edit(f.EdLNADamage), label(QStringLiteral("投石")), edit(f.EdTSADamage)})
        .add(f.CkBxBuildingARange, {label(QStringLiteral("箭楼")), tiny(f.EdJLARange), label(QStringLiteral("连弩")),
                                    tiny(f.EdLNARange), label(QStringLiteral("投石")), tiny(f.EdTSARange)});
    columns.left(attack.box());

    auto defence = Group(QStringLiteral(" 防御性工事规则 "));
    // The camp rows repeat one order, 阵, 砦, 城塞, matched by the suffixes Camp1, Camp2 and Camp3.
    // Keep label and edit in step when changing a row, since nothing but their position ties the
    // text to the control.
    defence
        .add(f.CkBxBuildingCDamage, {label(QStringLiteral("阵")), edit(f.EdZHCDamage), label(QStringLiteral("砦")),
                                     edit(f.EdZICDamage), label(QStringLiteral("城塞")), edit(f.EdCSCDamage)})
        .add(f.CkBxCampArmyDefend,
             {label(QStringLiteral("阵")), percent(f.EdArmyDefCamp1), label(QStringLiteral("砦")),
              percent(f.EdArmyDefCamp2), label(QStringLiteral("城塞")), percent(f.EdArmyDefCamp3)})
        .add(f.CkBxCampArmyDining,
             {label(QStringLiteral("阵")), percent(f.EdArmyDineCamp1), label(QStringLiteral("砦")),
              percent(f.EdArmyDineCamp2), label(QStringLiteral("城塞")), percent(f.EdArmyDineCamp3)})
        .add(f.CkBxCampArchDefend,
             {label(QStringLiteral("阵")), percent(f.EdArchDefCamp1), label(QStringLiteral("砦")),
              percent(f.EdArchDefCamp2), label(QStringLiteral("城塞")), percent(f.EdArchDefCamp3)})
        .add(f.CkBxWallArchDefend, {label(QStringLiteral("土垒")), percent(f.EdArchDefEarth),
                                    label(QStringLiteral("石墙")), percent(f.EdArchDefStone)});
    columns.left(defence.box());

    auto auxiliary = Group(QStringLiteral(" 辅助性工事规则 "));
    // The effect combo box is kPropWidth + 12 = 64 pixels wide, more than the attack box's 52; its
    // maximum is a separate rule with its own check box.
    auxiliary
        .add(f.CkBxBuildingTG, {label(QStringLiteral("范围")), tiny(f.EdBuildingTGRange),
                                label(QStringLiteral("加攻击力")), fixed(f.CbBxBuildingTGAttack, kPropWidth),
                                label(QStringLiteral("加单挑率")), percent(f.EdBuildingTGEffect)})
        .add(f.CkBxBuildingJY, {label(QStringLiteral("范围")), tiny(f.EdBuildingJYRange),
                                label(QStringLiteral("回复气力")), tiny(f.EdBuildingJYEffect)})
        .add(f.CkBxBuildingSBRange, {tiny(f.EdBuildingSBRange)})
        .add(f.CkBxBuildingSBProb, {percent(f.EdBuildingSBProb)})
        .add(f.CkBxBuildingSBEffect, {fixed(f.CbBxBuildingSBEffect, kPropWidth + 12)})
        .add(f.CkBxBuildingSBEffectMax, {tiny(f.EdBuildingSBEffectMax)});
    columns.left(auxiliary.box());

    auto base = Group(QStringLiteral(" 基础光环 "));
    // more() continues the rule on further rows, so the three thresholds and the coefficient
    // limits belong to the same check box as the attribute and colour.
    base.add(f.CkBxGHBase, {fixed(f.CbBxGHBaseProp, kPropWidth), label(QStringLiteral("范围")), tiny(f.EdGHRange),
                            fixed(f.PnlGHBaseColor, kColourWidth)})
        .more({label(QStringLiteral("阈值")), tiny(f.EdGHThreshold1), tiny(f.EdGHThreshold2), tiny(f.EdGHThreshold3)})
        .more({label(QStringLiteral("系数")), percent(f.EdGHBaseMul), label(QStringLiteral("最小")),
               tiny(f.EdGHBaseMin), label(QStringLiteral("最大")), tiny(f.EdGHBaseMax)});
    columns.right(base.box());

    // The extra auras: one row each, under column titles.
    auto *extra = new QGroupBox(QStringLiteral(" 附加光环 "));
    // Qt disables the children of a disabled widget, so this one binding switches every aura row
    // and the two buttons below them; the rows need no enabling code of their own.
    Bindings::instance().bind(f.GroupBox50, extra);
    auto *grid = new QGridLayout(extra);
    grid->setContentsMargins(8, 4, 8, 6);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    // One title for each grid column, 0 to 6. The percent sign stands in the coefficient title,
    // which is why the cells below use tiny() and not percent(). A new column also means changing
    // the loop bound and the span of the button row.
    const char *titles[] = {"", "属性", "阈值", "系数%", "最小", "最大", "颜色"};
    for (int k = 0; k < 7; ++k)
        grid->addWidget(label(QString::fromUtf8(titles[k])), 0, k);
    // n is both the aura's number and its grid row, counted from 1 because row 0 holds the titles:
    // aura 3 fills row 3.
    for (int n = 1; n <= 6; ++n) {
        auto a = f.extraAura(n);
        grid->addWidget(bound(a.box), n, 0);
        grid->addWidget(fixed(a.prop, kPropWidth), n, 1);
        grid->addWidget(tiny(a.threshold), n, 2);
        grid->addWidget(tiny(a.mul), n, 3);
        grid->addWidget(tiny(a.min), n, 4);
        grid->addWidget(tiny(a.max), n, 5);
        grid->addWidget(fixed(a.colour, kColourWidth), n, 6);
    }
    // Row 7 is the first one free after the six auras, and the span of 7 columns keeps the buttons
    // from widening the check box column. A seventh aura would need this row moved down.
    grid->addWidget(row({bound(f.SpBtnMorale), bound(f.SpBtnCommand)}), 7, 0, 1, 7);
    columns.right(extra);
    columns.finish();
}

}  // namespace gui
