// Controls of the population and public-order page.
#pragma once

#include "forms/Controls.h"
#include "rules/FieldRange.h"

namespace rules {

struct TNationalPageControls {
    explicit TNationalPageControls(forms::Form *f);

    forms::TabSheet TSNational;

    // " 治安规则 " (written by the driver's politics step)
    forms::CheckBox CkBxPatrolEffi;
    RangedEdit EdPatrolEffi;
    forms::CheckBox CkBxPeaceDownLimit;
    RangedEdit EdPeaceDownLimit;
    forms::CheckBox CkBxPeaceDownProb;
    RangedEdit EdPeaceDownProb;
};

}  // namespace rules
