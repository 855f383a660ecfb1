// The politics page in the real window: a picture of it with every control
// inside the window, the command-cost panel opened and closed by its buttons
// (a group of its own), and the digit filter of its cells.
#include "tests/gui/WindowFixture.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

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
        const QRect inWindow(w->mapTo(window.get(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(window->rect().contains(inWindow)) << name;
    }
    saveScreenshot(window.get(), "politic-page.png");

    QTest::mouseClick(widget<QToolButton>("SpBtnAdminCostShow"), Qt::LeftButton);
    EXPECT_TRUE(f.PnlAdminCost.visible());
    EXPECT_TRUE(panel->isVisible());
    auto *table = panel->findChild<QTableWidget *>("VLEAdminCost");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rowCount(), 20);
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
    table->editItem(table->item(5, 1));
    QApplication::processEvents();
    auto *cellEditor = table->viewport()->findChild<QLineEdit *>();
    ASSERT_TRUE(cellEditor);
    cellEditor->selectAll();
    QTest::keyClicks(cellEditor, "-3x5");
    QTest::keyClick(cellEditor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(f.VLEAdminCost.value(6), "35");
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"只能输入数字！", "只能输入数字！"}));
}

}  // namespace
