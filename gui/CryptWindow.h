// The package encipher tool's window.
#pragma once

#include "packages/CryptUnit.h"

#include <QWidget>

namespace gui {

// Makes the tool's window (hidden) with its controls bound.
QWidget *buildCryptWindow(packages::TCryptForm &form, QWidget *parent);

}  // namespace gui
