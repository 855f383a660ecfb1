// The check boxes of rules this build cannot write, in the real window: marked,
// with a tool tip naming why, still working as settings (a click and a value
// the program sets show), and a picture of the army page, which has the most
// of them.
#include "tests/gui/WindowFixture.h"

#include "gui/Binding.h"
#include "rules/RulesWithoutEffect.h"

#include <QCheckBox>
#include <QHelpEvent>
#include <QScreen>
#include <QTest>
#include <QToolTip>

namespace {

class RulesWithoutEffectWindow : public testsupport::PageWindow {
protected:
    RulesWithoutEffectWindow() : PageWindow("TSArmy") {}
};

TEST_F(RulesWithoutEffectWindow, ListedBoxesAreMarkedWithTheirReasonAndStillWorkAsSettings)
{
    auto &f = *application->MainForm;
    // A page gets its widgets when one of its tabs is first shown: show each.
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
    }
    tabs->setCurrentWidget(window->findChild<QWidget *>("TSArmy"));
    QApplication::processEvents();
    for (const rules::RuleWithoutEffect &row : rules::RulesWithoutEffect()) {
        SCOPED_TRACE(row.control);
        auto *w = widget<QCheckBox>(row.control);
        ASSERT_TRUE(w);
        EXPECT_FALSE(w->styleSheet().isEmpty()) << "marked";
        EXPECT_TRUE(w->toolTip().contains(QString::fromUtf8(row.reason)));
        EXPECT_TRUE(w->toolTip().contains(QStringLiteral("不生效")));
    }
    auto *live = widget<QCheckBox>("CkBxTreasureAdaption");
    ASSERT_TRUE(live);
    EXPECT_TRUE(live->styleSheet().isEmpty());
    EXPECT_FALSE(live->toolTip().contains(QStringLiteral("不生效")));

    // A click changes the setting; a value set by the program (as a settings
    // file sets it) shows.
    auto *logistic = widget<QCheckBox>("CkBxLogistic");
    ASSERT_TRUE(logistic);
    QTest::mouseClick(logistic, Qt::LeftButton, {}, QPoint(8, logistic->height() / 2));
    EXPECT_TRUE(f.CkBxLogistic.checked());
    gui::Bindings::instance().dispatch([&] { f.CkBxLogistic.setChecked(false); });
    EXPECT_FALSE(logistic->isChecked());
    gui::Bindings::instance().dispatch([&] { f.CkBxLogistic.setChecked(true); });
    EXPECT_TRUE(logistic->isChecked());

    saveScreenshot(window.get(), "army-page-rules-without-effect.png");

    // The tool tip shows over the disabled box.
    QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), logistic->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(logistic, &hover);
    ASSERT_TRUE(waitFor([] { return QToolTip::isVisible(); }, 2000));
    EXPECT_EQ(QToolTip::text(), logistic->toolTip());
    waitFor([] { return false; }, 300);  // the screen shows the window and the tip
    QPixmap screen =
        QApplication::primaryScreen()->grabWindow(0, window->x(), window->y(), window->width(), window->height());
    ASSERT_TRUE(screen.save(
        QString::fromStdString(std::string(VARN_TEST_ARTEFACTS) + "/army-page-rule-without-effect-tip.png")));
    QToolTip::hideText();
    EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
