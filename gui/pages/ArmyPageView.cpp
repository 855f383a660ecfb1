// The army page: the capacity, food and ability groups on the left, the
// troop-status list and the morale and command group on the right, and two
// floating table panels.
#include "gui/pages/PageLayout.h"
#include "gui/pages/Pages.h"
#include "gui/pages/TablePanelView.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace gui {

namespace {

// Lays out the controls held by the main form on the army tab: helpers turn each control into a
// widget, a Group collects the widgets into rows, and the finished boxes go into one of two
// vertical layouts. The four ability sheets take one step more, being pages of a tab widget that
// itself sits in a group. Floating panels come last, since the landform list is looked up among
// the page's descendants only after they are set up. No option is read or changed while building;
// the form is called back just for Enter on the status list.
constexpr int kEdit = 64;
constexpr int kSmall = 34;
// For the combo boxes that pick an attribute within a formula row; the number boxes use the two
// widths above.
constexpr int kAttribute = 44;

// Items as high as the cells of their list's grid, so that their check boxes
// sit in the middle of the cells (the first row's are not cut at the top).
class CellHighItems : public QStyledItemDelegate {
public:
    // The parent owns the delegate, as QAbstractItemView does not take ownership of one given to
    // setItemDelegate. The height must equal the grid height of the list it serves.
    CellHighItems(QObject *parent, int height) : QStyledItemDelegate(parent), height_(height) {}
    // Keeps the width the base class works out from text and check box, and replaces only the
    // height. An item whose natural height is 17 thus reports 22 when the delegate was made with
    // 22.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

private:
    // Pixels, set once in the constructor and the same for every row, whatever the font.
    int height_;
};

}  // namespace

