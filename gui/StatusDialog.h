// The troop-status editor dialog's window, made for each showing of a
// TStatusForm and dropped afterwards.
#pragma once

#include "forms/Control.h"

#include <QDialog>

namespace gui {

QDialog *buildStatusDialog(forms::Form &form, QWidget *parent);

}  // namespace gui
