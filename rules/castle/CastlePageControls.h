// Controls of the city, gate and port page.
#pragma once

#include "forms/Controls.h"

namespace rules {

struct TCastlePageControls {
    explicit TCastlePageControls(forms::Form *f);

    forms::TabSheet TSCastle;
};

}  // namespace rules
