// The in-place parameter editors of a list: laid over the cell that was
// double-clicked, committed when they lose the focus.
#pragma once

#include "packages/PackagePages.h"

#include <QTreeWidget>
#include <QWidget>

#include <functional>

namespace gui {

struct ParamEditorHandlers {
    std::function<void(const packages::ListHit &)> open;
    std::function<void()> exitSingle;
    std::function<void()> exitList;
    std::function<void()> exitMulti;
};

// Binds the three editors as children of `parent` (the list's parent) and
// routes double-clicks on `list` to handlers.open with the hit measured.
void bindParamEditors(QWidget *parent, QTreeWidget *list, packages::TParamEditors &editors,
                      ParamEditorHandlers handlers);

// Hands Enter and Escape in the widget to the edit's key handler (as the
// characters 13 and 27).
void forwardEnterAndEscape(QWidget *w, forms::Edit &edit);

// Keeps each column of a list within its minimum and maximum width.
void keepColumnWidths(QTreeWidget *list, const forms::ListView &view);

}  // namespace gui
