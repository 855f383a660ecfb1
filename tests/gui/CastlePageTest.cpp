// The castle page in the real window: a picture of it, every control inside
// the window, and the radio groups and a numeric edit driven by the mouse
// and the keyboard. (The page has no floating or colour panels.)
#include "tests/gui/WindowFixture.h"

#include "gui/Binding.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using testsupport::WindowFixture;

namespace {

class CastlePageWindow : public testsupport::PageWindow {
protected:
    CastlePageWindow() : PageWindow("TSCastle") {}
};

TEST_F(CastlePageWindow, ShowsEveryControlInsideTheWindow)
{
    const std::vector<std::string> names = controlsShownInsideTheWindow();
    const int shown = static_cast<int>(names.size());
    EXPECT_EQ(shown, 29 + 39 + 5) << "check boxes, edits and radio buttons of the page: "
                                  << testing::PrintToString(names);
    EXPECT_LE(window->width(), 850);
    EXPECT_LE(window->height(), 600);
    saveScreenshot(window.get(), "castle-page.png");
}

TEST_F(CastlePageWindow, RadioGroupsAndEditsFollowTheUser)
{
    auto &f = *application->MainForm;
    // On the button's circle: a radio button takes clicks on its circle and caption only.
    auto click = [&](const char *name) {
        QRadioButton *b = widget<QRadioButton>(name);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    };
    click("RdBtnSAL");
    EXPECT_TRUE(f.RdBtnSAL.checked());
    EXPECT_FALSE(f.RdBtnCAL.checked());
    EXPECT_TRUE(f.RdBtnCOMResINC.checked()) << "the other group keeps its choice";
    click("RdBtnALLResINC");
    EXPECT_TRUE(f.RdBtnALLResINC.checked());
    EXPECT_FALSE(f.RdBtnCOMResINC.checked());
    EXPECT_TRUE(f.RdBtnSAL.checked());

    auto *limit = widget<QLineEdit>("EdCityWpLimit");
    limit->selectAll();
    QTest::keyClicks(limit, "2x50");
    EXPECT_EQ(f.EdCityWpLimit.text(), "250") << "a letter is refused, three characters at most";
    EXPECT_EQ(ui.messages, std::vector<std::string>{"只能输入数字！"});
    saveScreenshot(window.get(), "castle-page-choices.png");
}

}  // namespace
