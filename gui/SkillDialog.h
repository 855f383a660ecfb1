// The combination-skill dialog's window, made for each showing of a
// TSkillForm and dropped afterwards.
#pragma once

#include "forms/Control.h"

#include <QDialog>

namespace gui {

QDialog *buildSkillDialog(forms::Form &form, QWidget *parent);

}  // namespace gui
