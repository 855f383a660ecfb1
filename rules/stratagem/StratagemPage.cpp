// The stratagem page's handlers: its six floating table panels. Its numeric
// fields and value lists filter their keys themselves (digits only).
#include "rules/stratagem/StratagemPage.h"

#include "rules/TablePanels.h"

namespace rules {

TStratagemPage::TStratagemPage(forms::Form *f) : TStratagemPageControls(f), Page(f)
{
    ConnectTablePanels(stratagemTablePanels());
}

}  // namespace rules
