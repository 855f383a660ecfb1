// The tactics page in the real window: pictures of the page and of each of
// its unit-type sheets, a floating table panel opened and closed by its
// buttons, the factor grid edited through its key filter, and a digits
// field's filter holding for text that comes in by the mouse.
#include "tests/gui/WindowFixture.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

class TacticsPageWindow : public testsupport::PageWindow {
protected:
    TacticsPageWindow() : PageWindow("TSTactics") {}
};

TEST_F(TacticsPageWindow, ShowsThePageItsSheetsAndOpensAndClosesAPanel)
{
    auto &f = *application->MainForm;
    EXPECT_EQ(tabs->currentWidget()->objectName(), "TSTactics");
    // Every control of the page is on the page and inside the window.
    for (const char *name : {"CkBxAtkBHits",           "SpBtnAtkBHitsShow",
                             "CbBxAtkHitsPlusLv",      "RdBtnAtkHitsToExB",
                             "EdAtkHitsPlusAttrL",     "EdAtkHitsUL",
                             "EdAtkBurstPlus3YW",      "EdAtkBurstPlus4Mul",
                             "CkBxNewDamageRule",      "SpBtnBattleFrontWidthShow",
                             "EdRangeDamageReduce",    "EdCaptureBase",
                             "EdHelpAttackYZ",         "CkBxHelpAttackNoBase",
                             "PCSpecialEffect",        "EdBurstDamage2Arch",
                             "CbBxDamagePlusFilter",   "EdSLadderPlusWeapon",
                             "EdReflectDamage2Normal", "EdHardDec",
                             "SpBtnArmyVsArmyShow",    "CbBxArmyVsArmyScen"}) {
        QWidget *w = widget<QWidget>(name);
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->isVisible()) << name;
        const QRect inWindow(w->mapTo(window.get(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(window->rect().contains(inWindow)) << name;
    }
    saveScreenshot(window.get(), "tactics-page.png");

    auto *sheets = widget<QTabWidget>("PCSpecialEffect");
    ASSERT_TRUE(sheets);
    ASSERT_EQ(sheets->count(), 6);
    const char *sheetNames[] = {"TS1", "TS2", "TS3", "TS4", "TS5", "TS6"};
    // The first and last controls of each sheet's lines.
    const std::vector<std::vector<const char *>> sheetControls = {
        {"CkBxQLevel2Chaos", "CbBxQLevel2Status", "EdQLevel3ChaosBurst", "EdQATactisDamageRate2", "CbBxQATech3Status",
         "EdQATech3Turn"},
        {"CkBxArrowShield", "EdBigShield", "EdSpecialCapJI"},
        {"EdSpecialInjBase1", "EdSpecialInjBase3", "EdSpecialInjBurst", "RdBtnForestNoAtkAll"},
        {"EdQBvsJD", "CbBxHorseChargeTech", "EdHorseCharge", "CkBxSpecialPKWithoutCond", "EdSpecialKillHDM",
         "CbBxHorseReactionTech"},
        {"EdJLvsJD", "EdTSvsJD", "CkBxSameSpread"},
        {"CkBxNavyFree", "CkBxNavyFreeAdv", "LblNavyFreeAdv", "CkBxNoShipInStream", "CkBxSpecAreaAllowed"},
    };
    for (int i = 0; i < sheets->count(); ++i) {
        sheets->setCurrentIndex(i);
        QApplication::processEvents();
        EXPECT_EQ(sheets->currentWidget()->objectName(), sheetNames[i]);
        EXPECT_EQ(f.PCSpecialEffect.activePageIndex(), i);
        for (const char *name : sheetControls[static_cast<std::size_t>(i)]) {
            QWidget *w = widget<QWidget>(name);
            ASSERT_TRUE(w);
            EXPECT_TRUE(w->isVisible()) << name;
            const QRect inWindow(w->mapTo(window.get(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(window->rect().contains(inWindow)) << name;
        }
        saveScreenshot(window.get(), "tactics-page-sheet-" + std::to_string(i + 1) + ".png");
    }

    auto *ratesPanel = widget<QWidget>("PnlAtkBHits");
    auto *gridPanel = widget<QWidget>("PnlArmyVsArmy");
    ASSERT_TRUE(ratesPanel && gridPanel);
    EXPECT_FALSE(ratesPanel->isVisible());
    QTest::mouseClick(widget<QToolButton>("SpBtnAtkBHitsShow"), Qt::LeftButton);
    EXPECT_TRUE(f.PnlAtkBHits.visible());
    EXPECT_TRUE(ratesPanel->isVisible());
    EXPECT_EQ(ratesPanel->findChild<QTableWidget *>("VLEAtkBHits")->rowCount(), 33);
    saveScreenshot(window.get(), "tactics-page-success-rates.png");

    QTest::mouseClick(widget<QToolButton>("SpBtnArmyVsArmyShow"), Qt::LeftButton);
    EXPECT_TRUE(gridPanel->isVisible());
    EXPECT_FALSE(ratesPanel->isVisible()) << "opening a panel hides the others of the page";
    saveScreenshot(window.get(), "tactics-page-counters.png");

    QTest::mouseClick(widget<QToolButton>("SpBtnArmyVsArmyClose"), Qt::LeftButton);
    EXPECT_FALSE(gridPanel->isVisible());
    EXPECT_FALSE(f.PnlArmyVsArmy.visible());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(TacticsPageWindow, CounterGridTakesDigitsAndAPoint)
{
    auto &f = *application->MainForm;
    QTest::mouseClick(widget<QToolButton>("SpBtnArmyVsArmyShow"), Qt::LeftButton);
    auto *table = widget<QTableWidget>("GridArmyVsArmy");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->item(0, 5)->text(), QStringLiteral("冲/木"));
    table->setFocus();
    table->editItem(table->item(2, 3));  // row 2, column 3
    QApplication::processEvents();
    auto *cellEditor = table->viewport()->findChild<QLineEdit *>();
    ASSERT_TRUE(cellEditor);
    cellEditor->selectAll();
    QTest::keyClicks(cellEditor, "1-.25");
    QTest::keyClick(cellEditor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(f.GridArmyVsArmy.cell(3, 2), "1.25");
    EXPECT_EQ(ui.messages, std::vector<std::string>{"只能输入数字！"});
}

// Text that comes in by the mouse passes the field's key filter as a paste
// by the keys does: "x1F" (which the apply would read as hex, 31) dropped on
// 基本捕获概率, or pasted from the X11 selection by the middle button, is
// refused whole; digits come in.
TEST_F(TacticsPageWindow, AMiddleButtonPasteOrADropPassesTheKeyFilter)
{
    auto &f = *application->MainForm;
    auto *edit = widget<QLineEdit>("EdCaptureBase");
    ASSERT_TRUE(edit);
    edit->setFocus();
    for (const testsupport::MouseTextWay &way : testsupport::mouseTextWays()) {
        SCOPED_TRACE(way.name);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        ASSERT_EQ(f.EdCaptureBase.text(), "");
        way.bring(edit, QStringLiteral("x1F"));
        EXPECT_EQ(f.EdCaptureBase.text(), "");
        EXPECT_EQ(edit->text(), QString());
        way.bring(edit, QStringLiteral("15"));
        EXPECT_EQ(f.EdCaptureBase.text(), "15");
    }
}

}  // namespace
