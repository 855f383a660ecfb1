// The field-building page in the real window: every control inside the
// window, a colour panel opening the (scripted) colour dialog and
// repainting, and the extra auras' group enabled and disabled by the base
// aura's box.
#include "tests/gui/WindowFixture.h"

#include "gui/Binding.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

using testsupport::WindowFixture;

namespace {

class ShelterPageWindow : public testsupport::PageWindow {
protected:
    ShelterPageWindow() : PageWindow("TSShelter") {}
};

TEST_F(ShelterPageWindow, ShowsEveryControlInsideTheWindow)
{
    const std::vector<std::string> names = controlsShownInsideTheWindow();
    const int shown = static_cast<int>(names.size());
    // 23 check boxes, 60 edits, 9 combo boxes, 7 colour panels, the group
    // box and the morale/command pair.
    EXPECT_EQ(shown, 23 + 60 + 9 + 7 + 1 + 2);
    EXPECT_LE(window->width(), 850);
    EXPECT_LE(window->height(), 600);
}

TEST_F(ShelterPageWindow, ColourPanelOpensTheDialogAndRepaints)
{
    auto &f = *application->MainForm;
    auto *panel = widget<QLabel>("PnlGH3Color");
    ASSERT_TRUE(panel);
    saveScreenshot(window.get(), "shelter-page.png");
    ui.colourAnswers.push_back(0x00203040);
    QTest::mouseClick(panel, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(ui.colourAnswers.empty()) << "the dialog was opened";
    EXPECT_EQ(f.PnlGH3Color.caption(), "#203040");
    EXPECT_EQ(panel->text(), "#203040");
    saveScreenshot(window.get(), "shelter-page-colour-chosen.png");
    // A cancelled dialog leaves the panel as it is.
    ui.colourAnswers.push_back(std::nullopt);
    QTest::mouseClick(panel, Qt::LeftButton);
    EXPECT_EQ(panel->text(), "#203040");
}

TEST_F(ShelterPageWindow, BaseAuraBoxEnablesAndDisablesTheExtraAuras)
{
    auto *base = widget<QCheckBox>("CkBxGHBase");
    auto *extra = widget<QGroupBox>("GroupBox50");
    auto *aura1 = widget<QCheckBox>("CkBxGH1");
    ASSERT_TRUE(base && extra && aura1);
    auto click = [&] {
        QTest::mouseClick(base, Qt::LeftButton, {}, QPoint(8, base->height() / 2));
        QApplication::processEvents();
    };
    click();
    EXPECT_TRUE(extra->isEnabled());
    EXPECT_TRUE(aura1->isEnabled());
    saveScreenshot(window.get(), "shelter-page-auras-enabled.png");
    click();
    EXPECT_FALSE(extra->isEnabled());
    EXPECT_FALSE(aura1->isEnabled());
    saveScreenshot(window.get(), "shelter-page-auras-disabled.png");
}

}  // namespace
