// The view of a floating table panel: a frame over its page with a title bar
// (the panel's caption in the info colour and the "×" close button) and the
// table editor below it. The frame shows and hides with its panel control;
// it is placed by hand and kept above the page's group boxes.
#pragma once

#include "forms/Controls.h"

#include <QRect>
#include <QWidget>

namespace gui {

QWidget *floatingTablePanel(QWidget *page, forms::Panel &panel, forms::SpeedButton &close, forms::Control &table,
                            const QRect &geometry);

}  // namespace gui
