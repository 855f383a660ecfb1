// The other-options page in the real window: a picture of it with every
// control inside the window, the disabled debate option, and a number typed
// into a field.
#include "tests/gui/WindowFixture.h"

#include "gui/Binding.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

using testsupport::WindowFixture;

namespace {

class OthersPageWindow : public WindowFixture {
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
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->objectName() == "TSOthers")
                tabs->setCurrentIndex(i);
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

TEST_F(OthersPageWindow, ShowsEveryControlInsideTheWindow)
{
    auto &f = *application->MainForm;
    EXPECT_EQ(tabs->currentWidget()->objectName(), "TSOthers");
    for (forms::Control *control : f.controls()) {
        if (!tabs->currentWidget()->findChild<QWidget *>(QString::fromStdString(control->name())))
            continue;
        QWidget *w = widget<QWidget>(control->name().c_str());
        EXPECT_TRUE(w->isVisible()) << control->name();
        const QRect inWindow(w->mapTo(window.get(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(window->rect().contains(inWindow)) << control->name();
    }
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
