// The other-options page: three columns of group boxes (random mode, duels
// and uprisings; extension support; the computer players' rules).
#include "gui/pages/PageLayout.h"
#include "gui/pages/Pages.h"

#include <QFrame>

namespace gui {

namespace {

// Fills three columns with the options that belong to no other page. Each group is finished in one
// expression and given to a column by index, 0 for the left, and boxes with the same index stack
// in call order. Options with several numbers put them in indented lines under their check box,
// and the uprising types form a small grid of combo boxes. This width is for those combo boxes,
// five of which stand side by side with a row label.
constexpr int kTypeWidth = 50;

// Makes a new line on each call and gives it no parent, so the result has to be put into a layout
// or group, which then owns it.
QWidget *divider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    // The default shadow, Plain, would draw a flat line in the text colour; Sunken gives the
    // engraved look of a separator.
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

// Needs an entry for TSOthers in tabs. The three columns do not depend on each other, so a group
// can move by changing its index alone.
void buildOthersPage(const PageTabs &tabs, app::TMainForm &f)
{
    QWidget *page = tabs[f.TSOthers];
    ThreeColumns columns(page);

    // Three related check boxes without fields share one row, which is why they are passed through
    // row instead of three add calls.
    columns.column(0, Group(QStringLiteral(" 随机模式 "))
                          .line(row({bound(f.CkBxShowRate), bound(f.CkBxPerfectRate), bound(f.CkBxRealRandom)}))
                          .box());
    // An indented line belongs to the check box above it, so the pairs must stay together when
    // rows are moved. For morale the labels give the direction: winning and being refused add,
    // losing and refusing subtract. The boxes therefore take plain amounts; a 10 beside losing
    // reads as minus 10.
    columns.column(0, Group(QStringLiteral(" 单挑和舌战 "))
                          .add(f.CkBxDTCapture, {fixed(f.EdDTCapture, kShortEditWidth)})
                          .add(f.CkBxDTDeath)
                          .line(indented({label(QStringLiteral("一般战死")), fixed(f.EdDTDeathMedium, kShortEditWidth),
                                          label(QStringLiteral("高战死")), fixed(f.EdDTDeathHigh, kShortEditWidth)}))
                          .add(f.CkBxDTMorale)
                          .line(indented({label(QStringLiteral("胜利加气")), fixed(f.EdDTMoraleWin, kShortEditWidth),
                                          label(QStringLiteral("失败减气")), fixed(f.EdDTMoraleLost, kShortEditWidth)}))
                          .line(indented({label(QStringLiteral("被拒加气")), fixed(f.EdDTMoraleReq, kShortEditWidth),
                                          label(QStringLiteral("拒绝减气")), fixed(f.EdDTMoraleRef, kShortEditWidth)}))
                          .add(f.CkBxSZOption)
                          .add(f.CkBxSZShowCard)
                          .box());
    // Every table row has six cells, a row label and five kinds of rebels. The null in the corner
    // leaves the cell above the row labels empty, which keeps the headings over their combo boxes.
    // The digit at the end of a name is the column, TL the land row and TS the water row:
    // CbBxRebellionTL3 stands under 乌丸 on land. The last row uses one number for the four foreign
    // tribes together and another for bandits.
    columns.column(
        0,
        Group(QStringLiteral(" 贼与异族暴动 "))
            .add(f.CkBxRebellionCond, {fixed(f.EdRebellionCond, kShortEditWidth)})
            .add(f.CkBxNoRebellion)
            .add(f.CkBxRebellionArmy, {fixed(f.EdRebellionArmy, kEditWidth)})
            .add(f.CkBxRebellionType)
            .line(table({{nullptr, label(QStringLiteral("西羌")), label(QStringLiteral("山越")),
                          label(QStringLiteral("乌丸")), label(QStringLiteral("南蛮")), label(QStringLiteral("贼"))},
                         {label(QStringLiteral("陆")), fixed(f.CbBxRebellionTL1, kTypeWidth),
                          fixed(f.CbBxRebellionTL2, kTypeWidth), fixed(f.CbBxRebellionTL3, kTypeWidth),
                          fixed(f.CbBxRebellionTL4, kTypeWidth), fixed(f.CbBxRebellionTL5, kTypeWidth)},
                         {label(QStringLiteral("水")), fixed(f.CbBxRebellionTS1, kTypeWidth),
                          fixed(f.CbBxRebellionTS2, kTypeWidth), fixed(f.CbBxRebellionTS3, kTypeWidth),
                          fixed(f.CbBxRebellionTS4, kTypeWidth), fixed(f.CbBxRebellionTS5, kTypeWidth)}}))
            .add(f.CkBxRebellionGeneral, {label(QStringLiteral("异族")), fixed(f.EdRebellionGeneral1, kShortEditWidth),
                                          label(QStringLiteral("贼")), fixed(f.EdRebellionGeneral2, kShortEditWidth)})
            .box());

    // Several rows ask only for a first number, as the count in the label is fixed. A start of
    // 5000 with 1000 entries reads as 5000 to 5999, and a start of 3000 with 100 as 3000 to 3099,
    // so ranges can run into each other if the starts lie too close. The event generals differ:
    // both ends are typed in. The divider splits extension data from the remaining game options
    // within the same box.
    columns.column(
        1, Group(QStringLiteral(" MOD支持 "))
               .add(f.CkBxEventGeneral,
                    {fixed(f.EdSpinEGStart, kEditWidth), label(QStringLiteral("-")), fixed(f.EdSpinEGEnd, kEditWidth)})
               .add(f.CkBxExpandGeneral)
               .add(f.CkBxGeneralIntro, {fixed(f.EdGeneralIntro, kEditWidth), label(QStringLiteral("起，共1000条"))})
               .add(f.CkBxTreasureIntro, {fixed(f.EdTreasureIntro, kEditWidth), label(QStringLiteral("起，共100条"))})
               .add(f.CkBxExpandTreasure)
               .add(f.CkBxTreasureCGExpand,
                    {fixed(f.EdTreasureCGExpand, kEditWidth), label(QStringLiteral("起，共100张"))})
               .add(f.CkBxSpecialPhotoExpand)
               .line(divider())
               .add(f.CkBxEndlessGame)
               .add(f.CkBxAvailableYear)
               .add(f.CkBxRemoveSpecial)
               .add(f.CkBxSpecialKidney)
               .add(f.CkBxUseEditedData, {fixed(f.CbBxUseEditedData, 80)})
               .add(f.CkBxUseDefaultCName)
               .add(f.CkBxNGContribution)
               .line(indented({label(QStringLiteral("血缘")), fixed(f.EdNGContribution1, kEditWidth),
                               label(QStringLiteral("非血缘")), fixed(f.EdNGContribution2, kEditWidth)}))
               .add(f.CkBxFamousRemark)
               .line(indented({label(QStringLiteral("消息编号")), fixed(f.EdFamousRemark, kEditWidth),
                               label(QStringLiteral("起，共1000条"))}))
               .box());

    // Attack and defence have separate fields for the troop limit and for the days of food, so
    // each pair must keep its order. The note after CkBxLeaderAI says that the option also needs
    // an AI level set for the general in the editor; ticking the box alone is not enough.
    columns.column(2, Group(QStringLiteral(" AI强化 "))
                          .add(f.CkBxAIAtkAndTrans)
                          .add(f.CkBxAIArmyPolicy, {fixed(f.CbBxAIArmyPolicy, 80)})
                          .add(f.CkBxAILimitSoldierAtk, {fixed(f.EdAILimitSoldierAtk, kEditWidth)})
                          .add(f.CkBxAILimitSoldierDef, {fixed(f.EdAILimitSoldierDef, kEditWidth)})
                          .add(f.CkBxAIEatDayAtk, {fixed(f.EdAIEatDayAtk, kShortEditWidth)})
                          .add(f.CkBxAIEatDayDef, {fixed(f.EdAIEatDayDef, kShortEditWidth)})
                          .add(f.CkBxLeaderAI)
                          .line(note(QStringLiteral("(需在武将编辑器中设定武将AI等级)")))
                          .add(f.CkBxAISpecialCity)
                          .add(f.CkBxAIAbandonPort)
                          .add(f.CkBxAIUseReactFeature)
                          .add(f.CkBxAINotPointAtPlayer)
                          .add(f.CkBxAISearchAndHire)
                          .add(f.CkBxAINotReleaseCaptive)
                          .box());
    // Called once all three columns have their boxes; there are no floating panels to set up after
    // it.
    columns.finish();
}

}  // namespace gui
