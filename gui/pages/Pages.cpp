#include "gui/pages/Pages.h"

#include <stdexcept>

namespace gui {

QWidget *PageTabs::operator[](const forms::TabSheet &sheet) const
{
    auto it = tabs_.find(&sheet);
    if (it == tabs_.end())
        throw std::logic_error("the window has no tab for " + sheet.name());
    return it->second;
}

void buildNoView(const PageTabs &, app::TMainForm &) {}

void buildPageViews(const PageTabs &tabs, app::TMainForm &f)
{
#define VARN_BUILD_VIEW(page, view, settings) view(tabs, f);
    VARN_PAGE_LIST(VARN_BUILD_VIEW)
#undef VARN_BUILD_VIEW
}

}  // namespace gui
