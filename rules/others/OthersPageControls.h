// Controls of the other-options page (random mode, duels, rebellions, AI, extension support).
#pragma once

#include "forms/Controls.h"

namespace rules {

struct TOthersPageControls {
    explicit TOthersPageControls(forms::Form *f);

    forms::TabSheet TSOthers;
};

}  // namespace rules
