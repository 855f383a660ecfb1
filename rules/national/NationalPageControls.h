// Controls of the population and public-order page.
#pragma once

#include "forms/Controls.h"

namespace rules {

struct TNationalPageControls {
    explicit TNationalPageControls(forms::Form *f);

    forms::TabSheet TSNational;
};

}  // namespace rules
