// The stratagem page in the real window: a picture of the page, every control
// inside the window, and the floating table panels opened and closed by their
// buttons (opening one hides the others of the page).
#include "tests/gui/WindowFixture.h"

#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Drives the main form with mouse clicks and compares two views of the same state: the Qt widgets,
// found by object name, and the form's own panel controls. The fixture only hands the page name to
// its base, which supplies the tabs, the window and the widget lookup. The test depends on its
// order: the controls at rest first, then the panels opened one after another, and last a panel
// closed by its button.
class StratagemPageWindow : public testsupport::PageWindow {
protected:
    StratagemPageWindow() : PageWindow("TSStratagem") {}
};

TEST_F(StratagemPageWindow, ShowsThePageAndOpensAndClosesItsPanels)
{
    auto &f = *application->MainForm;
    EXPECT_EQ(tabs->currentWidget()->objectName(), "TSStratagem");
    for (const char *name :
         {"CkBxStraHitsLL",      "EdStraHitsUL",        "EdStraHitsToEx",      "CkBxStraFireHitsPlus2",
          "SpBtnStraPointShow",  "SpBtnStraRangeShow",  "EdFarFireRange",      "CkBxStraNHNoLimit",
          "SpBtnCalmStatus",     "EdStraFBDamage",      "EdStraFBMorale",      "CbBxStraFBStat",
          "EdStraFBProb",        "SpBtnStraFBAreaShow", "EdFireBaseDamageB",   "EdFireTechDamageB",
          "SpBtnFDAShow",        "SpBtnFDBShow",        "EdFireDamageReduce1", "CbBxFireDamageReduce2",
          "EdFireDamageReduce2", "EdHQExtend3",         "EdHZExtend2",         "EdFireChaosHC",
          "CkBxFireChaosYHQ",    "EdFireDeathHDM",      "EdFireInjure",        "EdStoneDamageB",
          "EdThunderDamageB"}) {
        QWidget *w = widget<QWidget>(name);
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->isVisible()) << name;
        // A widget's position is relative to its parent, so the corner is mapped into window
        // coordinates before it is compared with the window's rect.
        const QRect inWindow(w->mapTo(window.get(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(window->rect().contains(inWindow)) << name;
    }
    saveScreenshot(window.get(), "stratagem-page.png");

    const struct {
        const char *panel, *show, *close;
        forms::Panel *control;
    } panels[] = {
        {"PnlStraRange", "SpBtnStraRangeShow", "SpBtnStraRangeClose", &f.PnlStraRange},
        {"PnlStraPoint", "SpBtnStraPointShow", "SpBtnStraPointClose", &f.PnlStraPoint},
        {"PnlCalmStatus", "SpBtnCalmStatus", "SpBtnCalmStatusClose", &f.PnlCalmStatus},
        {"PnlStraFBArea", "SpBtnStraFBAreaShow", "SpBtnStraFBAreaClose", &f.PnlStraFBArea},
        {"PnlFDA", "SpBtnFDAShow", "SpBtnFDAClose", &f.PnlFDA},
        {"PnlFDB", "SpBtnFDBShow", "SpBtnFDBClose", &f.PnlFDB},
    };
    // No round closes its panel, so the next starts with it still open: when PnlStraPoint is
    // shown, PnlStraRange is up from the round before and has to go. Closing it here would leave
    // the check on the others nothing to catch.
    for (const auto &p : panels) {
        SCOPED_TRACE(p.panel);
        auto *panel = widget<QWidget>(p.panel);
        ASSERT_TRUE(panel);
        EXPECT_FALSE(panel->isVisible());
        QTest::mouseClick(widget<QToolButton>(p.show), Qt::LeftButton);
        // The form's control and the widget are asked separately, since one could change without
        // the other.
        EXPECT_TRUE(p.control->visible());
        EXPECT_TRUE(panel->isVisible());
        const QRect inWindow(panel->mapTo(window.get(), QPoint(0, 0)), panel->size());
        EXPECT_TRUE(window->rect().contains(inWindow));
        for (const auto &other : panels)
            if (&other != &p) {
                EXPECT_FALSE(other.control->visible()) << other.panel;
            }
    }
    // The last one opened stays open while another opens, then closes.
    QTest::mouseClick(widget<QToolButton>("SpBtnStraRangeShow"), Qt::LeftButton);
    EXPECT_EQ(widget<QWidget>("PnlStraRange")->findChild<QTableWidget *>("VLEStraRange")->rowCount(), 9);
    saveScreenshot(window.get(), "stratagem-page-ranges.png");
    QTest::mouseClick(widget<QToolButton>("SpBtnStraRangeClose"), Qt::LeftButton);
    EXPECT_FALSE(f.PnlStraRange.visible());
    EXPECT_FALSE(widget<QWidget>("PnlStraRange")->isVisible());
    // Checked last, so it covers every click above.
    EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
