// The windows of the entity editor's property dialogs: built for a dialog
// just before it is shown, dropped when it goes.
#pragma once

#include "editor/DialogKit.h"

#include <QDialog>

namespace gui {

// Builds the window of a dialog and binds its controls.
QDialog *buildPropertyDialog(editor::PropertyDialog &dialog, QWidget *parent);

// The dialog's own default pictures of the 3D layers (head, face, body, hand,
// shoe): simple drawings, 168 x 280 with transparency.
QPixmap defaultPartPicture(const QString &layer);

}  // namespace gui