// Expects an entry for TSArmy in tabs, and a page without a layout, because Qt refuses a second
// one. The form is held by reference in the key handler below, so it has to live as long as the
// status list can receive keys.
void buildArmyPage(const PageTabs &tabs, app::TMainForm &f)
{
    QWidget *page = tabs[f.TSArmy];
    // Passing the page installs the layout on it, so widgets added further down become children of
    // the page without naming a parent.
    auto *columns = new QHBoxLayout(page);
    columns->setContentsMargins(8, 6, 8, 6);
    columns->setSpacing(10);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    left->setSpacing(6);
    right->setSpacing(6);
    // Stretch 4 to 6: of 1000 spare pixels the left column gets about 400 and the right 600,
    // unless a minimum width forces another split. Both layouts join the tree here, before they
    // are filled, which gives them their owner early.
    columns->addLayout(left, 4);
    columns->addLayout(right, 6);

    // The last three rows carry two options each: the check box given to add heads the row, and
    // the second one is passed through bound among the fields, just before its own number box.
    left->addWidget(
        Group(QStringLiteral(" 部队容量规则 "))
            .add(f.CkBxArmyMandatory, {fixed(f.EdArmyMandatory, kEdit)})
            .add(f.CkBxArmyInnovation, {fixed(f.EdArmyInnovation, kEdit)})
            .add(f.CkBxAMLimit, {fixed(f.EdAMLimit, kEdit), bound(f.CkBxARLimit), fixed(f.EdARLimit, kEdit)})
            .add(f.CkBxTMLimit, {fixed(f.EdTMLimit, kEdit), bound(f.CkBxTRLimit), fixed(f.EdTRLimit, kEdit)})
            .add(f.CkBxTSLimit, {fixed(f.EdTSLimit, kEdit), bound(f.CkBxTEqLimit), fixed(f.EdTEqLimit, kEdit)})
            .box());
    // The supply rule is too long for one row. The call to more carries on the row of the check
    // box added just before it, so it has to stay directly after CkBxLogistic; moved elsewhere,
    // the supply rate would appear under another option.
    left->addWidget(
        Group(QStringLiteral(" 部队耗粮规则 "))
            .add(f.CkBxSoldierEat, {fixed(f.EdSoldierEat, kEdit)})
            .add(f.CkBxFortEatRate, {fixed(f.EdFortEatRate, kEdit), label(QStringLiteral("%"))})
            .add(f.CkBxHorseEatRate, {fixed(f.EdHorseEatRate, kEdit), label(QStringLiteral("%"))})
            .add(f.CkBxTransmitEatNoHalf)
            .add(f.CkBxLogistic,
                 {label(QStringLiteral("范围")), fixed(f.EdLogisticRange, kSmall), label(QStringLiteral("回合")),
                  label(QStringLiteral("据点保留")), fixed(f.EdLogisticRemain, kEdit)})
            .more({label(QStringLiteral("供给")), fixed(f.EdLogisticRate, kSmall), label(QStringLiteral("%"))})
            .box());
    // " 部队能力计算规则 ": attack, defence, build and movement, corrections.
    auto *ability = new QTabWidget;
    // Object names are what findChild and style sheets go by, so the names set here and on the
    // four sheets should change only together with whatever looks them up.
    ability->setObjectName("PCArmyAttr");
    // A formula sheet: the static proportions of the two attributes, the
    // troop threshold of the dynamic adjustment, the morale correction.
    auto formulaSheet = [](forms::RadioButton &staticButton, forms::RadioButton &dynamicButton,
                           forms::ComboBox &attribute1, forms::ComboBox &attribute2, forms::Edit &percent1,
                           forms::Edit &percent2, forms::Edit &threshold, forms::CheckBox &morale,
                           forms::Edit &moraleThreshold, forms::Edit &moraleRatio, const QString &decay,
                           const QString &lowest) {
        // The first row reads as a weighted sum. With 70 and 30 in the percent boxes it says
        // attribute 1 × 70% + attribute 2 × 30%, so values of 80 and 60 would give 56 + 18 = 74.
        // Nothing here makes the two shares add up to 100.
        return Group(QStringLiteral(""))
            .line(row({bound(staticButton), fixed(attribute1, kAttribute), label(QStringLiteral("×")),
                       fixed(percent1, kSmall), label(QStringLiteral("% +")), fixed(attribute2, kAttribute),
                       label(QStringLiteral("×")), fixed(percent2, kSmall), label(QStringLiteral("%"))}))
            .line(row({bound(dynamicButton), label(QStringLiteral("兵力低于")), fixed(threshold, kEdit),
                       label(QStringLiteral("属性2占比增大"))}))
            .add(morale, {fixed(moraleThreshold, kSmall), label(decay)})
            .more({label(lowest), fixed(moraleRatio, kSmall), label(QStringLiteral("%"))})
            .box();
    };
    // The arguments go by position and several neighbours share the type forms::Edit. Swapping two
    // of them still compiles, but puts a number box behind the wrong label, so keep the order
    // percent 1, percent 2, threshold.
    QWidget *attack =
        formulaSheet(f.RdBtnAtk1, f.RdBtnAtk2, f.CbBxAtkAttr1, f.CbBxAtkAttr2, f.EdAtkPoAttr1, f.EdAtkPoAttr2,
                     f.EdAtkThreshold, f.CkBxMoralePlusA, f.EdMPAThreshold, f.EdMoralePlusA,
                     QStringLiteral("时部队攻击会衰减,"), QStringLiteral("最低衰减比例"));
    attack->setObjectName("TSAtk");
    ability->addTab(attack, QStringLiteral("攻击规则"));
    // Same sheet with the defence controls; only the decay text differs from the attack sheet, as
    // the wording for the lowest ratio is the same. A change in formulaSheet alters both tabs.
    QWidget *defence =
        formulaSheet(f.RdBtnDef1, f.RdBtnDef2, f.CbBxDefAttr1, f.CbBxDefAttr2, f.EdDefPoAttr1, f.EdDefPoAttr2,
                     f.EdDefThreshold, f.CkBxMoralePlusD, f.EdMPDThreshold, f.EdMoralePlusD,
                     QStringLiteral("时部队防御会衰减,"), QStringLiteral("最低衰减比例"));
    defence->setObjectName("TSDef");
    ability->addTab(defence, QStringLiteral("防御规则"));
    // Has its own rows instead of formulaSheet, because building uses one attribute, a percentage
    // and a flat addition: with 50 and 10 the row reads attribute × 50% + 10.
    QWidget *build = Group(QStringLiteral(""))
                         .add(f.CkBxBuild, {fixed(f.CbBxBuildAttr, kAttribute), label(QStringLiteral("×")),
                                            fixed(f.EdBuildPoAttr, kSmall), label(QStringLiteral("% +")),
                                            fixed(f.EdBuildPlus, kSmall)})
                         .add(f.CkBxBattleBuild,
                              {fixed(f.EdBattleBuild, kSmall), label(QStringLiteral("%")), bound(f.CkBxTransmitBuild),
                               fixed(f.EdTransmitBuild, kSmall), label(QStringLiteral("%"))})
                         .add(f.CkBxMovePlus, {opener(f.SpBtnMovePlusShow)})
                         .more({bound(f.CkBxTransitBaseMov), fixed(f.EdTransitBaseMov, kSmall)})
                         .box();
    build->setObjectName("TSBuild");
    ability->addTab(build, QStringLiteral("建设移动规则"));
    // The first two rows again hold two options each. In the second, the first option's number has
    // no percent sign while the number after CkBxLvADPlus does, so the two are in different units.
    QWidget *corrections =
        Group(QStringLiteral(""))
            .add(f.CkBxNoAdaptionADPlus,
                 {fixed(f.EdNoAdaptionADPlus, kSmall), label(QStringLiteral("%")), bound(f.CkBxTransitPlus),
                  fixed(f.EdTransitPlus, kSmall), label(QStringLiteral("%"))})
            .add(f.CkBxEliteADPlus, {fixed(f.EdEliteADPlus, kSmall), bound(f.CkBxLvADPlus), fixed(f.EdLvADPlus, kSmall),
                                     label(QStringLiteral("%"))})
            .add(f.CkBxShareAb)
            .box();
    corrections->setObjectName("TSGlobel");
    ability->addTab(corrections, QStringLiteral("修正参数"));
    // The tab widget was made without a parent; putting it into the group's row hands it to the
    // box and so to the page.
    left->addWidget(Group(QStringLiteral(" 部队能力计算规则 ")).line(ability).box());
    // Takes up the spare height below the last group, so the boxes stay at the top instead of
    // being spread out.
    left->addStretch();

    // " 部队状态 ": five columns; the cells past them (mask and the per-turn
    // changes) are kept by the rows without a column.
    auto *statusList = static_cast<QTreeWidget *>(bound(f.LstVwStatus));
    // Must come before the loop, since hiding a column the header does not have yet does nothing.
    // Columns 0 to 4 stay visible, 5 to 9 are hidden but still hold their text.
    statusList->setColumnCount(10);
    for (int column = 5; column < 10; ++column)
        statusList->setColumnHidden(column, true);
    // Fixed sections keep the widths given by code; the user cannot drag them.
    statusList->header()->setSectionResizeMode(QHeaderView::Fixed);
    statusList->header()->setSectionsClickable(false);
    // Rows stay in the order they were inserted, so a row's position can stand for its entry.
    // Sorting would break that link.
    statusList->setSortingEnabled(false);
    statusList->setFixedHeight(150);
    // Enter opens the selected row's dialog, as a double click does.
    onKeys(statusList, {Qt::Key_Return, Qt::Key_Enter}, [&f] {
        // Looked up at each key press, not while building, so a handler assigned or replaced later
        // is still found, and an unset one makes the key do nothing. Key_Return is the main key,
        // Key_Enter the one on the keypad.
        if (f.LstVwStatus.OnDblClick)
            f.LstVwStatus.OnDblClick();
    });
    right->addWidget(Group(QStringLiteral(" 部队状态 ")).line(statusList).box());

    QLabel *split = note(QStringLiteral("拆分后计策、战法、军乐台、奏乐、诗想、昂扬、威风、扫荡与战力绑定。"));
    // Without wrapping, the label's minimum width would be the whole sentence, and the right
    // column could not become narrower than that.
    split->setWordWrap(true);
    // The box is kept in a variable because its layout is adjusted after it is built. The starting
    // command value spans two rows, and the bracket opened in the first closes in the second. With
    // 50, 10, 10 and 20 it reads attribute × (50 + 10 + 10)% + morale × 20%, so attribute 80 and
    // morale 100 would give 56 + 20 = 76 when both bonuses apply.
    QGroupBox *morale =
        Group(QStringLiteral(" 部队气力规则 "))
            .add(f.CkBxMoraleAndCommand)
            .line(split)
            .add(f.CkBxCommandText, {fixed(f.EdCommandText, kEdit), label(QStringLiteral("  ")),
                                     bound(f.CkBxCommandLimit), fixed(f.EdCommandLimit, kSmall)})
            .add(f.CkBxCommandInitial, {fixed(f.CbBxCommandInitialAttr, kAttribute), label(QStringLiteral("×(")),
                                        fixed(f.EdCommandInitial, kSmall), label(QStringLiteral("+有熟练兵")),
                                        fixed(f.EdCommandInitialT, kSmall)})
            .more({label(QStringLiteral("+军事府")), fixed(f.EdCommandInitialB, kSmall), label(QStringLiteral(")%")),
                   label(QStringLiteral("+士气×")), fixed(f.EdCommandInitialM, kSmall), label(QStringLiteral("%"))})
            .add(f.CkBxCommandRecover, {fixed(f.CbBxCommandRecoverAttr, kAttribute), label(QStringLiteral("×")),
                                        fixed(f.EdCommandRecover, kSmall), label(QStringLiteral("%"))})
            .add(f.CkBxMoraleText,
                 {fixed(f.EdMoraleText, kEdit), label(QStringLiteral("  ")), bound(f.CkBxMoraleLimit),
                  fixed(f.EdMoraleLimit, kSmall), label(QStringLiteral("有熟练兵")), fixed(f.EdMoraleLimitT, kSmall)})
            .add(f.CkBxMoraleInc,
                 {label(QStringLiteral("战法成功+")), fixed(f.EdMoraleIncA, kSmall), label(QStringLiteral("暴击+")),
                  fixed(f.EdMoraleIncB, kSmall), label(QStringLiteral("灭队+")), fixed(f.EdMoraleIncD, kSmall)})
            .add(f.CkBxMoraleDecTurn,
                 {label(QStringLiteral("敌方领地-")), fixed(f.EdMoraleDecTurnRate, kSmall), label(QStringLiteral("%")),
                  label(QStringLiteral("回合数")), fixed(f.EdMoraleDecTurnBegin, kSmall), label(QStringLiteral("上限")),
                  fixed(f.EdMoraleDecTurnLimit, kSmall)})
            .add(f.CkBxMoraleDecSeason, {label(QStringLiteral("纵坐标小于(含)")), fixed(f.EdMoraleDecWinterY, kSmall),
                                         label(QStringLiteral("地区的冬季-")), fixed(f.EdMoraleDecWinter, kSmall)})
            .more({label(QStringLiteral("纵坐标大于(含)")), fixed(f.EdMoraleDecSummerY, kSmall),
                   label(QStringLiteral("地区的夏季-")), fixed(f.EdMoraleDecSummer, kSmall)})
            .add(f.CkBxMoraleDecLandform, {label(QStringLiteral("着火-")), fixed(f.EdMoraleDecInFire, kSmall),
                                           label(QStringLiteral("特定地形-")), fixed(f.EdMoraleDecLandform, kSmall),
                                           opener(f.SpBtnMoraleDecAreaShow)})
            .add(f.CkBxMoraleDecLogistic, {label(QStringLiteral("断粮-")), fixed(f.EdMoraleDecNoFood, kSmall),
                                           label(QStringLiteral("粮道不通-")), fixed(f.EdMoraleDecNoLogistic, kSmall),
                                           note(QStringLiteral("(须开启粮道)"))})
            .box();
    // Rows closer together: the group holds fourteen of them.
    static_cast<QGridLayout *>(morale->layout())->setVerticalSpacing(1);
    // Added only now, though the spacing could also be changed afterwards; what matters is that
    // box() has run, as the layout is taken from its result.
    right->addWidget(morale);
    // Keeps both groups at the top, as in the left column.
    right->addStretch();

    // Floating table panels, beside their buttons.
    floatingTablePanels(page, f.armyTablePanels(), {QRect(120, 250, 220, 200), QRect(440, 110, 300, 212)});
    // The landform list in three columns.
    if (auto *list = page->findChild<QListWidget *>("CkLstMoraleDecArea")) {
        // Fills a column downwards before starting the next. The whole block is skipped when the
        // page has no list of that name, because findChild then returns null.
        list->setFlow(QListView::TopToBottom);
        // Starts a new column when the height is used up; without it the items would form one long
        // column.
        list->setWrapping(true);
        // Works out the columns again whenever the list changes size, so the wrapping fits the
        // final panel and not the size at this moment.
        list->setResizeMode(QListView::Adjust);
        // Three cells of 96 take 288 pixels, which fits a panel 300 wide but not one of 220. A
        // wider cell, say 104, would need 312 and drop the third column.
        list->setGridSize(QSize(96, 22));
        // The 22 repeats the grid height above; change both together, or the check boxes leave the
        // middle of their cells. The list is the parent, so the delegate is deleted along with it.
        list->setItemDelegate(new CellHighItems(list, 22));
    }
}

}  // namespace gui
