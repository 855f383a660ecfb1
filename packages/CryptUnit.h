// The package encipher tool window.
#pragma once

#include "forms/Controls.h"

namespace packages {

class TCryptForm : public forms::Form {
public:
    TCryptForm();
};

}  // namespace packages
