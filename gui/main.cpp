// Program entry: creates the windows in their order and runs the event loop.
#include "app/Application.h"
#include "forms/Ui.h"
#include "gui/Binding.h"
#include "gui/MainWindow.h"
#include "gui/Program.h"
#include "gui/QtUi.h"
#include "gui/Translations.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

int main(int argc, char **argv)
{
    // Constructed ahead of QApplication, so it is in place when Qt starts up and is destroyed
    // after it.
    gui::FontConfigurationPreload fonts;
    QApplication qt(argc, argv);
    gui::installQtTranslations(qt);
    gui::SetUpApplication();

    try {
        gui::QtUi ui;
        // Registered before the application and its window are constructed.
        forms::setUi(&ui);
        app::Application application;
        gui::MainWindow window(application, ui);
        window.show();
        int rc = QApplication::exec();
        // Cleared while ui still exists; the locals are destroyed in reverse order, the window
        // first and ui last.
        forms::setUi(nullptr);
        (void)rc;
    } catch (const std::exception &e) {
        QMessageBox::critical(nullptr, QString::fromUtf8(gui::kMessageTitle), QString::fromUtf8(e.what()));
    } catch (...) {
        QMessageBox::critical(nullptr, QString::fromUtf8(gui::kMessageTitle), QString());
    }
    // The event loop's result is dropped, so the exit code is 0 even after a reported exception.
    return 0;
}
