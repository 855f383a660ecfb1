// Controls of the politics and action-point page.
#pragma once

#include "forms/Controls.h"

namespace rules {

struct TPoliticPageControls {
    explicit TPoliticPageControls(forms::Form *f);

    forms::TabSheet TSPolitic;
};

}  // namespace rules
