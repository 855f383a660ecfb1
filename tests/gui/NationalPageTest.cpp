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

class NationalPageWindow : public WindowFixture {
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
        tabs->setCurrentWidget(window->findChild<QWidget *>("TSNational"));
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

TEST_F(NationalPageWindow, ShowsEveryControlInsideTheWindow)
{
    auto &f = *application->MainForm;
    ASSERT_EQ(tabs->currentWidget()->objectName(), "TSNational");
    int shown = 0;
    std::vector<std::string> names;
    for (forms::Control *c : f.controls()) {
        const std::string &name = c->name();
        QWidget *w = window->findChild<QWidget *>(QString::fromStdString(name));
        if (!w || name == "TSNational" || !tabs->currentWidget()->isAncestorOf(w))
            continue;
        ++shown;
        names.push_back(name);
        EXPECT_TRUE(w->isVisible()) << name;
        const QRect inWindow(w->mapTo(window.get(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(window->rect().contains(inWindow)) << name;
    }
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
