/*
 * Centres a window by its current size, which must be set beforehand; with no screen it stays put.
 */
#include "gui/Desktop.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace gui {

void centreOnDesktop(QWidget &window)
{
    QScreen *screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        window.move(screen->availableGeometry().center() - window.rect().center());
}

}  // namespace gui
