/*
 * Finds the tab widget registered for a sheet and expands the page list into pairs of sheets and
 * view builders.
 */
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

std::vector<PageView> PageViews(app::TMainForm &f)
{
    std::vector<PageView> views;
// The cast selects the sheets() of that entry's page class.
#define VARN_PAGE_VIEW(page, view, settings) views.push_back({static_cast<page &>(f).sheets(), view});
    VARN_PAGE_LIST(VARN_PAGE_VIEW)
#undef VARN_PAGE_VIEW
    return views;
}

}  // namespace gui
