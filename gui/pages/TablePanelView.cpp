/*
 * Builds the frames of floating tables from a group of panel entries. Each entry supplies a panel,
 * a close button and a table, which are bound to widgets inside a frame at a fixed place on the
 * page. The group function checks the number of places first, then pairs entries and places by
 * position.
 */
#include "gui/pages/TablePanelView.h"

#include "gui/pages/PageLayout.h"
#include "rules/TablePanels.h"

#include <QFrame>
#include <QHeaderView>
#include <QTableWidget>
#include <QToolButton>

#include <stdexcept>

namespace gui {

QWidget *floatingTablePanel(QWidget *page, const rules::TablePanel &entry, const QRect &geometry)
{
    forms::Panel &panel = *entry.panel;
    // The frame is a child of the page but in no layout, so its geometry stays as given.
    auto *frame = new QFrame(page);
    frame->setFrameShape(QFrame::Box);
    frame->setAutoFillBackground(true);
    frame->setGeometry(geometry);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    auto *title = new QWidget;
    title->setAutoFillBackground(true);
    QPalette pal = title->palette();
    const std::uint32_t c = rules::TablePanelTitleColor;
    // The colour keeps red in its lowest byte: 0x00C08040 would give red 64, green 128 and blue
    // 192.
    pal.setColor(QPalette::Window, QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
    title->setPalette(pal);
    auto *titleLayout = new QHBoxLayout(title);
    titleLayout->setContentsMargins(6, 1, 1, 1);
    titleLayout->addWidget(new QLabel(qs(panel.caption())));
    titleLayout->addStretch();
    auto *closeButton = qobject_cast<QToolButton *>(bound(*entry.close));
    closeButton->setFixedSize(20, 20);
    titleLayout->addWidget(closeButton);
    layout->addWidget(title);

    QWidget *editor = bound(*entry.table);
    if (auto *grid = qobject_cast<QTableWidget *>(editor)) {
        grid->verticalHeader()->setDefaultSectionSize(20);
        grid->horizontalHeader()->setFixedHeight(22);
        grid->setFrameShape(QFrame::NoFrame);
    }
    layout->addWidget(editor);

    Bindings::instance().bind(panel, frame);
    frame->raise();
    return frame;
}

void floatingTablePanels(QWidget *page, const std::vector<rules::TablePanel> &group,
                         std::initializer_list<QRect> places)
{
    // Checked before any frame is made, so a mismatch leaves no half-built group.
    if (places.size() != group.size())
        throw std::logic_error("a place for each floating panel of " + page->objectName().toStdString());
    auto place = places.begin();
    for (const rules::TablePanel &entry : group)
        floatingTablePanel(page, entry, *place++);
}

}  // namespace gui
