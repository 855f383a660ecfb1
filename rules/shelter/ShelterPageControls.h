// Controls of the field-building and aura page.
#pragma once

#include "forms/Controls.h"

namespace rules {

struct TShelterPageControls {
    explicit TShelterPageControls(forms::Form *f);

    forms::TabSheet TSShelter;
};

}  // namespace rules
