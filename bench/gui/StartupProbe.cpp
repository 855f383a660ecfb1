// A program that starts as the program does, up to its main window on
// screen (or, built with VARN_EMPTY_WINDOW, only an empty window of the main
// window's size), then writes one byte to the descriptor named by
// VARN_PROBE_FD and ends at once. The start-up benchmark times it.
#ifndef VARN_EMPTY_WINDOW
#include "app/Application.h"
#include "forms/Ui.h"
#include "gui/MainWindow.h"
#include "gui/QtUi.h"
#include "gui/Translations.h"
#endif
#include "gui/Program.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <unistd.h>

namespace {

// Reports the first time the window is exposed, and ends the program.
class ExposeProbe : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose) {
            auto *window = qobject_cast<QWindow *>(watched);
            if (window && window->isExposed()) {
                const char *fd = std::getenv("VARN_PROBE_FD");
                if (fd && ::write(std::atoi(fd), "m", 1) != 1)
                    std::_Exit(2);
                std::_Exit(0);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

void watch(QWidget &window, ExposeProbe &probe)
{
    window.winId();  // makes the native window, whose expose is watched
    window.windowHandle()->installEventFilter(&probe);
    window.show();
}

}  // namespace

int main(int argc, char **argv)
{
#ifndef VARN_EMPTY_WINDOW
    gui::FontConfigurationPreload fonts;
#endif
    QApplication qt(argc, argv);
    ExposeProbe probe;
#ifndef VARN_EMPTY_WINDOW
    gui::installQtTranslations(qt);
#endif
    gui::SetUpApplication();
#ifdef VARN_EMPTY_WINDOW
    QWidget window;
    window.setFixedSize(850, 600);
    watch(window, probe);
    return QApplication::exec();
#else
    gui::QtUi ui;
    forms::setUi(&ui);
    app::Application application;
    gui::MainWindow window(application, ui);
    watch(window, probe);
    const int rc = QApplication::exec();
    forms::setUi(nullptr);
    return rc;
#endif
}
