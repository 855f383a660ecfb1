// The population page: two columns of group boxes, no floating panels.
#include "gui/pages/PageLayout.h"
#include "gui/pages/Pages.h"

namespace gui {

namespace {

// Builds the population page from groups for basics, taxes, skill points, growth, losses and
// public order, the first three on the left and the rest on the right. Helpers for the three kinds
// of number box and a short lambda for check boxes keep the long rows readable. Two row forms
// alternate: add for a check box followed by its fields, line for rows that pair options or are
// put together by hand. The page only places controls; limits and dependencies between options are
// shown as text and not enforced here.
QWidget *edit(forms::Control &control) { return fixed(control, kEditWidth); }
QWidget *shortEdit(forms::Control &control) { return fixed(control, kShortEditWidth); }
// Relies on shortEdit, so a box keeps its width with or without the sign. Use it only where a
// single number carries the sign; ranges put the sign after their second number.
QWidget *percent(forms::Control &control) { return row({shortEdit(control), label(QStringLiteral("%"))}); }

}  // namespace

// Needs an entry for TSNational in tabs, and leaves the form's values as they are.
void buildNationalPage(const PageTabs &tabs, app::TMainForm &f)
{
    QWidget *page = tabs[f.TSNational];
    TwoColumns columns(page);
    // Takes the base type, so it accepts a check box or another control alike. It captures nothing
    // and merely shortens the rows below.
    auto ck = [](forms::Control &c) { return bound(c); };

    auto basics = Group(QStringLiteral(" 人口系统基础 "));
    // The first row mixes one check box with two text fields for the names of population kinds A
    // and B, so it is a plain line. The two limits below it follow the order city, gate, port, as
    // do the tax and growth rows.
    basics
        .line(row({bound(f.CkBxEnablePopulation), label(QStringLiteral("标签Ａ")), edit(f.EdPopuAText),
                   label(QStringLiteral("标签Ｂ")), edit(f.EdPopuBText)}))
        .add(f.CkBxCitizenUL, {label(QStringLiteral("城")), edit(f.EdCitizenULCity), label(QStringLiteral("关")),
                               edit(f.EdCitizenULPass), label(QStringLiteral("港")), edit(f.EdCitizenULPort)})
        .add(f.CkBxVillageUL, {label(QStringLiteral("城")), edit(f.EdVillageULCity), label(QStringLiteral("关")),
                               edit(f.EdVillageULPass), label(QStringLiteral("港")), edit(f.EdVillageULPort)})
        .line(note(QStringLiteral("(可在编辑工具中设定据点的人口和发展度)")));
    columns.left(basics.box());

    auto taxes = Group(QStringLiteral(" 人口税收 "));
    // Market and farm modifiers take two rows each: the unit of population beside the check box,
    // then the lower and upper bound. With 50 and 150 the second row reads as a range from 50% to
    // 150%. Each more has to follow its own add. The note on CkBxIndependentTaxes tells the user
    // that it overrides another income option; nothing in this function disables that option.
    taxes
        .add(f.CkBxCitizenTaxRate,
             {label(QStringLiteral("城")), percent(f.EdCitizenTaxRateCity), label(QStringLiteral("关")),
              percent(f.EdCitizenTaxRatePass), label(QStringLiteral("港")), percent(f.EdCitizenTaxRatePort)})
        .add(f.CkBxVillageTaxRate,
             {label(QStringLiteral("城")), percent(f.EdVillageTaxRateCity), label(QStringLiteral("关")),
              percent(f.EdVillageTaxRatePass), label(QStringLiteral("港")), percent(f.EdVillageTaxRatePort)})
        .add(f.CkBxMarketPopuModifier, {label(QStringLiteral("单位城市人口")), shortEdit(f.EdMarketPopuModifierUnit)})
        .more({label(QStringLiteral("下限")), percent(f.EdMarketPopuModifierLL), label(QStringLiteral("上限")),
               percent(f.EdMarketPopuModifierUL)})
        .add(f.CkBxFarmPopuModifier, {label(QStringLiteral("单位农村人口")), shortEdit(f.EdFarmPopuModifierUnit)})
        .more({label(QStringLiteral("下限")), percent(f.EdFarmPopuModifierLL), label(QStringLiteral("上限")),
               percent(f.EdFarmPopuModifierUL)})
        .line(row({ck(f.CkBxIndependentTaxes), note(QStringLiteral("(选中后使“非占领城之港关也有收入”选项无效)"))}));
    columns.left(taxes.box());

    auto points = Group(QStringLiteral(" 人口技巧"));
    // One row with two separate ratios, urban first and then rural, the same order as in the
    // growth and loss groups.
    points.add(f.CkBxPopuTPRatio, {label(QStringLiteral("城市人口")), shortEdit(f.EdCitizenTPRatio),
                                   label(QStringLiteral("农村人口")), shortEdit(f.EdVillageTPRatio)});
    columns.left(points.box());

    auto growth = Group(QStringLiteral(" 人口增长 "));
    // The development row uses bare numbers, while most ratios here carry a percent sign, so take
    // care which helper a new field gets. The last two rows pair a threshold with a conversion
    // factor: the threshold of CkBxPopuConvert is a public order value without a sign, that of
    // CkBxPopuMigrate a percentage.
    growth
        .add(f.CkBxPopuIncDevelop,
             {label(QStringLiteral("城")), shortEdit(f.EdPopuIncDevelopCity), label(QStringLiteral("关")),
              shortEdit(f.EdPopuIncDevelopPass), label(QStringLiteral("港")), shortEdit(f.EdPopuIncDevelopPort)})
        .line(row({ck(f.CkBxPopuIncMayorAttr), fixed(f.CbBxPopuIncMayorAttr, kShortEditWidth),
                   ck(f.CkBxPopuIncBigCityRatio), percent(f.EdPopuIncBigCityRatio)}))
        .add(f.CkBxPopuIncHarvestRatio, {label(QStringLiteral("城市人口")), percent(f.EdCitizenHarvestRatio),
                                         label(QStringLiteral("农村人口")), percent(f.EdVillageHarvestRatio)})
        .line(row({ck(f.CkBxPopuIncTechRatio), percent(f.EdPopuIncTechRatio), ck(f.CkBxPopuIncGlobalRatio),
                   shortEdit(f.EdPopuIncGlobalRatio)}))
        .add(f.CkBxPopuIncSafety, {label(QStringLiteral("城市人口")), shortEdit(f.EdCitizenIncSafety),
                                   label(QStringLiteral("农村人口")), shortEdit(f.EdVillageIncSafety)})
        .add(f.CkBxPopuConvert, {label(QStringLiteral("治安阈值")), shortEdit(f.EdPopuConvertSafety),
                                 label(QStringLiteral("转换系数")), percent(f.EdPopuConvertRatio)})
        .add(f.CkBxPopuMigrate, {label(QStringLiteral("比例阈值")), percent(f.EdPopuMigrateScale),
                                 label(QStringLiteral("转换系数")), percent(f.EdPopuMigrateRatio)});
    columns.right(growth.box());

    auto losses = Group(QStringLiteral(" 人口损耗"));
    // Plague and locust losses are ranges. The lower box has no sign of its own because the one
    // after the upper box serves both, so 5 and 10 read as 5-10%. The urban range stands beside
    // the check box and the rural one in the row below, through more. Nothing here keeps the lower
    // number under the upper one. The conquest row writes its first sign by hand, as a comma
    // follows it.
    losses
        .add(f.CkBxPopuRecruitDec, {label(QStringLiteral("玩家")), shortEdit(f.EdPopuRecruitDecPLY),
                                    label(QStringLiteral("电脑")), shortEdit(f.EdPopuRecruitDecCOM)})
        .line(row({ck(f.CkBxPopuConqDec), shortEdit(f.EdPopuConqDecMul), label(QStringLiteral("%,")),
                   label(QStringLiteral("基础值")), percent(f.EdPopuConqDecMin)}))
        .line(row({ck(f.CkBxPopuPlunDec), percent(f.EdPopuPlunDec)}))
        .line(row({ck(f.CkBxPopuBesgDec), percent(f.EdPopuBesgDec)}))
        .add(f.CkBxPopuPlagueDec, {label(QStringLiteral("城市")), shortEdit(f.EdCitizenPlagueDecMin),
                                   label(QStringLiteral("-")), percent(f.EdCitizenPlagueDecMax)})
        .more({label(QStringLiteral("农村")), shortEdit(f.EdVillagePlagueDecMin), label(QStringLiteral("-")),
               percent(f.EdVillagePlagueDecMax)})
        .add(f.CkBxPopuLocustDec, {label(QStringLiteral("城市")), shortEdit(f.EdCitizenLocustDecMin),
                                   label(QStringLiteral("-")), percent(f.EdCitizenLocustDecMax)})
        .more({label(QStringLiteral("农村")), shortEdit(f.EdVillageLocustDecMin), label(QStringLiteral("-")),
               percent(f.EdVillageLocustDecMax)});
    columns.right(losses.box());

    auto order = Group(QStringLiteral(" 治安规则 "));
    // Both rows are plain lines because the first pairs two options. Patrol effect and the chance
    // of decline are percentages; the lower limit of public order is a bare number.
    order
        .line(row(
            {ck(f.CkBxPatrolEffi), percent(f.EdPatrolEffi), ck(f.CkBxPeaceDownLimit), shortEdit(f.EdPeaceDownLimit)}))
        .line(row({ck(f.CkBxPeaceDownProb), percent(f.EdPeaceDownProb)}));
    columns.right(order.box());
    // Has to stay behind the last box, as on the other pages with two columns.
    columns.finish();
}

}  // namespace gui
