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

class CastlePageWindow : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        window = std::make_unique<gui::MainWindow>(*application, ui);
        window->show();
        ASSERT_TRUE(waitFor([&] { return !application->MainForm->AppPath.empty(); }, 3000));
        gui::Bindings::instance().dispatch([&] { application->MainForm->ImgStartClick(); });
        tabs = window->findChild<QTabWidget *>("PCMain");
        ASSERT_TRUE(tabs);
        tabs->setCurrentWidget(window->findChild<QWidget *>("TSCastle"));
        QApplication::processEvents();
    }
    template <class T> T *widget(const char *name)
    {
        auto *w = window->findChild<T *>(name);
        EXPECT_TRUE(w) << name;
        return w;
    }
    QTabWidget *tabs = nullptr;
};

TEST_F(CastlePageWindow, ShowsEveryControlInsideTheWindow)
{
    auto &f = *application->MainForm;
    ASSERT_EQ(tabs->currentWidget()->objectName(), "TSCastle");
    int shown = 0;
    std::vector<std::string> names;
    for (forms::Control *c : f.controls()) {
        const std::string &name = c->name();
        QWidget *w = window->findChild<QWidget *>(QString::fromStdString(name));
        if (!w || name == "TSCastle" || !tabs->currentWidget()->isAncestorOf(w))
            continue;
        ++shown;
        names.push_back(name);
        EXPECT_TRUE(w->isVisible()) << name;
        const QRect inWindow(w->mapTo(window.get(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(window->rect().contains(inWindow)) << name;
    }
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
