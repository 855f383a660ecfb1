// The politics page's handlers: its floating table panel, a group of its own.
// (Its numeric fields and the command-cost table filter their keys
// themselves, rules/FieldRange.h.)
#include "rules/politic/PoliticPage.h"

#include "rules/TablePanels.h"

namespace rules {

TPoliticPage::TPoliticPage(forms::Form *f) : TPoliticPageControls(f), Page(f)
{
    ConnectTablePanels(politicTablePanels());
}

}  // namespace rules
