// The general page: two columns of group boxes and three floating table
// panels opened from the page's buttons.
#include "gui/pages/PageLayout.h"
#include "gui/pages/Pages.h"
#include "gui/pages/TablePanelView.h"

#include <QGridLayout>
#include <QToolButton>

namespace gui {

namespace {

// A bound control of a fixed width.
QWidget *fixed(forms::Control &control, int width)
{
    QWidget *w = bound(control);
    w->setFixedWidth(width);
    return w;
}

QLabel *note(const QString &text)
{
    auto *l = label(text);
    l->setStyleSheet("color: #6A6A6A");
    return l;
}

// A speed button that opens a floating panel, drawn as a button.
QWidget *opener(forms::SpeedButton &button)
{
    auto *w = static_cast<QToolButton *>(bound(button));
    w->setAutoRaise(false);
    return w;
}

// Indents a line under the check box it belongs to.
QWidget *indented(std::initializer_list<QWidget *> widgets)
{
    QWidget *w = row(widgets);
    w->layout()->setContentsMargins(22, 0, 0, 0);
    return w;
}

// A group box whose rows are a check box and the controls that follow it.
class Group {
public:
    explicit Group(const QString &caption) : box_(new QGroupBox(caption)), grid_(new QGridLayout(box_))
    {
        grid_->setContentsMargins(8, 4, 8, 6);
        grid_->setHorizontalSpacing(6);
        grid_->setVerticalSpacing(3);
        grid_->setColumnStretch(1, 1);
    }
    Group &add(forms::CheckBox &box, std::initializer_list<QWidget *> rest = {})
    {
        if (rest.size() == 0) {
            grid_->addWidget(bound(box), row_++, 0, 1, 2);  // a caption alone may take the whole row
            return *this;
        }
        grid_->addWidget(bound(box), row_, 0);
        grid_->addWidget(row(rest), row_, 1);
        ++row_;
        return *this;
    }
    Group &line(QWidget *w)
    {
        grid_->addWidget(w, row_++, 0, 1, 2);
        return *this;
    }
    QGroupBox *box() const { return box_; }

private:
    QGroupBox *box_;
    QGridLayout *grid_;
    int row_ = 0;
};

constexpr int kEdit = 56;
constexpr int kLevel = 64;
constexpr int kAppoint = 68;

}  // namespace

void buildGeneralPage(const PageTabs &tabs, app::TMainForm &f)
{
    QWidget *page = tabs[f.TSGeneral];
    auto *columns = new QHBoxLayout(page);
    columns->setContentsMargins(8, 6, 8, 6);
    columns->setSpacing(10);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    left->setSpacing(6);
    right->setSpacing(6);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    // Left: names, limits, training.
    left->addWidget(Group(QStringLiteral(" 武将情报 "))
                        .add(f.CkBxExpandGeneralName)
                        .line(note(QStringLiteral("(可在编辑工具中设定扩展的姓名)")))
                        .box());
    left->addWidget(Group(QStringLiteral(" 能力适性上限规则 "))
                        .add(f.CkBxABMaximum, {fixed(f.EdABMaximum, kEdit)})
                        .add(f.CkBxABExpLimit, {fixed(f.EdABExpLimit, kEdit)})
                        .add(f.CkBxABTrainExpLimit, {fixed(f.EdABTrainExpLimit, kEdit)})
                        .add(f.CkBxLvLimit,
                             {fixed(f.CbBxLvLimit, kLevel), opener(f.SpBtnLvExpShow), bound(f.BtnDefineLevelName)})
                        .box());
    left->addWidget(Group(QStringLiteral(" 武将培养规则 "))
                        .add(f.CkBxABExpGain, {opener(f.SpBtnABExpGainShow)})
                        .add(f.CkBxLvExpGain, {opener(f.SpBtnLvExpGainShow)})
                        .add(f.CkBxABTrainLimit,
                             {label(QStringLiteral("低")), fixed(f.EdABTrainLimitL, 40), label(QStringLiteral("中")),
                              fixed(f.EdABTrainLimitM, 40), label(QStringLiteral("高")), fixed(f.EdABTrainLimitH, 40)})
                        .add(f.CkBxLvTrainLimit,
                             {label(QStringLiteral("Ｂ")), fixed(f.CbBxLvTrainLimitB, kLevel),
                              label(QStringLiteral("Ａ")), fixed(f.CbBxLvTrainLimitA, kLevel)})
                        .add(f.CkBxLvTrainNoCond)
                        .add(f.CkBxTrainPeriod, {fixed(f.EdTrainPeriod, kEdit), label(QStringLiteral("旬"))})
                        .box());
    left->addStretch();

    // Right: merit, loyalty and captives, treasures.
    right->addWidget(Group(QStringLiteral(" 武将功绩规则 "))
                         .add(f.CkBxContribGain, {fixed(f.EdContribGain, kEdit)})
                         .add(f.CkBxContribLimit, {fixed(f.EdContribLimit, kEdit)})
                         .add(f.CkBxPerOfficialRank, {fixed(f.EdPerOfficialRank, kEdit)})
                         .add(f.CkBxAIAppoint)
                         .line(indented({label(QStringLiteral("最高")), fixed(f.CbBxAppointGao, kAppoint),
                                         label(QStringLiteral("文官")), fixed(f.CbBxAppointWen, kAppoint),
                                         label(QStringLiteral("武官")), fixed(f.CbBxAppointWu, kAppoint)}))
                         .box());
    right->addWidget(Group(QStringLiteral(" 忠诚与俘虏规则 "))
                         .add(f.CkBxLoyaltyDownLimit, {fixed(f.EdLoyaltyDownLimit, kEdit)})
                         .add(f.CkBxLoyaltyDownPlus, {fixed(f.EdLoyaltyDownPlus, kEdit)})
                         .add(f.CkBxLoyaltyDownProb, {fixed(f.EdLoyaltyDownProb, kEdit)})
                         .add(f.CkBxCharmToLoyalty)
                         .add(f.CkBxCaptiveCost, {fixed(f.EdCaptiveCost, kEdit)})
                         .add(f.CkBxEscapeLocation, {fixed(f.CbBxEscapeLocation, 88)})
                         .add(f.CkBxEscapeRatio, {fixed(f.EdEscapeRatio, kEdit)})
                         .add(f.CkBxEscapeRelation)
                         .box());
    auto treasures = Group(QStringLiteral(" 宝物附加属性效果 "));
    treasures.line(row({bound(f.CkBxTreasureAbility), bound(f.CkBxTreasureAdaption)}))
        .line(row({bound(f.CkBxTreasureSkill), bound(f.CkBxTreasureNoConfiscate)}))
        .line(note(QStringLiteral("(可在编辑工具中设定附加属性)")));
    right->addWidget(treasures.box());
    right->addStretch();

    // Floating table panels, over the right column beside their buttons.
    floatingTablePanel(page, f.PnlLvExp, f.SpBtnLvExpClose, f.VLELvExp, QRect(430, 60, 210, 350));
    floatingTablePanel(page, f.PnlABExpGain, f.SpBtnABExpGainClose, f.VLEABExpGain, QRect(430, 230, 210, 150));
    floatingTablePanel(page, f.PnlLvExpGain, f.SpBtnLvExpGainClose, f.VLELvExpGain, QRect(430, 230, 210, 170));
}

}  // namespace gui
