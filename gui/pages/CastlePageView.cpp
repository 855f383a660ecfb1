// The city, gate and port page: two columns of group boxes, no floating
// panels.
#include "gui/pages/PageLayout.h"
#include "gui/pages/Pages.h"

namespace gui {

namespace {

// Builds the page for cities, gates and ports by filling Group objects row by row and handing each
// finished box to the left or right side of a TwoColumns. Small local helpers keep the box widths
// uniform, and a table drives the four capacity rows that share one pattern. Boxes stand in a
// column in the order they are handed over, and finish() closes the page after the last one.
// Option values are neither read nor checked here.
QWidget *edit(forms::Control &control) { return fixed(control, kEditWidth); }

// Returns the box and its sign as one widget, so it counts as a single entry in a row. The sign is
// only a label: a typed 50 stays 50 and is not turned into 0.5.
QWidget *percent(forms::Control &control) { return row({fixed(control, kShortEditWidth), label(QStringLiteral("%"))}); }

}  // namespace

// The form's controls are passed by reference throughout; the page arranges them but does not copy
// them.
void buildCastlePage(const PageTabs &tabs, app::TMainForm &f)
{
    QWidget *page = tabs[f.TSCastle];
    // Must exist before the first group is finished, since every box goes through it.
    TwoColumns columns(page);

    auto soldiers = Group(QStringLiteral(" 城市兵力上限规则 "));
    // The results of these chained calls are dropped and box() is called on the variable later, so
    // line has to change the group itself. The two radio buttons are alternatives, and only the
    // first has numbers, one for ordinary and one for big cities.
    soldiers
        .line(row({bound(f.RdBtnCAL), label(QStringLiteral("普通城市")), edit(f.EdNCArmyLimit),
                   label(QStringLiteral("大城市")), edit(f.EdBCArmyLimit)}))
        .line(bound(f.RdBtnSAL));
    columns.left(soldiers.box());

    auto storage = Group(QStringLiteral(" 城市钱粮兵器上限规则 "));
    storage.line(row({bound(f.CkBxCityMLimit), edit(f.EdCityMLimit), bound(f.CkBxCityRLimit), edit(f.EdCityRLimit)}))
        .line(row({bound(f.CkBxCityEqLimit), edit(f.EdCityEqLimit), bound(f.CkBxCityWpLimit),
                   fixed(f.EdCityWpLimit, kShortEditWidth)}));
    columns.left(storage.box());

    auto gates = Group(QStringLiteral(" 港关容量规则 "));
    // References cannot be reseated, so each entry stays tied to its controls. The number boxes
    // are held as the base type forms::Control, which is all edit() needs, while add gets the
    // check box by its own type.
    const struct {
        forms::CheckBox &box;
        forms::Control &base, &expand;
    } gateRows[] = {
        {f.CkBxGGALimit, f.EdGGALimitBase, f.EdGGALimitExpand},
        {f.CkBxGGMLimit, f.EdGGMLimitBase, f.EdGGMLimitExpand},
        {f.CkBxGGRLimit, f.EdGGRLimitBase, f.EdGGRLimitExpand},
        {f.CkBxGGEqLimit, f.EdGGEqLimitBase, f.EdGGEqLimitExpand},
    };
    // Table order is screen order, and a further limit needs only another entry. With 20000 and
    // 10000 a row reads base value 20000, plus 10000 for an expanded port or gate.
    for (const auto &r : gateRows)
        gates.add(r.box, {label(QStringLiteral("基础值")), edit(r.base), label(QStringLiteral("扩展港关增加")),
                          edit(r.expand)});
    columns.left(gates.box());

    auto durability = Group(QStringLiteral(" 据点耐久规则 "));
    // Plain rows, because each holds two options of equal rank. Only the box after CkBxRecoverPlus
    // is a percentage; the others are bare numbers.
    durability
        .line(row({bound(f.CkBxStrengthen1), fixed(f.EdStrengthen1, kShortEditWidth), bound(f.CkBxStrengthen2),
                   fixed(f.EdStrengthen2, kShortEditWidth)}))
        .line(row({bound(f.CkBxRecoverMul), fixed(f.EdRecoverMul, kShortEditWidth), bound(f.CkBxRecoverPlus),
                   percent(f.EdRecoverPlus)}))
        .line(row({bound(f.CkBxRecoverMax), fixed(f.EdRecoverMax, kShortEditWidth), bound(f.CkBxRecoverMin),
                   fixed(f.EdRecoverMin, kShortEditWidth)}))
        .line(bound(f.CkBxNormalRecover));
    columns.left(durability.box());

    auto combat = Group(QStringLiteral(" 据点攻防规则 "));
    // The percentages run city, gate, port in both rows, and the labels are the only thing telling
    // them apart, so label and control must move together.
    combat
        .add(f.CkBxFortArmyDefend, {label(QStringLiteral("城")), percent(f.EdArmyDefCity), label(QStringLiteral("关")),
                                    percent(f.EdArmyDefPass), label(QStringLiteral("港")), percent(f.EdArmyDefPort)})
        .add(f.CkBxFortArchDefend, {label(QStringLiteral("城")), percent(f.EdArchDefCity), label(QStringLiteral("关")),
                                    percent(f.EdArchDefPass), label(QStringLiteral("港")), percent(f.EdArchDefPort)})
        .add(f.CkBxDefAtkMul, {percent(f.EdDefAtkMul)})
        .add(f.CkBxDefEnhenceMul, {percent(f.EdDefEnhenceMul)})
        .add(f.CkBxDefenceToGJMul, {percent(f.EdDefenceToGJMul), bound(f.CkBxDefenceToSJMul)})
        .add(f.CkBxAutoAttack);
    columns.right(combat.box());

    auto others = Group(QStringLiteral(" 其它规则 "));
    // The city destruction row builds its first percentage by hand because the sign is joined to a
    // comma there, which percent() cannot give. The indented rows belong to CkBxAutoResINC above
    // them: first the amounts, then the shares for city, gate and port.
    others.line(row({bound(f.CkBxAllGGIncome), bound(f.CkBxNoneIncome)}))
        .line(row({bound(f.CkBxNormalRecruit), bound(f.CkBxNoneRunaway)}))
        .line(row({bound(f.CkBxDestoryCity), fixed(f.EdDestoryCityMul, kShortEditWidth), label(QStringLiteral("%,")),
                   label(QStringLiteral("最小值")), percent(f.EdDestoryCityMin)}))
        .line(bound(f.CkBxDestoryCapture))
        .line(row({bound(f.CkBxAutoResINC), bound(f.RdBtnPLYResINC), bound(f.RdBtnCOMResINC), bound(f.RdBtnALLResINC)}))
        .line(indented({label(QStringLiteral("士兵")), edit(f.EdSINC), label(QStringLiteral("钱")), edit(f.EdMINC),
                        label(QStringLiteral("粮")), edit(f.EdRINC)}))
        .line(indented({label(QStringLiteral("兵装")), edit(f.EdEINC), label(QStringLiteral("军马")), edit(f.EdHINC)}))
        .line(indented({label(QStringLiteral("资源增加比例:")), label(QStringLiteral("城")), percent(f.EdResINCCity),
                        label(QStringLiteral("关")), percent(f.EdResINCPass), label(QStringLiteral("港")),
                        percent(f.EdResINCPort)}));
    columns.right(others.box());
    // Comes after the last left or right call, so that both columns are complete.
    columns.finish();
}

}  // namespace gui
