// The pages of a window as one type: a window derives from PageSet<P...> to
// hold every page of its page list (app/PageList.h), in tab order.
#pragma once

#include "forms/Controls.h"
#include "rules/Page.h"

#include <concepts>
#include <vector>

namespace rules {

// Closes a page list (the list's macro leaves a trailing comma).
struct PageListEnd {
    explicit PageListEnd(forms::Form *) {}
    std::vector<forms::TabSheet *> sheets() { return {}; }
    static std::vector<ApplyEntry<PageListEnd>> applyEntries() { return {}; }
};

// What the page list asks of every page type P.
template <class P>
concept RulePage = requires(P &page, forms::Form *form)
{
    P(form);  // builds its controls in form
    {
        page.sheets()
        } -> std::same_as<std::vector<forms::TabSheet *>>;  // its tabs, in tab order
    {
        P::applyEntries()
        } -> std::same_as<std::vector<ApplyEntry<P>>>;  // the apply steps it fills
};

template <RulePage... P> class PageSet : public P... {
public:
    explicit PageSet(forms::Form *f) : P(f)... {}

    // The tab sheets of every page, in tab order.
    std::vector<forms::TabSheet *> pageSheets()
    {
        std::vector<forms::TabSheet *> all;
        (append(all, static_cast<P &>(*this).sheets()), ...);
        return all;
    }
    // Calls visit(page) for every page, in tab order.
    template <class Visit> void forEachPage(Visit &&visit) { (visit(static_cast<P &>(*this)), ...); }
    // Calls visit.template operator()<P>() for every page type, in tab order.
    template <class Visit> static void forEachPageType(Visit &&visit) { (visit.template operator()<P>(), ...); }

private:
    static void append(std::vector<forms::TabSheet *> &all, const std::vector<forms::TabSheet *> &more)
    {
        all.insert(all.end(), more.begin(), more.end());
    }
};

}  // namespace rules
