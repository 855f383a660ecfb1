// Controls of the army page.
#pragma once

#include "forms/Controls.h"

namespace rules {

struct TArmyPageControls {
    explicit TArmyPageControls(forms::Form *f);

    forms::TabSheet TSArmy;
    forms::CheckListBox CkLstMoraleDecArea;
};

}  // namespace rules
