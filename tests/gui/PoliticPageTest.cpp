// The politics page in the real window: a picture of it with every control
// inside the window, the command-cost panel opened and closed by its buttons
// (a group of its own), the digit filter of its cells, and what an apply
// says of a refused field.
#include "rules/RuleSteps.h"
#include "tests/gui/WindowFixture.h"
#include "tests/support/FakeProcessSystem.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <set>

namespace {

// Each test drives the real window through widgets looked up by object name, then checks the
// outcome in the form object behind them, in the widgets, or in the messages the fixture's ui
// records. The tests share no state of their own: each that needs the cost panel opens it first,
// and the one about a refused bonus attaches a fake game before it applies.
class PoliticPageWindow : public testsupport::PageWindow {
protected:
    PoliticPageWindow() : PageWindow("TSPolitic") {}
};

TEST_F(PoliticPageWindow, ShowsThePageAndOpensAndClosesItsPanel)
{
    auto &f = *application->MainForm;
    ASSERT_EQ(tabs->currentWidget()->objectName(), "TSPolitic");
    auto *panel = widget<QWidget>("PnlAdminCost");
    ASSERT_TRUE(panel);
    // isVisible() is also false while any ancestor is hidden, so this means something only because
    // the assert above found the page to be the current tab.
    EXPECT_FALSE(panel->isVisible());
    for (const char *name : {"CkBxDevelopSpeed",
                             "EdDevelopSpeed",
                             "CkBxPlusBuilding",
                             "CkBxAllAgrMul",
                             "EdSoldLimit",
                             "EdBarracksNC",
                             "EdSmithNoneSpec",
                             "EdHorseNoneSpec",
                             "EdMachDockProd",
                             "EdTrainingPlus",
                             "EdRecruitFee",
                             "EdSpecialOff",
                             "CkBxProdByPolitics",
                             "EdFaction",
                             "EdRumorPlus",
                             "EdAmicableCostReduce",
                             "EdSPLimit",
                             "EdTQSkill",
                             "RdBtnMilitarySPGainZero",
                             "EdRapidResearch",
                             "EdAdminRecoverLeaderRate",
                             "CbBxAdminRecoverAdvisorAttr",
                             "EdAdminRecoverAdvisorRate",
                             "EdAdminCityLimit",
                             "SpBtnAdminCostShow",
                             "EdAdminCostPunish",
                             "CkBxKeepBuilding"}) {
        QWidget *w = widget<QWidget>(name);
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->isVisible()) << name;
        // A widget's own position is relative to its parent, so the corner is mapped into window
        // coordinates first: a control at x 10 in a group at x 200 lies at 210. contains() then
        // fails for a control cut off even partly.
        const QRect inWindow(w->mapTo(window.get(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(window->rect().contains(inWindow)) << name;
    }
    saveScreenshot(window.get(), "politic-page.png");

    QTest::mouseClick(widget<QToolButton>("SpBtnAdminCostShow"), Qt::LeftButton);
    // The form's flag and the widget are checked separately, because either could change without
    // the other.
    EXPECT_TRUE(f.PnlAdminCost.visible());
    EXPECT_TRUE(panel->isVisible());
    auto *table = panel->findChild<QTableWidget *>("VLEAdminCost");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rowCount(), 20);
    // The panel was hidden while the controls above were measured, so its place is checked only
    // now.
    const QRect inWindow(panel->mapTo(window.get(), QPoint(0, 0)), panel->size());
    EXPECT_TRUE(window->rect().contains(inWindow));
    saveScreenshot(window.get(), "politic-page-command-costs.png");

    QTest::mouseClick(widget<QToolButton>("SpBtnAdminCostClose"), Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(f.PnlAdminCost.visible());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(PoliticPageWindow, CommandCostCellsTakeDigitsOnly)
{
    auto &f = *application->MainForm;
    QTest::mouseClick(widget<QToolButton>("SpBtnAdminCostShow"), Qt::LeftButton);
    auto *table = widget<QTableWidget>("VLEAdminCost");
    ASSERT_TRUE(table);
    table->setFocus();
    // Table rows count from 0 while the form's value() is one ahead: row 5 here is read back as
    // value(6) below.
    table->editItem(table->item(5, 1));
    QApplication::processEvents();
    // The line edit exists only while a cell is being edited, as a child of the viewport, so it is
    // looked up after editItem().
    auto *cellEditor = table->viewport()->findChild<QLineEdit *>();
    ASSERT_TRUE(cellEditor);
    // With the old content selected, the first accepted digit replaces it; otherwise the result
    // would depend on the cell's earlier value.
    cellEditor->selectAll();
    QTest::keyClicks(cellEditor, "-3x5");
    // Return commits the editor's text to the cell; the value is read only after that.
    QTest::keyClick(cellEditor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(f.VLEAdminCost.value(6), "35");
    // Of "-3x5" the "-" and the "x" are each refused with a message of their own, leaving "35".
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"只能输入数字！", "只能输入数字！"}));
}

// A 符节台 bonus out of range, typed and applied as a user does: the
// apply's box names the field and every rule the page then left out, the
// action-point recovery among them, and shows whole (a picture of it).
TEST_F(PoliticPageWindow, ARefusedBonusNamesTheRulesThePageLeftOut)
{
    auto &f = *application->MainForm;
    attachReadyFakeGame();
    QCheckBox *box = widget<QCheckBox>("CkBxAdminBuilding");
    ASSERT_TRUE(box);
    // A click on a box already checked would clear it. The point 6 pixels from the left aims at
    // the indicator, since the middle of a wide box can lie beyond its caption, where clicks do
    // nothing.
    if (!box->isChecked())
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    // 51 is one above the upper bound of 50. A fatal failure inside a helper ends only the helper,
    // so the macro is needed to end the test too.
    ASSERT_NO_FATAL_FAILURE(typeAndApply("EdAdminBuilding", "51"));
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string message = ui.messages[0];
    EXPECT_TRUE(message.starts_with("请正确填写符节台额外增加行动力恢复【0～50】\n因此“内政”页没有写完，"
                                    "以下规则这次都没有写入：“符节台增加行动力”、"))
        << message;
    EXPECT_NE(message.find("“行动力恢复”"), std::string::npos) << message;
    // Every rule the pages' steps name is named as the window shows it: by
    // the caption of a control, a group or a tab of the window.
    std::set<std::string> captions;
    for (forms::Control *c : f.controls())
        captions.insert(rules::RuleName(c->caption()));
    // findChildren() below sees only widgets that already exist, hence the visit to each tab
    // first.
    for (int k = 0; k < tabs->count(); ++k) {  // every page built
        tabs->setCurrentIndex(k);
        QApplication::processEvents();
    }
    // Group titles and tab texts are taken from the widgets; the inner "tabs" hides the fixture's,
    // so tab widgets nested in pages count as well.
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (auto *group = qobject_cast<QGroupBox *>(w))
            captions.insert(rules::RuleName(group->title().toStdString()));
        else if (auto *tabs = qobject_cast<QTabWidget *>(w))
            for (int k = 0; k < tabs->count(); ++k)
                captions.insert(rules::RuleName(tabs->tabText(k).toStdString()));
    }
    // With no trails the loops below would pass without checking a single rule.
    ASSERT_FALSE(f.StepTrails.empty());
    for (const auto &[step, trail] : f.StepTrails)
        for (const rules::StepTrail::Step &s : trail.steps)
            for (const std::string &rule : s.rules())
                EXPECT_TRUE(captions.contains(rule)) << step << ": " << rule;

    // The fixture's ui only recorded the message, so a real one shows the same text in an actual
    // box.
    gui::QtUi real;
    QString shown;
    const bool looked = lookAtMessageBox([&] { real.showMessage(message); },
                                         [&](QMessageBox &box) {
                                             // The text is copied out while the box is open, for
                                             // the check after it has closed.
                                             shown = messageBoxText(box);
                                             saveScreenshot(&box, "refused-field-message.png");
                                         });
    ASSERT_TRUE(looked);
    EXPECT_TRUE(shown.contains(QStringLiteral("行动力恢复"))) << shown.toStdString();
}

}  // namespace
