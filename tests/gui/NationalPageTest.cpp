// The population page in the real window: a picture of it, every control
// inside the window, and a numeric edit and the label edit driven by the
// keyboard. (The page has no floating or colour panels.)
#include "tests/gui/WindowFixture.h"

#include "gui/Binding.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

using testsupport::WindowFixture;

namespace {

class NationalPageWindow : public testsupport::PageWindow {
protected:
    NationalPageWindow() : PageWindow("TSNational") {}
};

TEST_F(NationalPageWindow, ShowsEveryControlInsideTheWindow)
{
    const std::vector<std::string> names = controlsShownInsideTheWindow();
    const int shown = static_cast<int>(names.size());
    EXPECT_EQ(shown, 27 + 53 + 1) << "check boxes, edits and the combo box of the page: "
                                  << testing::PrintToString(names);
    EXPECT_LE(window->width(), 850);
    EXPECT_LE(window->height(), 600);
    saveScreenshot(window.get(), "population-page.png");
}

TEST_F(NationalPageWindow, EditsFollowTheUser)
{
    auto &f = *application->MainForm;
    auto *plague = widget<QLineEdit>("EdCitizenPlagueDecMax");
    plague->selectAll();
    QTest::keyClicks(plague, "1x23");
    EXPECT_EQ(f.EdCitizenPlagueDecMax.text(), "12") << "a letter is refused, two characters at most";
    EXPECT_EQ(ui.messages, std::vector<std::string>{"只能输入数字！"});

    auto *attribute = widget<QComboBox>("CbBxPopuIncMayorAttr");
    EXPECT_EQ(attribute->currentText(), QStringLiteral("政"));
    EXPECT_EQ(attribute->count(), 5);
    saveScreenshot(window.get(), "population-page-edits.png");
}

}  // namespace
