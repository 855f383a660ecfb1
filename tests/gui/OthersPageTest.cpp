// The other-options page in the real window: a picture of it with every
// control inside the window, the disabled debate option, and a number typed
// into a field.
#include "tests/gui/WindowFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace {

class OthersPageWindow : public testsupport::PageWindow {
protected:
    OthersPageWindow() : PageWindow("TSOthers") {}
};

TEST_F(OthersPageWindow, ShowsEveryControlInsideTheWindow)
{
    auto &f = *application->MainForm;
    EXPECT_EQ(tabs->currentWidget()->objectName(), "TSOthers");
    controlsShownInsideTheWindow();
    for (const char *name : {"CkBxShowRate", "EdDTDeathHigh", "CbBxRebellionTS5", "EdRebellionGeneral2", "EdSpinEGEnd",
                             "EdFamousRemark", "CbBxUseEditedData", "CbBxAIArmyPolicy", "CkBxAINotReleaseCaptive"})
        EXPECT_TRUE(widget<QWidget>(name)) << name;
    EXPECT_FALSE(widget<QCheckBox>("CkBxSZOption")->isEnabled());
    saveScreenshot(window.get(), "others-page.png");

    auto *edit = widget<QLineEdit>("EdRebellionArmy");
    edit->setFocus();
    edit->end(false);
    QTest::keyClicks(edit, "x1");
    EXPECT_EQ(f.EdRebellionArmy.text(), "80001");
    EXPECT_EQ(ui.messages, std::vector<std::string>{"只能输入数字！"});

    QTest::mouseClick(widget<QCheckBox>("CkBxAILimitSoldierAtk"), Qt::LeftButton);
    EXPECT_TRUE(f.CkBxAILimitSoldierAtk.checked());
}

}  // namespace
