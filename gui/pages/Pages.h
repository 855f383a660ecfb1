// The views of the main window's pages: one view builder per entry of the page
// list (app/PageList.h), declared here from that list. A builder fills the
// tabs of its page's sheets with widgets bound to the page's controls.
#pragma once

#include "app/MainUnit.h"
#include "app/PageList.h"

#include <QWidget>

#include <map>
#include <vector>

namespace gui {

// The tab of every tab sheet of the main window.
class PageTabs {
public:
    void add(const forms::TabSheet &sheet, QWidget *tab) { tabs_[&sheet] = tab; }
    // The tab of a sheet; throws std::logic_error when the window has none.
    QWidget *operator[](const forms::TabSheet &sheet) const;

private:
    std::map<const forms::TabSheet *, QWidget *> tabs_;
};

#define VARN_DECLARE_VIEW(page, view, settings) void view(const PageTabs &tabs, app::TMainForm &f);
VARN_PAGE_LIST(VARN_DECLARE_VIEW)
#undef VARN_DECLARE_VIEW

// One page of the list: its tab sheets and the builder of their views.
struct PageView {
    std::vector<forms::TabSheet *> sheets;
    void (*build)(const PageTabs &tabs, app::TMainForm &f);
};
// The pages of the list, in its order.
std::vector<PageView> PageViews(app::TMainForm &f);

}  // namespace gui
