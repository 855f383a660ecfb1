// The program's pictures, drawn in code: tool-bar glyphs, the start picture,
// the About logo and the waiting animation.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace gui {

// A rounded tile with one character on it.
QIcon glyphIcon(const QString &glyph, const QColor &colour);
// The start picture that covers the main window until clicked.
QPixmap startPicture(int width, int height);
// The banner at the top of the About box.
QPixmap logoBar(int width, int height);
// One frame of the waiting animation (frame 0 … 11), on its background.
QPixmap waitingFrame(int size, int frame);
QColor waitingBackground();

}  // namespace gui
