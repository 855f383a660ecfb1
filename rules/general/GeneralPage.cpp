// The general page's handlers: the three floating table panels. (Its numeric
// fields filter their keys themselves, rules/FieldRange.h.)
#include "rules/general/GeneralPage.h"

#include "rules/TablePanels.h"

namespace rules {

TGeneralPage::TGeneralPage(forms::Form *f) : TGeneralPageControls(f), Page(f)
{
    ConnectTablePanels(generalTablePanels());
}

}  // namespace rules
