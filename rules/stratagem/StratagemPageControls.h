// Controls of the stratagem and fire page.
#pragma once

#include "forms/Controls.h"

namespace rules {

struct TStratagemPageControls {
    explicit TStratagemPageControls(forms::Form *f);

    forms::TabSheet TSStratagem;
    forms::CheckListBox CkLstStraFBArea;
    forms::CheckListBox CkLstCalmStatus;
};

}  // namespace rules
