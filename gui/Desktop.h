// Where the program's own windows open.
#pragma once

class QWidget;

namespace gui {

// Moves a window (before it is shown) so that it sits centred on the desktop:
// the middle of the free area of its screen, outside any panel of the desktop.
void centreOnDesktop(QWidget &window);

}  // namespace gui
