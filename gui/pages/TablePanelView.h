// The view of a floating table panel: a frame over its page with a title bar
// (the panel's caption in the info colour and the "×" close button) and the
// table editor below it. The frame shows and hides with its panel control;
// it is placed by hand and kept above the page's group boxes.
#pragma once

#include "forms/Controls.h"
#include "rules/TablePanels.h"

#include <QRect>
#include <QWidget>

#include <initializer_list>
#include <vector>

namespace gui {

QWidget *floatingTablePanel(QWidget *page, const rules::TablePanel &panel, const QRect &geometry);

// The frames of a page's panel group, one place per panel in the group's
// order; throws std::logic_error when the counts differ.
void floatingTablePanels(QWidget *page, const std::vector<rules::TablePanel> &group,
                         std::initializer_list<QRect> places);

}  // namespace gui
