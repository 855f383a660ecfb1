#include "tests/gui/WindowFixture.h"

#include "forms/Ui.h"
#include "gui/Binding.h"

#include <QElapsedTimer>
#include <QFont>
#include <QPixmap>
#include <QTabWidget>
#include <QThread>

#include <cstdlib>

namespace testsupport {

QApplication *WindowFixture::qt = nullptr;

void WindowFixture::SetUpTestSuite()
{
    if (qt)
        return;
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "gui_tests";
    static char *argv[] = {name, nullptr};
    qt = new QApplication(argc, argv);
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), font.family()});
    font.setPixelSize(12);
    QApplication::setFont(font);
}

void WindowFixture::SetUp()
{
    char pattern[] = "/tmp/varn-gui-XXXXXX";
    dir = mkdtemp(pattern);
    std::filesystem::create_directories(dir / "effect-conf");
    for (const char *n : {"OriginalEffect.vcp", "AdditionalEffect.vcp", "CustomizeEffect.vcp"})
        std::filesystem::copy_file(std::filesystem::path(VARN_SOURCE_DIR) / "data/effect-conf" / n,
                                   dir / "effect-conf" / n);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    forms::setUi(&ui);
    application = std::make_unique<app::Application>();
}

void WindowFixture::TearDown()
{
    window.reset();
    application.reset();
    forms::setUi(nullptr);
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir);
}

bool WindowFixture::waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return done();
}

void WindowFixture::saveScreenshot(QWidget *widget, const std::string &fileName)
{
    std::filesystem::create_directories(VARN_TEST_ARTEFACTS);
    QPixmap shot = widget->grab();
    ASSERT_TRUE(shot.save(QString::fromStdString(std::string(VARN_TEST_ARTEFACTS) + "/" + fileName)));
}

void PageWindow::SetUp()
{
    WindowFixture::SetUp();
    window = std::make_unique<gui::MainWindow>(*application, ui);
    window->show();
    ASSERT_TRUE(waitFor([&] { return !application->MainForm->AppPath.empty(); }, 3000));
    gui::Bindings::instance().dispatch([&] { application->MainForm->ImgStartClick(); });
    tabs = window->findChild<QTabWidget *>("PCMain");
    ASSERT_TRUE(tabs);
    tabs->setCurrentWidget(window->findChild<QWidget *>(sheet_));
    QApplication::processEvents();
    ASSERT_EQ(tabs->currentWidget()->objectName(), sheet_);
}

std::vector<std::string> PageWindow::controlsShownInsideTheWindow()
{
    std::vector<std::string> names;
    for (forms::Control *c : application->MainForm->controls()) {
        const std::string &name = c->name();
        QWidget *w = window->findChild<QWidget *>(QString::fromStdString(name));
        if (!w || name == sheet_ || !tabs->currentWidget()->isAncestorOf(w))
            continue;
        names.push_back(name);
        EXPECT_TRUE(w->isVisible()) << name;
        const QRect inWindow(w->mapTo(window.get(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(window->rect().contains(inWindow)) << name;
    }
    return names;
}

}  // namespace testsupport
